// The MovieClip object and class: the object of every clip, its read and write operations
// (named children, "..", the underscore properties, then the generic ones), the properties by
// index with their conversions between engine units and script values, the clip methods, and
// keeping objects in step with the clips the runtime makes and destroys.
#include "yx_movieclip_object.h"

#include "yx_clip_properties.h"
#include "yx_movie_loads.h"
#include "yx_ops_loading.h"

#include "yx_action_runtime.h"
#include "yx_action_state.h"
#include "yx_diagnostics.h"
#include "yx_edit_text.h"
#include "yx_interpreter.h"
#include "yx_movie.h"
#include "yx_movie_clip.h"
#include "yx_player.h"
#include "yx_units.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979323846;

yxMovieClipObject *clipObject(yxActionObject *object) {
    return object && object->kind == OBJECT_MOVIECLIP ? static_cast<yxMovieClipObject *>(object)
                                                      : nullptr;
}

const yxMovieClipObject *clipObject(const yxActionObject *object) {
    return object && object->kind == OBJECT_MOVIECLIP
               ? static_cast<const yxMovieClipObject *>(object)
               : nullptr;
}

yxActionValue objectOfClip(const yxMovieClip *clip) {
    return clip && clip->object ? yxActionValue_object(clip->object) : yxActionValue_null();
}

// The underscore names scripts read (besides parent, root, level0 and name) and write.
struct NamedProperty {
    const char *name;
    int index;
    bool writable;
};

constexpr NamedProperty NAMED_PROPERTIES[] = {
    {"x", PROPERTY_X, true},
    {"y", PROPERTY_Y, true},
    {"xscale", PROPERTY_XSCALE, true},
    {"yscale", PROPERTY_YSCALE, true},
    {"currentframe", PROPERTY_CURRENTFRAME, false},
    {"totalframes", PROPERTY_TOTALFRAMES, false},
    {"alpha", PROPERTY_ALPHA, true},
    {"visible", PROPERTY_VISIBLE, true},
    {"width", PROPERTY_WIDTH, true},
    {"height", PROPERTY_HEIGHT, true},
    {"rotation", PROPERTY_ROTATION, true},
    {"framesloaded", PROPERTY_FRAMESLOADED, false},
    {"xmouse", PROPERTY_XMOUSE, false},
    {"ymouse", PROPERTY_YMOUSE, false},
    {"target", PROPERTY_TARGET, false},
    {"droptarget", PROPERTY_DROPTARGET, false},
    {"url", PROPERTY_URL, false},
    {"quality", PROPERTY_QUALITY, true},
    {"highquality", PROPERTY_HIGHQUALITY, true},
    {"focusrect", PROPERTY_FOCUSRECT, true},
};

const NamedProperty *namedProperty(const char *name) {
    for (const NamedProperty &p : NAMED_PROPERTIES)
        if (strcasecmp(name, p.name) == 0) return &p;
    return nullptr;
}

yxActionValue clipGetMember(yxActionContext *context, yxActionObject *object, const char *name) {
    yxMovieClipObject *mc = clipObject(object);
    if (!mc || !name) return yxActionObject_genericGet(context, object, name);
    // Own entries first: named children, variables, and text fields bound to variables (which
    // read as a copy of their text).
    if (const yxProperty *p = yxPropertyTable_lookup(&object->properties, name)) {
        if (p->value.type == VALUE_TEXTFIELD) return yxMovieClipObject_textFieldValue(p->value);
        if (p->value.type != VALUE_UNDEFINED) return p->value;
    }
    if (std::strcmp(name, "..") == 0) return objectOfClip(mc->clip ? mc->clip->parent : nullptr);
    if (name[0] == '_') {
        const char *rest = name + 1;
        if (strcasecmp(rest, "name") == 0 && mc->hasName) return yxActionValue_string(mc->name);
        if (context && mc->clip) {
            if (const NamedProperty *p = namedProperty(rest))
                return yxMovieClipObject_getProperty(context->player, object, p->index);
            if (strcasecmp(rest, "parent") == 0 && mc->clip->parent)
                return objectOfClip(mc->clip->parent);
            if (strcasecmp(rest, "root") == 0) return yxActionValue_object(mc->root);
            // "_levelN": the clip of that level, whichever level this clip is in.
            if (const int level = yx_levelOfName(name); level >= 0) {
                const yxMovieClip *clip = yxPlayer_getLevel(context->player, level);
                if (clip && clip->object) return yxActionValue_object(clip->object);
                return yxActionValue_undefined();
            }
        }
    }
    return yxActionObject_genericGet(context, object, name);
}

