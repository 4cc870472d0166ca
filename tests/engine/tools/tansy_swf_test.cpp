// tansy-swf run as a program on movies made with the test SWF writer: what goes to standard
// output, what goes to standard error, and the exit status.
#include "bitmap_writer.h"
#include "process_runner.h"
#include "swf_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Passed to runProgram as the time limit of each child, in seconds.
const double DEADLINE_SECONDS = 30;

// A square DefineShape body with one fill style of the given type (0x00 is solid red).
SwfWriter squareShape(int id, int fillType) {
    // The square is 200 twips a side, which is 10 pixels at 20 twips each. For a type other than
    // solid only the type byte follows, with no colour, gradient or bitmap data, so such a shape
    // serves only to make the engine reject the fill type.
    SwfWriter shape;
    shape.u16(id).rect(0, 200, 0, 200);
    shape.styleCount(1);
    if (fillType == SWF_FILL_SOLID)
        shape.solidFill(0xFF0000FF, false);
    else
        shape.u8(fillType);
    // No line styles. The two 4-bit fields after it give the widths of the fill and line indices,
    // 1 and 0 bits, and the style change below must be passed the same widths or the records after
    // it would be read out of step.
    shape.styleCount(0);
    shape.ub(4, 1).ub(4, 0);
    SwfStyleChange start;
    start.moveX = 0;
    start.fill1 = 1;
    shape.styleChange(start, 1, 0);
    // Right, down, left, up: the steps add up to zero in both directions, so the outline closes
    // where it began.
    shape.straightEdge(200, 0).straightEdge(0, 200).straightEdge(-200, 0).straightEdge(0, -200);
    shape.endShape();
    return shape;
}

// Wraps one body as a complete block in a writer of its own, so that size() gives header plus body
// and a test can work out where the next block starts.
SwfWriter block(int code, const SwfWriter &body) {
    SwfWriter out;
    out.block(code, body);
    return out;
}

// Each test writes its movie to path_ and then runs the tool on it as a child process, so the two
// share nothing but the file.
class TansySwf : public testing::Test {
protected:
    std::string path_;

