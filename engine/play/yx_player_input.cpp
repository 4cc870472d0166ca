// Pointer and key input: the pointer fields and the clips' mouse and key handlers. Button
// events come with the button drawable.
#include "yx_player.h"

#include "yx_movie_clip.h"
#include "yx_script_host.h"

namespace {

// Runs a handler list at once (not through the action queue), the most recently added first.
// The list is copied: a handler may add or remove handlers while it runs.
void runHandlers(yxPlayer *player, int list) {
    if (!player->scripts) return;
    const std::vector<yxClipHandler> handlers = player->clipEventHandlers[list];
    for (const yxClipHandler &handler : handlers) {
        if (!handler.clip || !handler.clip->object) continue;
        for (const yxActionRef &block : handler.actions)
            player->scripts->runActionBlock(player, block, handler.clip->object);
    }
}

int32_t toUnits(int pixels) { return static_cast<int32_t>(int64_t{pixels} * 1024); }

} // namespace

int yxPlayer_mouseMove(yxPlayer *player, int x, int y) {
    if (!player) return 0;
    player->mouseX = toUnits(x);
    player->mouseY = toUnits(y);
    runHandlers(player, CLIPHANDLER_MOUSEMOVE);
    return player->pointerOver;
}

void yxPlayer_mouseDown(yxPlayer *player) {
    if (!player) return;
    player->mouseIsDown = 1;
    runHandlers(player, CLIPHANDLER_MOUSEDOWN);
}

void yxPlayer_mouseUp(yxPlayer *player, int x, int y) {
    if (!player) return;
    (void)x;
    (void)y;
    player->mouseIsDown = 0;
    if (!player->activeButton) return;
    runHandlers(player, CLIPHANDLER_MOUSEUP);
}

void yxPlayer_keyDown(yxPlayer *player, int code) {
    if (!player) return;
    player->lastKey = static_cast<uint16_t>(code);
    runHandlers(player, CLIPHANDLER_KEYDOWN);
}

void yxPlayer_keyUp(yxPlayer *player, int code) {
    if (!player) return;
    player->lastKey = static_cast<uint16_t>(code);
    runHandlers(player, CLIPHANDLER_KEYUP);
}

yxDrawable *yxPlayer_hitTest(yxPlayer *player, int x, int y) {
    (void)player;
    (void)x;
    (void)y;
    return nullptr;
}

void yxPlayer_forgetButton(yxPlayer *player, yxDrawable *button) {
    if (player && player->activeButton == button) player->activeButton = nullptr;
}