void clipSetMember(yxActionContext *context, yxActionObject *object, const char *name,
                   const yxActionValue &value) {
    yxMovieClipObject *mc = clipObject(object);
    if (!mc || !name) {
        yxActionObject_genericSet(context, object, name, value);
        return;
    }
    if (const yxProperty *p = yxPropertyTable_lookup(&object->properties, name);
        p && p->value.type == VALUE_TEXTFIELD) {
        // The field shows the value as text from the next update on.
        yxDrawable *field = p->value.textField;
        yxActionValue text = value;
        yxEditText_setText(field, yxActionValue_takeString(context, text));
        return;
    }
    if (name[0] != '_' || !mc->clip || !mc->clip->character) {
        yxActionObject_genericSet(context, object, name, value);
        return;
    }
    const NamedProperty *p = namedProperty(name + 1);
    if (p && p->writable)
        yxMovieClipObject_setProperty(object, p->index, value);
    else
        yxActionObject_genericSet(context, object, name, value); // _name, _currentframe ...
}

// The methods. Each pops its own arguments first, whatever this is.
bool isMovieClip(const yxActionObject *object) {
    return yxActionObject_isInstance(object, yx_movieClipPrototype(yx_stateOf(object)));
}

yxMovieClip *clipOf(yxActionObject *object) { return yxMovieClipObject_getClip(object); }

yxPlayer *playerOf(yxActionContext *context) { return context ? context->player : nullptr; }

// A frame number counted from 1 as a frame index (an index out of range means the first frame).
int frameIndex(const yxActionValue &frame) {
    const int64_t index = static_cast<int64_t>(yxActionValue_toInteger(frame)) - 1;
    return index < 0 ? -1 : static_cast<int>(index);
}

yxActionValue gotoAndPlay(yxActionObject *thisObject, yxActionContext *context, int) {
    const yxActionValue frame = yx_pop(context);
    if (!isMovieClip(thisObject)) return yxActionValue_undefined();
    yxMovieClip *clip = clipOf(thisObject);
    if (!clip) return yxActionValue_null();
    yxMovieClip_gotoFrame(playerOf(context), clip, frameIndex(frame));
    yxMovieClip_play(playerOf(context), clip);
    return yxActionValue_null();
}

yxActionValue getBytesLoaded(yxActionObject *thisObject, yxActionContext *, int) {
    if (!isMovieClip(thisObject)) return yxActionValue_undefined();
    yxMovieClip *clip = clipOf(thisObject);
    if (!clip) return yxActionValue_null();
    return yxActionValue_integer(clip->movie ? clip->movie->bytesLoaded : 0);
}

yxActionValue getBytesTotal(yxActionObject *thisObject, yxActionContext *, int) {
    if (!isMovieClip(thisObject)) return yxActionValue_undefined();
    yxMovieClip *clip = clipOf(thisObject);
    if (!clip) return yxActionValue_null();
    return yxActionValue_integer(clip->movie ? clip->movie->bytesTotal : 0);
}

// The instance names from the root clip down, joined by '.': _level0.menu.button.
yxActionValue toString(yxActionObject *thisObject, yxActionContext *, int) {
    if (!isMovieClip(thisObject)) return yxActionValue_undefined();
    yxMovieClip *clip = clipOf(thisObject);
    if (!clip) return yxActionValue_null();
    std::vector<const std::string *> names;
    for (const yxMovieClip *c = clip; c; c = c->parent)
        names.push_back(&c->name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '.';
        path += **it;
    }
    return yxActionValue_string(path);
}

