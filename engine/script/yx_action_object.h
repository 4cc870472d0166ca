// Script objects: the common head (reference count, prototype link, own properties, the member
// read and write operations found through the class descriptor on the prototype chain and cached,
// the class the object was made for), the kinds that extend it, function objects, and the global
// set-up of each player.
//
// Reference counting: a new object starts with one reference, owned by its creator. Permanent
// objects (refcount -1: class descriptors and the prototypes made by the set-up) are never
// counted or freed by release. Objects that reference each other in a cycle (a function and its
// prototype's constructor, for instance) are not freed by counting; every object belongs to the
// heap of the script state it was made for (yx_action_state.h), and the heap frees what is left
// of it when that state is destroyed. An object made without a state joins no heap.
#pragma once

#include "yx_action_value.h"
#include "yx_property_table.h"

#include <memory>
#include <string>
#include <vector>

struct yxAction;
struct yxActionContext;
struct yxActionHeap;
struct yxActionObject;
struct yxActionState;
struct yxClassObject;
struct yxFunctionObject;
struct yxPlayer;

typedef std::shared_ptr<yxAction> yxActionRef;

// Member read: the value of the member (undefined when absent).
typedef yxActionValue (*yxGetMemberOp)(yxActionContext *context, yxActionObject *object,
                                       const char *name);
// Member write.
typedef void (*yxSetMemberOp)(yxActionContext *context, yxActionObject *object, const char *name,
                              const yxActionValue &value);
// Native function entry: pops its own arguments from the context's stack (the first argument
// on top) and returns its result.
typedef yxActionValue (*yxNativeEntry)(yxActionObject *thisObject, yxActionContext *context,
                                       int nargs);

enum {
    OBJECT_PLAIN = 0,
    OBJECT_CLASS = 1,
    OBJECT_FUNCTION = 2,
    OBJECT_ARRAY = 3,
    OBJECT_STRING = 4,
    OBJECT_DATE = 5,
    OBJECT_COLOR = 6,
    OBJECT_MOVIECLIP = 7,
};

struct yxActionObject {
    int refcount = 1;
    yxActionObject *proto = nullptr; // __proto__, one reference
    yxPropertyTable properties;
    yxSetMemberOp setMemberOp = nullptr; // cached from the chain on first use
    yxGetMemberOp getMemberOp = nullptr;
    yxActionObject *classLink = nullptr; // no reference
    int kind = OBJECT_PLAIN;
    // Heap membership.
    yxActionHeap *heap = nullptr;
    yxActionObject *heapPrev = nullptr;
    yxActionObject *heapNext = nullptr;

    yxActionObject();
    yxActionObject(const yxActionObject &) = delete;
    yxActionObject &operator=(const yxActionObject &) = delete;
    virtual ~yxActionObject(); // the kind's own fields; properties and proto are released first
    // Releases every reference the object holds: a kind that holds references of its own
    // releases them and then calls this (which empties the table and drops proto). Run before
    // the object is freed, and by the heap's tear-down for every object before any is freed.
    virtual void dropReferences();
};

// The objects made for one script state, and that state's prototypes. Objects are linked newest
// first; an object leaves the list when it is destroyed.
struct yxActionHeap {
    yxActionState *state = nullptr; // the state the heap is part of
    yxActionObject *first = nullptr;
    int nObjects = 0;
    yxActionObject *rootPrototype = nullptr;
    yxActionObject *classMarker = nullptr;
    yxClassObject *functionPrototype = nullptr;
    yxClassObject *arrayPrototype = nullptr;
    yxClassObject *stringPrototype = nullptr;
    // Other classes keep their prototype and constructor here too, so that each state's
    // objects find their own state's classes (none holds a reference: the heap owns them).
    yxClassObject *movieClipPrototype = nullptr;
    yxFunctionObject *movieClipConstructor = nullptr;
    yxClassObject *colorPrototype = nullptr;
    yxClassObject *numberPrototype = nullptr; // of the objects numbers become for a method call
    yxClassObject *booleanPrototype = nullptr;
    yxClassObject *soundPrototype = nullptr;
};

// A class descriptor: its operations are offered to the objects whose chain reaches it.
struct yxClassObject : yxActionObject {
    yxSetMemberOp classSetMemberOp = nullptr;
    yxGetMemberOp classGetMemberOp = nullptr;
};

enum { FUNCTION_NATIVE = 1, FUNCTION_SCRIPT = 2 };

// The flags of a DefineFunction2 record: what a call preloads into its registers and which
// names it leaves out.
enum {
    FUNCTION2_PRELOAD_THIS = 0x0001,
    FUNCTION2_SUPPRESS_THIS = 0x0002,
    FUNCTION2_PRELOAD_ARGUMENTS = 0x0004,
    FUNCTION2_SUPPRESS_ARGUMENTS = 0x0008,
    FUNCTION2_PRELOAD_SUPER = 0x0010,
    FUNCTION2_SUPPRESS_SUPER = 0x0020,
    FUNCTION2_PRELOAD_ROOT = 0x0040,
    FUNCTION2_PRELOAD_PARENT = 0x0080,
    FUNCTION2_PRELOAD_GLOBAL = 0x0100,
};

