// The button drawable: its two display lists, its states, the events that change them and
// queue its condition actions.
#include "yx_button.h"

#include "yx_button_character.h"
#include "yx_diagnostics.h"
#include "yx_display_list.h"
#include "yx_edit_text.h"
#include "yx_morph_drawable.h"
#include "yx_movie_clip.h"
#include "yx_player.h"
#include "yx_script_host.h"
#include "yx_timeline.h"

namespace {

void buttonUpdateBounds(yxDrawable *drawable, yxUpdateList *list, yxMatrix parent) {
    auto *button = static_cast<yxButton *>(drawable);
    // The button's own matrix is applied first and the parent's after it, the same product that
    // buttonRender uses, so bounds and picture agree.
    const yxMatrix m = yxMatrix_multiply(parent, button->matrix);
    yxDisplayList_update(button->stateList, list, m);
    button->bounds = button->stateList->bounds;
    // The hit area is not drawn, so it is updated without an update list and stays out of the
    // button's bounds. It takes the same matrix, which keeps it in place under the visible state.
    yxDisplayList_update(button->hitList, nullptr, m);
}

void buttonRender(yxDrawable *drawable, yxImage *image, yxUpdateList *list, yxMatrix parent,
                  yxCXform cxform, yxRect clip) {
    auto *button = static_cast<yxButton *>(drawable);
    yxDisplayList_render(button->stateList, image, list, yxMatrix_multiply(parent, button->matrix),
                         yxCXform_concat(cxform, button->cxform), clip);
}

void buttonDestroy(yxDrawable *drawable) {
    auto *button = static_cast<yxButton *>(drawable);
    // The clips of its states may still be on the player's lists: they leave them first. And a
    // button that goes can no longer be the active one.
    if (button->player) {
        yxDisplayList_unlinkAll(button->stateList, nullptr);
        yxDisplayList_unlinkAll(button->hitList, nullptr);
        yxPlayer_forgetButton(button->player, button);
    }
    yxDisplayList_free(button->stateList);
    yxDisplayList_free(button->hitList);
    delete button;
}

// Tests the hit list alone: what the current state shows has no influence on where the button
// reacts to the mouse.
int buttonHitTest(const yxDrawable *drawable, int32_t x, int32_t y) {
    return yxDisplayList_hitTest(static_cast<const yxButton *>(drawable)->hitList, x, y);
}

// A drawable of a state list, when the button has a parent: a clip without an instance name is
// named after its depth and becomes a child of the parent; a text field is bound to the
// parent's variables.
void adoptDrawable(yxPlayer *player, yxMovieClip *parent, yxDrawable *d) {
    // Text fields are bound on each call; the check for an earlier adoption below concerns clips
    // only.
    if (d->type == DRAWABLE_EDITTEXT) {
        yxEditText_bind(player, d, parent);
        return;
    }
    if (d->type != DRAWABLE_MOVIECLIP) return;
    auto *clip = static_cast<yxMovieClip *>(d);
    if (clip->parent) return; // adopted already
    yxMovieClip_adopt(player, parent, clip, clip->name.empty() ? nullptr : clip->name.c_str());
}

// Shows the state, then queues the actions whose conditions share a bit with conditionFlags. An
// action with conditions 9 is queued for bit 1 (roll over) and for bit 8 (release).
void setState(yxButton *button, int state, int conditionFlags) {
    // An event that leads to the state already shown does not touch the display list, but its
    // actions are still queued below.
    if (button->state != state) {
        button->state = state;
        yxTimeline_applyButtonState(button->player, button->definition->states, button, state);
    }
    yxPlayer *player = button->player;
    // The actions run on the parent's script object, so a button not yet adopted changes its
    // picture but queues nothing.
    if (!player || !button->parent || !button->parent->object) return;
    // Queued, not run: the actions cannot change this list while it is walked.
    for (const yxButtonAction &action : button->definition->actions)
        if ((action.conditions & conditionFlags) && action.actions)
            yxPlayer_queueActions(player, {action.actions}, button->parent->object);
}

} // namespace

// The destroy pointer serves as the type mark: buttonDestroy is local to this file and set in
// yxButton_instantiate, so a match proves that the cast is valid. Null and other drawables give
// null.
yxButton *yxButton_of(yxDrawable *drawable) {
    return drawable && drawable->destroy == buttonDestroy ? static_cast<yxButton *>(drawable)
                                                          : nullptr;
}

