// The sound readers: DefineSound's format byte, stream heads and blocks per frame, StartSound
// with its SOUNDINFO, in the root and in sprites, and damaged sound blocks.
#include "load_test_support.h"
#include "swf_sound_writer.h"

#include "yx_limits.h"
#include "yx_movie.h"
#include "yx_sound_character.h"
#include "yx_timeline.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Bytes = std::vector<uint8_t>;

// Matches by substring, so a test can name the stable part of a message and ignore the rest. An
// empty list gives false.
bool anyContains(const std::vector<std::string> &texts, const std::string &part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string &t) { return t.find(part) != std::string::npos; });
}

// Counts the texts that contain the part, not its occurrences: a text holding it twice still
// counts once. Tests use this to show that a warning is given once and not repeated.
int countContaining(const std::vector<std::string> &texts, const std::string &part) {
    return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const std::string &t) {
        return t.find(part) != std::string::npos;
    }));
}

// A ShowFrame has an empty body. The blocks written before it belong to the frame it closes.
SwfWriter showFrame() { return SwfWriter().block(SWF_SHOWFRAME, SwfWriter{}); }

// Header for root timelines of more than one frame. The count is narrowed to 16 bits, so keep it
// within 0 to 65535 or it wraps.
SwfHeader frames(int count) {
    SwfHeader h;
    h.frameCount = static_cast<uint16_t>(count);
    return h;
}

// Gives null both for a missing id and for a character of another type, since the cast passes null
// through and rejects other types. The damaged DefineSound rows rely on this to show that no sound
// was made.
yxSoundCharacter *soundAt(const ParsedMovie &p, int id) {
    return yxSound_cast(yxMovie_getCharacter(p.movie(), id));
}

// Frames count from 0. The tests dereference the result without a null check, so ask only for
// frames that the movie has.
const yxFrame *frameOf(const yxMovie *movie, int frame) {
    return yxTimeline_getFrame(movie->timeline, frame);
}

// The type is tested before the downcast because static_cast does no check at run time; treating
// another kind of character as a movie would be undefined behaviour.
yxMovie *spriteAt(const ParsedMovie &p, int id) {
    yxCharacter *c = yxMovie_getCharacter(p.movie(), id);
    return c && c->type == CHARACTER_MOVIECLIP ? static_cast<yxMovie *>(c) : nullptr;
}

// DefineSound with the format byte written by hand: id 3, sample count 1000, SeekSamples -3
// when the row says the reader takes one, then the data 1..5.
struct FormatByteCase {
    uint8_t byte;
    int format, rate, bits, stereo;
    // True for the MP3 rows. It decides both whether the body carries the extra field and which
    // value is expected back.
    bool seek;
    const char *warning; // null: no warning
};

// Empty on purpose: the fixture just carries the row to the TEST_P body.
class DefineSoundFormatByte : public ::testing::TestWithParam<FormatByteCase> {};

TEST_P(DefineSoundFormatByte, MapsFieldsAndReadsSeekOnlyForMP3) {
    const FormatByteCase &c = GetParam();
    SwfWriter body;
    body.u16(3).u8(c.byte).u32(1000);
    // Written for MP3 alone. In the other formats the data starts right after the sample count, so
    // a reader that took SeekSamples there would swallow the bytes 1 and 2, and the comparison of
    // the data below would fail.
    if (c.seek) body.s16(-3);
    body.raw(Bytes{1, 2, 3, 4, 5});
    ParsedMovie p(movieWith(SwfWriter().block(SWF_DEFINESOUND, body)));
    yxSoundCharacter *s = soundAt(p, 3);
    // An assert rather than an expect: the checks below dereference the pointer, so the test has
    // to stop here on null.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->format, c.format);
    EXPECT_EQ(s->rate, c.rate);
    EXPECT_EQ(s->bits, c.bits);
    EXPECT_EQ(s->stereo, c.stereo);
    EXPECT_EQ(s->sampleCount, 1000u);
    EXPECT_EQ(s->seekSamples, c.seek ? -3 : 0);
    // Holds for the unknown formats too: the sound is still made, with its rate, size and bytes
    // kept, and the format alone becomes SOUND_UNKNOWN.
    EXPECT_EQ(s->data, (Bytes{1, 2, 3, 4, 5}));
    if (c.warning)
        EXPECT_TRUE(anyContains(p.messages.warnings, c.warning));
    else
        EXPECT_FALSE(anyContains(p.messages.warnings, "Unknown sound format"));
}

