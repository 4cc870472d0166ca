// Loads scripts ask for, done before the next frame step: movies into levels and clips, their
// unloading, and variable files onto a clip's object.
#include "yx_movie_loads.h"

#include "yx_block_parser.h"
#include "yx_diagnostics.h"
#include "yx_display_list.h"
#include "yx_input_stream.h"
#include "yx_movie.h"
#include "yx_movie_clip.h"
#include "yx_movie_files.h"
#include "yx_player.h"
#include "yx_script_host.h"
#include "yx_sound_mixer.h"
#include "yx_update_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

void freeLoaded(yxLoadedMovie *loaded) {
    if (!loaded) return;
    yxInputStream_destroy(loaded->stream);
    if (loaded->file) fclose(loaded->file);
    delete loaded;
}

void request(yxPlayer *player, yxLoadRequest r, const yxMovieClip *from) {
    const yxInputStream *stream = yxPlayer_streamOf(player, from);
    if (stream) {
        r.folder = stream->folder;
        r.fileDepth = stream->fileDepth;
    }
    player->loadRequests.push_back(std::move(r));
}

// What the request names: its level or clip as a text for messages.
std::string targetName(const yxLoadRequest &r) {
    if (!r.clip) return "_level" + std::to_string(r.level);
    return r.clip->name;
}

// The path of the request's file, or empty with a warning.
std::string resolve(const yxLoadRequest &r) {
    std::string path, why;
    if (!yx_resolveMovieFile(r.folder, r.url, &path, &why)) {
        yx_warning("Load of \"%s\" into %s refused: %s", r.url.c_str(), targetName(r).c_str(),
                   why.c_str());
        return "";
    }
    return path;
}

// Reads the movie of the request's file (warnings for a refused, missing or unreadable one).
yxLoadedMovie *readLoaded(yxPlayer *player, const yxLoadRequest &r) {
    if (r.fileDepth + 1 > MAX_MOVIE_FILE_DEPTH) {
        yx_warning("Load of \"%s\" refused: movies loading movies nest at most %i deep",
                   r.url.c_str(), MAX_MOVIE_FILE_DEPTH);
        return nullptr;
    }
    const std::string path = resolve(r);
    if (path.empty()) return nullptr;
    FILE *file = fopen(path.c_str(), "rb");
    if (!file) {
        yx_warning("Load of \"%s\": cannot open %s: %s", r.url.c_str(), path.c_str(),
                   std::strerror(errno));
        return nullptr;
    }
    auto *loaded = new yxLoadedMovie{file, yxInputStream_newFile(file)};
    loaded->stream->folder = yx_movieFolderOf(path);
    loaded->stream->fileDepth = r.fileDepth + 1;
    if (player->scripts)
        yxInputStream_setActionDecoder(loaded->stream, player->scripts->readAction, player->script);
    if (readMovie(loaded->stream) != 0) {
        yx_warning("Load of \"%s\": %s is not a readable movie", r.url.c_str(), path.c_str());
        freeLoaded(loaded);
        return nullptr;
    }
    return loaded;
}

// True when the drawable is the clip or inside it.
bool inside(const yxMovieClip *c, const yxMovieClip *clip) {
    for (; c; c = c->parent)
        if (c == clip) return true;
    return false;
}

// The clip's children and the movie it played go; it starts on movie (which it plays from its
// first frame, its load handler run again as for a clip just placed), keeping its name, depth,
// matrix and place in its parent.
void replaceContents(yxPlayer *player, yxMovieClip *clip, yxLoadedMovie *loaded) {
    if (player->dragTarget && player->dragTarget != clip && inside(player->dragTarget, clip))
        yxPlayer_stopDrag(player);
    yxUpdateList_add(player->updates, clip->bounds);
    yxDisplayList_unlinkAll(clip->displayList, player->updates);
    yxDisplayList_free(clip->displayList);
    clip->displayList = yxDisplayList_new();
    yxSoundMixer_forgetClip(player->sounds, clip);
    if (clip->loaded) yxPlayer_releaseMovie(player, clip->loaded);
    clip->loaded = loaded;
    clip->movie = yxInputStream_getMovie(loaded->stream);
    clip->character = clip->movie;
    clip->currentFrame = 0;
    clip->clipFlags &= ~(CLIP_LOADED | CLIP_STOPPED | CLIP_FRAME_DONE);
    if (!(clip->clipFlags & CLIP_ACTIVE)) {
        clip->clipFlags |= CLIP_ACTIVE;
        yxPlayer_activateClip(player, clip);
    }
    clip->flags |= DRAWABLE_CHANGED;
}

