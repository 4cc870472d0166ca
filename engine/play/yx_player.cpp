// The player: creation, the frame cycle (advance, run the actions, render), resizing and
// destruction.
#include "yx_player.h"

#include "yx_block_parser.h"
#include "yx_diagnostics.h"
#include "yx_image.h"
#include "yx_input_stream.h"
#include "yx_movie.h"
#include "yx_movie_clip.h"
#include "yx_script_host.h"
#include "yx_sound_mixer.h"
#include "yx_units.h"
#include "yx_update_list.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

int frameCounter = 0; // frame lines of the log, shared by every player

// The fit scale in fixed point: the whole movie fits the image and keeps its aspect ratio.
int32_t fitScale(const yxPlayer *player) {
    // A movie without a size (a damaged header) is drawn unscaled: the scale would be infinite
    // and every coordinate would wrap.
    if (yxMovie_getWidth(player->movie) <= 0 || yxMovie_getHeight(player->movie) <= 0) {
        yx_warning("Movie has no frame size; drawn unscaled");
        return YX_FIXED_ONE;
    }
    const double w = player->width;
    const double h = player->height;
    const double mw = yx_unitsToPixels(yxMovie_getWidth(player->movie));
    const double mh = yx_unitsToPixels(yxMovie_getHeight(player->movie));
    const double sx = w / mw;
    const double sy = h / mh;
    const double scale = sx < sy ? sx : sy;
    // A movie too small to measure has no meaningful scale: the conversion holds the result
    // inside the int32 range rather than convert an infinity.
    return yx_scaleToFixed(scale);
}

void applyFit(yxPlayer *player) {
    const int32_t s = fitScale(player);
    player->fitMatrix = yxMatrix_makeScale(s, s);
    yxDrawable_setMatrix(player->root, player->fitMatrix);
    for (const auto &entry : player->levels)
        yxDrawable_setMatrix(entry.second, player->fitMatrix);
}

void setStage(yxPlayer *player, yxImage *image) {
    player->image = image;
    player->width = yxImage_getWidth(image);
    player->height = yxImage_getHeight(image);
    player->bounds = yxRect_set(0, yx_wholePixelsToUnits(player->width), 0,
                                yx_wholePixelsToUnits(player->height));
}

bool imageFits(const yxImage *image) {
    if (!image) {
        yx_warning("The player needs an image to draw into");
        return false;
    }
    if (yxImage_getWidth(image) > PLAYER_MAX_WIDTH) {
        yx_warning("Image is %i pixels wide; at most %i can be drawn", yxImage_getWidth(image),
                   PLAYER_MAX_WIDTH);
        return false;
    }
    return true;
}

// Appends to a clip list, logging (and allowing) a clip that is there already.
void appendClip(std::vector<yxMovieClip *> &list, yxMovieClip *clip) {
    for (const yxMovieClip *c : list)
        if (c == clip) {
            yx_log("%p ALREADY IN LIST", static_cast<void *>(clip));
            break;
        }
    list.push_back(clip);
    yx_log("%p active (entry %p)", static_cast<void *>(clip), static_cast<void *>(&list.back()));
}

void compact(std::vector<yxMovieClip *> &list) { std::erase(list, nullptr); }

// The clips of the unload list, each once, nested ones before the clips that hold them: a
// removed clip whose parent is removed in the same frame still reaches that parent (its object
// leaves the parent's object) when it is destroyed.
std::vector<yxMovieClip *> unloadOrder(const std::vector<yxMovieClip *> &list) {
    std::vector<std::pair<int, yxMovieClip *>> order;
    std::unordered_set<const yxMovieClip *> seen;
    for (yxMovieClip *clip : list) {
        if (!clip || !seen.insert(clip).second) continue;
        int depth = 0;
        for (const yxMovieClip *c = clip->parent; c; c = c->parent)
            depth++;
        order.emplace_back(depth, clip);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<yxMovieClip *> clips;
    for (const auto &entry : order)
        clips.push_back(entry.second);
    return clips;
}

// Unlinks and destroys every clip on the unload list.
void unloadClips(yxPlayer *player) {
    std::vector<yxMovieClip *> list;
    list.swap(player->unloadClips);
    for (yxMovieClip *clip : unloadOrder(list)) {
        yxMovieClip_unlink(player, clip, player->updates);
        yxDrawable_destroy(clip);
    }
}

// Everything but the script state, whose values the clips and the movie hold.
void destroyPlayback(yxPlayer *player) {
    for (const yxQueuedAction &entry : player->actionQueue)
        player->scripts->releaseObject(entry.target);
    player->actionQueue.clear();
    for (auto &list : player->clipEventHandlers)
        list.clear();
    // Clips go before the movie they were made from, so no drawable outlives its definition;
    // removed clips that were never unloaded are freed too.
    player->activeClips.clear();
    player->loadRequests.clear();
    for (yxMovieClip *clip : unloadOrder(player->unloadClips))
        yxDrawable_destroy(clip);
    player->unloadClips.clear();
    for (const auto &entry : player->levels)
        yxDrawable_destroy(entry.second);
    player->levels.clear();
    if (player->root) yxDrawable_destroy(player->root);
    // After the clips (each tells the mixer it goes) and before the movie, whose sound
    // characters the channels play.
    yxSoundMixer_destroy(player->sounds);
    player->sounds = nullptr;
    yxInputStream_destroy(player->stream);
    yxUpdateList_free(player->updates);
}

} // namespace