// The byte packs the format in its high four bits, then two bits of rate, one of sample size and
// one of stereo. 0x3A is 0011 10 1 0: format 3, rate code 2 for 22000, 16 bits, mono. 0x15 is 0001
// 01 0 1: format 1, rate code 1 for 11000, 8 bits, stereo. In the unknown rows the number in the
// warning is the file's own code, so 0x5E reports 5 and 0xFF reports 15.
INSTANTIATE_TEST_SUITE_P(
    Table, DefineSoundFormatByte,
    ::testing::Values(
        FormatByteCase{0x2F, SOUND_MP3, 44000, 16, 1, true, nullptr},
        FormatByteCase{0x3A, SOUND_PCM_LE, 22000, 16, 0, false, nullptr},
        FormatByteCase{0x6E, SOUND_NELLYMOSER, 44000, 16, 0, false, nullptr},
        FormatByteCase{0x00, SOUND_PCM_NATIVE, 5500, 8, 0, false, nullptr},
        FormatByteCase{0x15, SOUND_ADPCM, 11000, 8, 1, false, nullptr},
        FormatByteCase{0x22, SOUND_MP3, 5500, 16, 0, true, nullptr},
        FormatByteCase{0x5E, SOUND_UNKNOWN, 44000, 16, 0, false, "Unknown sound format: 5"},
        FormatByteCase{0x40, SOUND_UNKNOWN, 5500, 8, 0, false, "Unknown sound format: 4"},
        FormatByteCase{0x71, SOUND_UNKNOWN, 5500, 8, 1, false, "Unknown sound format: 7"},
        FormatByteCase{0xFF, SOUND_UNKNOWN, 44000, 16, 1, false, "Unknown sound format: 15"}));

// Takes the body from the shared writer instead of hand-written bytes, so it also shows that
// writer and reader agree on the layout. The tests further down build their blocks with such
// helpers and depend on that.
TEST(DefineSound, WriterBodyReadsBack) {
    SwfSound sound;
    sound.id = 9;
    sound.format = SWF_SOUND_MP3;
    sound.rate = SWF_RATE_22K;
    sound.stereo = true;
    sound.sampleCount = 1152;
    sound.seekSamples = 576;
    sound.data = {0xFF, 0xFB, 0x90, 0x00};
    ParsedMovie p(movieWith(SwfWriter().block(SWF_DEFINESOUND, swfDefineSoundBody(sound))));
    yxSoundCharacter *s = soundAt(p, 9);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->format, SOUND_MP3);
    EXPECT_EQ(s->rate, 22000);
    EXPECT_EQ(s->stereo, 1);
    EXPECT_EQ(s->seekSamples, 576);
    EXPECT_EQ(s->data, sound.data);
}

// A SoundStreamHead (or none), then one SoundStreamBlock with the bytes 0x40 0x02 0xFE 0xFF
// 7 8 9 in frame 0.
struct StreamBlockCase {
    // Becomes the end of the test's name through the lambda given to the table, so it must be
    // unique in the table and made of characters that googletest allows in names.
    const char *name;
    int code; // head block code; 0 for no head
    int format;
    // For MP3 the count and seek come from the block's first four bytes. For the other formats the
    // count is the number of bytes in the block and the seek is 0.
    int expectFormat, expectCount, expectSeek;
    Bytes expectData;
};

class SoundStreamBlock : public ::testing::TestWithParam<StreamBlockCase> {};

TEST_P(SoundStreamBlock, TakesTheTimelinesFormat) {
    const StreamBlockCase &c = GetParam();
    SwfWriter blocks;
    SwfStreamHead head;
    head.format = c.format;
    head.rate = SWF_RATE_11K;
    head.sixteenBits = false;
    head.stereo = true;
    head.samplesPerFrame = 917;
    head.latencySeek = -5;
    // The head has to come before the block, because a block takes the format in force at the
    // moment it is read.
    if (c.code) blocks.block(c.code, swfStreamHeadBody(head));
    blocks.block(SWF_SOUNDSTREAMBLOCK, swfStreamBlockBody({0x40, 0x02, 0xFE, 0xFF, 7, 8, 9}));
    ParsedMovie p(movieWith(blocks));
    const yxMovie *m = p.movie();
    if (c.code) {
        EXPECT_EQ(m->streamFormat.rate, 11000);
        EXPECT_EQ(m->streamFormat.bits, 8);
        EXPECT_EQ(m->streamFormat.stereo, 1);
        EXPECT_EQ(m->streamFormat.samplesPerFrame, 917);
        // The latency is kept for MP3 heads alone; with the other formats the field stays 0
        // although the head above was given -5.
        EXPECT_EQ(m->streamFormat.latencySeek, c.format == SWF_SOUND_MP3 ? -5 : 0);
    }
    // Every row expects a block here, even the one without a head, so a missing format must not
    // make the reader drop it.
    const yxStreamBlock *b = frameOf(m, 0)->streamBlock.get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->format, c.expectFormat);
    EXPECT_EQ(b->count, c.expectCount);
    EXPECT_EQ(b->seek, c.expectSeek);
    EXPECT_EQ(b->data, c.expectData);
    // The block carries its own copy of these values. Without a head there is nothing to compare
    // them with, so that row skips the checks.
    if (c.code) {
        EXPECT_EQ(b->rate, 11000);
        EXPECT_EQ(b->bits, 8);
        EXPECT_EQ(b->stereo, 1);
    }
}