struct yxFunctionObject : yxActionObject {
    yxActionObject *prototype = nullptr; // one reference; made on first use
    int functionKind = FUNCTION_NATIVE;
    int argCount = 0;      // native: arguments it pops itself (-1: the actual count); script:
                           // named parameters
    int usesArguments = 0; // script: the body reads "arguments"
    yxNativeEntry native = nullptr;
    yxActionRef body; // script
    std::vector<std::string> parameterNames;
    // DefineFunction2: each call has a register file of registerCount values; a parameter
    // whose register is above 0 goes there instead of into a local.
    bool isFunction2 = false;
    int registerCount = 0;
    int function2Flags = 0;
    std::vector<uint8_t> parameterRegisters;
    ~yxFunctionObject() override;
    void dropReferences() override; // the prototype and the body
};

// Reference counting.
void yxActionObject_retain(yxActionObject *object);
void yxActionObject_release(yxActionObject *object);
// Destroys the object whatever its count: at once, or, when called while another object is being
// destroyed, as soon as that one is done (so a long chain of objects is freed in a loop instead
// of one nested call per link).
void yxActionObject_destroy(yxActionObject *object);

// The state whose heap the object is in, or null.
inline yxActionState *yx_stateOf(const yxActionObject *object) {
    return object && object->heap ? object->heap->state : nullptr;
}

// Creation. Every new object joins the heap of the state given (none when it is null, and then
// its prototype is null too).
yxActionObject *yxActionObject_new(yxActionState *state);     // plain: proto, classLink the root
yxClassObject *yxActionObject_newClass(yxActionState *state); // permanent, proto the root
yxFunctionObject *yxActionObject_newNativeFunction(yxActionState *state, yxNativeEntry entry,
                                                   int argCount);
yxFunctionObject *yxActionObject_newScriptFunction(yxActionState *state, yxActionRef body,
                                                   int paramCount,
                                                   std::vector<std::string> paramNames);
// Completes an object of another kind made with new (its kind set by the caller): proto (one new
// reference) and classLink are stored and the object joins the state's heap.
void yxActionObject_init(yxActionState *state, yxActionObject *object, yxActionObject *proto,
                         yxActionObject *classLink);
// Adds a native method as property name with flags 7 (the function joins the object's state).
void yxActionObject_addNative(yxActionObject *object, const char *name, yxNativeEntry entry,
                              int argCount);

// Members, through the object's class operations.
yxActionValue yxActionObject_getMember(yxActionContext *context, yxActionObject *object,
                                       const char *name);
void yxActionObject_setMember(yxActionContext *context, yxActionObject *object, const char *name,
                              const yxActionValue &value);
// The generic operations (the root prototype's), used by every class for names it does not
// handle itself.
yxActionValue yxActionObject_genericGet(yxActionContext *context, yxActionObject *object,
                                        const char *name);
void yxActionObject_genericSet(yxActionContext *context, yxActionObject *object, const char *name,
                               const yxActionValue &value);

// The function's prototype, made in the function's state on first use (no new reference).
yxActionObject *yxActionObject_prototypeOf(yxFunctionObject *function);
void yxActionObject_setPrototype(yxFunctionObject *function, yxActionObject *proto);
bool yxActionObject_isInstance(const yxActionObject *object, const yxActionObject *classProto);
// Adds every own entry of from to to (names, values and flags copied; an array's elements
// come as properties named after their indices).
void yxActionObject_copyProperties(yxActionObject *to, const yxActionObject *from);
// The names enumeration lists for the object (for-in): its table's enumerable names in table
// order; an array's elements are listed with its table's names, each bucket's elements first.
std::vector<std::string> yxActionObject_enumerableNames(const yxActionObject *object);
// The member as a function with a new reference, or null.
yxFunctionObject *yxActionObject_findFunction(yxActionObject *object, const char *name);
yxActionRef yxActionObject_scriptBody(const yxActionObject *function);
// Calls a method by name from native code in a fresh top-level context; the result, or null.
yxActionValue yxActionObject_callMethod(yxPlayer *player, yxActionObject *object, const char *name,
                                        int nargs, const yxActionValue *args);

// The objects made by the state's set-up (permanent); null for a null state.
yxActionObject *yx_rootPrototype(const yxActionState *state);
yxActionObject *yx_classMarker(const yxActionState *state);
yxClassObject *yx_functionPrototype(const yxActionState *state);

// The tear-down's side of the heap: frees every object left in it (all are marked permanent,
// then every reference is dropped, then every object freed, so cycles go without any object
// being touched after it is freed).
void yxActionHeap_sweep(yxActionHeap *heap);
// The function prototype's member operations ("prototype" of a function object).
yxActionValue yx_functionGetMember(yxActionContext *context, yxActionObject *object,
                                   const char *name);
void yx_functionSetMember(yxActionContext *context, yxActionObject *object, const char *name,
                          const yxActionValue &value);

// Per-player set-up and tear-down of the script state (player->script): the heap, the
// prototypes, the global object with its classes and the Key object. Tear-down destroys the
// globals and then every object still alive in the state's heap, and frees the state.
void yx_initActionGlobals(yxPlayer *player);
void yx_destroyActionGlobals(yxPlayer *player);
// The player's op allowances: iterations one run may take and all the runs of one frame step
// or action run together (see yxActionState; 0 is the interpreter's own budget).
void yx_setOpLimits(yxPlayer *player, int runOpLimit, int64_t frameOpLimit);
// Where ActionTrace sends its texts.
typedef void (*yxTraceHandler)(const char *text, void *data);
void yx_setTraceHandler(yxPlayer *player, yxTraceHandler handler, void *data);
// The next number of the player's generator, from 0 to 2147483646; without a player, of a
// generator of its own started from the time. Starting again from one value repeats a
// movie's sequence.
int32_t yx_nextRandom(yxPlayer *player);
void yx_setRandomStart(yxPlayer *player, uint32_t start);
