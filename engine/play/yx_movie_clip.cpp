// Movie clips: creation and destruction, the drawable operations that recurse into the clip's
// display list, leaving the stage, and the movie character's instantiate operation.
#include "yx_movie_clip.h"

#include "yx_diagnostics.h"
#include "yx_display_list.h"
#include "yx_limits.h"
#include "yx_movie.h"
#include "yx_player.h"
#include "yx_script_host.h"
#include "yx_sound_mixer.h"
#include "yx_timeline.h"
#include "yx_units.h"
#include "yx_update_list.h"

#include <cmath>
#include <cstdio>

namespace {

// The matrix the clip's children are drawn under, from the matrix of what the clip sits in:
// the placed matrix, then the script scale along x and y, then the script rotation. A clip
// placed unturned is thus stretched and then turned, and its scale and rotation properties
// (read from the placed matrix's column lengths and angle) give back what a script wrote.
// Drawing and bounds use it directly and the world matrix (point conversion, hitTest, the
// pointer) is built with it, so what is hit is what is drawn.
yxMatrix clipMatrix(const yxMovieClip *clip, yxMatrix parent) {
    yxMatrix r = yxMatrix_multiply(parent, clip->matrix);
    r = yxMatrix_scaleAxes(r, yx_scaleToFixed(clip->xScale), yx_scaleToFixed(clip->yScale));
    return yxMatrix_rotate(r, clip->rotation);
}

void clipUpdateBounds(yxDrawable *drawable, yxUpdateList *list, yxMatrix parent) {
    auto *clip = static_cast<yxMovieClip *>(drawable);
    // A changed clip redraws where it was as well as where it is now (a hidden clip is nowhere
    // now); the drawable update adds the new bounds.
    if ((drawable->flags & DRAWABLE_CHANGED) && list) yxUpdateList_add(list, clip->bounds);
    yxMovieClip_updateTransform(clip);
    clip->clipFlags &= ~CLIP_FRAME_DONE;
    if ((clip->clipFlags & CLIP_VISIBLE) && clip->displayList) {
        yxDisplayList_update(clip->displayList, list, clipMatrix(clip, parent));
        clip->bounds = clip->displayList->bounds;
    } else {
        clip->bounds = yxRect_empty();
    }
}

void clipRender(yxDrawable *drawable, yxImage *image, yxUpdateList *list, yxMatrix parent,
                yxCXform cxform, yxRect clipRect) {
    auto *clip = static_cast<yxMovieClip *>(drawable);
    if (!(clip->clipFlags & CLIP_VISIBLE) || !clip->displayList) return;
    yxDisplayList_render(clip->displayList, image, list, clipMatrix(clip, parent),
                         yxCXform_concat(cxform, clip->cxform), clipRect);
}

void clipDestroy(yxDrawable *drawable) {
    auto *clip = static_cast<yxMovieClip *>(drawable);
    yxDisplayList_free(clip->displayList);
    if (clip->object) clip->player->scripts->releaseClipObject(clip->player, clip);
    if (clip->player) {
        yxPlayer_forgetClipLoads(clip->player, clip);
        // Its children are gone, and with them the last users of the movie loaded into it.
        if (clip->loaded) yxPlayer_releaseMovie(clip->player, clip->loaded);
        clip->player->liveClips--;
        // Its queued stream blocks and stream decoder go; its event sounds play on without it.
        yxSoundMixer_forgetClip(clip->player->sounds, clip);
    }
    delete clip;
}

// A clip whose transform a script has changed no longer follows its timeline.
bool movedByScript(const yxMovieClip *clip) { return !(clip->clipFlags & CLIP_FOLLOWS_TIMELINE); }

void clipSetMatrix(yxDrawable *drawable, yxMatrix matrix) {
    auto *clip = static_cast<yxMovieClip *>(drawable);
    if (movedByScript(clip)) return;
    drawable->matrix = matrix;
    yxMovieClip_updateTransform(clip);
}

void clipSetCXform(yxDrawable *drawable, yxCXform cxform, int fromTimeline) {
    if (fromTimeline && movedByScript(static_cast<yxMovieClip *>(drawable))) return;
    yxDrawable_storeCXform(drawable, cxform);
}

int clipHitTest(const yxDrawable *drawable, int32_t x, int32_t y) {
    const auto *clip = static_cast<const yxMovieClip *>(drawable);
    return clip->displayList ? yxDisplayList_hitTest(clip->displayList, x, y) : 0;
}

// A masked clip passes the mask on to the drawables it holds (nested clips pass it further).
void clipSetMask(yxDrawable *drawable, yxDrawable *mask) {
    yxDisplayList_setMask(static_cast<yxMovieClip *>(drawable)->displayList, mask);
}

// The sprite's init actions, once: taken from its timeline as they run.
void runPendingInitActions(yxPlayer *player, yxMovie *movie) {
    if (!movie->timeline || !movie->timeline->initActions) return;
    yxActionRef actions = std::move(movie->timeline->initActions);
    movie->timeline->initActions = nullptr;
    if (player && player->scripts) player->scripts->runInitActions(player, actions);
}

} // namespace