// The seven bytes are the same in each row; the format decides how they are split. For MP3, 0x40
// 0x02 is 0x0240, low byte first, so the count is 576, and 0xFE 0xFF is -2 as a signed 16-bit
// number, which leaves 7 8 9 as data. For PCM and ADPCM all seven bytes are data and the count is
// 7.
INSTANTIATE_TEST_SUITE_P(
    Table, SoundStreamBlock,
    ::testing::Values(
        StreamBlockCase{"Mp3LosesFourBytes", SWF_SOUNDSTREAMHEAD, SWF_SOUND_MP3, SOUND_MP3, 576, -2,
                        Bytes{7, 8, 9}},
        StreamBlockCase{"Mp3Head2", SWF_SOUNDSTREAMHEAD2, SWF_SOUND_MP3, SOUND_MP3, 576, -2,
                        Bytes{7, 8, 9}},
        StreamBlockCase{"PcmKeepsAll", SWF_SOUNDSTREAMHEAD, SWF_SOUND_PCM_LE, SOUND_PCM_LE, 7, 0,
                        Bytes{0x40, 0x02, 0xFE, 0xFF, 7, 8, 9}},
        StreamBlockCase{"AdpcmKeepsAll", SWF_SOUNDSTREAMHEAD2, SWF_SOUND_ADPCM, SOUND_ADPCM, 7, 0,
                        Bytes{0x40, 0x02, 0xFE, 0xFF, 7, 8, 9}},
        // Without a head there is no stream format: the block is kept and never plays.
        StreamBlockCase{"NoHeadNeverPlays", 0, 0, SOUND_UNKNOWN, 7, 0,
                        Bytes{0x40, 0x02, 0xFE, 0xFF, 7, 8, 9}}),
    [](const auto &info) { return std::string(info.param.name); });

// SOUNDINFO of a StartSound of sound 4, written by hand after the flags byte.
struct SoundInfoCase {
    const char *name;
    Bytes info; // the flags byte and the fields
    // False when the frame must stay without a sound. The test then returns early, so the
    // remaining columns of that row are not looked at.
    bool record;
    bool noMultiple;
    uint32_t inPoint, outPoint;
    // 1 when the flags carry no loop count, since a sound plays once by default.
    int loops;
    std::vector<yxSoundEnvelopePoint> envelope;
};

class StartSoundInfo : public ::testing::TestWithParam<SoundInfoCase> {};

TEST_P(StartSoundInfo, ReadsTheRecord) {
    const SoundInfoCase &c = GetParam();
    SwfWriter blocks;
    // The id goes in front of the row's bytes, so an empty info gives a block that ends right
    // after the id, before the flags.
    blocks.block(SWF_STARTSOUND, SwfWriter().u16(4).raw(c.info));
    ParsedMovie p(movieWith(blocks));
    const yxFrame *f = frameOf(p.movie(), 0);
    if (!c.record) {
        EXPECT_TRUE(f->sounds.empty());
        return;
    }
    ASSERT_EQ(f->sounds.size(), 1u);
    const yxSoundInfo &r = *f->sounds[0];
    EXPECT_EQ(r.soundId, 4);
    // No block in this movie defines sound 4. The record is kept all the same, with the id set and
    // the pointer null.
    EXPECT_EQ(r.sound, nullptr);
    EXPECT_EQ(r.noMultiple, c.noMultiple);
    EXPECT_EQ(r.inPoint, c.inPoint);
    EXPECT_EQ(r.outPoint, c.outPoint);
    EXPECT_EQ(r.loopCount, c.loops);
    // Equal sizes are asserted first because the loop indexes both vectors by the expected length.
    ASSERT_EQ(r.envelope.size(), c.envelope.size());
    for (size_t i = 0; i < c.envelope.size(); ++i) {
        EXPECT_EQ(r.envelope[i].position, c.envelope[i].position) << i;
        // Levels are stored as fractions of 65535, so they are compared with a small tolerance:
        // 32768 / 65535 is 0.50000763, not exactly one half.
        EXPECT_NEAR(r.envelope[i].left, c.envelope[i].left, 1e-4) << i;
        EXPECT_NEAR(r.envelope[i].right, c.envelope[i].right, 1e-4) << i;
    }
}

