// `tansy-swf audio` run as a program on small movies made with the test SWF writer: the WAV's
// header and its length from the frame count and the frame rate, silence for a movie without
// sound, one clear line and exit status 1 (and no file left) for every refused call, and a tone
// started by a frame heard from that frame on, and a script's Sound object heard as it set it.
#include "action_writer.h"
#include "mp3_encode_args.h"
#include "process_runner.h"
#include "swf_sound_writer.h"
#include "swf_writer.h"
#include "temp_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const int OUTPUT_RATE = 44000;

SwfWriter showFrames(int count) {
    SwfWriter blocks;
    for (int i = 0; i < count; ++i)
        blocks.block(SWF_SHOWFRAME, {});
    return blocks;
}

// A 240 x 320 movie of the frame rate (8.8 fixed point) and count around the blocks, End
// appended.
std::vector<uint8_t> movie(uint16_t frameRate, int frames, SwfWriter blocks) {
    blocks.block(SWF_END, {});
    SwfHeader header;
    header.frameRate = frameRate;
    header.frameCount = static_cast<uint16_t>(frames);
    return swfMovie(header, blocks);
}

std::vector<uint8_t> readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t le(const std::vector<uint8_t> &bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<size_t>(i)];
    return value;
}

// The WAV file as its header says it is, read independently of the writer.
struct Wav {
    std::string problem; // empty for a well-formed 44-byte-header file
    uint32_t riffLength = 0, formatLength = 0, format = 0, channels = 0, rate = 0, byteRate = 0,
             blockAlign = 0, bits = 0, dataLength = 0;
    std::vector<int16_t> samples; // interleaved left, right

    size_t frames() const { return samples.size() / 2; }
    int16_t left(size_t frame) const { return samples[2 * frame]; }
};

Wav readWav(const std::string &path) {
    Wav wav;
    const std::vector<uint8_t> bytes = readFile(path);
    if (bytes.size() < 44) {
        wav.problem = "only " + std::to_string(bytes.size()) + " bytes";
        return wav;
    }
    const auto tag = [&](size_t at) {
        return std::string(bytes.begin() + at, bytes.begin() + at + 4);
    };
    if (tag(0) != "RIFF" || tag(8) != "WAVE" || tag(12) != "fmt " || tag(36) != "data") {
        wav.problem = "chunk tags " + tag(0) + " " + tag(8) + " " + tag(12) + " " + tag(36);
        return wav;
    }
    wav.riffLength = le(bytes, 4, 4);
    wav.formatLength = le(bytes, 16, 4);
    wav.format = le(bytes, 20, 2);
    wav.channels = le(bytes, 22, 2);
    wav.rate = le(bytes, 24, 4);
    wav.byteRate = le(bytes, 28, 4);
    wav.blockAlign = le(bytes, 32, 2);
    wav.bits = le(bytes, 34, 2);
    wav.dataLength = le(bytes, 40, 4);
    if (bytes.size() != 44 + size_t(wav.dataLength)) {
        wav.problem = std::to_string(bytes.size()) + " bytes for a data length of " +
                      std::to_string(wav.dataLength);
        return wav;
    }
    for (size_t at = 44; at + 1 < bytes.size(); at += 2)
        wav.samples.push_back(static_cast<int16_t>(le(bytes, at, 2)));
    return wav;
}

// DefineSound of 16-bit little-endian mono samples at 44000 Hz.
SwfWriter defineSound(int id, const std::vector<uint8_t> &data) {
    SwfSound sound;
    sound.id = id;
    sound.sampleCount = static_cast<uint32_t>(data.size() / 2);
    sound.data = data;
    SwfWriter block;
    return block.block(SWF_DEFINESOUND, swfDefineSoundBody(sound));
}

// StartSound with no options: played once from its start.
SwfWriter startSound(int id) {
    SwfWriter block;
    return block.block(SWF_STARTSOUND, swfStartSoundBody(id));
}

