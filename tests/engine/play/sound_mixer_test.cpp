// The sound mixer: PCM interpolation, event sound loops and no-multiple, sources whose lengths,
// points and loop counts come from a damaged file, MP3 made by ffmpeg decoded as event sounds
// and stream blocks (its pitch and loudness), and clips that go while their sounds play.
#include "play_test_support.h"
#include "swf_sound_writer.h"
#include "test_temp_root.h"

#include "yx_character.h"
#include "yx_movie.h"
#include "yx_movie_clip.h"
#include "yx_mp3_decoder.h"
#include "yx_player.h"
#include "yx_sound_character.h"
#include "yx_sound_mixer.h"
#include "yx_timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> le16(const std::vector<int> &samples) {
    std::vector<uint8_t> out;
    for (int s : samples) {
        out.push_back(uint8_t(s & 0xff));
        out.push_back(uint8_t((s >> 8) & 0xff));
    }
    return out;
}

// --- mixPCM -------------------------------------------------------------------------------

struct PcmCase {
    const char *name;
    std::vector<uint8_t> data;
    int rate, stereo, bits;
    float a, b, c, d;
    int outCount;
    std::vector<int32_t> expected; // left, right pairs over the whole output
    int remains, consumed, written;
};

TEST(MixPCM, InterpolatesAsTheTableSays) {
    const std::vector<PcmCase> cases = {
        {"5500 Hz 0 then 800: eight steps",
         le16({0, 800}),
         5500,
         0,
         16,
         1,
         0,
         0,
         1,
         8,
         {0, 0, 100, 100, 200, 200, 300, 300, 400, 400, 500, 500, 600, 600, 700, 700},
         0,
         4,
         8},
        {"11000 Hz 0 then 400: four steps",
         le16({0, 400}),
         11000,
         0,
         16,
         1,
         0,
         0,
         1,
         4,
         {0, 0, 100, 100, 200, 200, 300, 300},
         0,
         4,
         4},
        {"22000 Hz 100 then 300: the frame, then the mean",
         le16({100, 300}),
         22000,
         0,
         16,
         1,
         0,
         0,
         1,
         2,
         {100, 100, 200, 200},
         0,
         4,
         2},
        {"22000 Hz mean truncates toward zero",
         le16({-100, -301}),
         22000,
         0,
         16,
         1,
         0,
         0,
         1,
         2,
         {-100, -100, -200, -200},
         0,
         4,
         2},
        {"44000 Hz lags one frame",
         le16({100, 200, 300}),
         44000,
         0,
         16,
         1,
         0,
         0,
         1,
         4,
         {100, 100, 200, 200, 0, 0, 0, 0},
         0,
         6,
         2},
        {"8-bit 0x80 is -32768, 0x7F is 32512",
         {0x80, 0x7F, 0x00},
         44000,
         0,
         8,
         1,
         0,
         0,
         1,
         2,
         {-32768, -32768, 32512, 32512},
         0,
         3,
         2},
        {"stereo pairs through the identity",
         le16({1000, -2000, 3000, 4000, 0, 0}),
         44000,
         1,
         16,
         1,
         0,
         0,
         1,
         2,
         {1000, -2000, 3000, 4000},
         0,
         12,
         2},
        {"stereo pairs through a mixing transform",
         le16({1000, -2000, 0, 0}),
         44000,
         1,
         16,
         0.5f,
         0.25f,
         2,
         1,
         1,
         {1000 / 2 - 4000, 250 - 2000},
         0,
         8,
         1},
        {"the output fills first: data remains",
         le16({0, 800, 1600}),
         5500,
         0,
         16,
         1,
         0,
         0,
         1,
         4,
         {0, 0, 100, 100, 200, 200, 300, 300},
         1,
         4,
         4},
        {"a format claiming 16 bits over an odd length reads whole frames only",
         {0x10, 0x00, 0x20, 0x00, 0x7f},
         44000,
         0,
         16,
         1,
         0,
         0,
         1,
         4,
         {16, 16, 0, 0, 0, 0, 0, 0},
         0,
         4,
         1},
        {"one frame alone makes nothing",
         le16({500}),
         44000,
         0,
         16,
         1,
         0,
         0,
         1,
         2,
         {0, 0, 0, 0},
         0,
         2,
         0},
        {"an unplayable rate makes nothing",
         le16({1, 2, 3}),
         12345,
         0,
         16,
         1,
         0,
         0,
         1,
         2,
         {0, 0, 0, 0},
         0,
         6,
         0},
    };
    for (const PcmCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> out(size_t(c.outCount) * 2, 0);
        int length = int(c.data.size());
        int written = -1;
        const int remains = mixPCM(c.data.data(), &length, c.rate, c.stereo, c.bits, c.a, c.b, c.c,
                                   c.d, out.data(), c.outCount, &written);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(remains, c.remains);
        EXPECT_EQ(length, c.consumed);
        EXPECT_EQ(written, c.written);
    }
}