// Low byte first, as the file format stores numbers: 70000 is 0x00011170 and gives 70 11 01 00 in
// hex.
Bytes le32(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

// Joins the parts in argument order, so a row can list its fields in the order in which the reader
// takes them.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Envelope point bytes: position, left, right.
Bytes point(uint32_t position, uint16_t left, uint16_t right) {
    // Eight bytes in all, each field low byte first: point(44000, 32768, 65535) gives E0 AB 00 00,
    // 00 80, FF FF in hex.
    return cat({le32(position),
                {static_cast<uint8_t>(left), static_cast<uint8_t>(left >> 8),
                 static_cast<uint8_t>(right), static_cast<uint8_t>(right >> 8)}});
}

// The flag bits, as the rows use them: 0x01 in point, 0x02 out point, 0x04 loop count, 0x08
// envelope, 0x10 no multiple, 0x20 SyncStop. The fields follow in that order whatever subset is
// present, so 0x1F reads in point, out point, loops, point count and points. 70000 needs more than
// 16 bits and so shows that the points are read at full width. In the row that claims 200 points,
// two whole points fit; the two bytes left over cannot form a third and are ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, StartSoundInfo,
    ::testing::Values(
        SoundInfoCase{"NoFlags", {0x00}, true, false, 0, 0, 1, {}},
        SoundInfoCase{"NoMultiple", {0x10}, true, true, 0, 0, 1, {}},
        SoundInfoCase{"InAndOutPoints",
                      cat({{0x03}, le32(100), le32(70000)}),
                      true,
                      false,
                      100,
                      70000,
                      1,
                      {}},
        SoundInfoCase{"OutPointOnly", cat({{0x02}, le32(5)}), true, false, 0, 5, 1, {}},
        SoundInfoCase{"Loops", {0x04, 0x03, 0x00}, true, false, 0, 0, 3, {}},
        SoundInfoCase{"LoopsMax", {0x14, 0xFF, 0xFF}, true, true, 0, 0, 65535, {}},
        // 0x0C: the loop count, then three points of 8 bytes; 65535 is 1.0, 32768 about 0.5.
        SoundInfoCase{"LoopsAndThreeEnvelopePoints",
                      cat({{0x0C, 0x02, 0x00, 0x03},
                           point(0, 65535, 0),
                           point(44000, 32768, 65535),
                           point(88000, 0, 32768)}),
                      true,
                      false,
                      0,
                      0,
                      2,
                      {{0, 1.0f, 0.0f}, {44000, 0.50000763f, 1.0f}, {88000, 0.0f, 0.50000763f}}},
        SoundInfoCase{"AllFieldsInOrder",
                      cat({{0x1F}, le32(1), le32(2), {0x05, 0x00}, {0x01}, point(7, 65535, 65535)}),
                      true,
                      true,
                      1,
                      2,
                      5,
                      {{7, 1.0f, 1.0f}}},
        // An envelope that claims more points than the block holds stops at the block end.
        SoundInfoCase{"EnvelopeCountPastBlockEnd",
                      cat({{0x08, 200}, point(1, 65535, 0), point(2, 0, 65535), {0xAA, 0xBB}}),
                      true,
                      false,
                      0,
                      0,
                      1,
                      {{1, 1.0f, 0.0f}, {2, 0.0f, 1.0f}}},
        // SyncStop adds nothing, whatever follows it.
        SoundInfoCase{"SyncStop", {0x20}, false, false, 0, 0, 1, {}},
        SoundInfoCase{"SyncStopWithOtherFlags", {0x3F, 1, 2, 3}, false, false, 0, 0, 1, {}},
        SoundInfoCase{"NoFlagsByte", {}, false, false, 0, 0, 1, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Each frame has its own sound list and its own stream block, and neither carries over to the next
// frame. New sounds go to the front of the list, so sound 2, started after sound 1, is found at
// index 0.
TEST(FrameSounds, PerFrameMostRecentFirstAndNewFramesStartEmpty) {
    SwfWriter blocks;
    SwfStreamHead head;
    head.format = SWF_SOUND_PCM_LE;
    blocks.block(SWF_SOUNDSTREAMHEAD, swfStreamHeadBody(head));
    blocks.block(SWF_STARTSOUND, swfStartSoundBody(1));
    SwfSoundInfo noMultiple;
    noMultiple.noMultiple = true;
    blocks.block(SWF_STARTSOUND, swfStartSoundBody(2, noMultiple));
    blocks.block(SWF_SOUNDSTREAMBLOCK, swfStreamBlockBody({1, 2}));
    blocks.raw(showFrame());
    blocks.raw(showFrame()); // frame 1: nothing
    SwfSoundInfo stop;
    stop.syncStop = true;
    blocks.block(SWF_STARTSOUND, swfStartSoundBody(1, stop));
    blocks.block(SWF_STARTSOUND, swfStartSoundBody(3));
    blocks.block(SWF_SOUNDSTREAMBLOCK, swfStreamBlockBody({3}));
    blocks.raw(showFrame());
    ParsedMovie p(movieWith(blocks, frames(3)));
    const yxMovie *m = p.movie();
    // Three ShowFrames make three frames: the last one does not open a fourth.
    ASSERT_EQ(yxTimeline_getFrameCount(m->timeline), 3);

    const yxFrame *f0 = frameOf(m, 0);
    ASSERT_EQ(f0->sounds.size(), 2u);
    EXPECT_EQ(f0->sounds[0]->soundId, 2);
    EXPECT_TRUE(f0->sounds[0]->noMultiple);
    EXPECT_EQ(f0->sounds[1]->soundId, 1);
    ASSERT_NE(f0->streamBlock, nullptr);
    EXPECT_EQ(f0->streamBlock->data, (Bytes{1, 2}));

    const yxFrame *f1 = frameOf(m, 1);
    EXPECT_TRUE(f1->sounds.empty());
    EXPECT_EQ(f1->streamBlock, nullptr);

    const yxFrame *f2 = frameOf(m, 2);
    ASSERT_EQ(f2->sounds.size(), 1u); // the SyncStop added nothing
    EXPECT_EQ(f2->sounds[0]->soundId, 3);
    ASSERT_NE(f2->streamBlock, nullptr);
    EXPECT_EQ(f2->streamBlock->data, (Bytes{3}));
    // Frames 0 and 2 hold one stream block each, so the check for duplicates must look at the
    // current frame and not at the whole timeline.
    EXPECT_FALSE(anyContains(p.messages.warnings, "already has sound stream block"));
}

// The later block wins and a single warning is given. The count follows the new data, two bytes,
// so nothing of the first block's three remains.
TEST(FrameSounds, SecondStreamBlockInAFrameReplacesTheFirst) {
    SwfWriter blocks;
    blocks.block(SWF_SOUNDSTREAMHEAD, swfStreamHeadBody(SwfStreamHead{}));
    blocks.block(SWF_SOUNDSTREAMBLOCK, swfStreamBlockBody({1, 1, 1}));
    blocks.block(SWF_SOUNDSTREAMBLOCK, swfStreamBlockBody({2, 2}));
    ParsedMovie p(movieWith(blocks));
    const yxFrame *f = frameOf(p.movie(), 0);
    ASSERT_NE(f->streamBlock, nullptr);
    EXPECT_EQ(f->streamBlock->data, (Bytes{2, 2}));
    EXPECT_EQ(f->streamBlock->count, 2);
    EXPECT_EQ(countContaining(p.messages.warnings, "Timeline frame already has sound stream block"),
              1);
}

// A block keeps the format it was read under: the MP3 head in frame 1 must not change the PCM
// block already stored in frame 0. The count of 1152 comes from the MP3 block's own field, while
// its data is two bytes long.
TEST(FrameSounds, LaterHeadReplacesTheFormatForLaterBlocks) {
    SwfWriter blocks;
    blocks.block(SWF_SOUNDSTREAMHEAD, swfStreamHeadBody(SwfStreamHead{}));
    blocks.block(SWF_SOUNDSTREAMBLOCK, swfStreamBlockBody({1, 2, 3, 4, 5}));
    blocks.raw(showFrame());
    SwfStreamHead mp3;
    mp3.format = SWF_SOUND_MP3;
    mp3.rate = SWF_RATE_22K;
    blocks.block(SWF_SOUNDSTREAMHEAD2, swfStreamHeadBody(mp3));
    blocks.block(SWF_SOUNDSTREAMBLOCK, swfMP3StreamBlockBody(1152, 0, {0xFF, 0xF3}));
    ParsedMovie p(movieWith(blocks, frames(2)));
    const yxMovie *m = p.movie();
    EXPECT_EQ(frameOf(m, 0)->streamBlock->format, SOUND_PCM_LE);
    EXPECT_EQ(frameOf(m, 0)->streamBlock->rate, 44000);
    EXPECT_EQ(frameOf(m, 0)->streamBlock->count, 5);
    EXPECT_EQ(frameOf(m, 1)->streamBlock->format, SOUND_MP3);
    EXPECT_EQ(frameOf(m, 1)->streamBlock->rate, 22000);
    EXPECT_EQ(frameOf(m, 1)->streamBlock->count, 1152);
    EXPECT_EQ(frameOf(m, 1)->streamBlock->data, (Bytes{0xFF, 0xF3}));
}

// The sprite stands between the root's head and the root's block, which is where a shared format
// would show. Read as MP3, the root's bytes 1 2 3 4 would all go to the two counts, giving 0x0201,
// or 513, and no data, instead of a count of 4.
TEST(FrameSounds, SpritesHaveTheirOwnStreamFormatSoundsAndBlocks) {
    SwfWriter nested;
    SwfStreamHead mp3;
    mp3.format = SWF_SOUND_MP3;
    mp3.rate = SWF_RATE_11K;
    nested.block(SWF_SOUNDSTREAMHEAD2, swfStreamHeadBody(mp3));
    nested.block(SWF_SOUNDSTREAMBLOCK, swfMP3StreamBlockBody(576, 3, {9, 9}));
    nested.raw(showFrame());
    SwfSoundInfo loops;
    loops.loops = 4;
    nested.block(SWF_STARTSOUND, swfStartSoundBody(7, loops));
    nested.block(SWF_SOUNDSTREAMBLOCK, swfMP3StreamBlockBody(1152, 0, {8}));
    // A second block in the same sprite frame, so the replacement rule and its warning are tested
    // on a nested timeline as well.
    nested.block(SWF_SOUNDSTREAMBLOCK, swfMP3StreamBlockBody(1152, 0, {6}));
    nested.raw(showFrame());
    SwfWriter blocks;
    blocks.block(SWF_SOUNDSTREAMHEAD, swfStreamHeadBody(SwfStreamHead{})); // root: PCM
    // The sprite's body is its id, 5, its frame count, 2, and then its nested blocks.
    blocks.block(SWF_DEFINESPRITE, SwfWriter().u16(5).u16(2).raw(nested));
    blocks.block(SWF_SOUNDSTREAMBLOCK, swfStreamBlockBody({1, 2, 3, 4}));
    ParsedMovie p(movieWith(blocks));

    EXPECT_EQ(p.movie()->streamFormat.format, SOUND_PCM_LE);
    const yxFrame *root = frameOf(p.movie(), 0);
    ASSERT_NE(root->streamBlock, nullptr);
    EXPECT_EQ(root->streamBlock->count, 4); // the root's format, not the sprite's MP3
    EXPECT_TRUE(root->sounds.empty());

    yxMovie *sprite = spriteAt(p, 5);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->streamFormat.format, SOUND_MP3);
    EXPECT_EQ(sprite->streamFormat.rate, 11000);
    const yxFrame *s0 = frameOf(sprite, 0);
    ASSERT_NE(s0->streamBlock, nullptr);
    EXPECT_EQ(s0->streamBlock->count, 576);
    EXPECT_EQ(s0->streamBlock->seek, 3);
    EXPECT_EQ(s0->streamBlock->data, (Bytes{9, 9}));
    EXPECT_TRUE(s0->sounds.empty());
    const yxFrame *s1 = frameOf(sprite, 1);
    ASSERT_EQ(s1->sounds.size(), 1u);
    EXPECT_EQ(s1->sounds[0]->soundId, 7);
    EXPECT_EQ(s1->sounds[0]->loopCount, 4);
    ASSERT_NE(s1->streamBlock, nullptr);
    EXPECT_EQ(s1->streamBlock->data, (Bytes{6}));
    EXPECT_EQ(countContaining(p.messages.warnings, "Timeline frame already has sound stream block"),
              1);
}

// Damaged sound blocks: what is read and kept, and that nothing reads past the block.
struct DamagedCase {
    const char *name;
    // The row's whole input, including any stream head that it needs first.
    SwfWriter blocks;
    int soundId; // a sound expected under this id, or -1 for none expected (id 1 checked)
    size_t soundBytes;
    // Whether frame 0 ends up with a stream block, even one without data.
    bool streamBlock;
    size_t frameSounds;
};

class DamagedSoundBlock : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedSoundBlock, IsReadWithinItsBlock) {
    const DamagedCase &c = GetParam();
    // A PlaceObject-free marker after the damaged block shows the loop went on: a FrameLabel.
    SwfWriter blocks;
    // Added as it is, since the row already holds complete blocks with their headers; wrapping it
    // in another block would change what is tested.
    blocks.raw(c.blocks);
    blocks.block(SWF_FRAMELABEL, SwfWriter().str("after"));
    ParsedMovie p(movieWith(blocks));
    // Damage inside a sound block must not fail the load.
    EXPECT_EQ(p.result, 0);
    yxSoundCharacter *s = soundAt(p, c.soundId < 0 ? 1 : c.soundId);
    if (c.soundId < 0) {
        EXPECT_EQ(s, nullptr);
    } else {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->data.size(), c.soundBytes);
    }
    const yxFrame *f = frameOf(p.movie(), 0);
    EXPECT_EQ(f->streamBlock != nullptr, c.streamBlock);
    EXPECT_EQ(f->sounds.size(), c.frameSounds);
    // The label is found only if the reader moved on to the true end of the damaged block,
    // whatever it managed to read inside.
    ASSERT_EQ(p.movie()->labels.size(), 1u);
    EXPECT_EQ(p.movie()->labels[0].name, "after");
}

