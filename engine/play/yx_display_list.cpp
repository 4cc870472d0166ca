// The display list: depth-ordered insertion and lookup from the high end, masks given and taken
// away on insertion and removal, removal with deferred destruction, and the update, render and
// hit-test passes.
#include "yx_display_list.h"

#include "yx_button.h"

#include "yx_character.h"
#include "yx_diagnostics.h"
#include "yx_drawable.h"
#include "yx_instantiate.h"
#include "yx_movie_clip.h"
#include "yx_player.h"
#include "yx_update_list.h"

namespace {

void destroyChain(yxDrawable *d) {
    while (d) {
        yxDrawable *next = d->next;
        yxDrawable_destroy(d);
        d = next;
    }
}

// Links d into the chain after prev (null: at the front).
void linkAfter(yxDisplayList *list, yxDrawable *prev, yxDrawable *d) {
    d->prev = prev;
    d->next = prev ? prev->next : list->first;
    if (d->next)
        d->next->prev = d;
    else
        list->last = d;
    if (prev)
        prev->next = d;
    else
        list->first = d;
}

// Takes d out of the chain, fixing first and last; its links are cleared.
void unlink(yxDisplayList *list, yxDrawable *d) {
    if (d->prev)
        d->prev->next = d->next;
    else
        list->first = d->next;
    if (d->next)
        d->next->prev = d->prev;
    else
        list->last = d->prev;
    d->next = nullptr;
    d->prev = nullptr;
}

// The mask in force at d: toward lower depths, the first mask whose clip depth lies above d's
// depth, or null. Only masks count (a clip depth of -1 is never a range, whatever the depth).
yxDrawable *maskAbove(yxDrawable *d) {
    for (yxDrawable *m = d->prev; m; m = m->prev)
        if (m->clipDepth != -1 && m->clipDepth > d->depth) return m;
    return nullptr;
}

// Gives each drawable after the mask whose depth lies below its clip depth the mask, or takes
// it away (mask null).
void maskRange(yxDrawable *maskDrawable, yxDrawable *mask) {
    for (yxDrawable *d = maskDrawable->next; d && d->depth < maskDrawable->clipDepth; d = d->next)
        yxDrawable_setMask(d, mask);
}

} // namespace

yxDisplayList *yxDisplayList_new() { return new yxDisplayList{}; }

void yxDisplayList_free(yxDisplayList *list) {
    if (!list) return;
    destroyChain(list->first);
    // Removed drawables are owned by the list until an update pass destroys them.
    destroyChain(list->removed);
    delete list;
}

yxDrawable *yxDisplayList_place(yxPlayer *player, yxDisplayList *list, yxCharacter *character,
                                int depth, int clipDepth) {
    const yxInstantiateFunc instantiate =
        character ? yx_instantiateOperation(character->type) : nullptr;
    if (!instantiate) return nullptr;
    yxDrawable *d = instantiate(player, character);
    if (!d) return nullptr;
    d->character = character;
    yxDisplayList_insert(list, d, depth, clipDepth);
    return d;
}

void yxDisplayList_insert(yxDisplayList *list, yxDrawable *d, int depth, int clipDepth) {
    d->depth = depth;
    d->clipDepth = clipDepth;
    // Walk from the high end, where new content usually goes, to the last drawable at or below
    // depth; one at the same depth gives way to d.
    yxDrawable *at = list->last;
    while (at && at->depth > depth)
        at = at->prev;
    if (at && at->depth == depth) {
        yxDrawable *prev = at->prev;
        yxDisplayList_remove(list, at);
        at = prev;
    }
    linkAfter(list, at, d);
    if (clipDepth == -1) {
        if (yxDrawable *mask = maskAbove(d)) yxDrawable_setMask(d, mask);
    } else {
        maskRange(d, d);
    }
}

void yxDisplayList_maskContent(yxDrawable *d) {
    if (d->clipDepth != -1) return;
    if (yxDrawable *mask = maskAbove(d)) yxDrawable_setMask(d, mask);
}

void yxDisplayList_setMask(yxDisplayList *list, yxDrawable *mask) {
    if (!list) return;
    for (yxDrawable *d = list->first; d; d = d->next)
        yxDrawable_setMask(d, mask);
}

yxDrawable *yxDisplayList_find(const yxDisplayList *list, int depth) {
    yxDrawable *d = list->last;
    while (d && depth < d->depth)
        d = d->prev;
    return d && d->depth == depth ? d : nullptr;
}

void yxDisplayList_removeDepth(yxDisplayList *list, int depth) {
    yxDrawable *d = yxDisplayList_find(list, depth);
    if (d) yxDisplayList_remove(list, d);
}

