// Decoding and mixing MP3: one minute of 44.1 kHz stereo MP3 (made with ffmpeg when the program
// starts, into a temporary folder) played through the sound mixer as an event sound, in host
// buffers of 1024 frames, next to ffmpeg decoding the same file to raw 16-bit PCM. The two
// alternate in every iteration (ffmpeg outside the timing); the counters give both, their
// ratio, and the share of one core the mixer needs to keep up in real time (mix time / 60 s).
// ffmpeg's time includes starting the process (a few tens of milliseconds).
#include "bench_reporter.h"
#include "test_temp_root.h"

#include "yx_character.h"
#include "yx_diagnostics.h"
#include "yx_sound_character.h"
#include "yx_sound_mixer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int SECONDS = 60;
constexpr int BUFFER_FRAMES = 1024;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ignoreMessage(const char *) {}

struct Fixture {
    std::string folder;
    std::string mp3Path;
    std::vector<uint8_t> mp3;
};

// Two tones with some noise on each side, so the encoder has real stereo work to code.
const Fixture &fixture() {
    static const Fixture f = [] {
        Fixture made;
        made.folder = makeTempFolder("tansy-sound-bench");
        if (made.folder.empty()) return made;
        made.mp3Path = made.folder + "/in.mp3";
        const std::string command = "ffmpeg -v quiet -y -f lavfi -i "
                                    "\"aevalsrc=0.4*sin(440*2*PI*t)+0.05*(random(0)-0.5)|"
                                    "0.4*sin(554*2*PI*t)+0.05*(random(1)-0.5):s=44100:d=" +
                                    std::to_string(SECONDS) +
                                    "\" -ac 2 -b:a 128k -id3v2_version 0 -write_xing 0 '" +
                                    made.mp3Path + "'";
        if (std::system(command.c_str()) != 0) return made;
        std::ifstream in(made.mp3Path, std::ios::binary);
        made.mp3.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return made;
    }();
    return f;
}

// ffmpeg decoding the file to raw PCM on its standard output, read here and thrown away.
// Returns the seconds taken, or a negative value when ffmpeg failed; *bytes gets the PCM size.
double ffmpegSeconds(const std::string &path, size_t *bytes) {
    const auto start = std::chrono::steady_clock::now();
    const std::string command = "ffmpeg -v quiet -i '" + path + "' -f s16le -";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    static char chunk[1 << 16];
    size_t total = 0, n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        total += n;
    const int status = pclose(pipe);
    *bytes = total;
    return status == 0 ? secondsSince(start) : -1;
}

void destroySound(yxCharacter *character) { delete static_cast<yxSoundCharacter *>(character); }

// The whole file through the mixer; returns the frames mixed. With lastSound, the frame after
// the last one that holds sound is found too (a check, outside the timing).
int64_t mixWholeFile(yxSoundCharacter *sound, std::vector<int32_t> &buffer,
                     int64_t *lastSound = nullptr) {
    yxSoundMixer *mixer = yxSoundMixer_new();
    auto record = std::make_shared<yxSoundInfo>();
    record->soundId = 1;
    record->sound = sound;
    yxSoundMixer_startSound(mixer, nullptr, record);
    // The host's carry: frames written past the count start the next buffer.
    int carried = 0;
    int64_t frames = 0;
    const int64_t total = int64_t(SECONDS + 1) * SOUND_OUTPUT_RATE;
    while (frames < total) {
        std::fill(buffer.begin() + 2 * carried, buffer.end(), 0);
        int count = BUFFER_FRAMES;
        yxSoundMixer_mix(mixer, buffer.data(), &count);
        benchmark::DoNotOptimize(buffer.data());
        if (lastSound)
            for (int i = 0; i < BUFFER_FRAMES; i++)
                if (buffer[size_t(i) * 2] != 0) *lastSound = frames + i + 1;
        carried = count - BUFFER_FRAMES;
        std::copy(buffer.begin() + 2 * BUFFER_FRAMES, buffer.begin() + 2 * count, buffer.begin());
        frames += BUFFER_FRAMES;
    }
    yxSoundMixer_destroy(mixer);
    return frames;
}

void BM_MixerMp3Minute(benchmark::State &state) {
    const Fixture &f = fixture();
    if (f.mp3.empty()) {
        state.SkipWithError("cannot compare: ffmpeg could not make the MP3");
        return;
    }
    yx_setWarningHandler(ignoreMessage);
    auto *sound = new yxSoundCharacter;
    sound->type = CHARACTER_SOUND;
    sound->destroy = destroySound;
    sound->format = SOUND_MP3;
    sound->rate = 44000;
    sound->bits = 16;
    sound->stereo = 1;
    sound->data = f.mp3;
    std::vector<int32_t> buffer(size_t(BUFFER_FRAMES + SOUND_MIX_ROOM) * 2);
    int64_t lastSound = 0;
    mixWholeFile(sound, buffer, &lastSound);
    double ffmpegTotal = 0, mixerTotal = 0;
    size_t pcmBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double s = ffmpegSeconds(f.mp3Path, &pcmBytes);
        state.ResumeTiming();
        if (s < 0) {
            state.SkipWithError("cannot compare: ffmpeg could not decode the MP3");
            break;
        }
        ffmpegTotal += s;
        const auto start = std::chrono::steady_clock::now();
        mixWholeFile(sound, buffer);
        mixerTotal += secondsSince(start);
    }
    const double n = double(state.iterations());
    state.counters["ffmpeg_ms"] = ffmpegTotal / n * 1e3;
    state.counters["mixer_ms"] = mixerTotal / n * 1e3;
    state.counters["mixer_per_ffmpeg"] = ffmpegTotal > 0 ? mixerTotal / ffmpegTotal : 0;
    state.counters["core_share"] = mixerTotal / n / SECONDS;
    state.counters["sound_s"] = double(lastSound) / SOUND_OUTPUT_RATE;
    state.counters["mp3_bytes"] = double(f.mp3.size());
    state.counters["ffmpeg_pcm_bytes"] = double(pcmBytes);
    destroySound(sound);
    yx_setWarningHandler(nullptr);
}
BENCHMARK(BM_MixerMp3Minute)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CheckedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!fixture().folder.empty()) removeTree(fixture().folder);
    return reporter.finish("sound_mix_bench");
}
