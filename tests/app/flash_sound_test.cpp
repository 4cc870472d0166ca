// The Flash viewer's sound: the device the audio output pulls (exact byte and frame counts, the
// movie's sound after its StartSound frame, silence while paused or without a player, clipping,
// another output rate), the real audio output or its absence, and the null device pulling at the
// output rate.
#include "flash_sound.h"
#include "flash_sound_device.h"
#include "mp3_encode_args.h"
#include "swf_core.h"
#include "swf_sound_writer.h"
#include "swf_writer.h"

#include "yx_sound_mixer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One second of 440 Hz at half of full scale, 16-bit mono at 44000 Hz.
std::vector<uint8_t> tone() { return swfSinePCM(440, 44000, 16, false, 44000); }

// Four full-scale square waves at once (100 samples a period): four times what 16 bits hold.
std::vector<uint8_t> square() {
    std::vector<uint8_t> data;
    for (int i = 0; i < 44000 / 10; ++i) {
        const uint16_t sample = i % 100 < 50 ? 0x7FFF : 0x8001;
        data.insert(data.end(), {static_cast<uint8_t>(sample), static_cast<uint8_t>(sample >> 8)});
    }
    return data;
}

// Frame 1 defines the sound, frame 2 starts it `starts` times.
std::vector<uint8_t> soundMovie(const std::vector<uint8_t> &data, int starts) {
    SwfSound sound;
    sound.sampleCount = static_cast<uint32_t>(data.size() / 2);
    sound.data = data;
    SwfWriter blocks;
    blocks.block(SWF_DEFINESOUND, swfDefineSoundBody(sound)).block(SWF_SHOWFRAME, {});
    for (int i = 0; i < starts; ++i)
        blocks.block(SWF_STARTSOUND, swfStartSoundBody(1));
    blocks.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    SwfHeader header;
    header.frameCount = 2;
    return swfMovie(header, blocks);
}