yxPlayer *yxPlayer_create(FILE *file, yxImage *image, const yxScriptHost *scripts) {
    if (!imageFits(image)) return nullptr;
    if (!file) {
        yx_warning("The player needs an open file");
        return nullptr;
    }
    auto *player = new yxPlayer{};
    player->scripts = scripts;
    setStage(player, image);
    player->updates = yxUpdateList_new();
    player->sounds = yxSoundMixer_new();
    player->stream = yxInputStream_newFile(file);
    if (scripts) {
        scripts->createState(player);
        yxInputStream_setActionDecoder(player->stream, scripts->readAction, player->script);
    }
    return player;
}

int yxPlayer_prepare(yxPlayer *player) {
    if (readMovie(player->stream) != 0) return -1;
    player->backgroundColor = yxInputStream_getBackgroundColor(player->stream);
    player->movie = yxInputStream_getMovie(player->stream);
    player->root = yxMovie_newLevelClip(player, player->movie, 0);
    player->frameRate = yxInputStream_getFrameRate(player->stream);
    applyFit(player);
    yxImage_fillRect(player->image, player->bounds, player->backgroundColor);
    return 0;
}

void yxPlayer_useVirtualClock(yxPlayer *player, bool on) {
    if (player) player->virtualClock = on;
}

int64_t yxPlayer_virtualTime(const yxPlayer *player) {
    if (!player || !player->virtualClock) return -1;
    const double rate = std::max<double>(player->frameRate, 1.0);
    const int64_t frames = std::max<int64_t>(player->framesAdvanced - 1, 0);
    return static_cast<int64_t>(std::floor(static_cast<double>(frames) * 1000.0 / rate));
}

void yxPlayer_advanceFrame(yxPlayer *player) {
    player->framesAdvanced++;
    if (player->scripts) player->scripts->startFrameBudget(player);
    // Loads the scripts of the last frame asked for (the player's own folder never changes
    // while it plays).
    yxPlayer_runLoads(player);
    yx_log("\n-- Frame %i --\n", frameCounter);
    frameCounter++;
    // Stream blocks of the frames entered before are dropped, mixed or not.
    yxSoundMixer_clearStreamQueue(player->sounds);
    auto &active = player->activeClips;
    for (size_t i = 0; i < active.size(); i++)
        if (active[i]) yxMovieClip_advance(active[i]);
    yxMovieClip_sendEvent(player, player->root, "onEnterFrame");
    for (const auto &entry : player->levels)
        yxMovieClip_sendEvent(player, entry.second, "onEnterFrame");
    for (const yxClipHandler &handler : player->clipEventHandlers[CLIPHANDLER_ENTERFRAME])
        yxPlayer_queueActions(player, handler.actions, handler.clip->object);
    // Clips placed while frames run are appended and run in the same pass.
    for (size_t i = 0; i < active.size(); i++) {
        yxMovieClip *clip = active[i];
        if (clip && !(clip->clipFlags & CLIP_REMOVED)) yxMovieClip_runFrame(player, clip);
    }
    if (player->scripts && player->scripts->runTimers) player->scripts->runTimers(player);
}

int yxPlayer_runActions(yxPlayer *player, int unused) {
    (void)unused;
    if (player->scripts) player->scripts->startFrameBudget(player);
    // Blocks queued while the queue runs go to its end and run in this call.
    while (!player->actionQueue.empty()) {
        yxQueuedAction entry = std::move(player->actionQueue.front());
        player->actionQueue.pop_front();
        player->scripts->runActionBlock(player, entry.block, entry.target);
        player->scripts->releaseObject(entry.target); // held while it waited in the queue
    }
    for (yxMovieClip *&clip : player->activeClips) {
        if (clip && (clip->clipFlags & (CLIP_STOPPED | CLIP_REMOVED))) {
            clip->clipFlags &= ~CLIP_ACTIVE;
            clip = nullptr;
        }
    }
    unloadClips(player);
    compact(player->activeClips);
    return 0;
}

void yxPlayer_setMovieFolder(yxPlayer *player, const char *folder) {
    if (player && player->stream) player->stream->folder = folder ? folder : "";
}

void yxPlayer_setMoviePath(yxPlayer *player, const char *path) {
    if (player) player->moviePath = path ? path : "";
}

