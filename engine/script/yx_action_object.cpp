// Script objects: reference counting and destruction, the heap of each state, creation,
// the class operations found along the prototype chain, and the generic member read and write.
#include "yx_action_object.h"

#include "yx_movieclip_object.h"

#include "yx_action_state.h"
#include "yx_array_object.h"
#include "yx_diagnostics.h"
#include "yx_interpreter.h"
#include "yx_limits.h"

#include <cstring>
#include <strings.h>

namespace {

// The count of an object being destroyed: negative, so that it is never counted again.
constexpr int DESTROYING = -2;

// The destruction queue and read depth of objects made without a state (tests, and blocks
// decoded without one): they reach no state of their own, so this thread keeps theirs.
struct Unowned {
    bool destroying = false;
    std::vector<yxActionObject *> pendingDestruction;
    int memberReadDepth = 0;
};
thread_local Unowned unowned;

// Member reads nested through prototypes (each proto's read operation calls the next), counted
// in the state of the object read first.
struct MemberReadScope {
    int &depth;
    explicit MemberReadScope(yxActionState *state)
        : depth(state ? state->memberReadDepth : unowned.memberReadDepth) {
        depth++;
    }
    ~MemberReadScope() { depth--; }
    MemberReadScope(const MemberReadScope &) = delete;
    MemberReadScope &operator=(const MemberReadScope &) = delete;
    bool tooDeep() const { return depth > MAX_CHAIN_LINKS; }
};

void joinHeap(yxActionState *state, yxActionObject *object) {
    if (!state) return;
    yxActionHeap *heap = &state->heap;
    object->heap = heap;
    object->heapPrev = nullptr;
    object->heapNext = heap->first;
    if (heap->first) heap->first->heapPrev = object;
    heap->first = object;
    heap->nObjects++;
}

void leaveHeap(yxActionObject *object) {
    yxActionHeap *heap = object->heap;
    if (!heap) return;
    if (object->heapPrev)
        object->heapPrev->heapNext = object->heapNext;
    else
        heap->first = object->heapNext;
    if (object->heapNext) object->heapNext->heapPrev = object->heapPrev;
    object->heap = nullptr;
    object->heapPrev = object->heapNext = nullptr;
    heap->nObjects--;
}

yxClassObject *asClass(yxActionObject *object) {
    return object && object->kind == OBJECT_CLASS ? static_cast<yxClassObject *>(object) : nullptr;
}

yxGetMemberOp findGetOp(yxActionObject *object) {
    int links = 0;
    for (yxActionObject *o = object; o && links < MAX_CHAIN_LINKS; o = o->proto, links++)
        if (yxClassObject *c = asClass(o); c && c->classGetMemberOp) return c->classGetMemberOp;
    return nullptr;
}

yxSetMemberOp findSetOp(yxActionObject *object) {
    int links = 0;
    for (yxActionObject *o = object; o && links < MAX_CHAIN_LINKS; o = o->proto, links++)
        if (yxClassObject *c = asClass(o); c && c->classSetMemberOp) return c->classSetMemberOp;
    return nullptr;
}

// special is lower case; most names differ from it in the first character already.
bool isName(const char *name, const char *special) {
    const unsigned char first = static_cast<unsigned char>(name[0]);
    const unsigned char folded = first >= 'A' && first <= 'Z' ? first + ('a' - 'A') : first;
    return folded == static_cast<unsigned char>(special[0]) && strcasecmp(name, special) == 0;
}

} // namespace

yxActionObject::yxActionObject() = default;

yxActionObject::~yxActionObject() {
    // Normally dropReferences has run already; an object deleted without it still lets go.
    yxActionObject *p = proto;
    proto = nullptr;
    yxActionObject_release(p);
}

void yxActionObject::dropReferences() {
    yxPropertyTable_clear(&properties);
    yxActionObject *p = proto;
    proto = nullptr;
    yxActionObject_release(p);
}

