// A clip's children: placing a character into its display list, duplicating a clip and
// swapping depths.
#include "yx_movie_clip.h"

#include "yx_button.h"
#include "yx_character.h"
#include "yx_diagnostics.h"
#include "yx_display_list.h"
#include "yx_edit_text.h"
#include "yx_limits.h"
#include "yx_player.h"
#include "yx_script_host.h"

#include <cstdio>

namespace {

// A sprite may not be placed deeper than the nesting limit: one that places itself, directly or
// through others, would otherwise nest without end.
bool nestingAllowed(yxPlayer *player, const yxMovieClip *parent, const yxCharacter *character) {
    // The limit counts movie clips alone; shapes, buttons and text fields pass at any depth.
    if (!character || character->type != CHARACTER_MOVIECLIP) return true;
    int depth = 0;
    // Counts the parent and every clip above it. A child of a parentless clip gets 1, so a chain
    // of PLAYER_MAX_CLIP_NESTING clips can exist but its innermost clip takes no further clip.
    for (const yxMovieClip *c = parent; c; c = c->parent)
        depth++;
    if (depth < PLAYER_MAX_CLIP_NESTING) return true;
    // The flag on the player keeps this to one warning, since a movie that nests itself can come
    // back here many times.
    if (player && !player->clipLimitReported)
        yx_warning("Movie clips nested more than %i deep; the inner ones are not placed",
                   PLAYER_MAX_CLIP_NESTING);
    if (player) player->clipLimitReported = true;
    return false;
}

} // namespace

void yxMovieClip_adopt(yxPlayer *player, yxMovieClip *parent, yxMovieClip *child,
                       const char *name) {
    // The name must be settled before the script part below, which registers the object under it.
    // An unnamed child at depth 7 becomes "instance7".
    if (name) {
        child->name = name;
    } else {
        char made[16];
        snprintf(made, sizeof made, "instance%i", child->depth);
        child->name = made;
    }
    child->parent = parent;
    yxMovieClip_updateTransform(child);
    // Scripts reach the child by its name as a member of the parent's object.
    if (child->object && player && player->scripts) {
        player->scripts->nameClipObject(child->object, child->name);
        if (parent->object) player->scripts->addChildObject(parent->object, child->object);
    }
}

yxDrawable *yxMovieClip_place(yxPlayer *player, yxMovieClip *parent, yxCharacter *character,
                              int depth, const char *name, int clipDepth) {
    // Tested before the display list is touched, so a refused clip leaves nothing behind in the
    // parent.
    if (!nestingAllowed(player, parent, character)) return nullptr;
    yxDrawable *d = yxDisplayList_place(player, parent->displayList, character, depth, clipDepth);
    if (!d) return nullptr;
    // The type tag is what makes the cast valid. Clips, buttons and text fields each need their
    // own link to the parent; other drawables are finished once they are in the list.
    if (d->type == DRAWABLE_MOVIECLIP) {
        auto *child = static_cast<yxMovieClip *>(d);
        yx_log("%p adding clip %p", static_cast<void *>(parent), static_cast<void *>(child));
        yxMovieClip_adopt(player, parent, child, name);
    } else if (d->type == DRAWABLE_BUTTON) {
        yxButton_adopt(player, d, parent);
    } else if (d->type == DRAWABLE_EDITTEXT) {
        // Scripts reach the field as a variable of the parent's object.
        yxEditText_bind(player, d, parent);
    }
    return d;
}

// Places a second instance of the source's character through yxMovieClip_place, so it is named,
// adopted and held to the nesting limit like any other clip, then carries over the source's
// handlers and look. Null when no clip could be placed.
yxMovieClip *yxMovieClip_duplicate(yxPlayer *player, yxMovieClip *source, yxMovieClip *parent,
                                   int depth, const char *name) {
    yxDrawable *d = yxMovieClip_place(player, parent, source->character, depth, name, -1);
    if (!d || d->type != DRAWABLE_MOVIECLIP) return nullptr;
    auto *copy = static_cast<yxMovieClip *>(d);
    // Copied before yxMovieClip_runFrame below, which queues the load actions on a clip's first
    // run and would otherwise find none.
    copy->loadActions = source->loadActions;
    copy->dataActions = source->dataActions;
    copy->matrix = source->matrix;
    copy->bounds = source->bounds;
    copy->cxform = source->cxform;
    // Adoption already worked out the transform, but from the matrix the copy was placed with; it
    // is redone for the source's matrix.
    yxMovieClip_updateTransform(copy);
    yxMovieClip_runFrame(player, copy);
    yxDisplayList_maskContent(copy);
    return copy;
}

// Depths are places in the parent's display list, so a clip without a parent has nothing to swap
// with.
void yxMovieClip_swapDepths(yxMovieClip *clip, int depth) {
    if (!clip->parent) {
        yx_warning("swapDepths called on clip w/out parent!");
        return;
    }
    yxDisplayList_swapDepths(clip->parent->displayList, clip->depth, depth);
}

// Searches from the end of the list, where the front-most drawables are, and goes into each clip
// before trying what lies behind it. The point is handed down unchanged, so nested buttons are
// tested in the same coordinates as outer ones. A clip without a hit does not block the search.
yxDrawable *yxMovieClip_findButton(const yxMovieClip *clip, int32_t x, int32_t y) {
    if (!clip || !clip->displayList) return nullptr;
    for (yxDrawable *d = clip->displayList->last; d; d = d->prev) {
        if (d->type == DRAWABLE_MOVIECLIP) {
            if (yxDrawable *found = yxMovieClip_findButton(static_cast<yxMovieClip *>(d), x, y))
                return found;
        } else if (d->type == DRAWABLE_BUTTON && yxDrawable_hitTest(d, x, y)) {
            return d;
        }
    }
    return nullptr;
}