void yxDisplayList_remove(yxDisplayList *list, yxDrawable *d) {
    yx_log("removing drawable %p at level %i from display list %p", static_cast<void *>(d),
           d->depth, static_cast<void *>(list));
    // What a removed mask masked is unmasked. (A shape instance also drops its links when it is
    // freed, so content that a swap of depths moved out of the range keeps no stale link.)
    if (d->clipDepth != -1) maskRange(d, nullptr);
    unlink(list, d);
    // A button that goes stops being the player's active button.
    if (yxButton *button = yxButton_of(d)) yxPlayer_forgetButton(button->player, button);
    if (d->type == DRAWABLE_MOVIECLIP) {
        // A clip may still be on the active list or hold handlers: the player unlinks it and
        // destroys it at the end of the frame.
        auto *clip = static_cast<yxMovieClip *>(d);
        clip->clipFlags |= CLIP_REMOVED;
        if (clip->player) {
            yxPlayer_unloadClip(clip->player, clip);
            return;
        }
    }
    d->next = list->removed;
    list->removed = d;
}

void yxDisplayList_removeUnkept(yxDisplayList *list) {
    yxDrawable *d = list->first;
    while (d) {
        yxDrawable *next = d->next;
        if (d->flags & DRAWABLE_KEPT)
            d->flags &= ~DRAWABLE_KEPT;
        else
            yxDisplayList_remove(list, d);
        d = next;
    }
}

void yxDisplayList_update(yxDisplayList *list, yxUpdateList *updates, yxMatrix matrix) {
    list->bounds = yxRect_empty();
    yxDrawable *d = list->removed;
    list->removed = nullptr;
    while (d) {
        yxDrawable *next = d->next;
        yx_log("finishing removing drawable %p from display list %p", static_cast<void *>(d),
               static_cast<void *>(list));
        if (updates) yxUpdateList_add(updates, d->bounds);
        yxDrawable_destroy(d);
        d = next;
    }
    // A mask's bounds clip those of the drawables it masks (and its own) until a drawable at or
    // above its clip depth is reached.
    bool masking = false;
    int maskDepth = 0;
    yxRect maskBounds = yxRect_empty();
    for (d = list->first; d; d = d->next) {
        yxDrawable_update(d, updates, matrix);
        if (masking && d->depth >= maskDepth) masking = false;
        if (d->clipDepth != -1) {
            masking = true;
            maskDepth = d->clipDepth;
            maskBounds = d->bounds;
        }
        const yxRect bounds = masking ? yxRect_intersection(d->bounds, maskBounds) : d->bounds;
        list->bounds = yxRect_union(list->bounds, bounds);
    }
}

void yxDisplayList_render(yxDisplayList *list, yxImage *image, yxUpdateList *updates,
                          yxMatrix matrix, yxCXform cxform, yxRect clip) {
    for (yxDrawable *d = list->last; d; d = d->prev) {
        if (d->clipDepth != -1) continue;
        if (!yxRect_intersects(d->bounds, clip)) continue;
        yxDrawable_render(d, image, updates, matrix, cxform, clip);
    }
}

int yxDisplayList_hitTest(const yxDisplayList *list, int32_t x, int32_t y) {
    for (const yxDrawable *d = list->first; d; d = d->next)
        if (yxDrawable_hitTest(d, x, y)) return 1;
    return 0;
}

void yxDisplayList_swapDepths(yxDisplayList *list, int a, int b) {
    yxDrawable *da = yxDisplayList_find(list, a);
    yxDrawable *db = yxDisplayList_find(list, b);
    if (!da || !db || da == db) return;
    // Move the later of the two to where the earlier was, then the earlier to where the later
    // was (for neighbours it is already there): neighbours and both ends follow.
    bool aFirst = false;
    for (yxDrawable *d = da->next; d && !aFirst; d = d->next)
        aFirst = d == db;
    yxDrawable *lo = aFirst ? da : db;
    yxDrawable *hi = aFirst ? db : da;
    yxDrawable *loPrev = lo->prev;
    yxDrawable *hiPrev = hi->prev;
    unlink(list, hi);
    linkAfter(list, loPrev, hi);
    if (hiPrev != lo) {
        unlink(list, lo);
        linkAfter(list, hiPrev, lo);
    }
    da->flags |= DRAWABLE_CHANGED;
    db->flags |= DRAWABLE_CHANGED;
}

void yxDisplayList_unlinkAll(yxDisplayList *list, yxUpdateList *updates) {
    for (yxDrawable *d = list->first; d; d = d->next) {
        auto *clip = d->type == DRAWABLE_MOVIECLIP ? static_cast<yxMovieClip *>(d) : nullptr;
        if (clip && clip->player) {
            yxMovieClip_unlink(clip->player, clip, updates);
            continue;
        }
        if (updates) yxUpdateList_add(updates, d->bounds);
        // A button's states hold clips of their own (its hit area too).
        if (yxButton *button = yxButton_of(d)) {
            yx_log("%p unlinking", static_cast<void *>(button));
            yxDisplayList_unlinkAll(button->stateList, updates);
            yxDisplayList_unlinkAll(button->hitList, nullptr);
            yxPlayer_forgetButton(button->player, button);
        }
    }
}