// The left channel's sign changes per second over [from, to): twice the frequency of a tone.
double crossingRate(const Wav &wav, size_t from, size_t to) {
    int changes = 0;
    for (size_t i = from + 1; i < to; ++i)
        changes += (wav.left(i - 1) < 0) != (wav.left(i) < 0);
    return changes * double(OUTPUT_RATE) / double(to - from);
}

double rms(const Wav &wav, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(wav.left(i)) * wav.left(i);
    return std::sqrt(sum / double(to - from));
}

class AudioCommand : public testing::Test {
protected:
    TempFolder folder_;
    void SetUp() override { ASSERT_TRUE(folder_.ok()); }
};

TEST_F(AudioCommand, WritesAStereo16BitWavAt44000) {
    const std::string in = folder_.write("still.swf", movie(0x0C00, 30, showFrames(30)));
    const std::string out = folder_ / "out.wav";
    const ChildResult run = tool({"audio", in, "-o", out, "--frames", "30"});
    ASSERT_EQ(run.describe(), "exit status 0") << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const Wav wav = readWav(out);
    ASSERT_EQ(wav.problem, "");
    // 12 frames a second for 30 frames: 2.5 s.
    EXPECT_EQ(wav.frames(), 110000u);
    EXPECT_EQ(wav.dataLength, 440000u);
    EXPECT_EQ(wav.riffLength, 440036u);
    EXPECT_EQ(wav.formatLength, 16u);
    EXPECT_EQ(wav.format, 1u);
    EXPECT_EQ(wav.channels, 2u);
    EXPECT_EQ(wav.rate, 44000u);
    EXPECT_EQ(wav.byteRate, 176000u);
    EXPECT_EQ(wav.blockAlign, 4u);
    EXPECT_EQ(wav.bits, 16u);
}

TEST_F(AudioCommand, LengthFollowsTheFrameCountAndRate) {
    struct Case {
        const char *name;
        uint16_t frameRate; // 8.8 fixed point
        int movieFrames;
        const char *framesOption; // null: not given
        size_t expected;
    };
    const Case cases[] = {
        // 3666.67 frames a frame: the fractions add up instead of being dropped.
        {"12 fps, one frame", 0x0C00, 1, "1", 3667},
        {"12 fps, two frames", 0x0C00, 1, "2", 7333},
        {"12 fps, seven frames", 0x0C00, 1, "7", 25667},
        {"the movie's own frame count", 0x0C00, 9, nullptr, 33000},
        {"a movie of no frames plays one", 0x0C00, 0, nullptr, 3667},
        {"12.5 fps", 0x0C80, 1, "5", 17600},
        {"30 fps", 0x1E00, 1, "4", 5867},
        {"a rate of 0 is timed at one frame a second", 0x0000, 1, "2", 88000},
        {"half a frame a second too", 0x0080, 1, "3", 132000},
    };
    for (const Case &c : cases) {
        const std::string in = folder_.write(
            "movie.swf", movie(c.frameRate, c.movieFrames, showFrames(c.movieFrames)));
        const std::string out = folder_ / "out.wav";
        std::vector<std::string> args = {"audio", in, "-o", out};
        if (c.framesOption) args.insert(args.end(), {"--frames", c.framesOption});
        const ChildResult run = tool(args);
        ASSERT_EQ(run.describe(), "exit status 0") << c.name << "\n" << run.err;
        const Wav wav = readWav(out);
        ASSERT_EQ(wav.problem, "") << c.name;
        EXPECT_EQ(wav.frames(), c.expected) << c.name;
        EXPECT_EQ(wav.riffLength, wav.dataLength + 36) << c.name;
    }
}

TEST_F(AudioCommand, AMovieWithoutSoundIsSilence) {
    // Shapes, frames and a script: everything but sound.
    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0x336699));
    blocks.raw(showFrames(4));
    const std::string in = folder_.write("quiet.swf", movie(0x0C00, 4, blocks));
    const std::string out = folder_ / "out.wav";
    const ChildResult run = tool({"audio", in, "-o", out});
    ASSERT_EQ(run.describe(), "exit status 0") << run.err;
    const Wav wav = readWav(out);
    ASSERT_EQ(wav.problem, "");
    ASSERT_EQ(wav.frames(), 14667u);
    size_t loud = 0;
    for (int16_t sample : wav.samples)
        loud += sample != 0;
    EXPECT_EQ(loud, 0u);
}

