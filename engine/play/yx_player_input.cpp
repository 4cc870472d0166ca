// Pointer and key input: button events from pointer moves, presses and releases, the clips'
// mouse and key handlers, the pointer's position for a dragged clip, and the keys held down.
#include "yx_player.h"

#include "yx_button.h"
#include "yx_movie_clip.h"
#include "yx_script_host.h"

#include <algorithm>

namespace {

// Runs a handler list at once (not through the action queue), the most recently added first.
// The list is copied: a handler may add or remove handlers while it runs (a clip it removes
// is only destroyed at the end of the next action run, so the copy's clips stay valid).
void runHandlers(yxPlayer *player, int list) {
    if (!player->scripts) return;
    const std::vector<yxClipHandler> handlers = player->clipEventHandlers[list];
    for (const yxClipHandler &handler : handlers) {
        if (!handler.clip || !handler.clip->object) continue;
        for (const yxActionRef &block : handler.actions)
            player->scripts->runActionBlock(player, block, handler.clip->object);
    }
}

// The script side's listeners hear the event after the player's own handling.
void broadcast(yxPlayer *player, int event) {
    if (player->scripts && player->scripts->broadcastEvent)
        player->scripts->broadcastEvent(player, event);
}

// Pixels to render units, held in the range a coordinate can take.
int32_t toUnits(int pixels) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{pixels} * 1024, INT32_MIN, INT32_MAX));
}

} // namespace

int yxPlayer_mouseMove(yxPlayer *player, int x, int y) {
    if (!player) return 0;
    if (yxMovieClip *clip = player->dragTarget) {
        int32_t oldX = player->mouseX, oldY = player->mouseY;
        yxPlayer_clampDragPoint(player, &oldX, &oldY);
        yxMovieClip_globalToLocal(clip, &oldX, &oldY);
        player->mouseX = toUnits(x);
        player->mouseY = toUnits(y);
        int32_t newX = player->mouseX, newY = player->mouseY;
        yxPlayer_clampDragPoint(player, &newX, &newY);
        yxMovieClip_globalToLocal(clip, &newX, &newY);
        yxMovieClip_moveBy(clip, static_cast<int32_t>(int64_t{newX} - oldX),
                           static_cast<int32_t>(int64_t{newY} - oldY));
    } else {
        player->mouseX = toUnits(x);
        player->mouseY = toUnits(y);
    }
    yxDrawable *hit = yxPlayer_hitTest(player, x, y);
    if (player->mouseIsDown) {
        if (!player->activeButton) return 0;
        if (hit == player->activeButton) {
            if (!player->pointerOver) yxButton_dragOver(player->activeButton);
            player->pointerOver = 1;
        } else {
            if (player->pointerOver) yxButton_dragOut(player->activeButton);
            player->pointerOver = 0;
        }
    } else {
        if (hit != player->activeButton) {
            if (player->activeButton) yxButton_rollOut(player->activeButton);
            player->pointerOver = 0;
        }
        player->activeButton = hit;
        if (hit) {
            if (!player->pointerOver) yxButton_rollOver(hit);
            player->pointerOver = 1;
        }
    }
    runHandlers(player, CLIPHANDLER_MOUSEMOVE);
    broadcast(player, SCRIPT_EVENT_MOUSE_MOVE);
    return player->pointerOver;
}

void yxPlayer_mouseDown(yxPlayer *player) {
    if (!player) return;
    player->mouseIsDown = 1;
    if (player->activeButton) yxButton_press(player->activeButton);
    runHandlers(player, CLIPHANDLER_MOUSEDOWN);
    broadcast(player, SCRIPT_EVENT_MOUSE_DOWN);
}

void yxPlayer_mouseUp(yxPlayer *player, int x, int y) {
    if (!player) return;
    player->mouseIsDown = 0;
    if (!player->activeButton) {
        broadcast(player, SCRIPT_EVENT_MOUSE_UP);
        return;
    }
    if (player->pointerOver) {
        yxButton_release(player->activeButton);
    } else {
        yxDrawable *hit = yxPlayer_hitTest(player, x, y);
        yxButton_releaseOutside(player->activeButton);
        if (hit && hit != player->activeButton) {
            yxButton_rollOver(hit);
            player->pointerOver = 1;
        }
        player->activeButton = hit;
    }
    runHandlers(player, CLIPHANDLER_MOUSEUP);
    broadcast(player, SCRIPT_EVENT_MOUSE_UP);
}

void yxPlayer_keyDown(yxPlayer *player, int code) {
    if (!player) return;
    player->lastKey = static_cast<uint16_t>(code);
    player->keysDown[player->lastKey & 0xFF] = true;
    runHandlers(player, CLIPHANDLER_KEYDOWN);
    broadcast(player, SCRIPT_EVENT_KEY_DOWN);
}

void yxPlayer_keyUp(yxPlayer *player, int code) {
    if (!player) return;
    player->lastKey = static_cast<uint16_t>(code);
    player->keysDown[player->lastKey & 0xFF] = false;
    runHandlers(player, CLIPHANDLER_KEYUP);
    broadcast(player, SCRIPT_EVENT_KEY_UP);
}

yxDrawable *yxPlayer_hitTest(yxPlayer *player, int x, int y) {
    if (!player || !player->root) return nullptr;
    // Higher levels are in front of lower ones.
    for (auto it = player->levels.rbegin(); it != player->levels.rend(); ++it)
        if (yxDrawable *button = yxMovieClip_findButton(it->second, toUnits(x), toUnits(y)))
            return button;
    return yxMovieClip_findButton(player->root, toUnits(x), toUnits(y));
}

void yxPlayer_forgetButton(yxPlayer *player, yxDrawable *button) {
    if (player && player->activeButton == button) {
        player->activeButton = nullptr;
        player->pointerOver = 0;
    }
}
