// Dragging as scripts start and stop it: the dragged clip, its constraint, and the clamping of
// the pointer into the constraint (in the parent's coordinates) that yxPlayer_mouseMove uses.
#include "yx_player.h"

#include "yx_clip_paths.h"
#include "yx_movie_clip.h"

void yxPlayer_clampDragPoint(const yxPlayer *player, int32_t *x, int32_t *y) {
    const yxMovieClip *clip = player->dragTarget;
    if (!clip || yxRect_isEmpty(player->dragBounds)) return;
    if (clip->parent) yxMovieClip_globalToLocal(clip->parent, x, y);
    yxRect_clampPoint(player->dragBounds, x, y);
    if (clip->parent) yxMovieClip_localToGlobal(clip->parent, x, y);
}

void yxPlayer_startDrag(yxPlayer *player, yxMovieClip *clip, int lockCentre, yxRect bounds) {
    if (!player) return;
    player->dragTarget = clip;
    player->dragBounds = bounds;
    if (clip && lockCentre) {
        // The clip's origin comes under the (clamped) pointer.
        int32_t x = player->mouseX, y = player->mouseY;
        yxPlayer_clampDragPoint(player, &x, &y);
        yxMovieClip_globalToLocal(clip, &x, &y);
        yxMovieClip_moveBy(clip, x, y);
    }
}

void yxPlayer_stopDrag(yxPlayer *player) {
    if (!player) return;
    player->dragTarget = nullptr;
    player->dragBounds = yxRect{YX_RECT_EMPTY, 0, 0, 0};
}

void yxPlayer_dropDragged(yxPlayer *player) {
    if (!player) return;
    // The clip under the pointer where the dragged clip is let go is its drop target.
    if (const yxMovieClip *dragged = player->dragTarget)
        player->dropTarget = yxMovieClip_slashPath(
            yxPlayer_clipAtPoint(player, player->mouseX, player->mouseY, dragged));
    yxPlayer_stopDrag(player);
}
