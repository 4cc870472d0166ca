// The script state of a player: its heap, the root prototype, the class marker, the function
// prototype, the global object with its classes and the Key object; and their tear-down.
#include "yx_action_object.h"

#include "yx_action_state.h"
#include "yx_array_methods.h"
#include "yx_array_object.h"
#include "yx_diagnostics.h"
#include "yx_function_call.h"
#include "yx_global_classes.h"
#include "yx_input_classes.h"
#include "yx_interpreter.h"
#include "yx_limits.h"
#include "yx_movieclip_object.h"
#include "yx_player.h"
#include "yx_sound_class.h"
#include "yx_string_object.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

yxActionValue objectConstructor(yxActionObject *, yxActionContext *context, int nargs) {
    yx_dropArguments(context, nargs);
    return yxActionValue_adoptObject(yxActionObject_new(context->state));
}

// o.hasOwnProperty(name): the name is one of o's own properties (not its prototypes'). Beyond
// the original design, which has no such method.
yxActionValue hasOwnProperty(yxActionObject *self, yxActionContext *context, int nargs) {
    if (nargs < 1) return yxActionValue_boolean(0);
    yxActionValue a = yx_pop(context);
    yx_dropArguments(context, nargs - 1);
    const std::string name = yxActionValue_takeString(context, a);
    return yxActionValue_boolean(self && yxPropertyTable_lookup(&self->properties, name.c_str()));
}

// o.isPrototypeOf(v): o is on v's prototype chain (v itself not counted). Beyond the original
// design. The chain is walked at most MAX_CHAIN_LINKS links.
yxActionValue isPrototypeOf(yxActionObject *self, yxActionContext *context, int nargs) {
    if (nargs < 1) return yxActionValue_boolean(0);
    yxActionValue a = yx_pop(context);
    yx_dropArguments(context, nargs - 1);
    if (!self || !a.isObjectLike() || !a.object) return yxActionValue_boolean(0);
    int links = 0;
    for (const yxActionObject *o = a.object->proto; o && links < MAX_CHAIN_LINKS;
         o = o->proto, links++)
        if (o == self) return yxActionValue_boolean(1);
    return yxActionValue_boolean(0);
}

// Object.registerClass(name, class): the class of the exported symbol of that name.
yxActionValue registerClass(yxActionObject *, yxActionContext *context, int) {
    yxActionValue nameValue = yx_pop(context);
    const std::string name = yxActionValue_takeString(context, nameValue);
    yxActionValue classValue = yx_pop(context);
    if (classValue.type == VALUE_FUNCTION)
        yxPlayer_registerClass(context->player, name.c_str(), classValue.object);
    return yxActionValue_null();
}

// A native that takes its arguments and gives null: Function().
yxActionValue returnNull(yxActionObject *, yxActionContext *context, int nargs) {
    yx_dropArguments(context, nargs);
    return yxActionValue_null();
}

yxClassObject *newPermanentClass() {
    auto *object = new yxClassObject;
    object->kind = OBJECT_CLASS;
    object->refcount = -1;
    return object;
}

// The three objects every chain ends in.
void makePrototypes(yxActionState *state) {
    yxActionHeap *heap = &state->heap;
    yxClassObject *root = newPermanentClass();
    yxActionObject_init(state, root, nullptr, nullptr);
    root->classGetMemberOp = yxActionObject_genericGet;
    root->classSetMemberOp = yxActionObject_genericSet;
    yxClassObject *marker = newPermanentClass();
    yxActionObject_init(state, marker, root, nullptr);
    marker->classLink = marker;
    root->classLink = marker;
    heap->rootPrototype = root;
    heap->classMarker = marker;

    yxClassObject *functions = yxActionObject_newClass(state);
    functions->classGetMemberOp = yx_functionGetMember;
    functions->classSetMemberOp = yx_functionSetMember;
    heap->functionPrototype = functions;
    yx_addFunctionMethods(functions);
}

void addGlobal(yxActionObject *global, const char *name, yxActionObject *object) {
    yxPropertyTable_add(&global->properties, name, yxActionValue_object(object), 0);
}

// Adds the class under its name and lets go of the caller's reference.
void addClass(yxActionObject *global, const char *name, yxFunctionObject *constructor) {
    addGlobal(global, name, constructor);
    yxActionObject_release(constructor);
}