yxActionValue swapDepths(yxActionObject *thisObject, yxActionContext *context, int) {
    const yxActionValue target = yx_pop(context);
    if (!isMovieClip(thisObject)) return yxActionValue_undefined();
    yxMovieClip *clip = clipOf(thisObject);
    if (!clip) return yxActionValue_null();
    const yxMovieClip *other = target.isObjectLike() ? clipOf(target.object) : nullptr;
    yxMovieClip_swapDepths(clip, other ? other->depth : yxActionValue_toInteger(target));
    return yxActionValue_null();
}

// new MovieClip(): an object without a clip, to serve as the prototype of registered classes.
yxActionValue constructor(yxActionObject *, yxActionContext *context, int) {
    return yxActionValue_adoptObject(yx_newActionMovieClip(playerOf(context), nullptr));
}

} // namespace

// The methods kept in yx_movieclip_methods.cpp (bounds, hit tests, attaching, dragging ...).
void yx_addMovieClipMethods(yxClassObject *proto);
void yx_addMovieClipDepthMethods(yxClassObject *proto);

void yx_initMovieClipObject(yxActionState *state) {
    yxClassObject *proto = yxActionObject_newClass(state);
    proto->classGetMemberOp = clipGetMember;
    proto->classSetMemberOp = clipSetMember;
    static const struct {
        const char *name;
        yxNativeEntry entry;
        int argCount;
    } METHODS[] = {
        {"gotoAndPlay", gotoAndPlay, 1},
        {"gotoAndStop", yxMovieClipObject_gotoAndStop, 1},
        {"nextFrame", yxMovieClipObject_nextFrame, 0},
        {"prevFrame", yxMovieClipObject_prevFrame, 0},
        {"play", yxMovieClipObject_play, 0},
        {"stop", yxMovieClipObject_stop, 0},
        {"getBytesLoaded", getBytesLoaded, 0},
        {"getBytesTotal", getBytesTotal, 0},
        {"toString", toString, 0},
        {"swapDepths", swapDepths, 1},
    };
    for (const auto &m : METHODS)
        yxActionObject_addNative(proto, m.name, m.entry, m.argCount);
    yx_addMovieClipMethods(proto);
    yx_addLoadingMethods(proto);
    yx_addMovieClipDepthMethods(proto);
    yxFunctionObject *ctor = yxActionObject_newNativeFunction(state, constructor, 0);
    yxActionObject_setPrototype(ctor, proto);
    if (state) {
        state->heap.movieClipPrototype = proto;
        state->heap.movieClipConstructor = ctor;
    }
    // The prototype's constructor property holds the constructor from here on.
    yxActionObject_release(ctor);
}

yxClassObject *yx_movieClipPrototype(const yxActionState *state) {
    return state ? state->heap.movieClipPrototype : nullptr;
}

yxFunctionObject *yx_movieClipConstructor(const yxActionState *state) {
    return state ? state->heap.movieClipConstructor : nullptr;
}

yxActionObject *yx_newActionMovieClip(yxPlayer *player, yxMovieClip *clip) {
    // The object joins the heap of the player it is made for.
    yxActionState *state = player ? player->script : nullptr;
    yxClassObject *proto = yx_movieClipPrototype(state);
    if (!proto) {
        yx_fatal("yx_newActionMovieClip called before yx_initMovieClipObject!");
        return nullptr;
    }
    if (!clip) yx_warning("yx_newActionMovieClip: clip == NULL");
    auto *object = new yxMovieClipObject;
    object->kind = OBJECT_MOVIECLIP;
    yxActionObject_init(state, object, proto, proto);
    object->clip = clip;
    object->root = player && player->root && player->root->object ? player->root->object : object;
    return object;
}

yxMovieClip *yxMovieClipObject_getClip(const yxActionObject *object) {
    const yxMovieClipObject *mc = clipObject(object);
    return mc ? mc->clip : nullptr;
}

void yxMovieClipObject_setName(yxActionObject *object, const std::string &name) {
    yxMovieClipObject *mc = clipObject(object);
    if (!mc) return;
    mc->name = name;
    mc->hasName = true;
}