void yxPlayer_setQuality(yxPlayer *player, yxQuality quality) {
    if (!player || player->quality == quality) return;
    player->quality = quality;
    if (player->updates) yxUpdateList_add(player->updates, player->bounds);
}

void yxPlayer_render(yxPlayer *player, yxRect **rects, int *count) {
    // Shapes built for another quality rebuild in the update pass below.
    const yxQualityScope quality(player->quality);
    yxUpdateList *updates = player->updates;
    yxDrawable_update(player->root, updates, yxMatrix_identity);
    for (const auto &entry : player->levels)
        yxDrawable_update(entry.second, updates, yxMatrix_identity);
    yxUpdateList_clip(updates, player->bounds);
    yxUpdateList_alignToPixels(updates);
    yxRect *dirty = nullptr;
    int n = 0;
    yxUpdateList_getRects(updates, &dirty, &n);
    for (int i = 0; i < n; i++)
        yxImage_clearRect(player->image, dirty[i]);
    // Front to back, as each draw goes beneath what is there: the highest level first.
    for (int i = 0; i < n; i++) {
        for (auto it = player->levels.rbegin(); it != player->levels.rend(); ++it)
            yxDrawable_render(it->second, player->image, updates, yxMatrix_identity,
                              yxCXform_identity, dirty[i]);
        yxDrawable_render(player->root, player->image, updates, yxMatrix_identity,
                          yxCXform_identity, dirty[i]);
    }
    const uint32_t background = yxInputStream_getBackgroundColor(player->stream);
    for (int i = 0; i < n; i++)
        yxImage_blendRect(player->image, dirty[i], background);
    if (rects) *rects = dirty;
    if (count) *count = n;
    yxUpdateList_clear(updates);
}

void yxPlayer_resize(yxPlayer *player, yxImage *image) {
    if (!imageFits(image)) return;
    setStage(player, image);
    if (!player->root) return; // not prepared: nothing to fit or draw yet
    applyFit(player);
    yxUpdateList_add(player->updates, player->bounds);
    yxPlayer_render(player, nullptr, nullptr);
    if (player->scripts && player->scripts->broadcastEvent)
        player->scripts->broadcastEvent(player, SCRIPT_EVENT_STAGE_RESIZE);
}

int yxPlayer_mixSound(yxPlayer *player, int32_t *buffer, int *count) {
    return yxSoundMixer_mix(player->sounds, buffer, count);
}

void yxPlayer_destroy(yxPlayer *player) {
    if (!player) return;
    destroyPlayback(player);
    // Last: the clips and the movie's scripts hold references to script objects; what is left
    // of the heap afterwards (cycles) is freed here.
    if (player->scripts) player->scripts->destroyState(player);
    delete player;
}

void yxPlayer_queueActions(yxPlayer *player, const std::vector<yxActionRef> &chain,
                           yxActionObject *target) {
    // Each entry holds its target, so a clip destroyed while its blocks wait leaves no dangling
    // object behind.
    if (!player->scripts) return;
    for (const yxActionRef &block : chain) {
        player->scripts->retainObject(target);
        player->actionQueue.push_back(yxQueuedAction{block, target});
    }
}

void yxPlayer_activateClip(yxPlayer *player, yxDrawable *clip) {
    if (!clip || clip->type != DRAWABLE_MOVIECLIP) {
        yx_warning("Trying to add non-clip to active list!");
        return;
    }
    appendClip(player->activeClips, static_cast<yxMovieClip *>(clip));
}

void yxPlayer_deactivateClip(yxPlayer *player, yxMovieClip *clip) {
    yx_log("%p inactive", static_cast<void *>(clip));
    for (yxMovieClip *&c : player->activeClips)
        if (c == clip) {
            c = nullptr;
            break;
        }
}

void yxPlayer_unloadClip(yxPlayer *player, yxDrawable *clip) {
    if (!clip || clip->type != DRAWABLE_MOVIECLIP) {
        yx_warning("Trying to add non-clip to unload list!");
        return;
    }
    appendClip(player->unloadClips, static_cast<yxMovieClip *>(clip));
}

void yxPlayer_removeClipHandlers(yxPlayer *player, yxMovieClip *clip) {
    for (auto &list : player->clipEventHandlers)
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->clip == clip) {
                list.erase(it);
                break;
            }
}

void yxPlayer_registerClass(yxPlayer *player, const char *name, yxActionObject *classObject) {
    if (!player || !player->scripts || !player->movie || !name || !classObject) return;
    yxActionObject *old = nullptr;
    if (!yxMovie_findExport(player->movie, name, nullptr, &old)) return;
    // The export does not hold a reference; the player does, so a class that scripts let go of
    // stays alive for attachMovie. The old class's reference goes after the new one is held.
    player->scripts->retainObject(classObject);
    yxMovie_setExportClass(player->movie, name, classObject);
    if (old) player->scripts->releaseObject(old);
}

int yx_getFrameCounter() { return frameCounter; }