    void SetUp() override {
        // The process id and the test name keep test processes running at the same time from
        // overwriting each other's movie.
        path_ = testing::TempDir() + "tansy_swf_test_" + std::to_string(getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name() + ".swf";
    }
    // The result of remove is ignored, so a test that never wrote its file passes through here as
    // well.
    void TearDown() override { std::remove(path_.c_str()); }

    // Opening truncates, so a test may call this repeatedly for the same path. The stream is
    // closed on return, which gets all the bytes into the file before the tool is started.
    void write(const std::vector<uint8_t> &bytes) {
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }

    ChildResult info(const std::string &path) {
        return runProgram({TANSY_SWF_TOOL, "info", path}, DEADLINE_SECONDS);
    }
};

// The expected listing line of one block. The empty string printed with width 2 * depth makes the
// indent. For example offset 0x15, code 9 and length 3 give "0x00000015", then the code padded on
// the left to three places, the name padded on the right to 22, and "3".
std::string blockLine(size_t offset, int code, const char *name, size_t length, int depth = 0) {
    char line[128];
    snprintf(line, sizeof line, "  %*s0x%08zx %3d %-22s %zu\n", 2 * depth, "", offset, code, name,
             length);
    return line;
}

TEST_F(TansySwf, InfoDescribesHeaderBlocksAndDictionary) {
    // Kept as separate writers, not one stream, because their sizes are needed below for the
    // expected offsets. The entries of names and codes must stay in the same order as these.
    const std::vector<SwfWriter> blocks = {
        block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0x336699)),
        block(SWF_DEFINESHAPE, squareShape(1, SWF_FILL_SOLID)),
        block(SWF_DEFINESHAPE, squareShape(4, SWF_FILL_SOLID)),
        block(SWF_EXPORTASSETS, SwfWriter().u16(1).u16(4).str("Square")),
        block(SWF_SHOWFRAME, {}),
    };
    const char *names[] = {"SetBackgroundColor", "DefineShape", "DefineShape", "ExportAssets",
                           "ShowFrame"};
    const int codes[] = {SWF_SETBACKGROUNDCOLOR, SWF_DEFINESHAPE, SWF_DEFINESHAPE, SWF_EXPORTASSETS,
                         SWF_SHOWFRAME};
    SwfWriter all;
    for (const SwfWriter &b : blocks)
        all.raw(b);
    all.block(SWF_END, {});
    SwfHeader header;
    header.frameXMax = 550 * 20;
    header.frameYMax = 400 * 20;
    header.frameRate = 0x0C80; // 12.5
    // The header claims two frames but the movie has one ShowFrame, which is why the output is
    // expected to show a frame count of 2 and 1 frame loaded.
    header.frameCount = 2;
    const std::vector<uint8_t> file = swfMovie(header, all);
    write(file);

    std::string expected = "signature: FWS\n"
                           "version: 6\n"
                           "file length: " +
                           std::to_string(file.size()) +
                           "\n"
                           "frame size: 550 x 400\n"
                           "frame rate: 12.5\n"
                           "frame count: 2\n"
                           "frames loaded: 1\n"
                           "background colour: #336699\n"
                           "blocks: 6\n";
    // The first block follows the 8-byte file header and the frame size, rate and count. A body
    // built with no blocks has just the length of those three fields.
    size_t offset = 8 + swfBody(header, SwfWriter()).size();
    for (size_t i = 0; i < blocks.size(); ++i) {
        // A short header packs code and length into two bytes, and holds lengths below 63. A
        // longer body here would need a six-byte header and break the sum.
        const size_t headerSize = 2; // every block here has a short header
        expected += blockLine(offset, codes[i], names[i], blocks[i].size() - headerSize);
        offset += blocks[i].size();
    }
    expected += blockLine(offset, SWF_END, "End", 0);
    expected += "dictionary: 2 characters\n"
                "  shape: 2 (ids 1 4)\n";

    const ChildResult run = info(path_);
    EXPECT_EQ(run.describe(), "exit status 0");
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
}

TEST_F(TansySwf, InfoListsTheBitmapsWithTheirSizeAndKind) {
    LosslessBitmap mapped;
    // Format 3 has one index byte per pixel into a colour table, so 3 x 2 pixels need six indices,
    // all 0 for the single table entry.
    mapped.format = 3;
    mapped.width = 3;
    mapped.height = 2;
    mapped.table = {0xFF0000FF};
    mapped.indices.assign(6, 0);
    LosslessBitmap trueColour;
    trueColour.width = 2;
    trueColour.height = 5;
    trueColour.pixels.assign(10, 0x00FF00FF);
    // A grey ramp. The last column, 23, gives 23 * 10 = 230 in each channel, so no channel carries
    // into the next.
    const RgbImage picture = rgbImage(24, 16, [](int x, int) { return uint32_t(x) * 0x0A0A0A; });
    const JpegParts parts = jpegEncodeAbbreviated(picture);
    SwfWriter blocks;
    // DefineBits holds an image without its tables, so the shared tables block goes in before it.
    blocks.raw(jpegTablesBlock(parts.tables)).raw(defineBitsBlock(1, parts.image));
    blocks.raw(defineBitsJPEG2Block(2, jpegEncode(picture)));
    // The alpha plane has one byte per pixel, 24 * 16 = 384 of them.
    blocks.raw(defineBitsJPEG3Block(3, jpegEncode(picture), std::vector<uint8_t>(24 * 16, 128)));
    blocks.raw(defineBitsLosslessBlock(SWF_DEFINEBITSLOSSLESS, 4, mapped));
    blocks.raw(defineBitsLosslessBlock(SWF_DEFINEBITSLOSSLESS2, 5, trueColour));
    blocks.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    write(swfMovie(SwfHeader{}, blocks));

    const ChildResult run = info(path_);
    EXPECT_EQ(run.describe(), "exit status 0");
    EXPECT_EQ(run.err, "");
    const std::string expected = "  bitmap: 5 (ids 1 2 3 4 5)\n"
                                 "bitmaps: 5\n"
                                 "  id 1: 24 x 16, JPEG with shared tables\n"
                                 "  id 2: 24 x 16, JPEG\n"
                                 "  id 3: 24 x 16, JPEG with alpha\n"
                                 "  id 4: 3 x 2, lossless colour-mapped\n"
                                 "  id 5: 2 x 5, lossless true colour with alpha\n";
    // Stops the test if the output is shorter than the expected tail; the subtraction below would
    // otherwise wrap round and substr would throw.
    ASSERT_GE(run.out.size(), expected.size()) << run.out;
    EXPECT_EQ(run.out.substr(run.out.size() - expected.size()), expected) << run.out;
}