void yxMovieClipObject_addChild(yxActionObject *parent, yxActionObject *child) {
    yxMovieClipObject *c = clipObject(child);
    if (!parent || !c) return;
    // The runtime names every clip it places; an object not named yet takes its clip's name.
    if (!c->hasName && c->clip) yxMovieClipObject_setName(child, c->clip->name);
    const yxMovieClipObject *p = clipObject(parent);
    if (p && p->root) c->root = p->root;
    yx_log("%8p (\"%s\") adding child %8p (\"%s\")", static_cast<void *>(parent),
           p ? p->name.c_str() : "", static_cast<void *>(child), c->name.c_str());
    yxPropertyTable_add(&parent->properties, c->name.c_str(), yxActionValue_object(child), 0);
}

// Only the entry that holds this child goes: a later clip of the same name, or one a script
// stored under the name, keeps its entry.
void yxMovieClipObject_removeChild(yxActionObject *parent, yxActionObject *child) {
    const yxMovieClipObject *c = clipObject(child);
    if (!parent || !c) return;
    const yxProperty *p = yxPropertyTable_lookup(&parent->properties, c->name.c_str());
    if (p && p->value.isObjectLike() && p->value.object == child)
        yxPropertyTable_remove(&parent->properties, c->name.c_str());
}

namespace {

// The clip object one step of a path leads to from current, or null.
yxActionObject *pathStep(yxActionObject *current, std::string_view step) {
    const yxMovieClipObject *mc = clipObject(current);
    if (!mc) return nullptr;
    if (step.empty() || step == ".") return current;
    const std::string name(step);
    if (name == ".." || strcasecmp(name.c_str(), "_parent") == 0)
        return mc->clip && mc->clip->parent ? mc->clip->parent->object : nullptr;
    if (strcasecmp(name.c_str(), "_root") == 0) return mc->root;
    if (const int level = yx_levelOfName(name.c_str()); level >= 0) {
        const yxMovieClip *clip = mc->clip ? yxPlayer_getLevel(mc->clip->player, level) : nullptr;
        // Without a player to ask, level 0 is the clip's own root.
        if (!clip) return level == 0 && !(mc->clip && mc->clip->player) ? mc->root : nullptr;
        return clip->object;
    }
    const yxProperty *p = yxPropertyTable_lookup(&current->properties, name.c_str());
    return p && p->value.type == VALUE_OBJECT && clipObject(p->value.object) ? p->value.object
                                                                             : nullptr;
}

// Splits a field's variable name into the clip object its path leads to and the member name.
// A plain name is a member of object itself; so is a name whose path leads nowhere.
yxActionObject *pathHolder(yxActionObject *object, const std::string &name, std::string &member) {
    member = name;
    const size_t end = name.find_last_of(".:");
    if (end == std::string::npos && name.find('/') == std::string::npos) return object;
    const std::string_view path =
        std::string_view(name).substr(0, end == std::string::npos ? 0 : end);
    yxActionObject *current = object;
    size_t i = 0;
    if (!path.empty() && path[0] == '/') {
        current = clipObject(object) ? clipObject(object)->root : nullptr;
        i = 1;
    }
    // Slash paths step at '/' (so ".." is the parent), dotted ones at '.'.
    const char delimiter = path.find('/') != std::string_view::npos ? '/' : '.';
    while (current && i <= path.size()) {
        size_t j = path.find(delimiter, i);
        if (j == std::string_view::npos) j = path.size();
        current = pathStep(current, path.substr(i, j - i));
        i = j + 1;
    }
    if (!current || end == std::string::npos || end + 1 >= name.size()) return object;
    member = name.substr(end + 1);
    return current;
}

} // namespace

yxActionObject *yxMovieClipObject_bindTextField(yxActionObject *object, yxDrawable *field,
                                                const char *name) {
    if (!object || !field || !name || !*name) return nullptr;
    std::string member;
    yxActionObject *holder = pathHolder(object, name, member);
    yxProperty *p = yxPropertyTable_lookup(&holder->properties, member.c_str());
    if (p && p->value.type != VALUE_TEXTFIELD && p->value.type != VALUE_UNDEFINED &&
        !p->value.isObjectLike() && !(p->flags & PROP_READONLY)) {
        // The variable exists already: the field shows its value and takes its place. (A named
        // child or an object held there stays, and the field's entry goes in front of it.)
        yxEditText_setText(field, yxActionValue_toString(nullptr, p->value));
        p->value = yxActionValue_textField(field);
        return holder;
    }
    yxPropertyTable_add(&holder->properties, member.c_str(), yxActionValue_textField(field), 0);
    return holder;
}

