// The MovieClip methods that reach beyond the clip's own frames: bounds and hit tests, the
// coordinate conversions, attaching exported symbols (with their registered classes),
// duplicating, dragging, and the ones that only report that they do nothing yet. Each pops its
// own arguments first, whatever this is.
#include "yx_movieclip_object.h"

#include "yx_action_runtime.h"
#include "yx_action_state.h"
#include "yx_diagnostics.h"
#include "yx_drawable.h"
#include "yx_input_stream.h"
#include "yx_interpreter.h"
#include "yx_limits.h"
#include "yx_movie.h"
#include "yx_movie_clip.h"
#include "yx_ops.h"
#include "yx_player.h"
#include "yx_units.h"

#include <cmath>
#include <string>

namespace {

bool isMovieClip(const yxActionObject *object) {
    return yxActionObject_isInstance(object, yx_movieClipPrototype(yx_stateOf(object)));
}

yxPlayer *playerOf(yxActionContext *context) { return context ? context->player : nullptr; }

yxActionValue getBounds(yxActionObject *thisObject, yxActionContext *context, int) {
    if (!isMovieClip(thisObject)) return yxActionValue_undefined();
    const yxMovieClip *clip = yxMovieClipObject_getClip(thisObject);
    if (!clip || yxRect_isEmpty(clip->bounds)) return yxActionValue_null();
    yxActionObject *box = yxActionObject_new(context->state);
    const struct {
        const char *name;
        int32_t units;
    } members[] = {
        {"xMin", clip->bounds.xMin},
        {"xMax", clip->bounds.xMax},
        {"yMin", clip->bounds.yMin},
        {"yMax", clip->bounds.yMax},
    };
    for (const auto &m : members)
        yxPropertyTable_set(&box->properties, m.name,
                            yxActionValue_double(yx_unitsToPixels(m.units)));
    return yxActionValue_adoptObject(box);
}

// The registered class's constructor on the new clip's object, in a fresh top-level context
// run to completion. The nested run is bounded like every other (and so is this call when the
// class is native and does not go through a run loop).
// attachMovie calls running their class constructors, one inside another, are counted in the
// player's script state.
void constructAttached(yxPlayer *player, yxFunctionObject *fn, yxActionObject *object) {
    int &constructorDepth = player->script->constructorDepth;
    if (constructorDepth >= MAX_NESTED_RUNS) {
        yx_refuseNestedRun(player);
        return;
    }
    struct Depth {
        int &depth;
        explicit Depth(int &d) : depth(d) { depth++; }
        ~Depth() { depth--; }
        Depth(const Depth &) = delete;
        Depth &operator=(const Depth &) = delete;
    } depth(constructorDepth);
    yxActionContext *context = yxActionContext_new(player, object);
    yxActionContext *current = context;
    yx_callFunction(fn, object, &current, nullptr, 0, 1);
    if (current != context) yx_runContext(player, &current);
    // A run cut short (budget, End, nesting bound) may leave the callee's contexts; whatever
    // the constructor left is not the method's result.
    while (current && current != context)
        yxActionContext_pop(&current);
    context->stack.clear();
    yxActionContext_destroy(context);
}

// attachMovie(id, name, depth[, init]).
yxActionValue attachMovie(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    if (nargs < 3) {
        yx_dropArguments(context, nargs);
        return yxActionValue_null();
    }
    yxActionValue id = yx_pop(context);
    yxActionValue name = yx_pop(context);
    const yxActionValue depth = yx_pop(context);
    const yxActionValue init = nargs >= 4 ? yx_pop(context) : yxActionValue_undefined();
    yx_dropArguments(context, nargs - 4);
    if (!isMovieClip(thisObject)) return yxActionValue_null();
    yxMovieClip *clip = yxMovieClipObject_getClip(thisObject);
    yxPlayer *player = playerOf(context);
    if (!clip || !player || !player->script || !player->root || !player->root->movie)
        return yxActionValue_null();
    const std::string symbol = yxActionValue_takeString(context, id);
    const std::string instanceName = yxActionValue_takeString(context, name);
    yxCharacter *character = nullptr;
    yxActionObject *classObject = nullptr;
    // The exports of the movie the clip belongs to (a loaded movie has its own).
    yxInputStream *stream = yxPlayer_streamOf(player, clip);
    const yxMovie *exporter =
        stream && stream != player->stream ? yxInputStream_getMovie(stream) : player->root->movie;
    if (!yxMovie_findExport(exporter, symbol, &character, &classObject) || !character)
        return yxActionValue_null();
    // The class may be replaced while the new clip's first frame or init actions run.
    yxHeldObject heldClass(classObject);
    yxActionObject_retain(classObject);
    yxDrawable *d = yxMovieClip_place(player, clip, character, yxActionValue_toInteger(depth),
                                      instanceName.c_str(), -1);
    auto *child = d && d->type == DRAWABLE_MOVIECLIP ? static_cast<yxMovieClip *>(d) : nullptr;
    auto *fn = dynamic_cast<yxFunctionObject *>(classObject);
    if (!child || !child->object || !fn) return yxActionValue_null();
    yxHeldObject object(child->object);
    yxActionObject_retain(object.object);
    yxActionObject_genericSet(context, object.object, "__proto__",
                              yxActionValue_object(yxActionObject_prototypeOf(fn)));
    if (init.isObjectLike()) yxActionObject_copyProperties(object.object, init.object);
    constructAttached(player, fn, object.object);
    return yxActionValue_null();
}

yxActionValue duplicateMovieClip(yxActionObject *thisObject, yxActionContext *context, int) {
    yxActionValue name = yx_pop(context);
    const yxActionValue depth = yx_pop(context);
    if (!isMovieClip(thisObject)) return yxActionValue_null();
    yxMovieClip *clip = yxMovieClipObject_getClip(thisObject);
    yxPlayer *player = playerOf(context);
    // A level's root clip has no parent to hold a copy.
    if (!clip || !player || !clip->parent) return yxActionValue_null();
    const std::string copyName = yxActionValue_takeString(context, name);
    yxMovieClip_duplicate(player, clip, clip->parent, yxActionValue_toInteger(depth),
                          copyName.c_str());
    return yxActionValue_null();
}

yxActionValue removeMovieClip(yxActionObject *, yxActionContext *, int) {
    yx_warning("removeMovieClip not implemented");
    return yxActionValue_null();
}

// startDrag([lock[, left, top, right, bottom]]): the limits in pixels, in the parent's space.
yxActionValue startDrag(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    const yxActionValue lock = nargs >= 1 ? yx_pop(context) : yxActionValue_boolean(0);
    yxRect limits = {YX_RECT_EMPTY, 0, 0, 0};
    int used = nargs >= 1 ? 1 : 0;
    if (nargs >= 5) {
        const double left = yxActionValue_toNumber(yx_pop(context));
        const double top = yxActionValue_toNumber(yx_pop(context));
        const double right = yxActionValue_toNumber(yx_pop(context));
        const double bottom = yxActionValue_toNumber(yx_pop(context));
        limits = {yx_pixelsToUnits(left), yx_pixelsToUnits(right), yx_pixelsToUnits(top),
                  yx_pixelsToUnits(bottom)};
        used = 5;
    }
    yx_dropArguments(context, nargs - used);
    if (!isMovieClip(thisObject)) return yxActionValue_null();
    yxMovieClip *clip = yxMovieClipObject_getClip(thisObject);
    if (!clip) return yxActionValue_null();
    yxPlayer_startDrag(playerOf(context), clip, yxActionValue_toBoolean(lock), limits);
    return yxActionValue_null();
}

yxActionValue stopDrag(yxActionObject *, yxActionContext *context, int) {
    yxPlayer_dropDragged(playerOf(context));
    return yxActionValue_null();
}

// The point object's own x and y, converted with the clip's transform in the given direction.
template <void (*Convert)(const yxMovieClip *, int32_t *, int32_t *)>
yxActionValue convertPoint(yxActionObject *thisObject, yxActionContext *context, int) {
    const yxActionValue point = yx_pop(context);
    if (!isMovieClip(thisObject)) return yxActionValue_undefined();
    const yxMovieClip *clip = yxMovieClipObject_getClip(thisObject);
    if (!clip || !point.isObjectLike()) return yxActionValue_null();
    yxActionObject *object = point.object; // the popped value holds it
    const yxProperty *px = yxPropertyTable_lookup(&object->properties, "x");
    const yxProperty *py = yxPropertyTable_lookup(&object->properties, "y");
    if (!px || !py) return yxActionValue_null();
    int32_t x = yx_pixelsToUnits(yxActionValue_toNumber(px->value));
    int32_t y = yx_pixelsToUnits(yxActionValue_toNumber(py->value));
    Convert(clip, &x, &y);
    yxActionObject_setMember(context, object, "x", yxActionValue_double(yx_unitsToPixels(x)));
    yxActionObject_setMember(context, object, "y", yxActionValue_double(yx_unitsToPixels(y)));
    return yxActionValue_null();
}

// hitTest(target) and hitTest(x, y[, shapeFlag]).
yxActionValue hitTest(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    if (nargs <= 1) {
        const yxActionValue target = nargs == 1 ? yx_pop(context) : yxActionValue_undefined();
        if (!isMovieClip(thisObject)) return yxActionValue_undefined();
        if (nargs == 0) return yxActionValue_boolean(0);
        if (!target.isObjectLike() || !isMovieClip(target.object)) return yxActionValue_undefined();
        const yxMovieClip *clip = yxMovieClipObject_getClip(thisObject);
        const yxMovieClip *other = yxMovieClipObject_getClip(target.object);
        return yxActionValue_boolean(clip && other &&
                                     yxRect_intersects(clip->bounds, other->bounds));
    }
    const yxActionValue xValue = yx_pop(context);
    const yxActionValue yValue = yx_pop(context);
    const bool shape = nargs >= 3 && yxActionValue_toBoolean(yx_pop(context));
    yx_dropArguments(context, nargs - 3);
    if (!isMovieClip(thisObject)) return yxActionValue_undefined();
    const yxMovieClip *clip = yxMovieClipObject_getClip(thisObject);
    if (!clip) return yxActionValue_boolean(0);
    int32_t x = yx_pixelsToUnits(yxActionValue_toNumber(xValue));
    int32_t y = yx_pixelsToUnits(yxActionValue_toNumber(yValue));
    yxMovieClip_localToGlobal(clip, &x, &y);
    const bool hit =
        shape ? yxDrawable_hitTest(clip, x, y) != 0 : yxRect_containsPoint(clip->bounds, x, y);
    return yxActionValue_boolean(hit);
}

// createEmptyMovieClip(name, depth): no clip is made yet; the call goes to the engine log.
yxActionValue createEmptyMovieClip(yxActionObject *, yxActionContext *context, int) {
    yxActionValue name = yx_pop(context);
    const yxActionValue depth = yx_pop(context);
    const std::string text = yxActionValue_takeString(context, name);
    yx_log("createEmptyMovieClip('%s', %i)", text.c_str(),
           static_cast<int>(yxActionValue_toInteger(depth)));
    return yxActionValue_null();
}

} // namespace

void yx_addMovieClipMethods(yxClassObject *proto) {
    static const struct {
        const char *name;
        yxNativeEntry entry;
        int argCount;
    } METHODS[] = {
        {"getBounds", getBounds, 0},
        {"attachMovie", attachMovie, -1},
        {"duplicateMovieClip", duplicateMovieClip, 2},
        {"removeMovieClip", removeMovieClip, 0},
        {"startDrag", startDrag, -1},
        {"stopDrag", stopDrag, 0},
        {"globalToLocal", convertPoint<yxMovieClip_globalToLocal>, 1},
        {"localToGlobal", convertPoint<yxMovieClip_localToGlobal>, 1},
        {"hitTest", hitTest, -1},
        {"createEmptyMovieClip", createEmptyMovieClip, 2},
    };
    for (const auto &m : METHODS)
        yxActionObject_addNative(proto, m.name, m.entry, m.argCount);
}