TEST_F(AudioCommand, ACutShortMovieIsPlayedAsFarAsItGoesAndNamedDamaged) {
    // Three frames, then a block the file ends inside: the frames before it play.
    SwfWriter blocks = showFrames(3);
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0x336699));
    std::vector<uint8_t> bytes = movie(0x0C00, 3, blocks);
    bytes.resize(bytes.size() - 4); // End and two bytes of the colour
    const std::string in = folder_.write("cut.swf", bytes);
    const std::string out = folder_ / "out.wav";
    const ChildResult run = tool({"audio", in, "-o", out, "--frames", "3"});
    EXPECT_EQ(run.describe(), "exit status 1");
    EXPECT_TRUE(oneLine(run.err)) << run.err;
    EXPECT_NE(run.err.find("damaged file"), std::string::npos) << run.err;
    const Wav wav = readWav(out);
    ASSERT_EQ(wav.problem, "");
    EXPECT_EQ(wav.frames(), 11000u);
}

TEST_F(AudioCommand, AToneStartedInFrame5IsHeardFromThere) {
    // One second of 440 Hz (100 samples a period), started as frame 5 is entered.
    SwfWriter blocks = defineSound(1, swfSinePCM(440, OUTPUT_RATE, 16, false, OUTPUT_RATE));
    blocks.raw(showFrames(4)).raw(startSound(1)).raw(showFrames(6));
    const std::string in = folder_.write("tone.swf", movie(0x0C00, 10, blocks));
    const std::string out = folder_ / "out.wav";
    const ChildResult run = tool({"audio", in, "-o", out});
    ASSERT_EQ(run.describe(), "exit status 0") << run.err;
    const Wav wav = readWav(out);
    ASSERT_EQ(wav.problem, "");
    ASSERT_EQ(wav.frames(), 36667u);
    // Frames 1 to 4 last 4 x 44000 / 12 output frames, rounded.
    const size_t start = 14667;
    size_t first = 0;
    while (first < wav.frames() && wav.samples[2 * first] == 0 && wav.samples[2 * first + 1] == 0)
        ++first;
    // The sine's first sample is 0: the first sound is one frame or so after the start.
    EXPECT_GE(first, start) << "sound before frame 5";
    EXPECT_LE(first, start + 4) << "frame 5 silent at its start";
    // Half a second into the tone: 880 sign changes a second, and loud.
    const size_t from = start + 100, to = start + 100 + OUTPUT_RATE / 2;
    EXPECT_NEAR(crossingRate(wav, from, to), 880, 880 * 0.01);
    EXPECT_GT(rms(wav, from, to), 1000);
    // A mono sound through the identity transform: both sides alike.
    size_t unlike = 0;
    for (size_t i = from; i < to; ++i)
        unlike += wav.samples[2 * i] != wav.samples[2 * i + 1];
    EXPECT_EQ(unlike, 0u);
    // The second is over before the last frame ends: silence again.
    EXPECT_EQ(rms(wav, start + OUTPUT_RATE + 1200, wav.frames()), 0);
}

