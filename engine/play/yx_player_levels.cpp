// Levels 1 and up: movies loaded with loadMovieNum, each a level clip without a parent, drawn
// above level 0 in level order under the same fit to the image, stepped with the other clips.
#include "yx_diagnostics.h"
#include "yx_display_list.h"
#include "yx_movie_clip.h"
#include "yx_movie_loads.h"
#include "yx_player.h"
#include "yx_update_list.h"

#include <cctype>
#include <cstring>

int yx_levelOfName(const char *name) {
    if (!name || strncasecmp(name, "_level", 6) != 0) return -1;
    const char *digits = name + 6;
    const size_t n = std::strlen(digits);
    if (n == 0 || n > 5) return -1;
    int level = 0;
    for (size_t i = 0; i < n; i++) {
        if (!std::isdigit(static_cast<unsigned char>(digits[i]))) return -1;
        level = level * 10 + (digits[i] - '0');
    }
    return level;
}

yxMovieClip *yxPlayer_getLevel(const yxPlayer *player, int level) {
    if (!player) return nullptr;
    if (level == 0) return player->root;
    auto it = player->levels.find(level);
    return it == player->levels.end() ? nullptr : it->second;
}

void yxPlayer_unloadLevel(yxPlayer *player, int level) {
    auto it = player->levels.find(level);
    if (it == player->levels.end()) return;
    yxMovieClip *clip = it->second;
    player->levels.erase(it);
    // A dragged clip in the level goes with it.
    for (const yxMovieClip *c = player->dragTarget; c; c = c->parent)
        if (c == clip) yxPlayer_stopDrag(player);
    yxUpdateList_add(player->updates, clip->bounds);
    yxMovieClip_unlink(player, clip, player->updates);
    yxDrawable_destroy(clip);
}

void yxPlayer_setLevel(yxPlayer *player, int level, yxMovieClip *clip) {
    yxPlayer_unloadLevel(player, level);
    player->levels[level] = clip;
    yxDrawable_setMatrix(clip, player->fitMatrix);
    yxUpdateList_add(player->updates, player->bounds);
}