void yxMovieClipObject_unbindTextField(yxActionObject *object, yxDrawable *field) {
    if (!object || !field) return;
    // Only the entry that holds this field goes: a script may have replaced it, or another field
    // may have been bound under the same name since.
    const yxProperty *held = nullptr;
    yxPropertyTable_forEach(&object->properties, [&](const yxProperty *p) {
        if (!held && p->value.type == VALUE_TEXTFIELD && p->value.textField == field) held = p;
    });
    yxPropertyTable_removeEntry(&object->properties, held);
}

yxActionValue yxMovieClipObject_textFieldValue(const yxActionValue &field) {
    const std::string *text =
        field.type == VALUE_TEXTFIELD ? yxEditText_getText(field.textField) : nullptr;
    return yxActionValue_string(text ? *text : std::string());
}

yxActionValue yxMovieClipObject_getProperty(yxPlayer *player, yxActionObject *object, int index) {
    const yxMovieClipObject *mc = clipObject(object);
    const yxMovieClip *clip = mc ? mc->clip : nullptr;
    if (!clip) return yxActionValue_undefined();
    if (yxActionValue extra; yxClipProperties_get(object, index, &extra)) return extra;
    switch (index) {
    case PROPERTY_X:
        return yxActionValue_double(yx_unitsToPixels(yxMovieClip_getX(clip)));
    case PROPERTY_Y:
        return yxActionValue_double(yx_unitsToPixels(yxMovieClip_getY(clip)));
    case PROPERTY_XSCALE:
        return yxActionValue_double(yxMovieClip_getXScale(clip) * 100);
    case PROPERTY_YSCALE:
        return yxActionValue_double(yxMovieClip_getYScale(clip) * 100);
    case PROPERTY_CURRENTFRAME:
        return yxActionValue_integer(clip->currentFrame + 1);
    case PROPERTY_TOTALFRAMES:
        return yxActionValue_integer(clip->movie ? yxMovie_getFrameCount(clip->movie) : 0);
    case PROPERTY_ALPHA:
        return yxActionValue_double(yxMovieClip_getAlpha(clip) * 100);
    case PROPERTY_VISIBLE:
        return yxActionValue_boolean(yxMovieClip_getVisible(clip));
    case PROPERTY_WIDTH:
        return yxActionValue_double(yx_unitsToPixels(yxMovieClip_getWidth(clip)));
    case PROPERTY_HEIGHT:
        return yxActionValue_double(yx_unitsToPixels(yxMovieClip_getHeight(clip)));
    case PROPERTY_ROTATION:
        return yxActionValue_double(yxMovieClip_getRotation(clip) * 180 / PI);
    case PROPERTY_FRAMESLOADED:
        return yxActionValue_integer(clip->movie ? yxMovie_getFramesLoaded(clip->movie) : 0);
    case PROPERTY_NAME:
        return yxActionValue_string(mc->name);
    case PROPERTY_XMOUSE:
        return yxActionValue_double(player ? yxMovieClip_mouseX(player, clip) : 0.0);
    case PROPERTY_YMOUSE:
        return yxActionValue_double(player ? yxMovieClip_mouseY(player, clip) : 0.0);
    default:
        yx_warning("Unknown getProperty type: %i", index);
        return yxActionValue_null();
    }
}

