// Object methods beyond the engine's original design. addProperty(name, getter, setter) puts an
// accessor in the object's table under the name: reads of the name, on the object or on objects
// inheriting it, give the getter's result and writes call the setter (none: the property is
// read-only), each with this the object read or written, in a nested run as call and apply
// make. watch(name, callback, userData) sends each write of the name on the object through
// callback(name, old, new, userData), whose result is stored; unwatch(name) ends it.
// ASSetPropFlags(object, names, set, clear) changes the flags of own properties.
//
// A getter reading its own property (or a setter writing it) nests a run per read; the
// engine's bound on nested runs ends that. A watch's callback writing the watched name makes a
// plain write.
#include "yx_object_methods.h"

#include "yx_action_object.h"
#include "yx_action_state.h"
#include "yx_array_object.h"
#include "yx_diagnostics.h"
#include "yx_function_call.h"
#include "yx_interpreter.h"
#include "yx_limits.h"

#include <strings.h>
#include <vector>

namespace {

// The value of an addProperty property: its getter and setter, one reference each.
struct yxAccessorObject : yxActionObject {
    yxActionObject *getter = nullptr;
    yxActionObject *setter = nullptr;
    void dropReferences() override {
        yxActionObject_release(getter);
        yxActionObject_release(setter);
        getter = nullptr;
        setter = nullptr;
        yxActionObject::dropReferences();
    }
};

const yxAccessorObject *accessorOf(const yxActionValue &v) {
    return v.type == VALUE_OBJECT ? dynamic_cast<const yxAccessorObject *>(v.object) : nullptr;
}

// The accessor that is the first entry of the name along the object's chain, or null.
const yxAccessorObject *findAccessor(const yxActionObject *object, const char *name) {
    int links = 0;
    for (const yxActionObject *o = object; o && links < MAX_CHAIN_LINKS; o = o->proto, links++) {
        const yxProperty *p = yxPropertyTable_lookup(&o->properties, name);
        if (p && p->value.type != VALUE_UNDEFINED) return accessorOf(p->value);
    }
    return nullptr;
}

// Runs fn with this = self and the arguments in the player of the object's state (reads from
// native code come without a context); both are held for the call.
yxActionValue invoke(yxActionContext *context, yxActionObject *fn, yxActionObject *self,
                     const std::vector<yxActionValue> &args) {
    const yxActionState *state = yx_stateOf(self);
    yxPlayer *player = state ? state->player : context ? context->player : nullptr;
    yxActionObject_retain(fn);
    yxActionValue result = yx_invokeFunction(player, fn, self, args);
    yxActionObject_release(fn);
    return result;
}

yxActionState *stateFor(yxActionContext *context, const yxActionObject *object) {
    if (yxActionState *state = yx_stateOf(object)) return state;
    return context ? context->state : nullptr;
}

int findWatch(const yxActionState *state, const yxActionObject *object, const char *name) {
    for (size_t i = 0; i < state->watches.size(); i++) {
        const yxWatch &w = state->watches[i];
        if (w.object == object && strcasecmp(w.name.c_str(), name) == 0) return static_cast<int>(i);
    }
    return -1;
}

void releaseWatch(yxWatch &w) {
    yxActionObject_release(w.object);
    yxActionObject_release(w.callback);
    w.object = nullptr;
    w.callback = nullptr;
    w.userData = yxActionValue_null();
}

// Pops the arguments of a native (the first on top) into a vector of nargs values.
std::vector<yxActionValue> popAll(yxActionContext *context, int nargs) {
    std::vector<yxActionValue> args;
    for (int i = 0; i < nargs; i++)
        args.push_back(yx_pop(context));
    return args;
}

// o.addProperty(name, getter, setter): true when name is a non-empty text, getter a function
// and setter a function or null (a read-only property).
yxActionValue addProperty(yxActionObject *self, yxActionContext *context, int nargs) {
    std::vector<yxActionValue> args = popAll(context, nargs);
    args.resize(3);
    yxActionState *state = stateFor(context, self);
    if (!self || !state) return yxActionValue_boolean(0);
    const std::string name = yxActionValue_toString(context, args[0]);
    const bool setterOk = args[2].type == VALUE_FUNCTION || args[2].type == VALUE_NULL;
    if (name.empty() || args[1].type != VALUE_FUNCTION || !setterOk)
        return yxActionValue_boolean(0);
    auto *accessor = new yxAccessorObject;
    yxActionObject *root = yx_rootPrototype(state);
    yxActionObject_init(state, accessor, root, root);
    accessor->getter = args[1].object;
    yxActionObject_retain(accessor->getter);
    if (args[2].type == VALUE_FUNCTION) {
        accessor->setter = args[2].object;
        yxActionObject_retain(accessor->setter);
    }
    const yxActionValue value = yxActionValue_adoptObject(accessor);
    if (yxProperty *p = yxPropertyTable_lookup(&self->properties, name.c_str())) {
        if (p->flags & PROP_READONLY) return yxActionValue_boolean(0);
        p->value = value;
    } else {
        yxPropertyTable_add(&self->properties, name.c_str(), value, 0);
    }
    state->hasAccessors = true;
    return yxActionValue_boolean(1);
}

// o.watch(name, callback, userData): true when callback is a function (a watch of the same
// name on o is replaced); false past the bound on live watches.
yxActionValue watch(yxActionObject *self, yxActionContext *context, int nargs) {
    std::vector<yxActionValue> args = popAll(context, nargs);
    args.resize(3);
    yxActionState *state = stateFor(context, self);
    if (!self || !state || args[1].type != VALUE_FUNCTION) return yxActionValue_boolean(0);
    const std::string name = yxActionValue_toString(context, args[0]);
    if (name.empty()) return yxActionValue_boolean(0);
    yxActionObject *callback = args[1].object;
    const int at = findWatch(state, self, name.c_str());
    if (at >= 0) {
        yxWatch &w = state->watches[static_cast<size_t>(at)];
        yxActionObject *old = w.callback;
        yxActionObject_retain(callback);
        w.callback = callback;
        w.userData = args[2];
        yxActionObject_release(old);
        return yxActionValue_boolean(1);
    }
    if (state->watches.size() >= MAX_WATCHES) {
        if (!state->watchLimitReported)
            yx_warning("watch: too many watches (%zu), no more are made", MAX_WATCHES);
        state->watchLimitReported = true;
        return yxActionValue_boolean(0);
    }
    yxWatch w;
    w.object = self;
    yxActionObject_retain(self);
    w.name = name;
    w.callback = callback;
    yxActionObject_retain(callback);
    w.userData = args[2];
    state->watches.push_back(std::move(w));
    return yxActionValue_boolean(1);
}

// o.unwatch(name): true when o had a watch of that name.
yxActionValue unwatch(yxActionObject *self, yxActionContext *context, int nargs) {
    std::vector<yxActionValue> args = popAll(context, nargs);
    args.resize(1);
    yxActionState *state = stateFor(context, self);
    if (!self || !state) return yxActionValue_boolean(0);
    const std::string name = yxActionValue_toString(context, args[0]);
    const int at = findWatch(state, self, name.c_str());
    if (at < 0) return yxActionValue_boolean(0);
    yxWatch gone = std::move(state->watches[static_cast<size_t>(at)]);
    state->watches.erase(state->watches.begin() + at);
    releaseWatch(gone);
    return yxActionValue_boolean(1);
}

// The table's flags for the script's bits: 1 not listed by for-in, 2 not deleted, 4 read-only.
int tableFlags(int bits) {
    int flags = 0;
    if (bits & 1) flags |= PROP_DONTENUM;
    if (bits & 2) flags |= PROP_PERMANENT;
    if (bits & 4) flags |= PROP_READONLY;
    return flags;
}

// The names ASSetPropFlags is given: a comma-separated text or an array of names.
std::vector<std::string> namesOf(yxActionContext *context, const yxActionValue &names) {
    std::vector<std::string> out;
    if (names.type == VALUE_OBJECT) {
        if (const yxActionObject *array = yxArray_cast(names.object)) {
            const int n = yxArray_length(array);
            yx_chargeWork(context->state, static_cast<size_t>(n));
            for (int i = 0; i < n; i++)
                out.push_back(yxActionValue_toString(nullptr, yxArray_get(array, i)));
            return out;
        }
    }
    const std::string text = yxActionValue_toString(context, names);
    yx_chargeWork(context->state, text.size());
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        if (end > start) out.push_back(text.substr(start, end - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// ASSetPropFlags(object, names, set, clear): each named own property (null names: every one)
// has the bits of clear taken off and those of set put on.
yxActionValue setPropFlags(yxActionObject *, yxActionContext *context, int nargs) {
    std::vector<yxActionValue> args = popAll(context, nargs);
    args.resize(4);
    if (!args[0].isObjectLike() || !args[0].object) return yxActionValue_undefined();
    yxActionObject *object = args[0].object;
    const int set = tableFlags(yxActionValue_toInteger(args[2]));
    const int clear = tableFlags(yxActionValue_toInteger(args[3]));
    auto change = [set, clear](yxProperty *p) { p->flags = (p->flags & ~clear) | set; };
    if (args[1].type == VALUE_NULL || args[1].type == VALUE_UNDEFINED) {
        yx_chargeWork(context->state, static_cast<size_t>(object->properties.nEntries));
        yxPropertyTable_forEach(&object->properties, change);
        return yxActionValue_undefined();
    }
    for (const std::string &name : namesOf(context, args[1]))
        if (yxProperty *p = yxPropertyTable_lookup(&object->properties, name.c_str())) change(p);
    return yxActionValue_undefined();
}

} // namespace

bool yx_accessorRead(yxActionContext *context, yxActionObject *object, const char *name,
                     yxActionValue *result) {
    const yxActionState *state = stateFor(context, object);
    if (!state || !state->hasAccessors) return false;
    const yxAccessorObject *accessor = findAccessor(object, name);
    if (!accessor || !accessor->getter) return false;
    *result = invoke(context, accessor->getter, object, {});
    return true;
}

bool yx_hookedWrite(yxActionContext *context, yxActionObject *object, const char *name,
                    const yxActionValue &value) {
    yxActionState *state = stateFor(context, object);
    if (!state || (state->watches.empty() && !state->hasAccessors)) return false;
    yxActionValue stored = value;
    bool hooked = false;
    const int at = findWatch(state, object, name);
    if (at >= 0 && !state->watches[static_cast<size_t>(at)].running) {
        yxWatch &w = state->watches[static_cast<size_t>(at)];
        yxActionObject *callback = w.callback;
        yxActionObject_retain(callback);
        const std::vector<yxActionValue> args = {yxActionValue_string(name),
                                                 yxActionObject_getMember(context, object, name),
                                                 value, w.userData};
        w.running = true;
        stored = invoke(context, callback, object, args);
        yxActionObject_release(callback);
        // The callback may have ended this watch (or others): found again by its object.
        const int still = findWatch(state, object, name);
        if (still >= 0) state->watches[static_cast<size_t>(still)].running = false;
        hooked = true;
    }
    if (state->hasAccessors) {
        if (const yxAccessorObject *accessor = findAccessor(object, name)) {
            yxActionObject *setter = accessor->setter;
            if (setter) invoke(context, setter, object, {stored});
            return true; // without a setter the property is read-only
        }
    }
    if (!hooked) return false;
    yxPropertyTable_set(&object->properties, name, stored);
    return true;
}

void yx_clearWatches(yxActionState *state) {
    if (!state) return;
    std::vector<yxWatch> watches = std::move(state->watches);
    state->watches.clear();
    for (yxWatch &w : watches)
        releaseWatch(w);
}

void yx_addObjectMethods(yxActionObject *rootPrototype) {
    yxActionObject_addNative(rootPrototype, "addProperty", addProperty, -1);
    yxActionObject_addNative(rootPrototype, "watch", watch, -1);
    yxActionObject_addNative(rootPrototype, "unwatch", unwatch, -1);
}

void yx_addPropFlagsFunction(yxActionObject *global) {
    yxActionObject_addNative(global, "ASSetPropFlags", setPropFlags, -1);
}
