// Dragging as scripts start and stop it. For now the player only records the dragged clip and
// its constraint; bringing the clip under the pointer (the lock flag) and moving it with the
// pointer come with pointer input.
#include "yx_player.h"

void yxPlayer_startDrag(yxPlayer *player, yxMovieClip *clip, int lockCentre, yxRect bounds) {
    if (!player) return;
    (void)lockCentre;
    player->dragTarget = clip;
    player->dragBounds = bounds;
}

void yxPlayer_stopDrag(yxPlayer *player) {
    if (!player) return;
    player->dragTarget = nullptr;
    player->dragBounds = yxRect{YX_RECT_EMPTY, 0, 0, 0};
}