void yxTimeline_runImportedInitActions(yxPlayer *player, yxTimeline *timeline, int frame) {
    const yxFrame *f = yxTimeline_getFrame(timeline, frame);
    if (!f) return;
    for (yxMovie *sprite : f->importedSprites)
        runPendingInitActions(player, sprite);
}

yxMovieClip *yxMovieClip_new(yxPlayer *player, yxMovie *movie) {
    auto *clip = new yxMovieClip{};
    clip->type = DRAWABLE_MOVIECLIP;
    clip->updateBounds = clipUpdateBounds;
    clip->render = clipRender;
    clip->destroy = clipDestroy;
    clip->setMatrix = clipSetMatrix;
    clip->setCXform = clipSetCXform;
    clip->hitTest = clipHitTest;
    clip->setMask = clipSetMask;
    clip->movie = movie;
    clip->player = player;
    if (player) player->liveClips++;
    clip->displayList = yxDisplayList_new();
    if (player && player->scripts) clip->object = player->scripts->newClipObject(player, clip);
    if (player) yxPlayer_activateClip(player, clip);
    return clip;
}

void yxMovieClip_unlink(yxPlayer *player, yxMovieClip *clip, yxUpdateList *updates) {
    yx_log("%p unlinking", static_cast<void *>(clip));
    if (player) {
        if (clip->clipFlags & CLIP_ACTIVE) {
            yxPlayer_deactivateClip(player, clip);
            clip->clipFlags &= ~CLIP_ACTIVE;
        }
        yxPlayer_removeClipHandlers(player, clip);
    }
    if (clip->displayList) yxDisplayList_unlinkAll(clip->displayList, updates);
}

yxDrawable *yxMovie_instantiate(yxPlayer *player, yxCharacter *character) {
    if (!character || character->type != CHARACTER_MOVIECLIP) return nullptr;
    auto *movie = static_cast<yxMovie *>(character);
    if (player && player->liveClips >= PLAYER_MAX_CLIPS) {
        if (!player->clipLimitReported)
            yx_warning("More than %i movie clips at once; no more are placed", PLAYER_MAX_CLIPS);
        player->clipLimitReported = true;
        return nullptr;
    }
    // Init actions run once per sprite, at its first instantiation.
    runPendingInitActions(player, movie);
    return yxMovieClip_new(player, movie);
}

yxMovieClip *yxMovie_newLevelClip(yxPlayer *player, yxMovie *movie, int level) {
    yxMovieClip *clip = yxMovieClip_new(player, movie);
    char name[16];
    snprintf(name, sizeof name, "_level%i", level);
    clip->name = name;
    clip->character = movie;
    if (clip->object) player->scripts->initLevelObject(clip->object, clip->name);
    return clip;
}

void yxMovieClip_updateTransform(yxMovieClip *clip) {
    // The same matrix the clip is drawn under (a level's clip sits in device space).
    const yxMatrix w =
        clipMatrix(clip, clip->parent ? clip->parent->worldMatrix : yxMatrix_identity);
    clip->worldMatrix = w;
    clip->inverseWorldMatrix = yxMatrix_invert(w);
}

void yxMovieClip_localToGlobal(const yxMovieClip *clip, int32_t *x, int32_t *y) {
    yxMatrix_transformPoint(clip->worldMatrix, x, y);
}

void yxMovieClip_globalToLocal(const yxMovieClip *clip, int32_t *x, int32_t *y) {
    yxMatrix_transformPoint(clip->inverseWorldMatrix, x, y);
}

namespace {

// The pointer (kept in render units, pixels times 1024) in the clip's space.
void mouseInClip(const yxPlayer *player, const yxMovieClip *clip, int32_t *x, int32_t *y) {
    *x = player->mouseX;
    *y = player->mouseY;
    yxMatrix_transformPoint(clip->inverseWorldMatrix, x, y);
}

} // namespace

double yxMovieClip_mouseX(const yxPlayer *player, const yxMovieClip *clip) {
    int32_t x, y;
    mouseInClip(player, clip, &x, &y);
    return yx_unitsToPixels(x);
}

double yxMovieClip_mouseY(const yxPlayer *player, const yxMovieClip *clip) {
    int32_t x, y;
    mouseInClip(player, clip, &x, &y);
    return yx_unitsToPixels(y);
}