TEST_F(TansySwf, CompressedMovieShowsSignatureInflatedLengthAndBodyOffsets) {
    SwfWriter blocks;
    // With no SetBackgroundColor block in the movie, the background colour is expected to be
    // "none".
    blocks.block(SWF_DEFINESHAPE, squareShape(7, SWF_FILL_SOLID)).block(SWF_END, {});
    SwfHeader header;
    header.signature = "CWS";
    header.version = 5;
    const std::vector<uint8_t> body = swfBody(header, blocks);
    write(swfMovie(header, blocks));

    const ChildResult run = info(path_);
    EXPECT_EQ(run.describe(), "exit status 0");
    EXPECT_EQ(run.err, "");
    // The file length counts the 8-byte header plus the inflated body, not the compressed size on
    // disk.
    const std::string start =
        "signature: CWS\nversion: 5\nfile length: " + std::to_string(body.size() + 8) +
        "\ninflated length: " + std::to_string(body.size()) + "\n";
    EXPECT_EQ(run.out.substr(0, start.size()), start);
    EXPECT_NE(run.out.find("frame size: 240 x 320\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("background colour: none\n"), std::string::npos) << run.out;
    // Offsets count from the end of the 8-byte header, as the engine's positions do.
    const size_t first = swfBody(header, SwfWriter()).size();
    // The fill type 0 is the solid one, so this body is as long as the one written above.
    EXPECT_NE(
        run.out.find(blockLine(first, SWF_DEFINESHAPE, "DefineShape", squareShape(7, 0).size())),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("  shape: 1 (ids 7)\n"), std::string::npos) << run.out;
}

TEST_F(TansySwf, EngineWarningsGoToStandardErrorNotStandardOutput) {
    SwfWriter blocks;
    // The four bytes of the u32 are the "length 4" that the warning must mention.
    blocks.block(27, SwfWriter().u32(0)).block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    write(swfMovie(SwfHeader{}, blocks));

    const ChildResult run = info(path_);
    EXPECT_EQ(run.describe(), "exit status 0");
    EXPECT_NE(run.err.find("Unrecognized block at 0x"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("type 27, length 4"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Unrecognized"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" 27 "), std::string::npos) << run.out; // still listed as a block
}

TEST_F(TansySwf, FatalEngineErrorIsReportedAfterTheDescription) {
    SwfWriter blocks;
    blocks.block(SWF_DEFINESHAPE, squareShape(3, 0x05)).block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    write(swfMovie(SwfHeader{}, blocks));

    const ChildResult run = info(path_);
    EXPECT_EQ(run.describe(), "exit status 1");
    // The leading line feed makes the match begin a line. Finding the dictionary shows that the
    // description was printed in spite of the error.
    EXPECT_NE(run.out.find("\ndictionary: "), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("error: Unknown fill type: 5"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Unknown fill type"), std::string::npos) << run.out;
}

TEST_F(TansySwf, UnreadableInputGivesOneLineOnStandardErrorAndStatus1) {
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
    };
    // A full 8-byte header with a stated length of 100, then five bytes that are no zlib stream:
    // the low four bits of the first byte name method 1, where zlib accepts only 8.
    std::vector<uint8_t> badInflate = {'C', 'W', 'S', 6, 100, 0, 0, 0, 1, 2, 3, 4, 5};
    const Case cases[] = {
        {"text file", {'h', 'e', 'l', 'l', 'o', '\n'}},
        {"empty file", {}},
        {"GWS signature", {'G', 'W', 'S', 6, 8, 0, 0, 0}},
        {"compressed body that does not inflate", badInflate},
    };
    for (const Case &c : cases) {
        write(c.bytes);
        const ChildResult run = info(path_);
        EXPECT_EQ(run.describe(), "exit status 1") << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        // Must come before the line check: for empty text, find gives npos and size() - 1 wraps to
        // the same value, so that check would pass.
        ASSERT_FALSE(run.err.empty()) << c.what;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(path_), std::string::npos) << c.what << ": " << run.err;
    }
}

TEST_F(TansySwf, MissingFileAndBadUsageFailWithStatus1) {
    const std::vector<std::vector<std::string>> calls = {
        {TANSY_SWF_TOOL, "info", path_ + ".missing"},
        {TANSY_SWF_TOOL},
        {TANSY_SWF_TOOL, "info"},
        {TANSY_SWF_TOOL, "nonsense", path_},
    };
    // Calls runProgram directly, since info() always supplies the command and a path, and these
    // calls leave them out or change them.
    for (const std::vector<std::string> &argv : calls) {
        const ChildResult run = runProgram(argv, DEADLINE_SECONDS);
        EXPECT_EQ(run.describe(), "exit status 1") << argv.size();
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(run.err.empty());
    }
}

} // namespace

TEST_F(TansySwf, InfoListsTheFontsTextsAndTextFields) {
    SwfWriter font;
    // The offsets 4 and 5 count from the start of the offset table. The first is also the table's
    // size, so 4 / 2 bytes an entry gives two glyphs.
    font.u16(1).u16(4).u16(5).u8(0x10).u8(0x10); // DefineFont: two empty glyphs
    SwfWriter fontInfo;
    fontInfo.u16(1).u8(4).str("Sans").u8(0); // name, flags (the zero after it), one code
    SwfWriter text;
    text.u16(2).rect(0, 200, 0, 200).matrix(SwfMatrix{}).u8(8).u8(8);
    // In 0x89, 0x80 marks a style record, 0x08 a font and 0x01 an x offset; the font id, the
    // offset 0 and the height 240 follow in that order. Then come two glyphs, indices 0 and 1,
    // each with advance 20 in the 8-bit widths set above, and a zero byte that ends the records.
    text.u8(0x89).u16(1).s16(0).u16(240).u8(2).ub(8, 0).sb(8, 20).ub(8, 1).sb(8, 20).u8(0);
    SwfWriter field;
    // The flag 0x80 says that an initial text is present, so "Hello" is read after the variable
    // name.
    field.u16(3).rect(0, 2000, 0, 400).u8(0x80).u8(0).str("score").str("Hello");
    SwfWriter blocks;
    // The font comes first because the font info and the text refer to it by id 1.
    blocks.block(10, font).block(13, fontInfo).block(11, text).block(37, field);
    blocks.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    write(swfMovie(SwfHeader{}, blocks));

    const ChildResult run = info(path_);
    EXPECT_EQ(run.describe(), "exit status 0");
    // One search string for all three sections, so their order and the absence of anything between
    // them are checked too.
    EXPECT_NE(run.out.find("fonts: 1\n  id 1: 2 glyphs, name \"Sans\", no layout\n"
                           "texts: 1\n  id 2: 1 record, 2 glyphs\n"
                           "text fields: 1\n  id 3: variable \"score\", initial text \"Hello\"\n"),
              std::string::npos)
        << run.out;
}
