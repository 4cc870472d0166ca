/*
 * Checks that a YUV4MPEG2 stream yields the same frames however it is cut into reads, and that a
 * malformed stream is refused for good. frame() builds one frame with a different value in each
 * plane, and parse() feeds a stream piece by piece to a new Y4mParser, turning each callback into
 * a Seen. The refusal tests call feed() themselves, because they need its return value and a
 * second call on the same parser.
 */
#include "y4m_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Seen {
    int width;
    int height;
    std::string params;
    uint8_t y, u, v;        // first sample of each plane
    uint8_t last_y, last_v; // last sample of the Y and V planes
};

// A frame whose planes hold `base`, base+1 and base+2, with the last Y and V samples marked.
std::string frame(int w, int h, uint8_t base, const std::string &params = "") {
    const size_t luma = static_cast<size_t>(w) * h;
    // Both chroma dimensions round up: 4 x 2 gives planes of 8, 2 and 2 bytes, 3 x 3 gives 9, 4
    // and 4.
    const size_t chroma = static_cast<size_t>((w + 1) / 2) * ((h + 1) / 2);
    std::string planes = std::string(luma, char(base)) + std::string(chroma, char(base + 1)) +
                         std::string(chroma, char(base + 2));
    // The other samples of a plane are all equal, so only these marks show that a plane was read
    // right up to its last byte.
    planes[luma - 1] = char(0xEE);
    planes[planes.size() - 1] = char(0xDD);
    return (params.empty() ? "FRAME\n" : "FRAME " + params + "\n") + planes;
}

// `cuts` holds rising stream offsets where one read ends and the next starts; what is left goes in
// as a last read. The result of feed() is dropped, so a refusal shows only in `error` or in
// missing frames.
std::vector<Seen> parse(const std::string &stream, const std::vector<size_t> &cuts,
                        std::string *error = nullptr) {
    Y4mParser parser;
    std::vector<Seen> seen;
    const auto on_frame = [&](const Y4mFrame &f) {
        const size_t luma = static_cast<size_t>(f.width) * f.height;
        const size_t chroma = static_cast<size_t>(f.chroma_width) * f.chroma_height;
        seen.push_back(
            {f.width, f.height, f.params, f.y[0], f.u[0], f.v[0], f.y[luma - 1], f.v[chroma - 1]});
    };
    size_t at = 0;
    const auto *bytes = reinterpret_cast<const uint8_t *>(stream.data());
    std::vector<size_t> ends = cuts;
    ends.push_back(stream.size());
    for (size_t end : ends) {
        // A cut past the end is clamped, and one at or before `at` feeds nothing, so a cut list
        // may reach beyond the stream.
        end = std::min(end, stream.size());
        if (end > at) parser.feed(bytes + at, end - at, on_frame);
        at = std::max(at, end);
    }
    if (error) *error = parser.error();
    return seen;
}

const std::string kHeader = "YUV4MPEG2 W4 H2 F25:1 Ip A1:1\n";

struct CutCase {
    const char *name;
    std::vector<size_t> cuts;
};

// Cases print as their names in failure messages.
void PrintTo(const CutCase &c, std::ostream *os) { *os << c.name; }

class Y4mCuts : public testing::TestWithParam<CutCase> {};

TEST_P(Y4mCuts, TwoFramesComeOutWhole) {
    const std::string stream = kHeader + frame(4, 2, 10) + frame(4, 2, 50, "Ixyz");
    std::string error;
    const std::vector<Seen> seen = parse(stream, GetParam().cuts, &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].width, 4);
    EXPECT_EQ(seen[0].height, 2);
    EXPECT_EQ(seen[0].params, "");
    EXPECT_EQ(seen[0].y, 10);
    EXPECT_EQ(seen[0].u, 11);
    EXPECT_EQ(seen[0].v, 12);
    EXPECT_EQ(seen[0].last_y, 0xEE);
    EXPECT_EQ(seen[0].last_v, 0xDD);
    EXPECT_EQ(seen[1].params, "Ixyz");
    EXPECT_EQ(seen[1].y, 50);
    EXPECT_EQ(seen[1].u, 51);
    EXPECT_EQ(seen[1].v, 52);
}

std::vector<size_t> every_byte() {
    std::vector<size_t> cuts;
    // The two-frame stream is shorter than 200 bytes, so this gives one-byte reads throughout;
    // parse() skips the surplus cuts.
    for (size_t i = 1; i < 200; ++i)
        cuts.push_back(i);
    return cuts;
}

// Header is 31 bytes; the first FRAME line ends at 37, its planes (8 + 2 + 2) at 49; the second
// FRAME line ("FRAME Ixyz\n") ends at 60.
INSTANTIATE_TEST_SUITE_P(
    Reads, Y4mCuts,
    testing::Values(CutCase{"whole", {}}, CutCase{"in_magic", {4}},
                    CutCase{"in_header_size", {12, 13}}, CutCase{"before_header_feed", {30}},
                    CutCase{"in_frame_word", {33}}, CutCase{"before_frame_feed", {36}},
                    CutCase{"in_luma", {40}}, CutCase{"between_planes", {45, 47}},
                    CutCase{"in_frame_params", {55}}, CutCase{"every_byte", every_byte()}),
    [](const testing::TestParamInfo<CutCase> &info) { return info.param.name; });