TEST_F(AudioCommand, SumsPastSixteenBitsAreClippedNotWrapped) {
    // Four full-scale square waves at once (100 samples a period): their sum is four times what
    // 16 bits hold. Wrapped, it would come out as small values of either sign.
    std::vector<uint8_t> square;
    for (int i = 0; i < OUTPUT_RATE / 10; ++i) {
        const uint16_t sample = i % 100 < 50 ? 0x7FFF : 0x8001;
        square.insert(square.end(),
                      {static_cast<uint8_t>(sample), static_cast<uint8_t>(sample >> 8)});
    }
    SwfWriter blocks = defineSound(1, square);
    blocks.raw(startSound(1)).raw(startSound(1)).raw(startSound(1)).raw(startSound(1));
    blocks.raw(showFrames(1));
    const std::string in = folder_.write("loud.swf", movie(0x0C00, 1, blocks));
    const std::string out = folder_ / "out.wav";
    const ChildResult run = tool({"audio", in, "-o", out});
    ASSERT_EQ(run.describe(), "exit status 0") << run.err;
    const Wav wav = readWav(out);
    ASSERT_EQ(wav.problem, "");
    ASSERT_EQ(wav.frames(), 3667u);
    std::string wrong;
    for (size_t i = 0; i < wav.frames() && wrong.size() < 200; ++i) {
        const int16_t expected = i % 100 < 50 ? INT16_MAX : INT16_MIN;
        if (wav.samples[2 * i] != expected || wav.samples[2 * i + 1] != expected)
            wrong += "frame " + std::to_string(i) + ": " + std::to_string(wav.samples[2 * i]) +
                     ", " + std::to_string(wav.samples[2 * i + 1]) + "\n";
    }
    EXPECT_EQ(wrong, "");
}

const char *const FFMPEG = "/usr/bin/ffmpeg";

// The file's MP3 encoding by ffmpeg of 16-bit mono little-endian samples at the rate, without
// tags or an information frame: only MPEG audio frames.
std::vector<uint8_t> encodeMP3(const TempFolder &folder, const std::vector<uint8_t> &pcm,
                               int rate) {
    const std::string raw = folder.write("signal.raw", pcm);
    const std::string mp3 = folder / "signal.mp3";
    std::vector<std::string> argv = mp3EncodeArgs(raw, mp3, rate);
    argv.insert(argv.begin(), FFMPEG);
    const ChildResult run = runProgram(argv, kToolDeadlineSeconds);
    if (run.describe() != "exit status 0") return {};
    return readFile(mp3);
}

TEST_F(AudioCommand, APCMSoundAndItsMP3AreEquallyLoud) {
    if (access(FFMPEG, X_OK) != 0) GTEST_SKIP() << "needs " << FFMPEG;
    // One second of 440 Hz at half of full scale, at 22050 Hz for the MP3 (a rate speech is
    // often kept at: played a sample an output frame it would come out an octave up) and
    // 44000 Hz for the PCM (the mixer's own).
    const std::vector<uint8_t> mp3 =
        encodeMP3(folder_, swfSinePCM(440, 22050, 16, false, 22050), 22050);
    ASSERT_GT(mp3.size(), 1000u) << "ffmpeg made no MP3";
    SwfSound encoded;
    encoded.format = SWF_SOUND_MP3;
    encoded.rate = SWF_RATE_22K;
    encoded.sampleCount = 22050;
    encoded.data = mp3;
    struct Played {
        const char *name;
        SwfWriter definition;
    };
    Played played[] = {
        {"PCM", defineSound(1, swfSinePCM(440, OUTPUT_RATE, 16, false, OUTPUT_RATE))},
        {"MP3", SwfWriter().block(SWF_DEFINESOUND, swfDefineSoundBody(encoded))},
    };
    double loudness[2] = {};
    for (int i = 0; i < 2; ++i) {
        SwfWriter blocks = played[i].definition;
        blocks.raw(startSound(1)).raw(showFrames(12));
        const std::string in = folder_.write("tone.swf", movie(0x0C00, 12, blocks));
        const std::string out = folder_ / "out.wav";
        const ChildResult run = tool({"audio", in, "-o", out});
        ASSERT_EQ(run.describe(), "exit status 0") << played[i].name << "\n" << run.err;
        const Wav wav = readWav(out);
        ASSERT_EQ(wav.problem, "") << played[i].name;
        ASSERT_EQ(wav.frames(), size_t(OUTPUT_RATE)) << played[i].name;
        // The middle half second, clear of the encoder's delay and its fade at the end.
        const size_t from = OUTPUT_RATE / 4, to = from + OUTPUT_RATE / 2;
        EXPECT_NEAR(crossingRate(wav, from, to), 880, 880 * 0.02) << played[i].name;
        // An MP3 frame is written whole, past a frame's count: that part starts the next
        // frame's sound. Dropped, it leaves a gap of silence at every frame.
        size_t gaps = 0;
        for (size_t at = from, quiet = 0; at < to; ++at) {
            quiet = wav.left(at) == 0 ? quiet + 1 : 0;
            gaps += quiet == 20;
        }
        EXPECT_EQ(gaps, 0u) << played[i].name;
        loudness[i] = rms(wav, from, to);
        ASSERT_GT(loudness[i], 0) << played[i].name;
    }
    // A sine at half of full scale: 0.5 / sqrt(2) of 32768.
    EXPECT_NEAR(loudness[0], 16384 / std::sqrt(2.0), 16384 * 0.02);
    EXPECT_NEAR(20 * std::log10(loudness[1] / loudness[0]), 0, 1.0)
        << "PCM " << loudness[0] << ", MP3 " << loudness[1];
}

