// The file signature, plain and compressed headers, the frame size, rate and count.
#include "load_test_support.h"

#include "yx_block_parser.h"
#include "yx_limits.h"
#include "yx_movie.h"

#include <gtest/gtest.h>

#include <cstdio>

// The expected result is what readMovie returns: 0 for a movie that is read, -1 for one refused.
// The version is compared only for accepted rows.
struct SignatureCase {
    const char *signature;
    int version;
    int result;
};

class Signature : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(Signature, AcceptsFwsAndCwsWhateverTheVersion) {
    SwfHeader h;
    h.signature = GetParam().signature;
    h.version = GetParam().version;
    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0x102030));
    ParsedMovie p(movieWith(blocks, h));
    EXPECT_EQ(p.result, GetParam().result);
    if (GetParam().result == 0) {
        EXPECT_EQ(yxInputStream_getVersion(p.stream), GetParam().version);
        // The block carries only red, green and blue; the stream keeps them in the upper three
        // bytes above an opaque alpha, so 0x102030 reads back as 0x102030FF.
        EXPECT_EQ(yxInputStream_getBackgroundColor(p.stream), 0x102030FFu);
    } else {
        EXPECT_EQ(yxInputStream_getVersion(p.stream), 0); // nothing else was read
    }
}

// Versions 0, 1 and 255 cover the ends of the one-byte field. CWT and FWX each differ from an
// accepted signature in the last letter alone, so matching only the first letters would fail here,
// and fws pins the case.
INSTANTIATE_TEST_SUITE_P(Table, Signature,
                         ::testing::Values(SignatureCase{"FWS", 6, 0}, SignatureCase{"FWS", 1, 0},
                                           SignatureCase{"FWS", 255, 0}, SignatureCase{"CWS", 6, 0},
                                           SignatureCase{"CWS", 0, 0}, SignatureCase{"CWT", 6, -1},
                                           SignatureCase{"GWS", 6, -1}, SignatureCase{"FWX", 6, -1},
                                           SignatureCase{"fws", 6, -1},
                                           SignatureCase{"ZWS", 13, -1}));

TEST(Header, EmptyOrShortInputIsRefused) {
    // Each input stops before a full three-letter signature; the lone C must not be enough to
    // start inflating.
    for (std::vector<uint8_t> bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{'F'},
                                       std::vector<uint8_t>{'F', 'W'}, std::vector<uint8_t>{'C'}}) {
        ParsedMovie p(bytes);
        EXPECT_EQ(p.result, -1) << bytes.size();
    }
}

TEST(Header, PlainFileTakesLengthSizeRateAndCount) {
    SwfHeader h;
    // Sizes are in twips, 20 to a pixel, and both minimums are nonzero so that a reader ignoring
    // them fails: 4820 - 20 = 4800 twips is 240 pixels, and 6360 + 40 = 6400 twips is 320. The
    // getters answer in 1024ths of a pixel.
    h.frameXMin = 20;
    h.frameXMax = 4820;
    h.frameYMin = -40;
    h.frameYMax = 6360;
    h.frameRate = 0x0C80; // bytes 0x80 0x0C
    h.frameCount = 42;
    std::vector<uint8_t> file = movieWith(SwfWriter{}, h);
    ParsedMovie p(file);
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(yxInputStream_getFileLength(p.stream), static_cast<int>(file.size()));
    EXPECT_EQ(p.movie()->bytesTotal, static_cast<int>(file.size()));
    EXPECT_EQ(p.movie()->bytesLoaded, static_cast<int>(file.size()));
    EXPECT_EQ(yxMovie_getWidth(p.movie()), 240 * 1024);
    EXPECT_EQ(yxMovie_getHeight(p.movie()), 320 * 1024);
    EXPECT_FLOAT_EQ(yxInputStream_getFrameRate(p.stream), 12.5f);
    EXPECT_EQ(yxMovie_getFrameCount(p.movie()), 42);
}

// The rate is the unsigned 16-bit field divided by 256: 0x0C80 is 3200 / 256 = 12.5. The 0xFFFF
// row would turn negative if the field were read as signed.
TEST(Header, FrameRateTable) {
    struct {
        uint16_t field;
        float rate;
    } cases[] = {{0x0C00, 12.0f}, {0x0C80, 12.5f}, {0x0001, 1.0f / 256}, {0xFFFF, 255.99609375f}};
    for (auto c : cases) {
        SwfHeader h;
        h.frameRate = c.field;
        ParsedMovie p(movieWith(SwfWriter{}, h));
        EXPECT_FLOAT_EQ(yxInputStream_getFrameRate(p.stream), c.rate) << c.field;
    }
}

