// The Selection object: which text field has the focus, and the selection in it. The engine's
// text fields take no typed keys, so the focus is state only: it names a field (its clip's
// slash path and its variable) and lasts while that field is still bound there.
#include "yx_global_classes.h"

#include "yx_action_runtime.h"
#include "yx_action_state.h"
#include "yx_clip_paths.h"
#include "yx_edit_text.h"
#include "yx_interpreter.h"
#include "yx_movie_clip.h"
#include "yx_movieclip_object.h"
#include "yx_ops.h"

#include <algorithm>
#include <string>

namespace {

struct yxSelectionObject : yxActionObject {
    std::string ownerPath; // slash path of the clip holding the focused field; "" for none
    std::string variable;  // the field's variable in that clip
    int begin = -1, end = -1;
};

yxSelectionObject *selectionOf(yxActionObject *object) {
    return dynamic_cast<yxSelectionObject *>(object);
}

// The field a clip's object holds under the variable, or null.
yxDrawable *fieldIn(const yxActionObject *owner, const std::string &variable) {
    const yxProperty *p =
        owner ? yxPropertyTable_lookup(&owner->properties, variable.c_str()) : nullptr;
    return p && p->value.type == VALUE_TEXTFIELD ? p->value.textField : nullptr;
}

// The clip object a path names (slash or dotted), with a new reference, or null.
yxActionObject *resolveOwner(yxActionContext *context, std::string path) {
    if (path.find('/') == std::string::npos) std::replace(path.begin(), path.end(), '.', '/');
    yxActionObject *object = yx_resolveTargetValue(context, yxActionValue_string(path));
    if (object && !yxMovieClipObject_getClip(object)) {
        yxActionObject_release(object);
        return nullptr;
    }
    return object;
}

// The focused field while it is still bound where focus was given; null otherwise.
yxDrawable *focusedField(yxSelectionObject *selection, yxActionContext *context,
                         yxActionObject **ownerOut = nullptr) {
    if (!selection || selection->ownerPath.empty()) return nullptr;
    yxHeldObject owner(resolveOwner(context, selection->ownerPath));
    yxDrawable *field = fieldIn(owner.object, selection->variable);
    if (field && ownerOut) *ownerOut = owner.object; // still held by the clip
    return field;
}

int textLength(yxDrawable *field) {
    const std::string *text = yxEditText_getText(field);
    return text ? static_cast<int>(std::min<size_t>(text->size(), 0x7fffffff)) : 0;
}

// getFocus(): the focused field's path in dots ("_level0.form.name"), or null.
yxActionValue getFocus(yxActionObject *thisObject, yxActionContext *context, int) {
    yxSelectionObject *selection = selectionOf(thisObject);
    yxActionObject *owner = nullptr;
    if (!focusedField(selection, context, &owner)) return yxActionValue_null();
    const yxMovieClip *clip = yxMovieClipObject_getClip(owner);
    std::string path;
    for (const yxMovieClip *c = clip; c; c = c->parent)
        path = c->name + (path.empty() ? "" : "." + path);
    return yxActionValue_string(path + "." + selection->variable);
}

// setFocus(path or null): a path to a text field's variable ("name", "_root.form.name",
// "/form:name") takes the focus (true); null or undefined clears it (true); anything else
// leaves it and gives false.
yxActionValue setFocus(yxActionObject *thisObject, yxActionContext *context, int) {
    yxActionValue target = yx_pop(context);
    yxSelectionObject *selection = selectionOf(thisObject);
    if (!selection) return yxActionValue_boolean(0);
    if (target.type == VALUE_NULL || target.type == VALUE_UNDEFINED) {
        selection->ownerPath.clear();
        selection->variable.clear();
        selection->begin = selection->end = -1;
        return yxActionValue_boolean(1);
    }
    if (target.isObjectLike()) return yxActionValue_boolean(0); // clips and objects are no fields
    const std::string path = yxActionValue_takeString(context, target);
    const size_t cut = path.find_last_of(":.");
    const std::string head = cut == std::string::npos ? std::string() : path.substr(0, cut);
    const std::string variable = cut == std::string::npos ? path : path.substr(cut + 1);
    yxHeldObject owner(resolveOwner(context, head));
    yxDrawable *field = fieldIn(owner.object, variable);
    if (!field) return yxActionValue_boolean(0);
    selection->ownerPath = yxMovieClip_slashPath(yxMovieClipObject_getClip(owner.object));
    selection->variable = variable;
    // A newly focused field has its caret at the end of its text.
    selection->begin = selection->end = textLength(field);
    return yxActionValue_boolean(1);
}

// The selection's ends, kept inside the text as it is now; -1 without a focused field.
template <bool BEGIN>
yxActionValue selectionEnd(yxActionObject *thisObject, yxActionContext *context, int) {
    yxSelectionObject *selection = selectionOf(thisObject);
    yxDrawable *field = focusedField(selection, context);
    if (!field) return yxActionValue_integer(-1);
    const int length = textLength(field);
    return yxActionValue_integer(std::clamp(BEGIN ? selection->begin : selection->end, 0, length));
}

// setSelection(begin, end) in the focused field (nothing without one).
yxActionValue setSelection(yxActionObject *thisObject, yxActionContext *context, int) {
    const double begin = yxActionValue_toNumber(yx_pop(context));
    const double end = yxActionValue_toNumber(yx_pop(context));
    yxSelectionObject *selection = selectionOf(thisObject);
    yxDrawable *field = focusedField(selection, context);
    if (!field) return yxActionValue_undefined();
    const double length = textLength(field);
    auto clampIndex = [&](double v) {
        return static_cast<int>(v >= 0 && v <= length ? v : (v > length ? length : 0));
    };
    selection->begin = clampIndex(begin);
    selection->end = clampIndex(end);
    if (selection->end < selection->begin) std::swap(selection->begin, selection->end);
    return yxActionValue_undefined();
}

} // namespace

yxActionObject *yx_newSelectionObject(yxActionState *state) {
    auto *selection = new yxSelectionObject;
    selection->kind = OBJECT_PLAIN;
    yxActionObject *root = yx_rootPrototype(state);
    yxActionObject_init(state, selection, root, root);
    yxActionObject_addNative(selection, "getFocus", getFocus, 0);
    yxActionObject_addNative(selection, "setFocus", setFocus, 1);
    yxActionObject_addNative(selection, "getBeginIndex", selectionEnd<true>, 0);
    yxActionObject_addNative(selection, "getEndIndex", selectionEnd<false>, 0);
    // The caret sits at the selection's end.
    yxActionObject_addNative(selection, "getCaretIndex", selectionEnd<false>, 0);
    yxActionObject_addNative(selection, "setSelection", setSelection, 2);
    return selection;
}