SwfWriter mp3Head() {
    SwfStreamHead head;
    head.format = SWF_SOUND_MP3;
    return SwfWriter().block(SWF_SOUNDSTREAMHEAD, swfStreamHeadBody(head));
}

// Where the cut falls decides the result. A DefineSound cut inside its fixed fields, SeekSamples
// included, makes no sound; cut right after them, it makes one with empty data. An MP3 stream
// block needs four bytes for its counts: three are dropped, exactly four give a block without
// data. A StartSound cut in its id adds nothing, but once id and flags are whole a record is added
// even when later fields are cut. After a cut stream head the next block is still kept.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedSoundBlock,
    ::testing::Values(
        DamagedCase{"DefineSoundEmpty", SwfWriter().block(SWF_DEFINESOUND, SwfWriter()), -1, 0,
                    false, 0},
        DamagedCase{"DefineSoundCutInSampleCount",
                    SwfWriter().block(SWF_DEFINESOUND, SwfWriter().u16(1).u8(0x3E).u16(5)), -1, 0,
                    false, 0},
        DamagedCase{"DefineSoundMp3CutInSeek",
                    SwfWriter().block(SWF_DEFINESOUND, SwfWriter().u16(1).u8(0x2E).u32(5).u8(1)),
                    -1, 0, false, 0},
        DamagedCase{"DefineSoundWithoutData",
                    SwfWriter().block(SWF_DEFINESOUND, SwfWriter().u16(1).u8(0x3E).u32(5)), 1, 0,
                    false, 0},
        // The format byte claims 16-bit stereo and 5000 samples; only 3 bytes are there.
        DamagedCase{"DefineSoundSampleCountLies",
                    SwfWriter().block(SWF_DEFINESOUND,
                                      SwfWriter().u16(1).u8(0x3F).u32(5000).raw(Bytes{1, 2, 3})),
                    1, 3, false, 0},
        DamagedCase{"StreamHeadCut",
                    SwfWriter()
                        .block(SWF_SOUNDSTREAMHEAD, SwfWriter().u8(0).u8(0x2E))
                        .block(SWF_SOUNDSTREAMBLOCK, swfStreamBlockBody({1, 2, 3, 4, 5})),
                    -1, 0, true, 0},
        DamagedCase{
            "Mp3StreamBlockShorterThanItsCounts",
            SwfWriter().raw(mp3Head()).block(SWF_SOUNDSTREAMBLOCK, swfStreamBlockBody({1, 2, 3})),
            -1, 0, false, 0},
        DamagedCase{"Mp3StreamBlockOfCountsOnly",
                    SwfWriter().raw(mp3Head()).block(SWF_SOUNDSTREAMBLOCK,
                                                     swfStreamBlockBody({1, 2, 3, 4})),
                    -1, 0, true, 0},
        DamagedCase{"StartSoundCutInId", SwfWriter().block(SWF_STARTSOUND, SwfWriter().u8(1)), -1,
                    0, false, 0},
        DamagedCase{"StartSoundCutInPoints",
                    SwfWriter().block(SWF_STARTSOUND, SwfWriter().u16(1).u8(0x03).u32(9).u8(1)), -1,
                    0, false, 1},
        DamagedCase{"EnvelopeCountWithNoPoints",
                    SwfWriter().block(SWF_STARTSOUND, SwfWriter().u16(1).u8(0x08).u8(255)), -1, 0,
                    false, 1}),
    [](const auto &info) { return std::string(info.param.name); });