// --- event sounds built in code -----------------------------------------------------------

void destroySound(yxCharacter *character) { delete static_cast<yxSoundCharacter *>(character); }

std::unique_ptr<yxSoundCharacter, void (*)(yxCharacter *)>
makeSound(int format, int rate, int bits, int stereo, std::vector<uint8_t> data) {
    auto *s = new yxSoundCharacter;
    s->type = CHARACTER_SOUND;
    s->destroy = destroySound;
    s->format = format;
    s->rate = rate;
    s->bits = bits;
    s->stereo = stereo;
    s->data = std::move(data);
    return {s, destroySound};
}

std::shared_ptr<yxSoundInfo> record(yxSoundCharacter *sound, int id, int loops = 1,
                                    bool noMultiple = false, uint32_t inPoint = 0) {
    auto r = std::make_shared<yxSoundInfo>();
    r->soundId = id;
    r->sound = sound;
    r->loopCount = loops;
    r->noMultiple = noMultiple;
    r->inPoint = inPoint;
    return r;
}

// A host: buffers of n frames (with the mixer's room), the frames a call wrote past n carried to
// the start of the next buffer. Collects the left channel.
struct Host {
    explicit Host(yxSoundMixer *m) : mixer(m) {}
    yxSoundMixer *mixer;
    std::vector<int32_t> carried; // pairs
    std::vector<int32_t> left, right;

    int mix(int n) {
        std::vector<int32_t> buffer(size_t(n + SOUND_MIX_ROOM) * 2, 0);
        std::copy(carried.begin(), carried.end(), buffer.begin());
        int count = n;
        yxSoundMixer_mix(mixer, buffer.data(), &count);
        for (int i = 0; i < n; i++) {
            left.push_back(buffer[size_t(i) * 2]);
            right.push_back(buffer[size_t(i) * 2 + 1]);
        }
        carried.assign(buffer.begin() + 2 * n, buffer.begin() + 2 * std::max(count, n));
        return count;
    }
};

struct MixerTest : ::testing::Test {
    yxSoundMixer *mixer = yxSoundMixer_new();
    Messages messages;
    ~MixerTest() override { yxSoundMixer_destroy(mixer); }
};

TEST_F(MixerTest, LoopCountThreeIsHeardThreeTimesInOneMix) {
    auto sound = makeSound(SOUND_PCM_LE, 44000, 16, 0, le16({1, 2, 3, 4, 5}));
    yxSoundMixer_startSound(mixer, nullptr, record(sound.get(), 1, 3));
    Host host{mixer};
    host.mix(16);
    const std::vector<int32_t> expected = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 0, 0};
    EXPECT_EQ(host.left, expected);
    // Finished: a no-multiple start of the same sound now plays.
    EXPECT_NE(yxSoundMixer_startSound(mixer, nullptr, record(sound.get(), 1, 1, true)), nullptr);
}