void makeGlobals(yxActionState *state) {
    yxActionObject *global = yxActionObject_new(state);
    yxKeyObject *key = yx_newKeyObject(state);
    addGlobal(global, "Key", key);

    yxActionObject *root = yx_rootPrototype(state);
    yxFunctionObject *object = yxActionObject_newNativeFunction(state, objectConstructor, -1);
    yxActionObject_setPrototype(object, root);
    yx_addObjectMethods(root);
    yxActionObject_addNative(root, "hasOwnProperty", hasOwnProperty, 1);
    yxActionObject_addNative(root, "isPrototypeOf", isPrototypeOf, 1);
    yx_addObjectTextMethods(root);
    yxActionObject_addNative(object, "registerClass", registerClass, 2);
    addClass(global, "Object", object);

    yxFunctionObject *function = yxActionObject_newNativeFunction(state, returnNull, -1);
    yxActionObject_setPrototype(function, yx_functionPrototype(state));
    addClass(global, "Function", function);

    yxActionObject *math = yx_newMathObject(state);
    addGlobal(global, "Math", math);
    yxActionObject_release(math);

    yxActionObject *selection = yx_newSelectionObject(state);
    addGlobal(global, "Selection", selection);
    yxActionObject_release(selection);

    yxFunctionObject *array = yx_initArrayClass(state);
    yx_addArrayMethods(yx_arrayPrototype(state));
    yx_addArraySortFlags(array);
    addClass(global, "Array", array);
    yxFunctionObject *string = yx_initStringClass(state);
    yx_addStringMethods(string, yx_stringPrototype(state));
    addClass(global, "String", string);
    addClass(global, "Color", yx_initColorClass(state));
    addClass(global, "Sound", yx_initSoundClass(state));

    yx_initMovieClipObject(state);
    addGlobal(global, "MovieClip", yx_movieClipConstructor(state));

    addClass(global, "Date", yx_initDateClass(state));
    yx_addGlobalFunctions(state, global);
    yx_addIntervalFunctions(global);
    yx_addPropFlagsFunction(global);
    // Beyond the original design: Stage and Mouse, kept by the state like Key.
    yxStageObject *stage = yx_newStageObject(state);
    addGlobal(global, "Stage", stage);
    state->stageObject = stage;
    yxMouseObject *mouse = yx_newMouseObject(state);
    addGlobal(global, "Mouse", mouse);
    state->mouseObject = mouse;

    state->globalObject = global;
    state->keyObject = key;
}

} // namespace

void yx_initActionGlobals(yxPlayer *player) {
    if (!player) return;
    auto *state = new yxActionState;
    if (yxActionState *old = player->script) {
        // Made again: what the host set stays.
        state->traceHandler = old->traceHandler;
        state->traceData = old->traceData;
        state->runOpLimit = old->runOpLimit;
        state->frameOpLimit = old->frameOpLimit;
        yx_destroyActionGlobals(player);
    }
    state->player = player;
    state->heap.state = state;
    state->startTime = yx_getTime();
    state->random = std::minstd_rand(static_cast<uint32_t>(std::time(nullptr)));
    player->script = state;
    yxActiveScript active(state);
    makePrototypes(state);
    makeGlobals(state);
}

void yx_destroyActionGlobals(yxPlayer *player) {
    if (!player || !player->script) return;
    yxActionState *state = player->script;
    {
        yxActiveScript active(state);
        for (yxActionValue &r : state->registers)
            yxActionValue_release(r);
        yx_clearIntervals(state);
        yx_clearWatches(state);
        // The globals go with everything else left in the heap.
        state->globalObject = nullptr;
        state->keyObject = nullptr;
        state->stageObject = nullptr;
        state->mouseObject = nullptr;
        yxActionHeap_sweep(&state->heap);
    }
    // Values still held elsewhere (a host's copy of a result) count nowhere once it is gone.
    delete state;
    player->script = nullptr;
}

void yx_setTraceHandler(yxPlayer *player, yxTraceHandler handler, void *data) {
    if (!player || !player->script) return;
    player->script->traceHandler = handler;
    player->script->traceData = data;
}

void yx_setOpLimits(yxPlayer *player, int runOpLimit, int64_t frameOpLimit) {
    if (!player || !player->script) return;
    player->script->runOpLimit = runOpLimit;
    player->script->frameOpLimit = frameOpLimit;
}

int32_t yx_nextRandom(yxPlayer *player) {
    // Scripts run outside a player only in tests; they get a generator of their own.
    static std::minstd_rand unowned(static_cast<uint32_t>(std::time(nullptr)));
    std::minstd_rand &generator = player && player->script ? player->script->random : unowned;
    // minstd_rand gives 1 to 2147483646; one less starts the range at 0 as rand() does.
    return static_cast<int32_t>(generator() - 1);
}

void yx_setRandomStart(yxPlayer *player, uint32_t start) {
    if (player && player->script) player->script->random = std::minstd_rand(start);
}