void yxActionObject_retain(yxActionObject *object) {
    if (!object || object->refcount < 0) return;
    object->refcount++;
    yx_log("%8p retain (%i)", static_cast<void *>(object), object->refcount);
}

void yxActionObject_release(yxActionObject *object) {
    if (!object || object->refcount < 0) return;
    if (object->refcount > 1024) yx_log("%p BAD REFCOUNT", static_cast<void *>(object));
    object->refcount--;
    yx_log("%p release (%i)", static_cast<void *>(object), object->refcount);
    if (object->refcount <= 0) yxActionObject_destroy(object);
}

void yxActionObject_destroy(yxActionObject *object) {
    if (!object || object->refcount == DESTROYING) return;
    // Marked at once: releases reached while its references go do nothing to it.
    object->refcount = DESTROYING;
    // Objects whose count drops while another of the same state is being destroyed wait in
    // the state's list instead of being destroyed inside it: a long chain or list of objects
    // would otherwise nest one destruction per link on the stack.
    yxActionState *state = yx_stateOf(object);
    bool &destroying = state ? state->destroying : unowned.destroying;
    std::vector<yxActionObject *> &pending =
        state ? state->pendingDestruction : unowned.pendingDestruction;
    pending.push_back(object);
    if (destroying) return;
    destroying = true;
    while (!pending.empty()) {
        yxActionObject *o = pending.back();
        pending.pop_back();
        leaveHeap(o);
        o->dropReferences();
        delete o;
    }
    destroying = false;
}

void yxActionHeap_sweep(yxActionHeap *heap) {
    // Every object is marked permanent before any reference is dropped, and every reference is
    // dropped before any object is freed: objects in cycles point at each other, and no release
    // may touch an object that is already gone.
    for (yxActionObject *o = heap->first; o; o = o->heapNext)
        o->refcount = -1;
    for (yxActionObject *o = heap->first; o; o = o->heapNext)
        o->dropReferences();
    while (yxActionObject *o = heap->first) {
        leaveHeap(o);
        delete o;
    }
}

yxActionObject *yx_rootPrototype(const yxActionState *state) {
    return state ? state->heap.rootPrototype : nullptr;
}

yxActionObject *yx_classMarker(const yxActionState *state) {
    return state ? state->heap.classMarker : nullptr;
}

yxClassObject *yx_functionPrototype(const yxActionState *state) {
    return state ? state->heap.functionPrototype : nullptr;
}

void yxActionObject_init(yxActionState *state, yxActionObject *object, yxActionObject *proto,
                         yxActionObject *classLink) {
    yxActionObject_retain(proto);
    object->proto = proto;
    object->classLink = classLink;
    joinHeap(state, object);
}

yxActionObject *yxActionObject_new(yxActionState *state) {
    auto *object = new yxActionObject;
    yxActionObject *root = yx_rootPrototype(state);
    yxActionObject_init(state, object, root, root);
    return object;
}

yxClassObject *yxActionObject_newClass(yxActionState *state) {
    auto *object = new yxClassObject;
    object->kind = OBJECT_CLASS;
    object->refcount = -1;
    yxActionObject_init(state, object, yx_rootPrototype(state), yx_classMarker(state));
    return object;
}

void yxActionObject_addNative(yxActionObject *object, const char *name, yxNativeEntry entry,
                              int argCount) {
    yxFunctionObject *function =
        yxActionObject_newNativeFunction(yx_stateOf(object), entry, argCount);
    yxPropertyTable_add(&object->properties, name, yxActionValue_adoptObject(function),
                        PROP_READONLY | PROP_PERMANENT | PROP_DONTENUM);
}

yxActionValue yxActionObject_getMember(yxActionContext *context, yxActionObject *object,
                                       const char *name) {
    if (!object || !name) return yxActionValue_undefined();
    MemberReadScope scope(yx_stateOf(object));
    if (scope.tooDeep()) return yxActionValue_undefined();
    if (!object->getMemberOp) object->getMemberOp = findGetOp(object);
    if (!object->getMemberOp) {
        yx_warning("object has no class!");
        return yxActionValue_undefined();
    }
    return object->getMemberOp(context, object, name);
}

