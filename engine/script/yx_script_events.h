// The scripts' timers and listeners, beyond the engine's original design: the entry points the
// player calls through its script table (yx_script_host.h: runTimers, broadcastEvent).
#pragma once

struct yxPlayer;

// At the end of each frame step: the intervals (setInterval) that are due run
// (yx_intervals.cpp).
void yx_runTimers(yxPlayer *player);
// After the player's own handling of an input or stage event (a yxScriptEvent): the listeners
// of Key, Mouse and Stage hear it (yx_listeners.cpp).
void yx_broadcastEvent(yxPlayer *player, int event);