TEST_F(AudioCommand, RefusedCallsGiveOneLineAndStatus1AndWriteNothing) {
    const std::string in = folder_.write("ok.swf", movie(0x0C00, 1, showFrames(1)));
    // 1/256 frame a second is timed at one a second: 65535 frames are 2.9e9 sound frames.
    const std::string slow = folder_.write("slow.swf", movie(0x0001, 1, showFrames(1)));
    const std::string text = folder_.write("text.swf", {'h', 'e', 'l', 'l', 'o', '\n'});
    const std::string events = folder_.write("events.json", {'{', '}'});
    TempFolder outFolder;
    const std::string out = outFolder / "out.wav";
    struct Case {
        std::vector<std::string> args;
        const char *mentions; // part of the message
    };
    const Case cases[] = {
        {{"audio"}, "usage"},
        {{"audio", in}, "-o"},
        {{"audio", in, "-o"}, "-o"},
        {{"audio", in, "-o", ""}, "-o"},
        {{"audio", in, "-o", out, "--frames", "0"}, "--frames 0"},
        {{"audio", in, "-o", out, "--frames", "x"}, "--frames x"},
        {{"audio", in, "-o", out, "--size", "240x320"}, "--size"},
        {{"audio", in, "-o", out, "--random-start", "-1"}, "--random-start -1"},
        {{"audio", in, "-o", out, "--bogus"}, "--bogus"},
        {{"audio", in, "-o", out, "--input", events}, "events.json"},
        {{"audio", in + ".missing", "-o", out}, "No such file"},
        {{"audio", folder_.path(), "-o", out}, "Is a directory"},
        {{"audio", text, "-o", out}, "not a readable SWF file"},
        {{"audio", slow, "-o", out, "--frames", "65535"}, "more than a WAV file holds"},
        {{"audio", in, "-o", outFolder / "missing/out.wav"}, "cannot write"},
        {{"audio", in, "-o", outFolder.path()}, "cannot write"},
        // Opened, then every write fails: not reported as success.
        {{"audio", in, "-o", "/dev/full"}, "cannot write /dev/full"},
    };
    for (const Case &c : cases) {
        std::string call;
        for (const std::string &arg : c.args)
            call += " " + arg;
        const ChildResult run = tool(c.args);
        EXPECT_EQ(run.describe(), "exit status 1") << call;
        EXPECT_EQ(run.out, "") << call;
        EXPECT_TRUE(oneLine(run.err)) << call << "\n" << run.err;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << call << "\n" << run.err;
        EXPECT_EQ(outFolder.names(), std::vector<std::string>()) << call;
    }
}

TEST_F(AudioCommand, HelpNamesTheCommand) {
    const ChildResult list = tool({"--help"});
    EXPECT_NE(list.out.find("tansy-swf audio FILE -o OUT.wav"), std::string::npos) << list.out;
    const ChildResult help = tool({"audio", "--help"});
    ASSERT_EQ(help.describe(), "exit status 0");
    EXPECT_NE(help.out.find("44000"), std::string::npos) << help.out;
}

} // namespace