void loadMovie(yxPlayer *player, const yxLoadRequest &r) {
    yxLoadedMovie *loaded = readLoaded(player, r);
    if (!loaded) return;
    if (r.clip) {
        replaceContents(player, r.clip, loaded);
        if (player->scripts) player->scripts->queueMemberFunction(player, r.clip->object, "onLoad");
        return;
    }
    yxMovieClip *clip =
        yxMovie_newLevelClip(player, yxInputStream_getMovie(loaded->stream), r.level);
    clip->loaded = loaded;
    yxPlayer_setLevel(player, r.level, clip);
}

// An empty movie for a clip whose contents were unloaded.
yxLoadedMovie *emptyMovie() {
    return new yxLoadedMovie{nullptr, yxInputStream_newMemory(nullptr, 0)};
}

void unloadMovie(yxPlayer *player, const yxLoadRequest &r) {
    if (!r.clip) {
        yxPlayer_unloadLevel(player, r.level);
        return;
    }
    replaceContents(player, r.clip, emptyMovie());
    r.clip->clipFlags |= CLIP_STOPPED;
}

struct VariableTarget {
    yxPlayer *player;
    yxActionObject *object;
};

void addVariable(void *data, const std::string &name, const std::string &value) {
    auto *t = static_cast<VariableTarget *>(data);
    t->player->scripts->setVariable(t->object, name, value);
}