void yxMovieClipObject_setProperty(yxActionObject *object, int index, const yxActionValue &value) {
    yxMovieClipObject *mc = clipObject(object);
    yxMovieClip *clip = mc ? mc->clip : nullptr;
    if (!clip || yxClipProperties_set(object, index, value)) return;
    switch (index) {
    case PROPERTY_X:
        yxMovieClip_setX(clip, yx_pixelsToUnits(yxActionValue_toNumber(value)));
        break;
    case PROPERTY_Y:
        yxMovieClip_setY(clip, yx_pixelsToUnits(yxActionValue_toNumber(value)));
        break;
    case PROPERTY_XSCALE:
        yxMovieClip_setXScale(clip, yxActionValue_toNumber(value) / 100);
        break;
    case PROPERTY_YSCALE:
        yxMovieClip_setYScale(clip, yxActionValue_toNumber(value) / 100);
        break;
    case PROPERTY_ALPHA:
        yxMovieClip_setAlpha(clip, yxActionValue_toNumber(value) / 100);
        break;
    case PROPERTY_VISIBLE:
        yxMovieClip_setVisible(clip, yxActionValue_toBoolean(value));
        break;
    case PROPERTY_WIDTH:
        yxMovieClip_setWidth(clip, yx_pixelsToUnits(yxActionValue_toNumber(value)));
        break;
    case PROPERTY_HEIGHT:
        yxMovieClip_setHeight(clip, yx_pixelsToUnits(yxActionValue_toNumber(value)));
        break;
    case PROPERTY_ROTATION:
        yxMovieClip_setRotation(clip, yxActionValue_toNumber(value) * PI / 180);
        break;
    case PROPERTY_CURRENTFRAME:
        yx_warning("Unimplemented setProperty: PROPERTY_CURRENTFRAME");
        break;
    case PROPERTY_TOTALFRAMES:
    case PROPERTY_TARGET:
    case PROPERTY_FRAMESLOADED:
    case PROPERTY_NAME:
    case PROPERTY_DROPTARGET:
    case PROPERTY_URL:
    case PROPERTY_XMOUSE:
    case PROPERTY_YMOUSE:
        yx_warning("Setting a read-only property: %i", index);
        break;
    default:
        yx_warning("Unknown getProperty type: %i", index);
        break;
    }
}

yxActionValue yxMovieClipObject_gotoAndStop(yxActionObject *thisObject, yxActionContext *context,
                                            int) {
    const yxActionValue frame = yx_pop(context);
    if (!isMovieClip(thisObject)) return yxActionValue_undefined();
    yxMovieClip *clip = clipOf(thisObject);
    if (!clip) return yxActionValue_null();
    yxMovieClip_gotoFrame(playerOf(context), clip, frameIndex(frame));
    yxMovieClip_stop(clip);
    return yxActionValue_null();
}

namespace {

// The methods without arguments that step or start and stop the clip.
template <void (*Step)(yxPlayer *, yxMovieClip *)>
yxActionValue stepMethod(yxActionObject *thisObject, yxActionContext *context) {
    if (!isMovieClip(thisObject)) return yxActionValue_undefined();
    yxMovieClip *clip = clipOf(thisObject);
    if (!clip) return yxActionValue_null();
    Step(playerOf(context), clip);
    return yxActionValue_null();
}

void stopClip(yxPlayer *, yxMovieClip *clip) { yxMovieClip_stop(clip); }

} // namespace

yxActionValue yxMovieClipObject_nextFrame(yxActionObject *thisObject, yxActionContext *context,
                                          int) {
    return stepMethod<yxMovieClip_nextFrame>(thisObject, context);
}

yxActionValue yxMovieClipObject_prevFrame(yxActionObject *thisObject, yxActionContext *context,
                                          int) {
    return stepMethod<yxMovieClip_prevFrame>(thisObject, context);
}

yxActionValue yxMovieClipObject_play(yxActionObject *thisObject, yxActionContext *context, int) {
    return stepMethod<yxMovieClip_play>(thisObject, context);
}

yxActionValue yxMovieClipObject_stop(yxActionObject *thisObject, yxActionContext *context, int) {
    return stepMethod<stopClip>(thisObject, context);
}

void yx_releaseActionMovieClip(yxPlayer *player, yxMovieClip *clip) {
    if (!clip || !clip->object) return;
    // What the object held is freed with it, counted in its own state.
    yxActiveScript active(player && player->script ? player->script : yx_activeScript());
    yxActionObject *object = clip->object;
    clip->object = nullptr;
    if (yxMovieClipObject *mc = clipObject(object)) {
        // Scripts may still hold the object: from here on it reads as an object without a clip.
        mc->clip = nullptr;
        if (clip->parent && clip->parent->object)
            yxMovieClipObject_removeChild(clip->parent->object, object);
    }
    // A clip being dragged must not be left behind in the player.
    if (player && player->dragTarget == clip) yxPlayer_stopDrag(player);
    yxActionObject_release(object);
}
