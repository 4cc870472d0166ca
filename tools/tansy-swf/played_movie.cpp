#include "played_movie.h"

#include "frame_size.h"
#include "input_events.h"
#include "input_file.h"

#include "yx_action_object.h"
#include "yx_diagnostics.h"
#include "yx_engine.h"
#include "yx_image.h"
#include "yx_input_stream.h"
#include "yx_movie_files.h"
#include "yx_player.h"
#include "yx_units.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

struct Message {
    bool fatal;
    std::string text;
};

// The handlers are process-wide; one movie plays per run.
PlayedMovie *current = nullptr;
bool starting = false;
std::vector<Message> startMessages; // kept while the player loads

std::string withoutLineFeeds(const char *message) {
    std::string_view text(message);
    while (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    return std::string(text);
}

void printMessage(const Message &message) {
    if (message.fatal)
        fprintf(stderr, "tansy-swf: %s: error: %s\n", current ? current->path.c_str() : "engine",
                message.text.c_str());
    else
        fprintf(stderr, "warning: %s\n", message.text.c_str());
}

void route(bool fatal, const char *text) {
    Message message{fatal, withoutLineFeeds(text)};
    if (fatal && current) ++current->fatalErrors;
    if (starting)
        startMessages.push_back(std::move(message));
    else
        printMessage(message);
}

void onWarning(const char *text) { route(false, text); }
void onFatal(const char *text) { route(true, text); }

// The player keeps the pointer in render units in 32 bits: a position further out than this
// many pixels would wrap around onto the stage, so it is held at the edge of that range. It
// stays far outside any stage.
const double MAX_POINTER_PIXELS = INT32_MAX / YX_UNITS_PER_PIXEL;
// Positions in the file may be any JSON number; they are first held to a range whose products
// with the fit scale stay finite.
const double MAX_STAGE_PIXELS = 1e12;

int toImagePixel(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(
        std::lround(std::clamp(value, -MAX_POINTER_PIXELS, MAX_POINTER_PIXELS)));
}

// Stage pixels through the fit matrix (fixed-point scale terms, translation in render units).
void toImagePixels(const yxPlayer *player, double stageX, double stageY, int &x, int &y) {
    const yxMatrix &m = player->fitMatrix;
    const double sx = std::clamp(stageX, -MAX_STAGE_PIXELS, MAX_STAGE_PIXELS);
    const double sy = std::clamp(stageY, -MAX_STAGE_PIXELS, MAX_STAGE_PIXELS);
    x = toImagePixel(yx_fixedToDouble(m.a) * sx + yx_fixedToDouble(m.b) * sy +
                     yx_unitsToPixels(m.tx));
    y = toImagePixel(yx_fixedToDouble(m.c) * sx + yx_fixedToDouble(m.d) * sy +
                     yx_unitsToPixels(m.ty));
}

} // namespace

PlayedMovie::~PlayedMovie() {
    if (player) yxPlayer_destroy(player);
    if (image) yxImage_free(image);
    if (file) fclose(file);
    if (current == this) current = nullptr;
}

OpenRequest requestFor(const PlayOptions &options) {
    return OpenRequest{options.file,        options.hasSize, options.width,   options.height,
                       options.randomStart, options.quality, options.realtime};
}

bool openMovieFile(const OpenRequest &request, PlayedMovie &movie) {
    movie.path = request.path;
    movie.randomStart = request.randomStart;
    movie.quality = request.quality;
    movie.realtime = request.realtime;
    yx_setWarningHandler(onWarning);
    yx_setFatalHandler(onFatal);
    current = &movie;
    movie.file = openMovieInput(request.path.c_str());
    if (!movie.file) return false;
    int width = request.width;
    int height = request.height;
    if (!request.hasSize) {
        // A header that cannot be read leaves the player to refuse the file with its reason.
        int widthUnits = 1024, heightUnits = 1024;
        readMovieFrameSize(movie.file, widthUnits, heightUnits);
        const PixelSize size = defaultImageSize(widthUnits, heightUnits);
        width = size.width;
        height = size.height;
    }
    rewind(movie.file);
    movie.image = yxImage_new(width, height);
    if (!movie.image) {
        fprintf(stderr, "tansy-swf: cannot make a %dx%d image (at most 65535 pixels high)\n", width,
                height);
        return false;
    }
    return true;
}