// Interleaved left, right samples read from the device, little-endian as handed out.
std::vector<int16_t> samples(const QByteArray &bytes) {
    std::vector<int16_t> out;
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<int16_t>(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
    return out;
}

int peak(const std::vector<int16_t> &s) {
    int most = 0;
    for (int16_t v : s)
        most = std::max(most, std::abs(int(v)));
    return most;
}

class FlashSoundTest : public testing::Test {
protected:
    QTemporaryDir dir_;
    swf_core view_{nullptr};
    FlashSoundDevice device_;

    void SetUp() override {
        ASSERT_TRUE(device_.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    }

    // Opens the movie in the view and hands its player to the device.
    void play(const std::vector<uint8_t> &movie) {
        const QString path = dir_.filePath("sound.swf");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char *>(movie.data()), static_cast<qint64>(movie.size()));
        f.close();
        view_.open(path.toUtf8().constData(), 240, 320);
        ASSERT_TRUE(view_.isPlaying()) << view_.message().toStdString();
        device_.setPlayer(view_.enginePlayer());
    }

    QByteArray read(qint64 bytes) {
        QByteArray out(static_cast<int>(bytes), '\x55');
        const qint64 got = device_.read(out.data(), bytes);
        EXPECT_GE(got, 0);
        out.resize(static_cast<int>(std::max<qint64>(got, 0)));
        return out;
    }
};

TEST(SoundSample, AccumulatorsBeyondSixteenBitsAreHeldAtTheEnds) {
    const struct {
        int32_t in;
        int16_t out;
    } cases[] = {{0, 0},
                 {-1, -1},
                 {32767, 32767},
                 {32768, 32767},
                 {-32768, -32768},
                 {-32769, -32768},
                 {131068, 32767},
                 {-131072, -32768},
                 {INT32_MAX, 32767},
                 {INT32_MIN, -32768}};
    for (const auto &c : cases)
        EXPECT_EQ(soundSample(c.in), c.out) << c.in;
}

TEST_F(FlashSoundTest, ReadsDeliverWholeFramesAndCountThemExactly) {
    play(soundMovie(tone(), 1));
    view_.render_action();
    view_.render_action();
    // Whole frames only: a size that is not a multiple of 4 gets the frames it holds; a read
    // hands out at most a second.
    const struct {
        qint64 size, frames;
    } cases[] = {{0, 0},         {4, 1}, {400, 100},      {17640, 4410},  {6, 1},
                 {49160, 12290}, {1, 0}, {176000, 44000}, {176004, 44000}};
    int64_t frames = 0;
    for (const auto &c : cases) {
        const qint64 size = c.size;
        const QByteArray got = read(size);
        EXPECT_EQ(got.size(), c.frames * 4) << size;
        frames += c.frames;
        EXPECT_EQ(device_.framesDelivered(), frames) << size;
        EXPECT_EQ(device_.framesMixed(), frames) << size;
    }
}

TEST_F(FlashSoundTest, TheSoundIsHeardAfterItsStartSoundFrameAndNotWhilePaused) {
    play(soundMovie(tone(), 1));
    EXPECT_EQ(peak(samples(read(4400 * 4))), 0) << "before any frame";
    view_.render_action();
    EXPECT_EQ(peak(samples(read(4400 * 4))), 0) << "after the frame defining it";
    view_.render_action();
    const std::vector<int16_t> heard = samples(read(4400 * 4));
    ASSERT_EQ(heard.size(), 8800u);
    // Half of full scale, in both channels.
    EXPECT_NEAR(peak(heard), 16384, 200);
    int unlike = 0;
    for (size_t i = 0; i < heard.size(); i += 2)
        unlike += heard[i] != heard[i + 1];
    EXPECT_EQ(unlike, 0);

    device_.setPaused(true);
    const int64_t before = device_.framesMixed();
    const QByteArray paused = read(4400 * 4);
    EXPECT_EQ(paused.size(), 4400 * 4);
    EXPECT_EQ(peak(samples(paused)), 0);
    EXPECT_EQ(device_.framesMixed(), before) << "the mixer is not asked while paused";
    EXPECT_EQ(device_.framesDelivered(), 3 * 4400 + 4400);
    device_.setPaused(false);
    EXPECT_NEAR(peak(samples(read(4400 * 4))), 16384, 200) << "the tone goes on";

    device_.setPlayer(nullptr);
    EXPECT_EQ(peak(samples(read(4400 * 4))), 0) << "without a player";
}

// The MP3 encoding by ffmpeg of 16-bit mono samples at 44100 Hz, or nothing without ffmpeg.
std::vector<uint8_t> encodeMP3(const QTemporaryDir &dir, const std::vector<uint8_t> &pcm) {
    const QString raw = dir.filePath("signal.raw"), mp3 = dir.filePath("signal.mp3");
    QFile f(raw);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(reinterpret_cast<const char *>(pcm.data()), static_cast<qint64>(pcm.size()));
    f.close();
    QProcess ffmpeg;
    QStringList args;
    for (const std::string &arg : mp3EncodeArgs(raw.toStdString(), mp3.toStdString(), 44100))
        args << QString::fromStdString(arg);
    ffmpeg.start("ffmpeg", args);
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
        ffmpeg.exitCode() != 0)
        return {};
    QFile out(mp3);
    if (!out.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = out.readAll();
    return {bytes.begin(), bytes.end()};
}

// An MP3 frame is mixed whole, past the frames a read asks for: the frames beyond are kept and
// start the next read, so reads in pieces of any size give what one large read gives.
TEST_F(FlashSoundTest, FramesMixedPastARequestStartTheNextRead) {
    const std::vector<uint8_t> mp3 = encodeMP3(dir_, swfSinePCM(440, 44100, 16, false, 44100));
    if (mp3.empty()) GTEST_SKIP() << "needs ffmpeg with libmp3lame";
    SwfSound sound;
    sound.format = SWF_SOUND_MP3;
    sound.sampleCount = 44100;
    sound.data = mp3;
    SwfWriter blocks;
    blocks.block(SWF_DEFINESOUND, swfDefineSoundBody(sound))
        .block(SWF_STARTSOUND, swfStartSoundBody(1));
    blocks.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    const std::vector<uint8_t> movie = swfMovie(SwfHeader{}, blocks);
    play(movie);
    view_.render_action();
    const QByteArray whole = read(11000 * 4);
    ASSERT_GT(peak(samples(whole)), 10000);

    swf_core other(nullptr);
    FlashSoundDevice pieces;
    ASSERT_TRUE(pieces.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    other.open(dir_.filePath("sound.swf").toUtf8().constData(), 240, 320);
    ASSERT_TRUE(other.isPlaying());
    other.render_action();
    pieces.setPlayer(other.enginePlayer());
    QByteArray joined;
    for (int n : {1, 7, 441, 1152, 1153, 3000, 5246}) {
        QByteArray part(n * 4, 0);
        ASSERT_EQ(pieces.read(part.data(), n * 4), n * 4);
        joined += part;
    }
    ASSERT_EQ(joined.size(), whole.size());
    const std::vector<int16_t> a = samples(whole), b = samples(joined);
    std::string wrong;
    for (size_t i = 0; i < a.size() && wrong.size() < 200; ++i)
        if (a[i] != b[i])
            wrong += std::to_string(i / 2) + ": " + std::to_string(a[i]) + " and " +
                     std::to_string(b[i]) + "\n";
    EXPECT_EQ(wrong, "");
}

TEST_F(FlashSoundTest, SumsPastSixteenBitsAreClippedNotWrapped) {
    play(soundMovie(square(), 4));
    view_.render_action();
    view_.render_action();
    // One read: a single mix of 4000 of the sound's 4400 frames.
    const std::vector<int16_t> s = samples(read(4000 * 4));
    ASSERT_EQ(s.size(), 8000u);
    std::string wrong;
    for (size_t i = 0; i < s.size() / 2 && wrong.size() < 200; ++i) {
        const int16_t expected = i % 100 < 50 ? INT16_MAX : INT16_MIN;
        if (s[2 * i] != expected || s[2 * i + 1] != expected)
            wrong += std::to_string(i) + ": " + std::to_string(s[2 * i]) + "\n";
    }
    EXPECT_EQ(wrong, "");
}

TEST_F(FlashSoundTest, AnotherOutputRateIsResampledToTheSameTone) {
    play(soundMovie(tone(), 1));
    view_.render_action();
    view_.render_action();
    device_.setOutputRate(48000);
    // Half a second at 48000 in uneven pieces.
    std::vector<int16_t> s;
    for (int n : {1000, 3, 9997, 13000}) {
        const QByteArray got = read(n * 4);
        ASSERT_EQ(got.size(), n * 4);
        const std::vector<int16_t> part = samples(got);
        s.insert(s.end(), part.begin(), part.end());
    }
    EXPECT_EQ(device_.framesDelivered(), 24000);
    // The mixer is asked for the same time at its own rate (and one frame ahead to interpolate).
    EXPECT_NEAR(double(device_.framesMixed()), 22000, 2);
    int changes = 0;
    for (size_t i = 2; i < s.size(); i += 2)
        changes += (s[i - 2] < 0) != (s[i] < 0);
    // 440 Hz changes sign 880 times a second: 440 times in half a second.
    EXPECT_NEAR(changes, 440, 3);
    EXPECT_NEAR(peak(s), 16384, 300);
}

// The machine's default audio output plays, or its absence is said in one line, once.
TEST(FlashSound, TheRealOutputPlaysOrSaysOnceThereIsNone) {
    qunsetenv("TANSY_AUDIO_NULL");
    FlashSound sound;
    testing::internal::CaptureStderr();
    const bool started = sound.start();
    const bool again = sound.start();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(started, again);
    if (started) {
        EXPECT_TRUE(sound.hasDevice());
        EXPECT_EQ(said, "");
        sound.setPaused(true);
        sound.setPaused(false);
        QTest::qWait(50);
    } else {
        EXPECT_FALSE(sound.hasDevice());
        EXPECT_EQ(said, "tansy-flash: no audio output: sound is off\n");
    }
    sound.stop();
    sound.stop();
}

TEST(FlashSound, TheNullDevicePullsAtTheOutputRateAndNotWhilePaused) {
    qputenv("TANSY_AUDIO_NULL", "1");
    FlashSound sound;
    QElapsedTimer clock;
    clock.start();
    testing::internal::CaptureStderr();
    const bool started = sound.start();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    qunsetenv("TANSY_AUDIO_NULL");
    ASSERT_TRUE(started);
    EXPECT_FALSE(sound.hasDevice());
    QTest::qWait(120);
    sound.setPaused(true);
    const int64_t pulled = sound.framesDelivered();
    // Never ahead of the time gone by at the output rate.
    EXPECT_GT(pulled, 0);
    EXPECT_LE(pulled, clock.elapsed() * SOUND_OUTPUT_RATE / 1000);
    QTest::qWait(60);
    EXPECT_EQ(sound.framesDelivered(), pulled) << "paused";
    sound.setPaused(false);
    QTest::qWait(60);
    EXPECT_GT(sound.framesDelivered(), pulled) << "resumed";
    EXPECT_LE(sound.framesDelivered(), clock.elapsed() * SOUND_OUTPUT_RATE / 1000);
    sound.stop();
    const int64_t stopped = sound.framesDelivered();
    QTest::qWait(30);
    EXPECT_EQ(sound.framesDelivered(), stopped);
}

// An event loop held up for longer than a read hands out still gets all the frames the time owes.
TEST(FlashSound, TheNullDeviceCatchesUpAfterALongStall) {
    qputenv("TANSY_AUDIO_NULL", "1");
    FlashSound sound;
    const bool started = sound.start();
    qunsetenv("TANSY_AUDIO_NULL");
    ASSERT_TRUE(started);
    QThread::msleep(1500);
    QTest::qWait(30);
    EXPECT_GE(sound.framesDelivered(), int64_t(SOUND_OUTPUT_RATE) * 3 / 2);
}

} // namespace
