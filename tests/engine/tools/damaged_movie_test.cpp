// tansy-swf on damaged movies, through every command: a header that cannot be read (cut short,
// a foreign or LZMA signature) is refused with one line and exit status 1; a file that ends
// inside a block is described or played as far as it goes and named as damaged in one line,
// with exit status 1; a file that ends cleanly between blocks is not damaged.
#include "action_writer.h"
#include "png_reader.h"
#include "swf_writer.h"
#include "temp_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

enum { ACTION_TRACE = 0x26 };

std::vector<uint8_t> bytesOf(const std::string &text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> prefix(const std::vector<uint8_t> &bytes, size_t n) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)};
}

// A compressed file whose 8-byte header claims `claimed` bytes and whose body is `body`
// deflated: the body may be cut short and still inflate cleanly.
std::vector<uint8_t> compressedFile(const std::vector<uint8_t> &body, uint32_t claimed) {
    std::vector<uint8_t> file = {'C', 'W', 'S', 6};
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<uint8_t>(claimed >> (8 * i)));
    const std::vector<uint8_t> deflated = swfCompress(body);
    file.insert(file.end(), deflated.begin(), deflated.end());
    return file;
}

// The four commands on one movie; render writes into the folder.
std::vector<std::vector<std::string>> everyCommand(const std::string &in, const TempFolder &out) {
    return {{"info", in},
            {"render", in, "-o", out / "out.png"},
            {"trace", in},
            {"bench", in, "--frames", "2"}};
}

std::string describe(const std::vector<std::string> &args) {
    std::string call = "tansy-swf";
    for (const std::string &arg : args)
        call += " " + arg;
    return call;
}

class DamagedMovie : public testing::Test {
protected:
    TempFolder folder_;
    TempFolder outFolder_;
    void SetUp() override { ASSERT_TRUE(folder_.ok() && outFolder_.ok()); }
};

// A header that cannot be read: nothing on standard output, no image, one line naming the
// damage, exit status 1, from every command.
TEST_F(DamagedMovie, UnreadableHeaderIsRefusedByEveryCommandInOneLine) {
    SwfHeader header;
    const std::vector<uint8_t> whole = swfMovie(header, SwfWriter().block(SWF_END, {}));
    const std::vector<uint8_t> body = swfBody(header, SwfWriter());
    const uint32_t claimed = static_cast<uint32_t>(8 + body.size());
    const struct {
        const char *what;
        std::vector<uint8_t> bytes;
        std::string message; // after "not a readable SWF file: "
    } cases[] = {
        {"empty file", {}, "movie header cut short: the file is empty"},
        {"F", bytesOf("F"), "movie header cut short: the file ends after 1 byte"},
        {"CW", bytesOf("CW"), "movie header cut short: the file ends after 2 bytes"},
        {"FWS alone", bytesOf("FWS"), "movie header cut short: the file ends after 3 bytes"},
        {"FWS and version", prefix(whole, 4),
         "movie header cut short: the file ends after 4 bytes"},
        {"no frame rectangle", prefix(whole, 8),
         "movie header cut short: the file ends after 8 bytes"},
        {"half a frame count", prefix(whole, 8 + body.size() - 1),
         "movie header cut short: the file ends after " + std::to_string(8 + body.size() - 1) +
             " bytes"},
        {"CWS without its length", bytesOf("CWS\x06\x10"),
         "movie header cut short: the file ends after 5 bytes"},
        {"compressed body shorter than a header", compressedFile(prefix(body, 3), claimed),
         "movie header cut short: the inflated body ends after 3 bytes"},
        {"LZMA", bytesOf(std::string("ZWS\x0d\x40\x00\x00\x00\x05\x00\x00\x00\x5d\x00\x00", 15)),
         "LZMA-compressed movie (ZWS): a compression this engine does not read"},
        {"text", bytesOf("hello\n"), "no FWS or CWS signature"},
        {"FWX", bytesOf("FWX\x06\x10\x00\x00\x00"), "no FWS or CWS signature"},
    };
    for (const auto &c : cases) {
        const std::string in = folder_.write("header.swf", c.bytes);
        for (const std::vector<std::string> &args : everyCommand(in, outFolder_)) {
            SCOPED_TRACE(std::string(c.what) + ": " + describe(args));
            const ChildResult run = tool(args);
            EXPECT_EQ(run.describe(), "exit status 1");
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err,
                      "tansy-swf: " + in + ": not a readable SWF file: " + c.message + "\n");
            EXPECT_EQ(outFolder_.names(), std::vector<std::string>());
        }
    }
}

// A movie of 40 x 30 red pixels that traces "kept" in its first frame, then a square shape
// definition that the file is cut inside.
struct CutMovie {
    std::vector<uint8_t> whole;
    size_t shapeAt;     // offset of the DefineShape block header
    size_t shapeLength; // its body's length
};

CutMovie cutMovie() {
    ActionWriter script;
    script.pushString("kept").op(ACTION_TRACE).end();
    SwfWriter shape;
    shape.u16(1).rect(0, 400, 0, 400).styleCount(1).solidFill(0x0000FFFF, false).styleCount(0);
    shape.ub(4, 1).ub(4, 0);
    SwfStyleChange start;
    start.moveX = 0;
    start.fill1 = 1;
    shape.styleChange(start, 1, 0);
    shape.straightEdge(400, 0).straightEdge(0, 400).straightEdge(-400, 0).straightEdge(0, -400);
    shape.endShape();
    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0xFF0000));
    blocks.block(SWF_DOACTION, SwfWriter().raw(script.bytes()));
    blocks.block(SWF_SHOWFRAME, {});
    const size_t before = blocks.size();
    blocks.block(SWF_DEFINESHAPE, shape).block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    SwfHeader header;
    header.frameXMax = 40 * 20;
    header.frameYMax = 30 * 20;
    header.frameCount = 2;
    const size_t headerSize = 8 + swfBody(header, SwfWriter()).size();
    return {swfMovie(header, blocks), headerSize + before, shape.size()};
}