TEST_F(MixerTest, LoopsGoOnAcrossMixes) {
    auto sound = makeSound(SOUND_PCM_LE, 44000, 16, 0, le16({1, 2, 3, 4, 5}));
    yxSoundMixer_startSound(mixer, nullptr, record(sound.get(), 1, 2));
    Host host{mixer};
    host.mix(3);
    host.mix(3);
    host.mix(3);
    // The boundary follows the interpolation's rule: the frame read last starts the next call.
    ASSERT_EQ(host.left.size(), 9u);
    EXPECT_EQ(std::vector<int32_t>(host.left.begin(), host.left.begin() + 3),
              (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(MixerTest, NoMultipleStartsNothingForTheSameSoundButPlaysAnother) {
    auto a = makeSound(SOUND_PCM_LE, 44000, 16, 0, le16({1, 1, 1, 1}));
    auto b = makeSound(SOUND_PCM_LE, 44000, 16, 0, le16({2, 2, 2, 2}));
    ASSERT_NE(yxSoundMixer_startSound(mixer, nullptr, record(a.get(), 1)), nullptr);
    EXPECT_EQ(yxSoundMixer_startSound(mixer, nullptr, record(a.get(), 1, 1, true)), nullptr);
    EXPECT_NE(yxSoundMixer_startSound(mixer, nullptr, record(b.get(), 2, 1, true)), nullptr);
    // Without the flag the same sound starts again.
    EXPECT_NE(yxSoundMixer_startSound(mixer, nullptr, record(a.get(), 1)), nullptr);
    Host host{mixer};
    host.mix(4);
    EXPECT_EQ(host.left, (std::vector<int32_t>{4, 4, 4, 0}));
}

TEST_F(MixerTest, UnsupportedFormatsAreRefusedWithTheirMessages) {
    auto adpcm = makeSound(SOUND_ADPCM, 22000, 16, 0, std::vector<uint8_t>(64, 0x55));
    auto nelly = makeSound(SOUND_NELLYMOSER, 22000, 16, 0, std::vector<uint8_t>(64, 0x55));
    yxSoundMixer_startSound(mixer, nullptr, record(adpcm.get(), 1));
    yxSoundMixer_startSound(mixer, nullptr, record(nelly.get(), 2));
    auto block = std::make_shared<yxStreamBlock>();
    block->format = SOUND_ADPCM;
    block->data.assign(32, 1);
    yxSoundMixer_queueStreamBlock(mixer, nullptr, block);
    Host host{mixer};
    host.mix(32);
    host.mix(32);
    EXPECT_EQ(messages.count("ADPCM not supported"), 2); // the channel once, the block once
    EXPECT_EQ(messages.count("Nelly-Moser not supported"), 1);
    EXPECT_EQ(host.left, std::vector<int32_t>(64, 0));
}

// Lengths, points and loop counts from a damaged file: never past the data, never spinning.
TEST_F(MixerTest, InPointPastTheDataPlaysTheNextLoopFromTheStart) {
    auto sound = makeSound(SOUND_PCM_LE, 44000, 16, 0, le16({7, 7, 7}));
    yxSoundMixer_startSound(mixer, nullptr, record(sound.get(), 1, 2, false, 0xFFFFFFF0u));
    Host host{mixer};
    host.mix(4);
    EXPECT_EQ(host.left, (std::vector<int32_t>{7, 7, 0, 0}));
}

TEST_F(MixerTest, SoundsThatMakeNoOutputEndInsteadOfLooping) {
    const std::vector<std::vector<uint8_t>> data = {{}, le16({9}), {0x01, 0x02, 0x03}};
    std::vector<decltype(makeSound(0, 0, 0, 0, {}))> sounds;
    for (const auto &d : data) {
        // 16-bit stereo claims four bytes a frame: none of these holds two frames.
        sounds.push_back(makeSound(SOUND_PCM_LE, 44000, 16, 1, d));
        yxSoundMixer_startSound(mixer, nullptr, record(sounds.back().get(), 5, 65535));
    }
    auto rateless = makeSound(SOUND_PCM_LE, 0, 16, 0, le16({1, 2, 3, 4}));
    yxSoundMixer_startSound(mixer, nullptr, record(rateless.get(), 5, 65535));
    Host host{mixer};
    host.mix(8);
    EXPECT_EQ(host.left, std::vector<int32_t>(8, 0));
    // All ended: a no-multiple start of id 5 plays.
    EXPECT_NE(yxSoundMixer_startSound(mixer, nullptr, record(rateless.get(), 5, 1, true)), nullptr);
}

TEST_F(MixerTest, ManyLoopsOfALongSoundStayWithinTheFramesAsked) {
    std::vector<int> samples(200000);
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = int(i % 30000);
    auto sound = makeSound(SOUND_PCM_LE, 44000, 16, 0, le16(samples));
    yxSoundMixer_startSound(mixer, nullptr, record(sound.get(), 1, 65535));
    auto tiny = makeSound(SOUND_PCM_LE, 44000, 16, 0, le16({3, 3}));
    yxSoundMixer_startSound(mixer, nullptr, record(tiny.get(), 2, 65535));
    Host host{mixer};
    EXPECT_EQ(host.mix(256), 256);
    EXPECT_EQ(host.mix(256), 256);
    // The long sound goes on where it stopped; the two-frame sound gave one frame a loop.
    ASSERT_EQ(host.left.size(), 512u);
    EXPECT_EQ(host.left[0], 0 + 3);
    EXPECT_EQ(host.left[255], 255 + 3);
    EXPECT_EQ(host.left[300], 300 + 1 + 3); // one frame skipped at the call boundary
}

// --- MP3 ----------------------------------------------------------------------------------

class TempFolder {
public:
    TempFolder() : path_(makeTempFolder("tansy-mixer")) {}
    ~TempFolder() { removeTree(path_); }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

bool haveFfmpeg() {
    static const bool found = std::system("ffmpeg -version > /dev/null 2>&1") == 0;
    return found;
}

std::vector<uint8_t> readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An MP3 made by ffmpeg from the arguments before the output name, with no ID3 tag and no
// Xing frame, so the data starts at the first audio frame.
std::vector<uint8_t> makeMp3(const std::string &folder, const std::string &input) {
    const std::string out = folder + "/out.mp3";
    const std::string command =
        "ffmpeg -v quiet -y " + input + " -id3v2_version 0 -write_xing 0 -f mp3 '" + out + "'";
    if (std::system(command.c_str()) != 0) return {};
    return readFile(out);
}

std::vector<uint8_t> sineMp3(const std::string &folder, int frequency, int rate, double seconds,
                             int channels = 1, int kbps = 64) {
    return makeMp3(folder, "-f lavfi -i sine=frequency=" + std::to_string(frequency) +
                               ":sample_rate=" + std::to_string(rate) + " -t " +
                               std::to_string(seconds) + " -ac " + std::to_string(channels) +
                               " -b:a " + std::to_string(kbps) + "k");
}

// The MPEG audio frames of the data (layer III), by their headers.
std::vector<std::vector<uint8_t>> mp3Frames(const std::vector<uint8_t> &data) {
    static const int bitrates1[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                      112, 128, 160, 192, 224, 256, 320, 0};
    static const int bitrates2[16] = {0,  8,  16, 24,  32,  40,  48,  56,
                                      64, 80, 96, 112, 128, 144, 160, 0};
    static const int rates[4] = {44100, 48000, 32000, 0};
    std::vector<std::vector<uint8_t>> frames;
    size_t i = 0;
    while (i + 4 <= data.size()) {
        if (data[i] != 0xFF || (data[i + 1] & 0xE0) != 0xE0) {
            i++;
            continue;
        }
        const int version = (data[i + 1] >> 3) & 3; // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
        const int bitrateIndex = data[i + 2] >> 4;
        const int rateIndex = (data[i + 2] >> 2) & 3;
        const int padding = (data[i + 2] >> 1) & 1;
        int rate = rates[rateIndex];
        if (version == 2) rate /= 2;
        if (version == 0) rate /= 4;
        const int bitrate = (version == 3 ? bitrates1 : bitrates2)[bitrateIndex] * 1000;
        if (!rate || !bitrate) {
            i++;
            continue;
        }
        const size_t length = size_t((version == 3 ? 144 : 72) * bitrate / rate + padding);
        if (i + length > data.size()) break;
        frames.emplace_back(data.begin() + long(i), data.begin() + long(i + length));
        i += length;
    }
    return frames;
}

// Power of one frequency in the samples (Goertzel), at the output rate.
double power(const std::vector<int32_t> &x, double frequency, size_t from, size_t to) {
    const double w = 2 * M_PI * frequency / SOUND_OUTPUT_RATE;
    const double k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < to; i++) {
        const double s = double(x[i]) + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

double rms(const std::vector<int32_t> &x, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; i++)
        sum += double(x[i]) * double(x[i]);
    return std::sqrt(sum / double(to - from));
}

// The tone is at the frequency: far more power there than an octave either side.
void expectTone(const std::vector<int32_t> &x, double frequency, size_t from, size_t to) {
    ASSERT_GT(to, from + 2000);
    const double at = power(x, frequency, from, to);
    EXPECT_GT(at, 100 * power(x, frequency * 2, from, to)) << "an octave up";
    EXPECT_GT(at, 100 * power(x, frequency / 2, from, to)) << "an octave down";
    EXPECT_GT(rms(x, from, to), 100.0) << "audible";
}

struct Mp3Test : MixerTest {
    TempFolder folder;
    void SetUp() override {
        if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
        ASSERT_FALSE(folder.path().empty());
    }
};

TEST_F(Mp3Test, EventSoundPlaysItsToneThroughManyCalls) {
    const auto mp3 = sineMp3(folder.path(), 440, 44100, 0.5);
    ASSERT_GT(mp3.size(), 1000u);
    auto sound = makeSound(SOUND_MP3, 44000, 16, 0, mp3);
    yxSoundMixer_startSound(mixer, nullptr, record(sound.get(), 1));
    Host host{mixer};
    int furthest = 0;
    for (int i = 0; i < 40; i++)
        furthest = std::max(furthest, host.mix(700) - 700);
    EXPECT_GT(furthest, 0) << "whole MP3 frames run past the count";
    EXPECT_LE(furthest, SOUND_MIX_ROOM);
    expectTone(host.left, 440, 2000, 20000);
    EXPECT_EQ(host.left, host.right) << "mono: both sides alike";
    // About half a second plays, then silence (the channel has finished).
    EXPECT_GT(rms(host.left, 19000, 21000), 100.0);
    EXPECT_LT(rms(host.left, 26000, host.left.size()), 5.0);
}

TEST_F(Mp3Test, StreamBlocksPlayTheTone) {
    const auto mp3 = sineMp3(folder.path(), 440, 44100, 0.5);
    const auto frames = mp3Frames(mp3);
    ASSERT_GT(frames.size(), 15u);
    Host host{mixer};
    // Two MP3 frames a block; each mix asks for the block's time at the output rate.
    for (size_t i = 0; i + 1 < frames.size(); i += 2) {
        auto block = std::make_shared<yxStreamBlock>();
        block->format = SOUND_MP3;
        block->data = frames[i];
        block->data.insert(block->data.end(), frames[i + 1].begin(), frames[i + 1].end());
        block->count = 2304;
        yxSoundMixer_queueStreamBlock(mixer, nullptr, block);
        host.mix(2298);
        yxSoundMixer_clearStreamQueue(mixer);
    }
    expectTone(host.left, 440, 3000, host.left.size() - 3000);
}

TEST_F(Mp3Test, LowerRatesPlayAtTheirSpeed) {
    for (int rate : {22050, 11025}) {
        SCOPED_TRACE(rate);
        const auto mp3 = sineMp3(folder.path(), 440, rate, 0.5, 1, 32);
        ASSERT_GT(mp3.size(), 500u);
        auto sound = makeSound(SOUND_MP3, 22000, 16, 0, mp3);
        yxSoundMixer_startSound(mixer, nullptr, record(sound.get(), 1));
        Host host{mixer};
        for (int i = 0; i < 40; i++)
            host.mix(1000);
        // At its own speed the tone keeps 440 Hz and lasts about half a second (22000 frames
        // after the encoder's delay of a frame or two).
        expectTone(host.left, 440, 6000, 18000);
        EXPECT_GT(rms(host.left, 19000, 21000), 100.0);
        EXPECT_LT(rms(host.left, 29000, host.left.size()), 5.0);
    }
}

// The same signal as 16-bit PCM and as MP3 is equally loud in the mixed output.
TEST_F(Mp3Test, PcmAndMp3OfTheSameSineReachTheSameLoudness) {
    std::vector<int> samples(44100);
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = int(std::lround(16000 * std::sin(2 * M_PI * 440 * double(i) / 44100)));
    const std::string raw = folder.path() + "/sine.raw";
    {
        std::ofstream out(raw, std::ios::binary);
        const auto bytes = le16(samples);
        out.write(reinterpret_cast<const char *>(bytes.data()), long(bytes.size()));
    }
    const auto mp3 = makeMp3(folder.path(), "-f s16le -ar 44100 -ac 1 -i '" + raw + "' -b:a 128k");
    ASSERT_GT(mp3.size(), 1000u);
    auto pcm = makeSound(SOUND_PCM_LE, 44000, 16, 0, le16(samples));
    auto coded = makeSound(SOUND_MP3, 44000, 16, 0, mp3);
    double level[2];
    yxSoundCharacter *sounds[2] = {pcm.get(), coded.get()};
    for (int i = 0; i < 2; i++) {
        yxSoundMixer_startSound(mixer, nullptr, record(sounds[i], 1 + i));
        Host host{mixer};
        for (int k = 0; k < 40; k++)
            host.mix(1024);
        level[i] = rms(host.left, 5000, 35000);
    }
    const double db = 20 * std::log10(level[1] / level[0]);
    EXPECT_NEAR(db, 0.0, 1.0) << "PCM rms " << level[0] << ", MP3 rms " << level[1];
    EXPECT_NEAR(level[0], 16000 / std::sqrt(2.0), 100);
}

TEST_F(Mp3Test, GarbageAndDamageNeitherCrashNorSpin) {
    const auto mp3 = sineMp3(folder.path(), 440, 44100, 0.5);
    const auto frames = mp3Frames(mp3);
    ASSERT_GT(frames.size(), 15u);
    // Damage in the middle: garbage bytes between frames and a frame with broken bits. libmad
    // skips them (lost sync, bad data) and the sound plays on after them.
    std::vector<uint8_t> damaged;
    for (size_t i = 0; i < frames.size(); i++) {
        std::vector<uint8_t> f = frames[i];
        if (i == 8) damaged.insert(damaged.end(), {0xFF, 0xFF, 0x12, 0x34, 0xFF, 0xE3, 0x00});
        if (i == 9)
            for (size_t k = 4; k < f.size(); k += 3)
                f[k] ^= 0xA5;
        damaged.insert(damaged.end(), f.begin(), f.end());
    }
    auto hurt = makeSound(SOUND_MP3, 44000, 16, 0, damaged);
    // A few garbage bytes, looped as often as a file can ask; the real MP3 cut mid-frame.
    auto garbage = makeSound(SOUND_MP3, 44000, 16, 0, {0xFF, 0xFB, 0x90, 0x44, 0x00, 0x13});
    auto cut = makeSound(SOUND_MP3, 44000, 16, 0,
                         std::vector<uint8_t>(mp3.begin(), mp3.begin() + long(mp3.size() / 3)));
    yxSoundMixer_startSound(mixer, nullptr, record(garbage.get(), 7, 65535));
    yxSoundMixer_startSound(mixer, nullptr, record(cut.get(), 8, 65535));
    Host host{mixer};
    for (int i = 0; i < 4; i++) {
        auto block = std::make_shared<yxStreamBlock>();
        block->format = SOUND_MP3;
        block->data = {0x00, 0xFF, 0xFA, 0x01, 0x02};
        yxSoundMixer_queueStreamBlock(mixer, nullptr, block);
        host.mix(256);
    }
    EXPECT_EQ(rms(host.left, 0, host.left.size()) > 0, true) << "the cut MP3 plays";
    // The garbage channel has ended; the cut one loops on.
    EXPECT_NE(yxSoundMixer_startSound(mixer, nullptr, record(garbage.get(), 7, 1, true)), nullptr);
    EXPECT_EQ(yxSoundMixer_startSound(mixer, nullptr, record(cut.get(), 8, 1, true)), nullptr);

    yxSoundMixer *alone = yxSoundMixer_new();
    yxSoundMixer_startSound(alone, nullptr, record(hurt.get(), 1));
    Host damagedHost{alone};
    for (int i = 0; i < 30; i++)
        damagedHost.mix(1000);
    yxSoundMixer_destroy(alone);
    const size_t after = 12 * 1152; // past the damage
    expectTone(damagedHost.left, 440, after, after + 6000);
}

// --- clips going while their sounds play --------------------------------------------------

// A sprite of two frames placed in the root's first frame and removed in its second; the
// sprite's first frame starts a long looping event sound and queues a stream block.
TEST(SoundClips, AClipRemovedWhileItsSoundsPlayLeavesNothingBehind) {
    Messages messages;
    SwfWriter blocks;
    blocks.raw(sprite(2, 2, SwfWriter().raw(showFrame()).raw(showFrame())));
    blocks.raw(place(2, 1)).raw(showFrame());
    blocks.raw(removeAt(1)).raw(showFrame());
    blocks.raw(showFrame());
    TestPlayer t(movie(40, 40, 3, blocks), 40, 40, false);
    ASSERT_TRUE(t.prepared());
    yxPlayer *player = t.player();
    yxDictionary *dictionary = yxMovie_getDictionary(player->movie);
    auto *spriteMovie = static_cast<yxMovie *>(yxDictionary_get(dictionary, 2));
    ASSERT_NE(spriteMovie, nullptr);

    std::vector<int> samples(4000);
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = int(i % 2000);
    yxDictionary_add(dictionary, 3, makeSound(SOUND_PCM_LE, 44000, 16, 0, le16(samples)).release());
    yxDictionary_add(dictionary, 4, yxMovie_new(dictionary)); // not a sound
    yxFrame &frame = spriteMovie->timeline->frames[0];
    frame.sounds.push_back(record(nullptr, 3, 100));
    frame.sounds.push_back(record(nullptr, 4));
    frame.sounds.push_back(record(nullptr, 99));
    auto block = std::make_shared<yxStreamBlock>();
    block->format = SOUND_PCM_LE;
    block->rate = 44000;
    block->bits = 16;
    block->data = le16(std::vector<int>(200, 1000));
    frame.streamBlock = block;
    TempFolder folder;
    if (haveFfmpeg()) {
        // An MP3 stream block makes the clip's stream decoder too.
        const auto frames = mp3Frames(sineMp3(folder.path(), 440, 44100, 0.2));
        ASSERT_FALSE(frames.empty());
        auto mp3 = std::make_shared<yxStreamBlock>();
        mp3->format = SOUND_MP3;
        mp3->data = frames[0];
        spriteMovie->timeline->frames[1].streamBlock = mp3;
    }

    std::vector<int32_t> buffer(size_t(512 + SOUND_MIX_ROOM) * 2);
    int count = 512;
    t.cycle(); // the sprite is placed; its first frame queues and starts its sounds
    EXPECT_EQ(messages.count("requested character doesn't exist"), 1);
    EXPECT_EQ(messages.count("requested sound id isn't a sound character"), 1);
    yxPlayer_mixSound(player, buffer.data(), &count);
    EXPECT_EQ(buffer[0], 1000 + 0);
    EXPECT_EQ(buffer[2 * 100], 1000 + 100);
    EXPECT_EQ(buffer[2 * 100 + 1], 1000 + 100);
    EXPECT_EQ(buffer[2 * 300], 300) << "the stream block's 199 frames are done";
    // The root's second frame removes the sprite, after the sprite's second frame queued its
    // block; nothing of it may stay in the mixer.
    t.cycle();
    t.cycle();
    for (int i = 0; i < 3; i++) {
        std::fill(buffer.begin(), buffer.end(), 0);
        count = 512;
        yxPlayer_mixSound(player, buffer.data(), &count);
    }
    EXPECT_NE(buffer[2 * 10], 0) << "the event sound plays on without its clip";
}

// The same through a movie read from its bytes: a DefineSound started by StartSound in a
// sprite whose timeline also streams PCM; the sprite goes in the root's second frame.
TEST(SoundClips, AMovieSpriteWithSoundsIsRemovedWhileTheyPlay) {
    Messages messages;
    SwfSound sound;
    sound.id = 1;
    sound.rate = SWF_RATE_22K;
    sound.data = swfSinePCM(440, 22000, 16, false, 22000);
    sound.sampleCount = 22000;
    SwfStreamHead head;
    head.samplesPerFrame = 4000;
    SwfSoundInfo info;
    info.loops = 3;
    SwfWriter inner;
    inner.block(SWF_SOUNDSTREAMHEAD, swfStreamHeadBody(head));
    inner.block(SWF_STARTSOUND, swfStartSoundBody(1, info));
    inner.block(SWF_SOUNDSTREAMBLOCK, swfStreamBlockBody(swfSinePCM(440, 44000, 16, false, 4000)));
    inner.raw(showFrame());
    inner.block(SWF_SOUNDSTREAMBLOCK, swfStreamBlockBody(swfSinePCM(440, 44000, 16, false, 4000)));
    inner.raw(showFrame());
    SwfWriter blocks;
    blocks.block(SWF_DEFINESOUND, swfDefineSoundBody(sound));
    blocks.raw(sprite(2, 2, inner));
    blocks.raw(place(2, 1)).raw(showFrame());
    blocks.raw(removeAt(1)).raw(showFrame());
    blocks.raw(showFrame()).raw(showFrame());
    TestPlayer t(movie(40, 40, 4, blocks), 40, 40, false);
    ASSERT_TRUE(t.prepared());
    const int n = 3666; // a frame's time at 12 frames a second
    std::vector<int32_t> all;
    for (int cycle = 0; cycle < 4; cycle++) {
        t.cycle();
        std::vector<int32_t> buffer(size_t(n + SOUND_MIX_ROOM) * 2, 0);
        int count = n;
        yxPlayer_mixSound(t.player(), buffer.data(), &count);
        EXPECT_EQ(count, n);
        for (int i = 0; i < n; i++)
            all.push_back(buffer[size_t(i) * 2]);
    }
    EXPECT_TRUE(messages.warnings().empty()) << messages.warnings().front();
    // The stream and the event sound together in the first frame, the event sound alone
    // after the sprite has gone, at 440 Hz throughout.
    expectTone(all, 440, 0, size_t(n));
    expectTone(all, 440, size_t(2 * n), size_t(4 * n));
    EXPECT_GT(rms(all, 0, 3000), 1.3 * rms(all, size_t(2 * n), size_t(2 * n) + 3000));
}

} // namespace