void yxActionObject_setMember(yxActionContext *context, yxActionObject *object, const char *name,
                              const yxActionValue &value) {
    if (!object || !name) return;
    if (!object->setMemberOp) object->setMemberOp = findSetOp(object);
    if (!object->setMemberOp) {
        yx_warning("object has no class!");
        return;
    }
    object->setMemberOp(context, object, name, value);
}

yxActionValue yxActionObject_genericGet(yxActionContext *context, yxActionObject *object,
                                        const char *name) {
    if (!object || !name) return yxActionValue_undefined();
    if (isName(name, "__proto__")) return yxActionValue_object(object->proto);
    if (isName(name, "this")) return yxActionValue_object(object);
    if (context && context->state && isName(name, "_global"))
        return yxActionValue_object(context->state->globalObject);
    if (yxActionValue got; yx_accessorRead(context, object, name, &got)) return got;
    if (const yxProperty *p = yxPropertyTable_lookup(&object->properties, name);
        p && p->value.type != VALUE_UNDEFINED) {
        // A text field is read as its text wherever it is found (a clip's object serving as a
        // prototype, say): the field itself never leaves its table, so no value outlives it.
        if (p->value.type == VALUE_TEXTFIELD) return yxMovieClipObject_textFieldValue(p->value);
        return p->value;
    }
    if (object->proto) return yxActionObject_getMember(context, object->proto, name);
    return yxActionValue_undefined();
}

void yxActionObject_genericSet(yxActionContext *context, yxActionObject *object, const char *name,
                               const yxActionValue &value) {
    if (!object || !name) return;
    if (isName(name, "__proto__")) {
        yxActionObject *old = object->proto;
        object->proto = yxActionValue_asObject(yx_stateOf(object), value);
        yxActionObject_release(old);
        return;
    }
    if (yx_hookedWrite(context, object, name, value)) return;
    yxPropertyTable_set(&object->properties, name, value);
}

bool yxActionObject_isInstance(const yxActionObject *object, const yxActionObject *classProto) {
    if (!classProto) return false;
    int links = 0;
    for (const yxActionObject *o = object; o && links < MAX_CHAIN_LINKS; o = o->proto, links++)
        if (o == classProto || o->classLink == classProto) return true;
    return false;
}

void yxActionObject_copyProperties(yxActionObject *to, const yxActionObject *from) {
    if (!to || !from || to == from) return;
    // Each bucket is copied tail first: adding puts an entry at the head, so the copy keeps the
    // order in which the entries enumerate.
    for (int b = 0; b < PROPERTY_BUCKETS; b++) {
        std::vector<const yxProperty *> entries;
        for (const yxProperty *p = from->properties.buckets[b]; p; p = p->next)
            entries.push_back(p);
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            const yxProperty *p = *it;
            // A copied text field is copied as its text (the field stays bound where it is).
            const yxActionValue value = p->value.type == VALUE_TEXTFIELD
                                            ? yxMovieClipObject_textFieldValue(p->value)
                                            : p->value;
            yxPropertyTable_add(&to->properties, p->name.c_str(), value, p->flags);
        }
    }
    yxArray_copyElementsAsProperties(to, from);
}

std::vector<std::string> yxActionObject_enumerableNames(const yxActionObject *object) {
    if (!object) return {};
    std::vector<std::vector<std::string>> elements = yxArray_elementNamesByBucket(object);
    if (elements.empty()) return yxPropertyTable_names(&object->properties);
    std::vector<std::string> names;
    for (int b = PROPERTY_BUCKETS - 1; b >= 0; b--) {
        for (std::string &name : elements[b])
            names.push_back(std::move(name));
        for (const yxProperty *p = object->properties.buckets[b]; p; p = p->next)
            if (!(p->flags & PROP_DONTENUM)) names.push_back(p->name);
    }
    return names;
}