std::string hexOffset(size_t offset) {
    char text[32];
    snprintf(text, sizeof text, "0x%zx", offset);
    return text;
}

// The file ends 10 bytes into the shape's body: every command does what it can with the rest,
// then names the damage as its last and only line on standard error, with exit status 1.
TEST_F(DamagedMovie, FileCutInsideABlockIsUsedAsFarAsItGoesAndNamed) {
    const CutMovie movie = cutMovie();
    const size_t present = 10;
    const std::string in =
        folder_.write("cut.swf", prefix(movie.whole, movie.shapeAt + 2 + present));
    const std::string damage = "tansy-swf: " + in +
                               ": damaged file: the data ends inside the DefineShape block at " +
                               hexOffset(movie.shapeAt) + ": " + std::to_string(movie.shapeLength) +
                               " bytes long, " + std::to_string(present) + " present\n";
    for (const std::vector<std::string> &args : everyCommand(in, outFolder_)) {
        SCOPED_TRACE(describe(args));
        const ChildResult run = tool(args);
        EXPECT_EQ(run.describe(), "exit status 1");
        EXPECT_EQ(run.err, damage);
        if (args[0] == "info") {
            char line[96];
            snprintf(line, sizeof line, "  0x%08zx %3d %-22s %zu\n", movie.shapeAt, SWF_DEFINESHAPE,
                     "DefineShape", movie.shapeLength);
            EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("frames loaded: 1\n"), std::string::npos) << run.out;
        } else if (args[0] == "trace") {
            EXPECT_EQ(run.out, "kept\n");
        } else if (args[0] == "render") {
            PngImage png;
            const std::string error = readPngFile(outFolder_ / "out.png", png);
            ASSERT_EQ(error, "");
            EXPECT_EQ(png.width, 40u);
            EXPECT_EQ(png.pixel(20, 15), 0xFF0000FFu); // the background read before the cut
        } else {
            EXPECT_NE(run.out.find("frames: 2\n"), std::string::npos) << run.out;
        }
    }
}

// Where the cut falls decides what is named: inside a short or a long block header, or inside
// a compressed body that still inflates cleanly (offsets then count from the body's start).
TEST_F(DamagedMovie, CutBlockHeadersAndCutCompressedBodiesAreNamed) {
    const CutMovie movie = cutMovie();
    SwfWriter longBlock;
    longBlock.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0x00FF00), true);
    SwfHeader header;
    const std::vector<uint8_t> longFile = swfMovie(header, longBlock);
    const size_t longAt = 8 + swfBody(header, SwfWriter()).size();
    const std::vector<uint8_t> body(movie.whole.begin() + 8, movie.whole.end());
    const uint32_t claimed = static_cast<uint32_t>(movie.whole.size());
    const struct {
        const char *what;
        std::vector<uint8_t> bytes;
        std::string damage;
    } cases[] = {
        {"one byte of a block header", prefix(movie.whole, movie.shapeAt + 1),
         "the data ends inside the block header at " + hexOffset(movie.shapeAt)},
        {"four bytes of a long block header", prefix(longFile, longAt + 4),
         "the data ends inside the block header at " + hexOffset(longAt)},
        {"compressed body cut inside a block",
         compressedFile(prefix(body, movie.shapeAt - 8 + 2 + 3), claimed),
         "the data ends inside the DefineShape block at " + hexOffset(movie.shapeAt - 8) + ": " +
             std::to_string(movie.shapeLength) + " bytes long, 3 present"},
    };
    for (const auto &c : cases) {
        const std::string in = folder_.write("cut.swf", c.bytes);
        for (const std::vector<std::string> &args : everyCommand(in, outFolder_)) {
            SCOPED_TRACE(std::string(c.what) + ": " + describe(args));
            const ChildResult run = tool(args);
            EXPECT_EQ(run.describe(), "exit status 1");
            EXPECT_EQ(run.err, "tansy-swf: " + in + ": damaged file: " + c.damage + "\n");
            EXPECT_TRUE(oneLine(run.err));
        }
    }
}

// A file that ends cleanly between two blocks (no End block, although its length field says
// more) is what the loader stops at without complaint: not damaged, exit status 0.
TEST_F(DamagedMovie, FileEndingBetweenBlocksIsNotDamaged) {
    const CutMovie movie = cutMovie();
    const std::string in = folder_.write("short.swf", prefix(movie.whole, movie.shapeAt));
    for (const std::vector<std::string> &args : everyCommand(in, outFolder_)) {
        SCOPED_TRACE(describe(args));
        const ChildResult run = tool(args);
        EXPECT_EQ(run.describe(), "exit status 0");
        EXPECT_EQ(run.err, "");
    }
    const std::string whole = folder_.write("whole.swf", movie.whole);
    const ChildResult run = tool({"info", whole});
    EXPECT_EQ(run.describe(), "exit status 0");
    EXPECT_EQ(run.err, "");
}

} // namespace
