// Slash paths of clips and the search for the clip under a point.
#include "yx_clip_paths.h"

#include "yx_display_list.h"
#include "yx_movie_clip.h"
#include "yx_player.h"

#include <cstdint>
#include <vector>

namespace {

// Every clip is visited at most once (the live clip limit bounds the walk), and the recursion is
// as deep as clips nest (PLAYER_MAX_CLIP_NESTING).
yxMovieClip *clipAt(const yxMovieClip *clip, int32_t x, int32_t y, const yxMovieClip *excluded) {
    if (!clip || clip == excluded || !clip->displayList) return nullptr;
    for (yxDrawable *d = clip->displayList->last; d; d = d->prev) {
        if (d->type != DRAWABLE_MOVIECLIP) continue;
        auto *child = static_cast<yxMovieClip *>(d);
        if (child == excluded || !yxRect_containsPoint(child->bounds, x, y)) continue;
        yxMovieClip *inner = clipAt(child, x, y, excluded);
        return inner ? inner : child;
    }
    return nullptr;
}

} // namespace

std::string yxMovieClip_slashPath(const yxMovieClip *clip) {
    if (!clip) return std::string();
    std::vector<const std::string *> names;
    const yxMovieClip *top = clip;
    for (; top->parent; top = top->parent)
        names.push_back(&top->name);
    // The root of level 0 is "/"; other levels start with their own name.
    std::string path = top->name == "_level0" || top->name.empty() ? "" : top->name;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        path += "/" + **it;
    return path.empty() ? "/" : path;
}

yxMovieClip *yxPlayer_clipAtPoint(const yxPlayer *player, int32_t x, int32_t y,
                                  const yxMovieClip *excluded) {
    if (!player) return nullptr;
    // Higher levels are drawn above lower ones, so they are searched first.
    for (auto it = player->levels.rbegin(); it != player->levels.rend(); ++it)
        if (yxMovieClip *hit = clipAt(it->second, x, y, excluded)) return hit;
    return clipAt(player->root, x, y, excluded);
}
