// The engine's front door for hosts: a player with the ActionScript side installed. Everything
// else a host uses is the player's own interface (yx_player.h, included here).
#pragma once

#include "yx_player.h"

struct yxScriptHost;

// A player for the open file drawing into image (not owned; the file must stay open), running
// its scripts. Null, with a warning, when the image is missing, wider than PLAYER_MAX_WIDTH or
// the file is missing.
yxPlayer *yxPlayer_new(FILE *file, yxImage *image);

// The operations through which playback runs scripts (yx_script_host.h), filled in by this
// layer; the same table serves every player.
const yxScriptHost *yx_actionScriptHost();

// Beyond the original design: the movie's scripts asked for the pointer to be hidden
// (Mouse.hide, until Mouse.show). A host that draws its own pointer leaves it out then.
bool yxPlayer_mouseHidden(const yxPlayer *player);
