// Slash paths of clips ("/" for the root of level 0, "/menu/button" below it, "_level1/menu" in
// other levels) and the clip a dragged clip was dropped on.
#pragma once

#include <string>

struct yxMovieClip;
struct yxPlayer;

// The slash path of the clip from the root of its level; "" for a null clip.
std::string yxMovieClip_slashPath(const yxMovieClip *clip);
// The front-most, innermost clip whose bounds hold the stage point (render units), not the
// excluded clip nor any clip inside it; null for none. Searches level 0 and the other levels.
yxMovieClip *yxPlayer_clipAtPoint(const yxPlayer *player, int32_t x, int32_t y,
                                  const yxMovieClip *excluded);