// Returns null for a character that is not a button or has no states. The new button has no parent
// yet, so its clips and text fields wait for yxButton_adopt.
yxDrawable *yxButton_instantiate(yxPlayer *player, yxCharacter *character) {
    const yxButtonCharacter *definition = yxButton_cast(character);
    if (!definition || !definition->states) return nullptr;
    auto *button = new yxButton{};
    button->type = DRAWABLE_BUTTON;
    button->updateBounds = buttonUpdateBounds;
    button->render = buttonRender;
    button->destroy = buttonDestroy;
    button->hitTest = buttonHitTest;
    button->player = player;
    button->definition = definition;
    button->stateList = yxDisplayList_new();
    button->hitList = yxDisplayList_new();
    // The hit list is filled once, here, and does not change with the state. The state list is
    // filled by yxTimeline_applyButtonState below and again on each change of state.
    for (const yxPlaceRecord *r = yxTimeline_getRecords(definition->states, BUTTON_STATE_HIT); r;
         r = r->next) {
        if (!r->character) continue;
        if (yxDrawable *d =
                yxDisplayList_place(player, button->hitList, r->character, r->depth, -1))
            yxDrawable_setMatrix(d, r->matrix);
    }
    button->bounds = button->stateList->bounds;
    yxTimeline_applyButtonState(player, definition->states, button, BUTTON_STATE_UP);
    return button;
}

void yxButton_adopt(yxPlayer *player, yxDrawable *drawable, yxMovieClip *parent) {
    yxButton *button = yxButton_of(drawable);
    if (!button || !parent) return;
    yx_log("%p adding button %p", static_cast<void *>(parent), static_cast<void *>(button));
    button->parent = parent;
    // Catches up on the drawables placed while the button had no parent. Those of later states are
    // adopted as yxTimeline_applyButtonState places them.
    for (yxDrawable *d = button->stateList->first; d; d = d->next)
        adoptDrawable(player, parent, d);
}

// Turns the state list into the given state while reusing what both states share. If up holds A at
// depth 1 and B at depth 2, and over holds A at 1 and C at 3, A stays the same drawable, C is
// placed and B is removed at the end.
void yxTimeline_applyButtonState(yxPlayer *player, yxTimeline *timeline, yxDrawable *drawable,
                                 int state) {
    yxButton *button = yxButton_of(drawable);
    if (!button || state < 0 || state > BUTTON_STATE_HIT) return;
    yxDisplayList *list = button->stateList;
    for (const yxPlaceRecord *record = yxTimeline_getRecords(timeline, state); record;
         record = record->next) {
        yxDrawable *d = yxDisplayList_find(list, record->depth);
        // Another character at the same depth is a different object, so the old drawable goes and
        // a new one is placed below.
        if (d && record->character && d->character != record->character) {
            yxDisplayList_remove(list, d);
            d = nullptr;
        }
        if (!d && record->character) {
            d = yxDisplayList_place(player, list, record->character, record->depth,
                                    record->clipDepth);
            if (d && d->type == DRAWABLE_MOVIECLIP)
                yxMovieClip_registerHandlers(player, static_cast<yxMovieClip *>(d), record);
            // Without a parent this is left to yxButton_adopt.
            if (d && button->parent) adoptDrawable(player, button->parent, d);
        }
        // Nothing stands at this depth: the record names no character, or the placement gave no
        // drawable.
        if (!d) continue;
        // Set for reused drawables too, since the same character may have another position or
        // colour in each state.
        yxDrawable_setMatrix(d, record->matrix);
        yxDrawable_setCXform(d, record->cxform, 1);
        if (record->ratio != -1) yxMorph_setRatio(d, record->ratio);
        // Protects the drawable from the sweep after the loop, so every drawable that the state
        // uses has to get here.
        yxDrawable_markKept(d);
    }
    // Has to follow the whole loop: a drawable not marked by then belongs to an earlier state
    // alone.
    yxDisplayList_removeUnkept(list);
}

// The last argument here and in the functions below is the condition bit of the event, a separate
// power of two for each, matched against the conditions of the button's actions.
void yxButton_rollOver(yxDrawable *b) {
    if (yxButton *button = yxButton_of(b)) setState(button, BUTTON_STATE_OVER, 1);
}
void yxButton_rollOut(yxDrawable *b) {
    if (yxButton *button = yxButton_of(b)) setState(button, BUTTON_STATE_UP, 2);
}
void yxButton_press(yxDrawable *b) {
    if (yxButton *button = yxButton_of(b)) setState(button, BUTTON_STATE_DOWN, 4);
}
// Shows the same state as rolling over, but with its own bit, so release actions and roll-over
// actions stay apart.
void yxButton_release(yxDrawable *b) {
    if (yxButton *button = yxButton_of(b)) setState(button, BUTTON_STATE_OVER, 8);
}
// The pointer has left with the mouse button held: the over state is shown until yxButton_dragOver
// brings back the down state or yxButton_releaseOutside ends in the up state.
void yxButton_dragOut(yxDrawable *b) {
    if (yxButton *button = yxButton_of(b)) setState(button, BUTTON_STATE_OVER, 16);
}
void yxButton_dragOver(yxDrawable *b) {
    if (yxButton *button = yxButton_of(b)) setState(button, BUTTON_STATE_DOWN, 32);
}
// Ends in the up state like yxButton_rollOut, but queues the actions for bit 64 instead of bit 2.
void yxButton_releaseOutside(yxDrawable *b) {
    if (yxButton *button = yxButton_of(b)) setState(button, BUTTON_STATE_UP, 64);
}