// Shares its suite name with the table above but not its fixture: googletest registers the table's
// tests under the prefix Table, so the two groups stay apart.
TEST(DamagedSoundBlock, EnvelopeStopsAtTheBlockEndInsideASprite) {
    // The StartSound claims 255 points and holds one; the next nested block must still be read.
    SwfWriter nested;
    // Flag 0x08 announces just an envelope, so the count of 255 follows the flags at once, and
    // then one point of eight bytes: position 3, left full, right silent.
    nested.block(SWF_STARTSOUND, SwfWriter().u16(1).u8(0x08).u8(255).u32(3).u16(65535).u16(0));
    nested.block(SWF_FRAMELABEL, SwfWriter().str("inner"));
    ParsedMovie p(
        movieWith(SwfWriter().block(SWF_DEFINESPRITE, SwfWriter().u16(2).u16(1).raw(nested))));
    yxMovie *sprite = spriteAt(p, 2);
    ASSERT_NE(sprite, nullptr);
    const yxFrame *f = frameOf(sprite, 0);
    ASSERT_EQ(f->sounds.size(), 1u);
    ASSERT_EQ(f->sounds[0]->envelope.size(), 1u);
    EXPECT_EQ(f->sounds[0]->envelope[0].position, 3u);
    ASSERT_EQ(sprite->labels.size(), 1u);
    EXPECT_EQ(sprite->labels[0].name, "inner");
}

