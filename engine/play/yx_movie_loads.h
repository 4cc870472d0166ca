// Movies and variable files loaded while a movie plays: loadMovie into a clip, loadMovieNum into
// a level, unloadMovie, loadVariables. Scripts ask for a load; the player does it before the
// next frame step (yxPlayer_runLoads), never inside the script that asked. The names are
// resolved inside the asking movie's folder (yx_movie_files.h) and a loaded movie goes through
// the same reader and bounds as the main one, with a stream of its own that lives as long as a
// clip plays it.
#pragma once

#include <cstdio>
#include <string>

struct yxInputStream;
struct yxMovieClip;
struct yxPlayer;

// Variable files larger than this are refused (nothing set).
constexpr long MAX_VARIABLES_FILE_BYTES = 1L << 20;

enum yxLoadKind {
    LOAD_MOVIE = 0,     // the file's movie into the level or clip
    LOAD_VARIABLES = 1, // the file's name=value pairs onto the level's or clip's object
    LOAD_UNLOAD = 2,    // the level goes; a clip is left empty
};

// A load waiting for the next frame step. Its target is a level (level >= 0, clip null) or a
// clip (dropped from the queue when that clip is destroyed). The folder and file depth are
// those of the movie whose script asked.
struct yxLoadRequest {
    yxLoadKind kind = LOAD_MOVIE;
    int level = -1;
    yxMovieClip *clip = nullptr;
    std::string url;
    std::string folder;
    int fileDepth = 0;
};

// A movie a clip plays that is not the player's own: its open file and stream (owned).
struct yxLoadedMovie {
    FILE *file = nullptr;
    yxInputStream *stream = nullptr;
};

// Requests, resolved against the movie that from plays (null: the player's own movie).
void yxPlayer_requestLevelLoad(yxPlayer *player, int level, yxLoadKind kind, const std::string &url,
                               const yxMovieClip *from);
void yxPlayer_requestClipLoad(yxPlayer *player, yxMovieClip *clip, yxLoadKind kind,
                              const std::string &url, const yxMovieClip *from);
// Does every waiting request, in the order asked (the frame step calls it first).
void yxPlayer_runLoads(yxPlayer *player);
// A clip that is destroyed: its waiting requests go.
void yxPlayer_forgetClipLoads(yxPlayer *player, const yxMovieClip *clip);
// A loaded movie no clip plays any more (its clips are gone): its sounds stop and it is freed.
void yxPlayer_releaseMovie(yxPlayer *player, yxLoadedMovie *loaded);
// The stream of the movie a clip plays: the nearest loaded movie up its parents, else the
// player's own.
yxInputStream *yxPlayer_streamOf(const yxPlayer *player, const yxMovieClip *clip);

// "a=1&b=two+words&c=%41" into its pairs, URL-decoded (+ is a space); a pair without '=' has an
// empty value; empty names are skipped.
void yx_parseVariables(const std::string &text,
                       void (*add)(void *data, const std::string &name, const std::string &value),
                       void *data);

// Levels above 0: the clip at a level (0 gives the root), or null.
yxMovieClip *yxPlayer_getLevel(const yxPlayer *player, int level);
// Puts the clip at the level (1 and up), unloading the one there.
void yxPlayer_setLevel(yxPlayer *player, int level, yxMovieClip *clip);
// Takes the level's clip off the stage and destroys it (nothing for an empty level).
void yxPlayer_unloadLevel(yxPlayer *player, int level);
// The level of a name "_levelN" (N digits, at most 5), or -1.
int yx_levelOfName(const char *name);
