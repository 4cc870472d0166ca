// `tansy-swf audio FILE -o OUT.wav [--frames N] [--input EVENTS.json] [--random-start N]`:
// plays N frame cycles (the movie's frame count by default) the way the Flash view does, and
// after each one mixes the movie's sounds for the time the frame lasts at the movie's frame
// rate, writing them as a 16-bit stereo WAV at the mixer's output rate. Rendering stays part of
// each frame (it readies the clips for the next one), into a small image.
#include "frame_size.h"
#include "input_events.h"
#include "play_options.h"
#include "played_movie.h"
#include "subcommands.h"
#include "wav_writer.h"

#include "yx_movie.h"
#include "yx_player.h"
#include "yx_sound_mixer.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

const char *const USAGE = "usage: tansy-swf audio FILE -o OUT.wav [--frames N] [--random-start N] "
                          "[--input EVENTS.json] [--quality low|high] [--realtime]\n";

// The image the frames are drawn into: the sound does not depend on it, so a small one.
const int AUDIO_IMAGE_LIMIT = 320;
const int CHANNELS = 2;
// A header rate below this (0 among them) gives a frame no time, or hours of it: such movies
// are timed at one frame a second, which also bounds the buffer of one mix.
const double MIN_FRAME_RATE = 1.0;

OpenRequest audioRequest(const PlayOptions &options) {
    OpenRequest request = requestFor(options);
    FILE *file = fopen(options.file.c_str(), "rb");
    if (!file) return request;
    int widthUnits = 0, heightUnits = 0;
    if (readMovieFrameSize(file, widthUnits, heightUnits)) {
        const PixelSize size = defaultImageSize(widthUnits, heightUnits, AUDIO_IMAGE_LIMIT);
        request.hasSize = true;
        request.width = size.width;
        request.height = size.height;
    }
    fclose(file);
    return request;
}

// The output frames of the first `cycles` frame cycles: their time at the frame rate, rounded
// once over the whole run, so the fractions of the frames add up rather than getting lost.
uint64_t soundFramesAfter(int64_t cycles, double frameRate) {
    return static_cast<uint64_t>(
        std::llround(static_cast<double>(cycles) * SOUND_OUTPUT_RATE / frameRate));
}

// Mixes one frame's worth of sound after each cycle and writes it. The mixer writes an MP3
// frame whole, so a mix may reach past the frames asked for; those frames belong to the start
// of the next cycle's sound (the mixer goes on from where they end), so they are kept and the
// next buffer starts with them instead of silence.
class SoundRecorder {
public:
    SoundRecorder(yxPlayer *player, double frameRate, WavWriter &wav)
        : player_(player), frameRate_(frameRate), wav_(wav) {}

    bool afterFrame(int cycle, std::string &error) {
        const uint64_t end = soundFramesAfter(cycle, frameRate_);
        const int frames = static_cast<int>(end - soundFramesAfter(cycle - 1, frameRate_));
        // The carried frames are at most SOUND_MIX_ROOM, so they fit whatever the count.
        mix_.assign(static_cast<size_t>(frames + SOUND_MIX_ROOM) * CHANNELS, 0);
        std::copy(carried_.begin(), carried_.end(), mix_.begin());
        const int carriedFrames = static_cast<int>(carried_.size() / CHANNELS);
        int count = frames;
        yxPlayer_mixSound(player_, mix_.data(), &count);
        const int reached =
            std::clamp(std::max(count, carriedFrames), frames, frames + SOUND_MIX_ROOM);
        carried_.assign(mix_.begin() + static_cast<std::ptrdiff_t>(frames) * CHANNELS,
                        mix_.begin() + static_cast<std::ptrdiff_t>(reached) * CHANNELS);
        samples_.resize(static_cast<size_t>(frames) * CHANNELS);
        std::transform(mix_.begin(), mix_.begin() + static_cast<std::ptrdiff_t>(samples_.size()),
                       samples_.begin(), clipSample);
        return wav_.write(samples_.data(), static_cast<size_t>(frames), error);
    }

private:
    yxPlayer *player_;
    double frameRate_;
    WavWriter &wav_;
    std::vector<int32_t> mix_;
    std::vector<int32_t> carried_; // frames past the last count, for the next buffer's start
    std::vector<int16_t> samples_;
};

} // namespace

int runAudio(int argc, char **argv) {
    if (argc == 0) {
        fputs(USAGE, stderr);
        return 1;
    }
    PlayOptions options;
    options.frames = 0; // stays 0 when --frames is not given: the movie's frame count
    if (!parsePlayOptions(argc, argv, true, options)) return 1;
    if (options.output.empty()) {
        fprintf(stderr, "tansy-swf: audio needs -o OUT.wav\n");
        return 1;
    }
    if (options.hasSize) {
        fprintf(stderr, "tansy-swf: audio takes no --size: it writes no image\n");
        return 1;
    }

    PlayedMovie movie;
    if (!openMovieFile(audioRequest(options), movie) || !startPlayer(movie)) return 1;
    const int frames = options.frames > 0 ? options.frames
                                          : std::max(1, yxMovie_getFrameCount(movie.player->movie));
    InputEventList input;
    if (!options.input.empty() && !readInputEvents(options.input, frames, input)) return 1;

    const double frameRate = std::max<double>(movie.player->frameRate, MIN_FRAME_RATE);
    const uint64_t total = soundFramesAfter(frames, frameRate);
    if (total > wavMaxFrames(CHANNELS)) {
        fprintf(stderr,
                "tansy-swf: %d frames at %g frames a second make %" PRIu64
                " sound frames, more than a WAV file holds (%" PRIu64 ")\n",
                frames, frameRate, total, wavMaxFrames(CHANNELS));
        return 1;
    }
    WavWriter wav;
    std::string error;
    if (!wav.open(options.output, static_cast<uint32_t>(total), SOUND_OUTPUT_RATE, CHANNELS,
                  error)) {
        fprintf(stderr, "tansy-swf: cannot write %s: %s\n", options.output.c_str(), error.c_str());
        return 1;
    }
    SoundRecorder recorder(movie.player, frameRate, wav);
    const bool written = playFrames(movie.player, options.input.empty() ? nullptr : &input, frames,
                                    [&](int cycle) { return recorder.afterFrame(cycle, error); }) &&
                         wav.finish(error);
    if (!written) {
        fprintf(stderr, "tansy-swf: cannot write %s: %s\n", options.output.c_str(), error.c_str());
        return 1;
    }
    return reportProblems(movie) ? 1 : 0;
}