TEST(DamagedSoundBlock, DefineSoundCutByTheEndOfTheFileKeepsWhatIsThere) {
    SwfWriter blocks;
    // The header promises 100000 bytes, but 17 follow: seven of fixed fields and ten of data.
    // Bytes(10, 7) with round brackets is ten bytes of value 7; curly brackets would make the two
    // bytes 10 and 7.
    blocks.blockHeader(SWF_DEFINESOUND, 100000, true).u16(1).u8(0x3E).u32(50000).raw(Bytes(10, 7));
    SwfHeader h;
    ParsedMovie p(swfMovie(h, blocks));
    yxSoundCharacter *s = soundAt(p, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->data, Bytes(10, 7));
}

// Flags 0x07 announce in point, out point and loops. A field is stored when all its bytes are
// there, so the lone 0xEE must not show up as an out point of 238; the default stays.
TEST(DamagedSoundBlock, SoundInfoFieldsCutOffAreNotApplied) {
    // In point 9 is whole; the out point has one byte, the loop count none.
    ParsedMovie p(
        movieWith(SwfWriter().block(SWF_STARTSOUND, SwfWriter().u16(1).u8(0x07).u32(9).u8(0xEE))));
    const yxFrame *f = frameOf(p.movie(), 0);
    ASSERT_EQ(f->sounds.size(), 1u);
    EXPECT_EQ(f->sounds[0]->inPoint, 9u);
    EXPECT_EQ(f->sounds[0]->outPoint, 0u);
    EXPECT_EQ(f->sounds[0]->loopCount, 1);
}

