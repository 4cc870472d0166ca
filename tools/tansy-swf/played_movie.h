// A movie opened for playing by the commands that run frames (render, bench): the file, the
// render target and the player, with the engine's messages routed to standard error. The size is
// the one asked for, or the movie's own fitted (frame_size.h). While the player loads, its
// messages are kept, so a file that cannot be played gets one line; later ones go out at once.
// Fatal engine errors are reported as they come and the engine goes on; the command's exit
// status says whether there were any.
#pragma once

#include "play_options.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

struct InputEvent;
struct InputEventList;
struct yxImage;
struct yxPlayer;

struct PlayedMovie {
    std::string path;
    FILE *file = nullptr;
    yxImage *image = nullptr;
    yxPlayer *player = nullptr;
    int fatalErrors = 0;
    std::string damage; // what the engine found cut short while loading; empty for a whole file
    std::optional<uint32_t> randomStart; // where the scripts' random numbers start, if set
    yxQuality quality = YX_QUALITY_LOW;  // the player's drawing
    bool realtime = false;               // the scripts' clock: the wall clock, else the frames

    PlayedMovie() = default;
    PlayedMovie(const PlayedMovie &) = delete;
    PlayedMovie &operator=(const PlayedMovie &) = delete;
    ~PlayedMovie();
};

// The movie and the image size asked for.
struct OpenRequest {
    std::string path;
    bool hasSize = false; // else the movie's own size, fitted
    int width = 0;
    int height = 0;
    std::optional<uint32_t> randomStart; // else the generator starts from the time
    yxQuality quality = YX_QUALITY_LOW;
    bool realtime = false;
};

// The request the play options make: the movie, the size, the random start and the quality.
OpenRequest requestFor(const PlayOptions &options);

// Opens the file, routes the engine's messages and makes the image; the player is made apart so
// that a caller can time its load alone. On failure writes one line on standard error.
bool openMovieFile(const OpenRequest &request, PlayedMovie &movie);
// yxPlayer_new and yxPlayer_prepare over the opened file and image. On failure (the player
// refuses the image, the file is not a readable SWF) writes one line on standard error. A file
// that ends inside a block plays what was read; reportProblems names the damage at the end.
bool startPlayer(PlayedMovie &movie);

// One frame the way the Flash view plays it: advance, run the action queue until it is empty,
// render the changed areas.
void playFrame(yxPlayer *player);

// An input event given to the player: a pointer position in stage pixels is mapped to image
// pixels by the player's fit scale; a key goes as its code. A Wait does nothing here.
void feedInputEvent(yxPlayer *player, const InputEvent &event);

// Plays `frames` frame cycles. With input, its events are fed in order and each Wait is one of
// the cycles; the cycles left when the list ends run without input, and events after the last
// cycle are not fed. After each cycle calls afterFrame with the cycle's number (from 1); when
// it returns false nothing more is played and the result is false.
bool playFrames(yxPlayer *player, const InputEventList *input, int frames,
                const std::function<bool(int)> &afterFrame);

// At the end of a command: the line naming the damage when the file was cut short and the
// fatal engine errors' count line when there were any. True when either was written.
bool reportProblems(const PlayedMovie &movie);