TEST(Y4mParser, OddSizesRoundChromaUp) {
    // 3 x 3: 9 luma bytes and 2 x 2 chroma bytes per plane.
    std::string error;
    // The second frame proves the rounding: with chroma rounded down to 1 byte per plane, its
    // FRAME line would be looked for 6 bytes too early.
    const std::vector<Seen> seen =
        parse("YUV4MPEG2 W3 H3 C420paldv\n" + frame(3, 3, 20) + frame(3, 3, 30), {}, &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].y, 30);
    EXPECT_EQ(seen[1].u, 31);
    EXPECT_EQ(seen[1].last_v, 0xDD);
}

TEST(Y4mParser, FrameWaitsForItsLastByte) {
    const std::string stream = kHeader + frame(4, 2, 10);
    EXPECT_EQ(parse(stream.substr(0, stream.size() - 1), {}).size(), 0u);
}

struct BadCase {
    const char *name;
    std::string stream;
    int frames_before = 0; // whole frames ahead of the fault
};

void PrintTo(const BadCase &c, std::ostream *os) { *os << c.name; }

class Y4mRefused : public testing::TestWithParam<BadCase> {};

TEST_P(Y4mRefused, StreamIsRefusedAndLaterBytesIgnored) {
    Y4mParser parser;
    int frames = 0;
    const auto count = [&](const Y4mFrame &) { ++frames; };
    const std::string &s = GetParam().stream;
    EXPECT_FALSE(parser.feed(reinterpret_cast<const uint8_t *>(s.data()), s.size(), count));
    EXPECT_TRUE(parser.failed());
    EXPECT_FALSE(parser.error().empty());
    EXPECT_EQ(frames, GetParam().frames_before);
    // A refusal is final: even a well-formed stream fed afterwards must return false and deliver
    // no frame.
    frames = 0;
    const std::string more = kHeader + frame(4, 2, 1);
    EXPECT_FALSE(parser.feed(reinterpret_cast<const uint8_t *>(more.data()), more.size(), count));
    EXPECT_EQ(frames, 0);
}

// Some cases sit close to accepted input: 4097 is one above the largest width, C420p10 begins like
// the accepted C420paldv, and FRAMES begins with the word FRAME. The two cases padded with 2000
// bytes have no newline there, so they must be refused without waiting for one.
INSTANTIATE_TEST_SUITE_P(
    Headers, Y4mRefused,
    testing::Values(BadCase{"zero_width", "YUV4MPEG2 W0 H180\n"},
                    BadCase{"negative_width", "YUV4MPEG2 W-240 H180\n"},
                    BadCase{"too_wide", "YUV4MPEG2 W4097 H180\n"},
                    BadCase{"too_high", "YUV4MPEG2 W240 H99999999999\n"},
                    BadCase{"width_not_a_number", "YUV4MPEG2 W24x H180\n"},
                    BadCase{"no_height", "YUV4MPEG2 W240 F25:1\n"},
                    BadCase{"colour_422", "YUV4MPEG2 W240 H180 C422\n"},
                    BadCase{"colour_444", "YUV4MPEG2 W240 H180 C444\n"},
                    BadCase{"colour_mono", "YUV4MPEG2 W240 H180 Cmono\n"},
                    BadCase{"colour_10_bit", "YUV4MPEG2 W240 H180 C420p10\n"},
                    BadCase{"wrong_magic", "YUV4MPEG3 W240 H180\n"},
                    BadCase{"header_without_end", "YUV4MPEG2 W240 H180 " + std::string(2000, 'X')},
                    BadCase{"not_a_frame_line", kHeader + "FRAMES\n"},
                    BadCase{"garbage_after_frame", kHeader + frame(4, 2, 1) + "JUNK\n", 1},
                    BadCase{"endless_frame_line", kHeader + "FRAME " + std::string(2000, 'x')}),
    [](const testing::TestParamInfo<BadCase> &info) { return info.param.name; });

TEST(Y4mParser, LargestSizeIsAccepted) {
    Y4mParser parser;
    const std::string header = "YUV4MPEG2 W4096 H4096 C420jpeg\n";
    // Only the header is fed: the size must be known before any frame arrives, and one frame this
    // large would take 4096 * 4096 * 3 / 2 = 25165824 bytes.
    EXPECT_TRUE(parser.feed(reinterpret_cast<const uint8_t *>(header.data()), header.size(),
                            [](const Y4mFrame &) {}));
    EXPECT_EQ(parser.width(), 4096);
    EXPECT_EQ(parser.height(), 4096);
}

} // namespace