// The limit holds for each frame separately. Forty sounds too many are written to frame 0, yet
// there is one warning, not forty, and frame 1 still accepts its sound.
TEST(FrameSounds, StartSoundsOfAFrameAreBounded) {
    SwfWriter blocks;
    for (int i = 0; i < MAX_FRAME_SOUNDS + 40; ++i)
        blocks.block(SWF_STARTSOUND, swfStartSoundBody(i));
    blocks.raw(showFrame());
    blocks.block(SWF_STARTSOUND, swfStartSoundBody(1));
    ParsedMovie p(movieWith(blocks, frames(2)));
    const yxFrame *f0 = frameOf(p.movie(), 0);
    ASSERT_EQ(f0->sounds.size(), static_cast<size_t>(MAX_FRAME_SOUNDS));
    // Ids run from 0 in the order of reading, and the newest kept sound is at the front, so the
    // last id within the limit is at index 0.
    EXPECT_EQ(f0->sounds[0]->soundId, MAX_FRAME_SOUNDS - 1); // the first ones read are kept
    EXPECT_EQ(frameOf(p.movie(), 1)->sounds.size(), 1u);
    EXPECT_EQ(countContaining(p.messages.warnings, "sounds; the rest are dropped"), 1);
}

// The cast is the guard that other code leans on, so null and a character of another type must
// both give null instead of a wrong pointer.
TEST(SoundCharacter, CastAndMaps) {
    yxSoundCharacter *s = yxSound_new();
    EXPECT_EQ(s->type, CHARACTER_SOUND);
    EXPECT_EQ(s->format, SOUND_UNKNOWN);
    EXPECT_EQ(yxSound_cast(s), s);
    EXPECT_EQ(yxSound_cast(nullptr), nullptr);
    yxCharacter other;
    other.type = CHARACTER_SHAPE;
    EXPECT_EQ(yxSound_cast(&other), nullptr);
    // Released through the character's own function pointer; s must not be used after this.
    s->destroy(s);
    // Indexed by the file's four-bit format code. The engine's numbers differ from the file's:
    // file code 6 maps to 4, while file code 4 is one of those mapped to 5, the value for
    // unsupported formats. Passing a file code on without the mapping would therefore pick the
    // wrong format.
    const int codes[16] = {0, 1, 2, 3, 5, 5, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    for (int f = 0; f < 16; ++f)
        EXPECT_EQ(yxSound_formatCode(f), codes[f]) << f;
    EXPECT_EQ(yxSound_rate(0), 5500);
    EXPECT_EQ(yxSound_rate(1), 11000);
    EXPECT_EQ(yxSound_rate(2), 22000);
    EXPECT_EQ(yxSound_rate(3), 44000);
}

} // namespace