// A script's Sound object reaches the mixer: a steady stereo sound (left 1000, right 3000, 0.1 s)
// exported as "beep", attached, set and started twice over by the first frame's script:
//     s = new Sound(); s.attachSound("beep"); <settings>; s.start(0, 2);
TEST_F(AudioCommand, ASoundObjectPlaysItsAttachedSoundAsItWasSet) {
    enum {
        OP_SETVARIABLE = 0x1D,
        OP_GETVARIABLE = 0x1C,
        OP_CALLMETHOD = 0x52,
        OP_POP = 0x17,
        OP_NEWOBJECT = 0x40
    };
    const int soundFrames = 4400;
    std::vector<uint8_t> data;
    for (int i = 0; i < soundFrames; ++i)
        for (int value : {1000, 3000})
            data.insert(data.end(), {uint8_t(value & 0xFF), uint8_t(value >> 8)});
    // s.name(args...) with its result dropped.
    const auto call = [&](ActionWriter &a, const char *name, std::vector<double> args) {
        for (size_t i = args.size(); i-- > 0;)
            a.pushDouble(args[i]);
        a.pushInt(int32_t(args.size())).pushString("s").op(OP_GETVARIABLE);
        a.pushString(name).op(OP_CALLMETHOD).op(OP_POP);
    };
    struct Case {
        const char *name;
        const char *setter; // null: none
        double value;
        int left, right;
    };
    const Case cases[] = {
        {"as attached", nullptr, 0, 1000, 3000},
        {"volume 50 halves both sides", "setVolume", 50, 500, 1500},
        {"pan 100 leaves the right side", "setPan", 100, 0, 3000},
        {"pan -100 leaves the left side", "setPan", -100, 1000, 0},
    };
    for (const Case &c : cases) {
        ActionWriter script;
        script.pushString("s").pushInt(0).pushString("Sound").op(OP_NEWOBJECT).op(OP_SETVARIABLE);
        script.pushString("beep").pushInt(1).pushString("s").op(OP_GETVARIABLE);
        script.pushString("attachSound").op(OP_CALLMETHOD).op(OP_POP);
        if (c.setter) call(script, c.setter, {c.value});
        call(script, "start", {0, 2});
        script.end();
        SwfSound sound;
        sound.id = 1;
        sound.stereo = true;
        sound.sampleCount = soundFrames;
        sound.data = data;
        SwfWriter blocks;
        blocks.block(SWF_DEFINESOUND, swfDefineSoundBody(sound));
        blocks.block(SWF_EXPORTASSETS, SwfWriter().u16(1).u16(1).str("beep"));
        blocks.block(SWF_DOACTION, SwfWriter().raw(script.bytes()));
        blocks.raw(showFrames(6));
        const std::string in = folder_.write("sound.swf", movie(0x0C00, 6, blocks));
        const std::string out = folder_ / "out.wav";
        const ChildResult run = tool({"audio", in, "-o", out});
        ASSERT_EQ(run.describe(), "exit status 0") << c.name << "\n" << run.err;
        const Wav wav = readWav(out);
        ASSERT_EQ(wav.problem, "") << c.name;
        ASSERT_EQ(wav.frames(), 22000u) << c.name; // six frames at 12 a second
        // Two passes of the sound from the start at the levels set, then silence.
        size_t sounding = 0;
        for (size_t i = 0; i < wav.frames(); ++i)
            if (wav.samples[2 * i] != 0 || wav.samples[2 * i + 1] != 0) sounding = i + 1;
        EXPECT_NEAR(double(sounding), 2.0 * soundFrames, 8) << c.name;
        for (size_t i : {size_t(10), size_t(soundFrames - 100), size_t(soundFrames + 100)}) {
            EXPECT_NEAR(wav.samples[2 * i], c.left, 2) << c.name << " at " << i;
            EXPECT_NEAR(wav.samples[2 * i + 1], c.right, 2) << c.name << " at " << i;
        }
    }
}
