// The MovieClip methods about depths and the clip's own children: getDepth,
// getNextHighestDepth, getInstanceAtDepth, createTextField, and getURL (which loads as the
// GetURL ops do). Scripts see display list depths as they are: the depth attachMovie and
// duplicateMovieClip are given is the depth the clip is placed at, and so is the depth the file
// places a clip at. Each pops its own arguments first, whatever this is.
#include "yx_movieclip_object.h"

#include "yx_action_runtime.h"
#include "yx_action_state.h"
#include "yx_character.h"
#include "yx_diagnostics.h"
#include "yx_display_list.h"
#include "yx_edit_text.h"
#include "yx_interpreter.h"
#include "yx_limits.h"
#include "yx_movie.h"
#include "yx_movie_clip.h"
#include "yx_ops.h"
#include "yx_ops_loading.h"
#include "yx_player.h"
#include "yx_text_character.h"
#include "yx_units.h"

#include <cmath>
#include <string>

namespace {

bool isMovieClip(const yxActionObject *object) {
    return yxActionObject_isInstance(object, yx_movieClipPrototype(yx_stateOf(object)));
}

yxMovieClip *clipOfThis(yxActionObject *thisObject) {
    return isMovieClip(thisObject) ? yxMovieClipObject_getClip(thisObject) : nullptr;
}

// A script's depth as a display list depth: whole numbers inside the int range, else none.
bool depthOf(const yxActionValue &value, int *depth) {
    const double d = yxActionValue_toNumber(value);
    if (!std::isfinite(d) || d < -2147483648.0 || d > 2147483647.0) return false;
    *depth = static_cast<int>(d);
    return true;
}

yxActionValue getDepth(yxActionObject *thisObject, yxActionContext *, int) {
    const yxMovieClip *clip = clipOfThis(thisObject);
    if (!clip) return yxActionValue_undefined();
    return yxActionValue_integer(clip->depth);
}

// One above the highest depth in use, and at least 0.
yxActionValue getNextHighestDepth(yxActionObject *thisObject, yxActionContext *, int) {
    const yxMovieClip *clip = clipOfThis(thisObject);
    if (!clip || !clip->displayList) return yxActionValue_undefined();
    const yxDrawable *last = clip->displayList->last;
    const int64_t next = last ? int64_t{last->depth} + 1 : 0;
    return yxActionValue_double(static_cast<double>(next < 0 ? 0 : next));
}

yxActionValue getInstanceAtDepth(yxActionObject *thisObject, yxActionContext *context, int) {
    const yxActionValue depthValue = yx_pop(context);
    const yxMovieClip *clip = clipOfThis(thisObject);
    int depth = 0;
    if (!clip || !clip->displayList || !depthOf(depthValue, &depth))
        return yxActionValue_undefined();
    const yxDrawable *d = yxDisplayList_find(clip->displayList, depth);
    if (!d || d->type != DRAWABLE_MOVIECLIP) return yxActionValue_undefined();
    const auto *child = static_cast<const yxMovieClip *>(d);
    return child->object ? yxActionValue_object(child->object) : yxActionValue_undefined();
}

// createTextField(name, depth, x, y, width, height): an edit text drawn with the system font,
// bound as the clip's variable of that name (setting the variable sets its text). Its
// definition lives as long as the root movie's dictionary, which keeps such characters; their
// number is bounded by MAX_CREATED_FIELDS.
yxActionValue createTextField(yxActionObject *thisObject, yxActionContext *context, int) {
    yxActionValue name = yx_pop(context);
    const yxActionValue depthValue = yx_pop(context);
    const double x = yxActionValue_toNumber(yx_pop(context));
    const double y = yxActionValue_toNumber(yx_pop(context));
    const double width = yxActionValue_toNumber(yx_pop(context));
    const double height = yxActionValue_toNumber(yx_pop(context));
    yxMovieClip *clip = clipOfThis(thisObject);
    yxPlayer *player = context ? context->player : nullptr;
    int depth = 0;
    if (!clip || !player || !player->root || !player->root->movie ||
        !player->root->movie->dictionary || !depthOf(depthValue, &depth))
        return yxActionValue_undefined();
    const std::string fieldName = yxActionValue_takeString(context, name);
    if (fieldName.empty()) return yxActionValue_undefined();
    yxDictionary *dictionary = player->root->movie->dictionary;
    if (dictionary->replaced.size() >= MAX_CREATED_FIELDS) {
        yx_warning("createTextField refused: %zu fields already", MAX_CREATED_FIELDS);
        return yxActionValue_undefined();
    }
    yxTextFieldCharacter *definition = yxTextField_new();
    definition->bounds = {0, yx_pixelsToUnits(std::fmax(width, 0)), 0,
                          yx_pixelsToUnits(std::fmax(height, 0))};
    definition->colour = 0x000000FF;
    definition->height = 240; // twips: 12 pixels
    definition->variableName = fieldName;
    dictionary->replaced.push_back(definition);
    yxDrawable *field = yxMovieClip_place(player, clip, definition, depth, fieldName.c_str(), -1);
    if (!field) return yxActionValue_undefined();
    yxMatrix matrix = yxMatrix_identity;
    matrix.tx = yx_pixelsToUnits(x);
    matrix.ty = yx_pixelsToUnits(y);
    yxDrawable_setMatrix(field, matrix);
    field->flags |= DRAWABLE_CHANGED;
    return yxActionValue_undefined();
}

// getURL(url[, window[, method]]): "_levelN" loads the level, a clip loads into the clip, any
// other window is refused (there is no browser). The method has nothing to send to a file.
yxActionValue getURL(yxActionObject *, yxActionContext *context, int nargs) {
    yxActionValue url = nargs >= 1 ? yx_pop(context) : yxActionValue_undefined();
    const yxActionValue window = nargs >= 2 ? yx_pop(context) : yxActionValue_string("");
    yx_dropArguments(context, nargs - 2);
    yx_getUrl(context, yxActionValue_takeString(context, url), window, 0);
    return yxActionValue_undefined();
}

} // namespace

void yx_addMovieClipDepthMethods(yxClassObject *proto) {
    yxActionObject_addNative(proto, "getDepth", getDepth, 0);
    yxActionObject_addNative(proto, "getNextHighestDepth", getNextHighestDepth, 0);
    yxActionObject_addNative(proto, "getInstanceAtDepth", getInstanceAtDepth, 1);
    yxActionObject_addNative(proto, "createTextField", createTextField, 6);
    yxActionObject_addNative(proto, "getURL", getURL, -1);
}