TEST(Header, CompressedBodyIsInflatedAndPositionsCountFromItsStart) {
    SwfHeader h;
    h.signature = "CWS";
    SwfWriter blocks;
    // The parser does not recognise type 27 and warns with the block's position, which makes the
    // position observable.
    blocks.block(27, SwfWriter().u8(1));
    // movieWith adds the End block itself, so this body needs one too for the sizes to agree. It
    // goes on a copy, because adding it to blocks would give the movie two.
    std::vector<uint8_t> body = swfBody(h, SwfWriter(blocks).block(SWF_END, SwfWriter{}));
    ParsedMovie p(movieWith(blocks, h));
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(yxInputStream_getFileLength(p.stream), static_cast<int>(body.size()));
    EXPECT_EQ(p.movie()->bytesTotal, static_cast<int>(body.size()));
    EXPECT_EQ(p.movie()->bytesLoaded, static_cast<int>(body.size()));
    // The block follows the frame RECT, rate and count at the start of the inflated body.
    size_t blockAt = swfBody(h, SwfWriter{}).size();
    char expected[80];
    snprintf(expected, sizeof expected, "Unrecognized block at 0x%zx: type 27, length 1\n",
             blockAt);
    // Stops the test here when no warning came, since the next line reads the first one.
    ASSERT_EQ(p.messages.warnings.size(), 1u);
    EXPECT_EQ(p.messages.warnings[0], expected);
}

TEST(Header, CompressedBodyLargerThanItsClaimIsRefused) {
    SwfHeader h;
    h.signature = "CWS";
    // The length field also counts the eight uncompressed bytes at the front, so a claim of 10
    // leaves two for a body whose rate and count alone take four.
    h.lengthField = 10; // the body alone is longer
    ParsedMovie p(movieWith(SwfWriter{}, h));
    EXPECT_EQ(p.result, -1);
}

TEST(Header, DamagedCompressedDataIsRefused) {
    SwfHeader h;
    h.signature = "CWS";
    std::vector<uint8_t> file = movieWith(SwfWriter{}, h);
    // Both offsets lie past the eight plain bytes, so signature and claimed length stay valid and
    // the refusal has to come from inflating. Byte 9 is the second byte of the zlib header.
    file[9] ^= 0x55;
    file[12] ^= 0xFF;
    ParsedMovie p(file);
    EXPECT_EQ(p.result, -1);
}

TEST(Header, HugeClaimedLengthIsRefusedWithAMessage) {
    // The largest value the field can hold, and the first one past the limit.
    for (uint32_t claim : {0xFFFFFFFFu, MAX_INFLATED_LENGTH + 1}) {
        SwfHeader h;
        h.signature = "CWS";
        h.lengthField = claim;
        ParsedMovie p(movieWith(SwfWriter{}, h));
        EXPECT_EQ(p.result, -1);
        ASSERT_EQ(p.messages.warnings.size(), 1u);
        EXPECT_NE(p.messages.warnings[0].find("refusing"), std::string::npos);
    }
}

// A claim at the limit is accepted, but only what the compressed data can inflate to is
// allocated.
TEST(Header, ClaimAtTheLimitIsAccepted) {
    SwfHeader h;
    h.signature = "CWS";
    h.lengthField = MAX_INFLATED_LENGTH;
    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0xABCDEF));
    ParsedMovie p(movieWith(blocks, h));
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(yxInputStream_getBackgroundColor(p.stream), 0xABCDEFFFu);
    // Capacity is checked instead of size, because a buffer reserved for the whole claim and then
    // barely filled would still show a small size.
    EXPECT_LT(p.stream->ownedSource.capacity(), 1024u * 1024);
}

// A body far larger than the first piece of output the inflater sets aside, and one exactly at
// its claim: the output grows as it arrives and the whole body is there.
TEST(Header, LargeCompressedBodyInflatesWhole) {
    SwfHeader h;
    h.signature = "CWS";
    std::vector<uint8_t> filler(300000);
    // The factor 7 runs through all 256 byte values before repeating, and the shift moves the
    // pattern on by one every 512 bytes: index 0 gives 0, index 512 gives 1.
    for (size_t i = 0; i < filler.size(); ++i)
        filler[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    SwfWriter blocks;
    blocks.block(27, SwfWriter().raw(filler), true);
    // This block sits behind the 300000 filler bytes, so its colour can be read back only if the
    // output reaches past them.
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0x123456));
    std::vector<uint8_t> body = swfBody(h, SwfWriter(blocks).block(SWF_END, SwfWriter{}));
    // The eight added bytes are the uncompressed front of the file, which makes the claim match
    // the body exactly.
    h.lengthField = static_cast<uint32_t>(body.size() + 8);
    ParsedMovie p(movieWith(blocks, h));
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(yxInputStream_getFileLength(p.stream), static_cast<int>(body.size()));
    EXPECT_EQ(yxInputStream_getBackgroundColor(p.stream), 0x123456FFu);
}

TEST(Header, CompressedFileWithNothingAfterTheLengthIsRefused) {
    // Signature, version 6 and a little-endian length of 100 are all well formed; only the
    // compressed data is absent.
    ParsedMovie p(std::vector<uint8_t>{'C', 'W', 'S', 6, 100, 0, 0, 0});
    EXPECT_EQ(p.result, -1);
}