bool startPlayer(PlayedMovie &movie) {
    starting = true;
    startMessages.clear();
    movie.player = yxPlayer_new(movie.file, movie.image);
    // The movie's imports and loads are found beside it.
    if (movie.player) yxPlayer_setMovieFolder(movie.player, yx_movieFolderOf(movie.path).c_str());
    if (movie.player) yxPlayer_setMoviePath(movie.player, movie.path.c_str());
    const bool prepared = movie.player && yxPlayer_prepare(movie.player) == 0;
    starting = false;
    if (!movie.player) {
        const std::string reason =
            startMessages.empty() ? "the player refused it" : startMessages.back().text;
        fprintf(stderr, "tansy-swf: %s: cannot play: %s\n", movie.path.c_str(), reason.c_str());
        return false;
    }
    if (!prepared) {
        // The engine names the reason in its last message.
        reportUnreadable(movie.path, startMessages.empty() ? "" : startMessages.back().text);
        return false;
    }
    if (movie.randomStart) yx_setRandomStart(movie.player, *movie.randomStart);
    yxPlayer_setQuality(movie.player, movie.quality);
    // getTimer counts the frames played, not the time playing them took, unless asked.
    yxPlayer_useVirtualClock(movie.player, !movie.realtime);
    // Damage is reported once, as the command's verdict at the end, rather than as a warning.
    if (const char *damage = yxInputStream_getDamage(movie.player->stream)) movie.damage = damage;
    for (const Message &message : startMessages)
        if (message.fatal || message.text != movie.damage) printMessage(message);
    startMessages.clear();
    return true;
}

void playFrame(yxPlayer *player) {
    yxPlayer_advanceFrame(player);
    while (yxPlayer_runActions(player, 0)) {
    }
    yxPlayer_render(player, nullptr, nullptr);
}

void feedInputEvent(yxPlayer *player, const InputEvent &event) {
    int x = 0, y = 0;
    switch (event.kind) {
    case InputKind::Wait:
        break;
    case InputKind::MouseMove:
        toImagePixels(player, event.x, event.y, x, y);
        yxPlayer_mouseMove(player, x, y);
        break;
    case InputKind::MouseDown:
        toImagePixels(player, event.x, event.y, x, y);
        yxPlayer_mouseMove(player, x, y);
        yxPlayer_mouseDown(player);
        break;
    case InputKind::MouseUp:
        toImagePixels(player, event.x, event.y, x, y);
        yxPlayer_mouseUp(player, x, y);
        break;
    case InputKind::KeyDown:
        yxPlayer_keyDown(player, event.key);
        break;
    case InputKind::KeyUp:
        yxPlayer_keyUp(player, event.key);
        break;
    }
}

bool playFrames(yxPlayer *player, const InputEventList *input, int frames,
                const std::function<bool(int)> &afterFrame) {
    int played = 0;
    if (input)
        for (const InputEvent &event : input->events) {
            if (played >= frames) return true;
            if (event.kind != InputKind::Wait) {
                feedInputEvent(player, event);
                continue;
            }
            playFrame(player);
            if (!afterFrame(++played)) return false;
        }
    while (played < frames) {
        playFrame(player);
        if (!afterFrame(++played)) return false;
    }
    return true;
}

bool reportProblems(const PlayedMovie &movie) {
    const bool damaged =
        reportDamage(movie.path, movie.damage.empty() ? nullptr : movie.damage.c_str());
    if (movie.fatalErrors > 0)
        fprintf(stderr, "tansy-swf: %s: %d engine error%s while playing\n", movie.path.c_str(),
                movie.fatalErrors, movie.fatalErrors == 1 ? "" : "s");
    return damaged || movie.fatalErrors > 0;
}
