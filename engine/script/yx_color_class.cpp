// The Color class: reads and writes the colour transform of the clip of a MovieClip object.
// Script terms are the multipliers "ra", "ga", "ba", "aa" and the offsets "rb", "gb", "bb",
// "ab", as percentages of the 8.8 fixed-point multipliers (256 = 100) and of the offsets.
#include "yx_global_classes.h"

#include "yx_action_state.h"
#include "yx_drawable.h"
#include "yx_interpreter.h"
#include "yx_movie_clip.h"
#include "yx_movieclip_object.h"

#include <cstdint>

namespace {

const char *const TERM_NAMES[8] = {"ra", "ga", "ba", "aa", "rb", "gb", "bb", "ab"};

int16_t *termOf(yxCXform &cx, int i) {
    int16_t *terms[8] = {&cx.rMult, &cx.gMult, &cx.bMult, &cx.aMult,
                         &cx.rAdd,  &cx.gAdd,  &cx.bAdd,  &cx.aAdd};
    return terms[i];
}

// The term as it is stored: the low 16 bits of the value, signed.
int16_t toTerm(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xffff)); }

bool isColor(const yxActionObject *object) {
    const yxClassObject *proto = yx_colorPrototype(yx_stateOf(object));
    return object && proto && yxActionObject_isInstance(object, proto);
}

// The clip a Color method works on: none when this is not a Color object or its target has
// no clip (any more).
yxMovieClip *clipOf(const yxActionObject *object) {
    const auto *color = dynamic_cast<const yxColorObject *>(object);
    return color ? yxMovieClipObject_getClip(color->target) : nullptr;
}

yxActionValue colorConstructor(yxActionObject *, yxActionContext *context, int) {
    yxActionValue target = yx_pop(context);
    if (target.type == VALUE_STRING) {
        const std::string name = yxActionValue_toString(nullptr, target);
        target = yxActionObject_getMember(context, context->target, name.c_str());
    }
    yxClassObject *clipProto = yx_movieClipPrototype(context->state);
    if (target.type != VALUE_OBJECT || !clipProto ||
        !yxActionObject_isInstance(target.object, clipProto))
        return yxActionValue_null();
    auto *color = new yxColorObject;
    color->kind = OBJECT_COLOR;
    yxClassObject *proto = yx_colorPrototype(context->state);
    yxActionObject_init(context->state, color, proto, proto);
    yxActionObject_retain(target.object);
    color->target = target.object;
    return yxActionValue_adoptObject(color);
}

// (red offset << 16) | (green offset << 8) | blue offset, each offset signed.
yxActionValue getRGB(yxActionObject *thisObject, yxActionContext *, int) {
    if (!isColor(thisObject)) return yxActionValue_undefined();
    const yxMovieClip *clip = clipOf(thisObject);
    if (!clip) return yxActionValue_undefined();
    const yxCXform cx = yxDrawable_getCXform(clip);
    const uint32_t rgb = static_cast<uint32_t>(int32_t{cx.rAdd}) << 16 |
                         static_cast<uint32_t>(int32_t{cx.gAdd}) << 8 |
                         static_cast<uint32_t>(int32_t{cx.bAdd});
    return yxActionValue_integer(static_cast<int32_t>(rgb));
}

// The colour becomes a solid rgb: colour multipliers 0, alpha kept whole, offsets the bytes.
yxActionValue setRGB(yxActionObject *thisObject, yxActionContext *context, int) {
    const yxActionValue rgb = yx_pop(context);
    if (!isColor(thisObject)) return yxActionValue_undefined();
    yxMovieClip *clip = clipOf(thisObject);
    if (!clip) return yxActionValue_null();
    const int32_t v = yxActionValue_toInteger(rgb);
    yxCXform cx{};
    cx.aMult = 256;
    cx.rAdd = static_cast<int16_t>((v >> 16) & 255);
    cx.gAdd = static_cast<int16_t>((v >> 8) & 255);
    cx.bAdd = static_cast<int16_t>(v & 255);
    yxDrawable_setCXform(clip, cx, 0);
    return yxActionValue_null();
}

// Each term x 100 / 256, truncated toward zero.
yxActionValue getTransform(yxActionObject *thisObject, yxActionContext *context, int) {
    if (!isColor(thisObject)) return yxActionValue_undefined();
    const yxMovieClip *clip = clipOf(thisObject);
    if (!clip) return yxActionValue_undefined();
    yxCXform cx = yxDrawable_getCXform(clip);
    yxActionObject *result = yxActionObject_new(context->state);
    for (int i = 0; i < 8; i++)
        yxPropertyTable_set(&result->properties, TERM_NAMES[i],
                            yxActionValue_integer(*termOf(cx, i) * 100 / 256));
    return yxActionValue_adoptObject(result);
}

// Every term from the argument's own member of its name (absent: 0) x 256 / 100, truncated.
yxActionValue setTransform(yxActionObject *thisObject, yxActionContext *context, int) {
    const yxActionValue argument = yx_pop(context);
    if (!isColor(thisObject)) return yxActionValue_undefined();
    yxMovieClip *clip = clipOf(thisObject);
    if (!clip || !argument.isObjectLike()) return yxActionValue_null();
    yxCXform cx{};
    for (int i = 0; i < 8; i++) {
        const yxActionValue v = yxPropertyTable_find(&argument.object->properties, TERM_NAMES[i]);
        const int64_t percent = yxActionValue_toInteger(v);
        *termOf(cx, i) = toTerm(percent * 256 / 100);
    }
    yxDrawable_setCXform(clip, cx, 0);
    return yxActionValue_null();
}

} // namespace

void yxColorObject::dropReferences() {
    yxActionObject *held = target;
    target = nullptr;
    yxActionObject_release(held);
    yxActionObject::dropReferences();
}

yxFunctionObject *yx_initColorClass(yxActionState *state) {
    yxClassObject *proto = yxActionObject_newClass(state);
    if (state) state->heap.colorPrototype = proto;
    yxActionObject_addNative(proto, "getRGB", getRGB, 0);
    yxActionObject_addNative(proto, "setRGB", setRGB, 1);
    yxActionObject_addNative(proto, "getTransform", getTransform, 0);
    yxActionObject_addNative(proto, "setTransform", setTransform, 1);
    yxFunctionObject *constructor = yxActionObject_newNativeFunction(state, colorConstructor, 1);
    yxActionObject_setPrototype(constructor, proto);
    return constructor;
}

yxClassObject *yx_colorPrototype(const yxActionState *state) {
    return state ? state->heap.colorPrototype : nullptr;
}