void loadVariables(yxPlayer *player, const yxLoadRequest &r) {
    yxMovieClip *clip = r.clip ? r.clip : yxPlayer_getLevel(player, r.level);
    if (!clip) {
        yx_warning("loadVariables of \"%s\": no movie at _level%i", r.url.c_str(), r.level);
        return;
    }
    if (r.fileDepth + 1 > MAX_MOVIE_FILE_DEPTH) {
        yx_warning("Load of \"%s\" refused: files bringing files nest at most %i deep",
                   r.url.c_str(), MAX_MOVIE_FILE_DEPTH);
        return;
    }
    const std::string path = resolve(r);
    if (path.empty()) return;
    FILE *file = fopen(path.c_str(), "rb");
    if (!file) {
        yx_warning("loadVariables of \"%s\": cannot open %s: %s", r.url.c_str(), path.c_str(),
                   std::strerror(errno));
        return;
    }
    std::string text;
    char buffer[4096];
    size_t n;
    bool tooLarge = false;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (static_cast<long>(text.size() + n) > MAX_VARIABLES_FILE_BYTES) {
            tooLarge = true;
            break;
        }
        text.append(buffer, n);
    }
    fclose(file);
    if (tooLarge) {
        yx_warning("loadVariables of \"%s\": the file is larger than %li bytes; nothing set",
                   r.url.c_str(), MAX_VARIABLES_FILE_BYTES);
        return;
    }
    if (!player->scripts || !clip->object) return;
    VariableTarget target{player, clip->object};
    yx_parseVariables(text, addVariable, &target);
    // The data event: the clip's onClipEvent(data) handler, then its onData function.
    yxPlayer_queueActions(player, clip->dataActions, clip->object);
    player->scripts->queueMemberFunction(player, clip->object, "onData");
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string urlDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); i++) {
        const char c = s[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 &&
                   hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

void yx_parseVariables(const std::string &text,
                       void (*add)(void *data, const std::string &name, const std::string &value),
                       void *data) {
    std::string_view rest(text);
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        // Line ends at the end of a file are not part of the last value.
        while (!pair.empty() && (pair.back() == '\n' || pair.back() == '\r'))
            pair.remove_suffix(1);
        const size_t eq = pair.find('=');
        const std::string name = urlDecode(pair.substr(0, eq));
        const std::string value =
            eq == std::string_view::npos ? std::string() : urlDecode(pair.substr(eq + 1));
        if (!name.empty()) add(data, name, value);
    }
}

void yxPlayer_requestLevelLoad(yxPlayer *player, int level, yxLoadKind kind, const std::string &url,
                               const yxMovieClip *from) {
    if (!player || level < 0) return;
    // Level 0 loaded anew would replace the whole movie, scripts and all, while they run.
    if (level == 0 && kind != LOAD_VARIABLES) {
        yx_warning("%s of \"%s\" into _level0 refused: replacing the main movie is not supported",
                   kind == LOAD_UNLOAD ? "Unload" : "Load", url.c_str());
        return;
    }
    yxLoadRequest r;
    r.kind = kind;
    r.level = level;
    r.url = url;
    request(player, std::move(r), from);
}

void yxPlayer_requestClipLoad(yxPlayer *player, yxMovieClip *clip, yxLoadKind kind,
                              const std::string &url, const yxMovieClip *from) {
    if (!player || !clip) return;
    // A level's own clip is loaded as the level.
    if (!clip->parent) {
        for (const auto &[level, c] : player->levels)
            if (c == clip) {
                yxPlayer_requestLevelLoad(player, level, kind, url, from);
                return;
            }
        yxPlayer_requestLevelLoad(player, 0, kind, url, from);
        return;
    }
    yxLoadRequest r;
    r.kind = kind;
    r.clip = clip;
    r.url = url;
    request(player, std::move(r), from);
}

void yxPlayer_runLoads(yxPlayer *player) {
    // The requests waiting now; loads asked for meanwhile wait for the next frame step. A clip
    // destroyed by an earlier load of this pass leaves a hole (yxPlayer_forgetClipLoads).
    const size_t count = player->loadRequests.size();
    for (size_t i = 0; i < count; i++) {
        const yxLoadRequest r = player->loadRequests[i];
        if (r.level < 0 && !r.clip) continue;
        // A clip taken off the stage waits to be destroyed: nothing loads into it.
        if (r.clip && (r.clip->clipFlags & CLIP_REMOVED)) continue;
        switch (r.kind) {
        case LOAD_MOVIE:
            loadMovie(player, r);
            break;
        case LOAD_VARIABLES:
            loadVariables(player, r);
            break;
        case LOAD_UNLOAD:
            unloadMovie(player, r);
            break;
        }
    }
    auto &list = player->loadRequests;
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count));
    std::erase_if(list, [](const yxLoadRequest &r) { return r.level < 0 && !r.clip; });
}

void yxPlayer_forgetClipLoads(yxPlayer *player, const yxMovieClip *clip) {
    for (yxLoadRequest &r : player->loadRequests)
        if (r.clip == clip) {
            r.clip = nullptr;
            r.level = -1;
        }
}

void yxPlayer_releaseMovie(yxPlayer *player, yxLoadedMovie *loaded) {
    if (!loaded) return;
    // Event sounds play the movie's characters: they end with it.
    yxMovie *movie = loaded->stream ? yxInputStream_getMovie(loaded->stream) : nullptr;
    if (movie) yxSoundMixer_stopSoundsOf(player->sounds, yxMovie_getDictionary(movie));
    freeLoaded(loaded);
}

yxInputStream *yxPlayer_streamOf(const yxPlayer *player, const yxMovieClip *clip) {
    for (const yxMovieClip *c = clip; c; c = c->parent)
        if (c->loaded) return c->loaded->stream;
    return player ? player->stream : nullptr;
}
