// `tansy-swf render` and `tansy-swf bench` run as programs on small movies made with the test
// SWF writer: the pixels of the PNG written, the image size (the movie's own, fitted, or asked
// for), one file per frame for a numbered output name, the figures bench prints, and one clear
// line on standard error with exit status 1 for every refused call.
#include "png_reader.h"
#include "swf_writer.h"
#include "temp_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds small movies from block helpers, runs the tool on them as a child process, and checks the
// PNG files, the printed text and the exit status. A shape block has to come before the placement
// that uses its id, and a ShowFrame closes each frame; the movie helpers then add the End block
// and the header. Colours are flat and the squares lie on whole pixels, so at the movie's own size
// images can be compared pixel by pixel. Lengths are given in pixels and turned into twips on the
// way into the file. Each test has its own temporary folder, so file names can be reused between
// tests.
enum { PO2_MOVE = 0x01, PO2_CHARACTER = 0x02, PO2_MATRIX = 0x04 };
enum { SWF_REMOVEOBJECT2 = 28 };

constexpr int32_t px(int pixels) { return pixels * 20; } // twips

// DefineShape of a w x h pixel square at the shape's origin filled with one colour (0xRRGGBB).
SwfWriter square(int id, int w, int h, uint32_t rgb) {
    SwfWriter shape;
    // The bounds go in as x min, x max, y min, y max, not as two corner points.
    shape.u16(id).rect(0, px(w), 0, px(h));
    shape.styleCount(1).solidFill(rgb << 8 | 0xFF, false);
    shape.styleCount(0);
    // These two fields give the width in bits of the fill and line indexes: 1 and 0. The style
    // change below is written with the same widths; if they differed, a reader would lose its
    // place in the bit stream.
    shape.ub(4, 1).ub(4, 0);
    SwfStyleChange start;
    start.moveX = 0;
    // Style indexes count from one, and 0 means no style, so 1 picks the single fill declared
    // above.
    start.fill1 = 1;
    shape.styleChange(start, 1, 0);
    // Edges are relative to the pen: right, down, left, up, summing to zero so that the outline
    // closes. With y pointing down this runs clockwise, which keeps the inside on the right of
    // each edge, the side that fill1 paints.
    shape.straightEdge(px(w), 0).straightEdge(0, px(h)).straightEdge(-px(w), 0);
    shape.straightEdge(0, -px(h)).endShape();
    SwfWriter block;
    return block.block(SWF_DEFINESHAPE, shape);
}

SwfMatrix translation(int x, int y) {
    // Just the translation is set, the rest of the matrix keeps its defaults. For example, x = 30
    // pixels is stored as 600 twips.
    SwfMatrix m;
    m.translateX = px(x);
    m.translateY = px(y);
    return m;
}

// PlaceObject2 of a character at a depth, at (x, y) pixels.
SwfWriter place(int id, int depth, int x, int y) {
    SwfWriter body;
    // The flags byte tells the reader which fields follow, so the character flag and the id have
    // to be written together. The order depth, id, matrix is fixed by the format.
    body.u8(PO2_CHARACTER | PO2_MATRIX).u16(depth).u16(id).matrix(translation(x, y));
    SwfWriter block;
    return block.block(SWF_PLACEOBJECT2, body);
}

// PlaceObject2 moving the object at a depth to (x, y) pixels.
SwfWriter moveTo(int depth, int x, int y) {
    SwfWriter body;
    // Without the character flag no id is written: the depth alone names the object, so something
    // must already have been placed there.
    body.u8(PO2_MOVE | PO2_MATRIX).u16(depth).matrix(translation(x, y));
    SwfWriter block;
    return block.block(SWF_PLACEOBJECT2, body);
}

SwfWriter background(uint32_t rgb) {
    SwfWriter block;
    return block.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(rgb));
}

SwfWriter showFrame() {
    SwfWriter block;
    return block.block(SWF_SHOWFRAME, {});
}

// A movie of the size in twips around the blocks, End appended.
std::vector<uint8_t> movieTwips(int32_t widthTwips, int32_t heightTwips, int frames,
                                SwfWriter blocks, const char *signature = "FWS") {
    // The blocks are taken by value, so End is added to a copy and the caller's writer stays open
    // for more.
    blocks.block(SWF_END, {});
    SwfHeader header;
    header.signature = signature;
    header.frameXMax = widthTwips;
    header.frameYMax = heightTwips;
    // The header stores the frame count in 16 bits, hence the narrowing cast.
    header.frameCount = static_cast<uint16_t>(frames);
    return swfMovie(header, blocks);
}

std::vector<uint8_t> movie(int widthPx, int heightPx, int frames, const SwfWriter &blocks) {
    return movieTwips(px(widthPx), px(heightPx), frames, blocks);
}

const uint32_t RED = 0xFF0000, BLUE = 0x0000FF, GREEN = 0x00FF00, GREY = 0x808080;

// Opaque 0xRRGGBBAA of an 0xRRGGBB colour, as the PNG reader gives pixels.
uint32_t opaque(uint32_t rgb) { return rgb << 8 | 0xFF; }

std::string hex(uint32_t value) {
    // Eight digits and the terminating zero fit in the buffer. Comparing these strings instead of
    // the numbers makes a failed check print colours in hexadecimal.
    char text[16];
    snprintf(text, sizeof text, "%08X", value);
    return text;
}

// Every pixel of the image against the colour expected for it; the first few differences.
template <typename Expected> std::string differences(const PngImage &png, Expected expected) {
    // An empty result means that the images agree, so tests compare it with "". The counter goes
    // up only for a differing pixel, since && stops before it otherwise. With 7 wrong pixels the
    // text has five lines and then "7 pixels differ".
    std::string out;
    int count = 0;
    for (uint32_t y = 0; y < png.height; ++y)
        for (uint32_t x = 0; x < png.width; ++x)
            if (png.pixel(x, y) != expected(x, y) && ++count <= 5)
                out += "(" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                       hex(png.pixel(x, y)) + ", expected " + hex(expected(x, y)) + "\n";
    if (count > 5) out += std::to_string(count) + " pixels differ\n";
    return out;
}

std::vector<std::string> splitLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // A last line without its line feed is kept but marked, so a comparison with the expected text
    // fails: "a\nb" gives "a" and "b<no line feed>". Empty text gives no lines.
    if (start < text.size()) lines.push_back(text.substr(start) + "<no line feed>");
    return lines;
}

// label, a decimal number with a fraction ("12.3"), unit.
bool isFigure(const std::string &line, const std::string &label, const std::string &unit) {
    // The length is tested first so that label and unit cannot overlap in a short line, which
    // would also make the length computed for the number wrap around.
    if (line.size() < label.size() + unit.size() || line.compare(0, label.size(), label) != 0 ||
        line.compare(line.size() - unit.size(), unit.size(), unit) != 0)
        return false;
    const std::string number = line.substr(label.size(), line.size() - label.size() - unit.size());
    const size_t point = number.find('.');
    // Only plain digits pass, so a sign, an exponent, "nan" or "inf" is refused. Both sides of the
    // point need at least one digit: "12", "12." and ".3" fail, and so does "1.2.3", because its
    // second part still holds a point.
    const auto digits = [](const std::string &text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    };
    return point != std::string::npos && digits(number.substr(0, point)) &&
           digits(number.substr(point + 1));
}

class PlayCommands : public testing::Test {
protected:
    TempFolder folder_;
    // The assertion stops a test before its body when the folder could not be made.
    void SetUp() override { ASSERT_TRUE(folder_.ok()); }
};

TEST_F(PlayCommands, RenderWritesTheMovieAtItsOwnSize) {
    // 100 x 80, red, a 20 x 20 blue square placed at (30, 20): its edges lie on pixel borders,
    // so every pixel is one colour or the other.
    SwfWriter blocks;
    blocks.raw(background(RED)).raw(square(1, 20, 20, BLUE)).raw(place(1, 1, 30, 20));
    blocks.raw(showFrame());
    const std::string in = folder_.write("square.swf", movie(100, 80, 1, blocks));

    const ChildResult run = tool({"render", in, "-o", folder_ / "out.png"});
    ASSERT_EQ(run.describe(), "exit status 0") << run.err;
    // A successful render is silent on both streams; the file is its only result.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    PngImage png;
    ASSERT_EQ(readPngFile(folder_ / "out.png", png), "");
    ASSERT_EQ(png.width, 100u);
    ASSERT_EQ(png.height, 80u);
    EXPECT_EQ(differences(png,
                          [](uint32_t x, uint32_t y) {
                              // The ranges are half open: column 30 is blue and column 50 is red
                              // again, which makes exactly 20 columns.
                              const bool inside = x >= 30 && x < 50 && y >= 20 && y < 40;
                              return opaque(inside ? BLUE : RED);
                          }),
              "");
}

TEST_F(PlayCommands, QualityHighDrawsLinesAsWideAsDrawn) {
    // A vertical 10-pixel black line at x = 40 on red, no fill: `--quality high` draws it 10
    // pixels wide, the default (low) one pixel.
    SwfWriter shape;
    shape.u16(1).rect(0, px(80), 0, px(60));
    shape.styleCount(0).styleCount(1).lineStyle(px(10), 0x000000FF, false);
    // There are no fills here, so the index widths are the reverse of those in square(): 0 bits
    // for fills and 1 for lines, matching the style change below.
    shape.ub(4, 0).ub(4, 1);
    SwfStyleChange start;
    start.moveX = px(40);
    start.moveY = px(10);
    start.line = 1;
    shape.styleChange(start, 0, 1);
    // The line runs from y = 10 down to y = 50, so row 30 crosses it in the middle, well away from
    // its ends.
    shape.straightEdge(0, px(40)).endShape();
    SwfWriter blocks;
    blocks.raw(background(RED)).block(SWF_DEFINESHAPE, shape).raw(place(1, 1, 0, 0));
    blocks.raw(showFrame());
    const std::string in = folder_.write("line.swf", movie(80, 60, 1, blocks));
    struct Case {
        std::vector<std::string> quality;
        double ink; // on row 30: the red taken away, in pixels
    } cases[] = {{{}, 1}, {{"--quality", "low"}, 1}, {{"--quality", "high"}, 10}};
    for (const Case &c : cases) {
        std::vector<std::string> args = {"render", in, "-o", folder_ / "out.png"};
        args.insert(args.end(), c.quality.begin(), c.quality.end());
        const ChildResult run = tool(args);
        ASSERT_EQ(run.describe(), "exit status 0") << run.err;
        PngImage png;
        ASSERT_EQ(readPngFile(folder_ / "out.png", png), "");
        // The top byte of a pixel is its red. Plain background adds 0, a black pixel adds 1 and a
        // partly covered one adds its fraction, so the sum is the line's width even when its edges
        // are smoothed.
        double ink = 0;
        for (uint32_t x = 0; x < png.width; x++)
            ink += (255 - (png.pixel(x, 30) >> 24)) / 255.0;
        // Half a pixel of tolerance allows for rounding at the edges and still keeps a width of 1
        // far from a width of 10.
        EXPECT_NEAR(ink, c.ink, 0.5) << (c.quality.empty() ? "default" : c.quality[1]);
    }
}

TEST_F(PlayCommands, SizeFitsTheMovieAndTheStageIsTheWholeImage) {
    // 550 x 400 into 240 x 180: the scale is 447/1024, so the movie covers about 240 x 175 at the
    // top left; the rows below it are stage too and hold the background colour. A square in the
    // movie's bottom right corner lands at about (218..240, 153..175).
    SwfWriter blocks;
    blocks.raw(background(GREEN)).raw(square(1, 50, 50, BLUE)).raw(place(1, 1, 500, 350));
    blocks.raw(showFrame());
    const std::string in = folder_.write("wide.swf", movie(550, 400, 1, blocks));

    const ChildResult run = tool({"render", in, "-o", folder_ / "out.png", "--size", "240x180"});
    ASSERT_EQ(run.describe(), "exit status 0") << run.err;
    PngImage png;
    ASSERT_EQ(readPngFile(folder_ / "out.png", png), "");
    ASSERT_EQ(png.width, 240u);
    ASSERT_EQ(png.height, 180u);
    // The scaled edges fall between pixels, so the probes stay a little away from them. Around the
    // square, 216 lies left of its edge near 218 and 151 above its top near 153, while 220 and 155
    // are inside. Rows 177 and 179 are below the movie's last row, near 175.
    const struct {
        uint32_t x, y, rgb;
    } probes[] = {
        {0, 0, GREEN},     {100, 100, GREEN}, {216, 165, GREEN}, {220, 155, BLUE}, {239, 173, BLUE},
        {230, 151, GREEN}, {230, 177, GREEN}, {239, 179, GREEN}, {0, 179, GREEN},
    };
    for (const auto &p : probes)
        EXPECT_EQ(hex(png.pixel(p.x, p.y)), hex(opaque(p.rgb))) << p.x << "," << p.y;

    // The widest image the engine draws is accepted.
    const ChildResult widest =
        tool({"render", in, "-o", folder_ / "widest.png", "--size", "2048x3"});
    ASSERT_EQ(widest.describe(), "exit status 0") << widest.err;
    ASSERT_EQ(readPngFile(folder_ / "widest.png", png), "");
    EXPECT_EQ(png.width, 2048u);
    EXPECT_EQ(png.height, 3u);
}

TEST_F(PlayCommands, DefaultSizeIsTheMovieFrameFittedInto2048) {
    struct Case {
        const char *what;
        int32_t widthTwips, heightTwips;
        const char *signature;
        uint32_t width, height;
    };
    // The expected sizes follow from 20 twips to a pixel and a limit of 2048 on the longer side. A
    // width of 2010 twips is 100.5 pixels and is cut to 100. For the tall movie, 1000 * 2048 /
    // 3000 = 682.67 is rounded to 683. The thin one would be 0.41 pixels high and is raised to 1.
    const Case cases[] = {
        {"own size", px(123), px(45), "FWS", 123, 45},
        {"compressed: the header is inflated for it", px(77), px(66), "CWS", 77, 66},
        {"fractions of a pixel are cut", px(100) + 10, px(50) + 19, "FWS", 100, 50},
        {"wide: scaled down to 2048 wide", px(4096), px(1024), "FWS", 2048, 512},
        {"tall: scaled down to 2048 high, rounded", px(1000), px(3000), "FWS", 683, 2048},
        {"thin: at least one pixel", px(5000), px(1), "FWS", 2048, 1},
    };
    for (const Case &c : cases) {
        SwfWriter blocks;
        blocks.raw(background(GREY)).raw(showFrame());
        const std::string in = folder_.write(
            "size.swf", movieTwips(c.widthTwips, c.heightTwips, 1, blocks, c.signature));
        const ChildResult run = tool({"render", in, "-o", folder_ / "size.png"});
        ASSERT_EQ(run.describe(), "exit status 0") << c.what << "\n" << run.err;
        PngImage png;
        ASSERT_EQ(readPngFile(folder_ / "size.png", png), "") << c.what;
        EXPECT_EQ(png.width, c.width) << c.what;
        EXPECT_EQ(png.height, c.height) << c.what;
        // The bottom right pixel is the one a stage smaller than the image would miss, so the
        // background has to reach it.
        EXPECT_EQ(hex(png.pixel(png.width - 1, png.height - 1)), hex(opaque(GREY))) << c.what;
    }
}

// Three frames: the square at x = 0, 20 and 40.
std::vector<uint8_t> movingSquare() {
    SwfWriter blocks;
    blocks.raw(background(RED)).raw(square(1, 20, 20, BLUE));
    // The square is placed once and afterwards only moved. The display list carries over from
    // frame to frame, so depth 1 still holds it in frames 2 and 3.
    blocks.raw(place(1, 1, 0, 10)).raw(showFrame());
    blocks.raw(moveTo(1, 20, 10)).raw(showFrame());
    blocks.raw(moveTo(1, 40, 10)).raw(showFrame());
    return movie(80, 40, 3, blocks);
}

// Which of the three places holds the square: 0, 1, 2, or -1 when not exactly one does.
int squarePlace(const PngImage &png) {
    int found = -1;
    for (int i = 0; i < 3; ++i) {
        // The samples are the centres of the three places: x = 10, 30 and 50 on row 20, as the
        // square covers rows 10 to 30. A second hit returns -1, which catches an old square that
        // was not cleared away.
        if (png.pixel(20 * i + 10, 20) != opaque(BLUE)) continue;
        if (found >= 0) return -1;
        found = i;
    }
    return found;
}

TEST_F(PlayCommands, NumberedOutputWritesEveryFrameFromOne) {
    const std::string in = folder_.write("moving.swf", movingSquare());
    struct Case {
        const char *pattern;
        std::vector<std::string> files; // frames 1, 2, 3 (or only the last for a plain name)
    };
    // A name with a number conversion gives one file per frame, and the width and flags act as in
    // printf: "%-3d" pads on the right with spaces. "%%" stands for a percent sign and does not
    // number anything, so "100%%.png" is a plain name that ends up holding the last frame.
    const Case cases[] = {
        {"f%d.png", {"f1.png", "f2.png", "f3.png"}},
        {"f%03d.png", {"f001.png", "f002.png", "f003.png"}},
        {"f%-3d.png", {"f1  .png", "f2  .png", "f3  .png"}},
        {"p%%%d.png", {"p%1.png", "p%2.png", "p%3.png"}},
        {"plain.png", {"plain.png"}},
        {"100%%.png", {"100%.png"}},
    };
    for (const Case &c : cases) {
        // A new folder for each case means that the names found in it come from this run alone.
        TempFolder out;
        const ChildResult run = tool({"render", in, "-o", out / c.pattern, "--frames", "3"});
        ASSERT_EQ(run.describe(), "exit status 0") << c.pattern << "\n" << run.err;
        std::vector<std::string> expected = c.files;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(out.names(), expected) << c.pattern;
        // Three files start at frame 1 (4 - 3), a single file holds frame 3 (4 - 1). Less one,
        // that is the square's expected place: 0, 1, 2 for the numbered files and 2 for the plain
        // one.
        const int firstFrame = 4 - static_cast<int>(c.files.size());
        for (size_t i = 0; i < c.files.size(); ++i) {
            PngImage png;
            ASSERT_EQ(readPngFile(out / c.files[i], png), "") << c.files[i];
            EXPECT_EQ(squarePlace(png), firstFrame - 1 + static_cast<int>(i)) << c.files[i];
        }
    }
}

TEST_F(PlayCommands, EachFrameRunsTheWholeCycle) {
    // A sprite holding the square is placed in frame 1 and removed in frame 2. A removed clip
    // leaves the stage when the action run after the frame's advance unloads it, so the second
    // image shows only the background when every cycle advances, runs the actions and renders.
    SwfWriter inner;
    // A sprite has a timeline of its own, so its blocks need their own ShowFrame and End besides
    // those of the movie.
    inner.raw(place(1, 1, 0, 0)).raw(showFrame()).block(SWF_END, {});
    SwfWriter spriteBody;
    // The sprite's body starts with its id, 2, and its frame count, 1.
    spriteBody.u16(2).u16(1).raw(inner);
    SwfWriter blocks;
    blocks.raw(background(RED)).raw(square(1, 20, 20, BLUE));
    blocks.block(SWF_DEFINESPRITE, spriteBody).raw(place(2, 1, 10, 10)).raw(showFrame());
    // RemoveObject2 carries nothing but the depth.
    blocks.block(SWF_REMOVEOBJECT2, SwfWriter().u16(1)).raw(showFrame());
    const std::string in = folder_.write("sprite.swf", movie(40, 40, 2, blocks));

    const ChildResult run = tool({"render", in, "-o", folder_ / "f%d.png", "--frames", "2"});
    ASSERT_EQ(run.describe(), "exit status 0") << run.err;
    PngImage first, second;
    ASSERT_EQ(readPngFile(folder_ / "f1.png", first), "");
    ASSERT_EQ(readPngFile(folder_ / "f2.png", second), "");
    // The sprite stands at (10, 10), so the square covers 10 to 30 and this pixel is its centre.
    // In the second image every pixel is checked, because any remnant would be a failure.
    EXPECT_EQ(hex(first.pixel(20, 20)), hex(opaque(BLUE)));
    EXPECT_EQ(differences(second, [](uint32_t, uint32_t) { return opaque(RED); }), "");
}

TEST_F(PlayCommands, RefusedCallsGiveOneLineAndStatus1AndWriteNothing) {
    SwfWriter blocks;
    blocks.raw(background(RED)).raw(showFrame());
    const std::string in = folder_.write("ok.swf", movie(40, 30, 1, blocks));
    const std::string text = folder_.write("text.swf", {'h', 'e', 'l', 'l', 'o', '\n'});
    // The signature and the length field are well formed, but the bytes after the eight-byte
    // header are not a zlib stream. The call therefore gets past the signature check and has to
    // fail when inflating.
    const std::string cws =
        folder_.write("cws.swf", {'C', 'W', 'S', 6, 100, 0, 0, 0, 1, 2, 3, 4, 5});
    // The output folder is separate from the one with the inputs, so an empty listing shows that
    // nothing was written.
    TempFolder outFolder;
    const std::string out = outFolder / "out.png";
    struct Case {
        std::vector<std::string> args;
        const char *mentions; // part of the message
    };
    // Each case names a part of the message that points at its own mistake, so being refused for
    // another reason does not pass. Several sit just beyond what is accepted: 2049 against the
    // limit of 2048, "3x" with a valid number in front, and "0x10", which is a width of zero. In
    // "50%.png" the percent sign is not doubled and so starts a conversion.
    const Case cases[] = {
        {{"render"}, "usage"},
        {{"render", in}, "-o"},
        {{"render", in, "-o"}, "-o"},
        {{"render", in, "-o", ""}, "-o"},
        {{"render", in, "-o", out, "--frames", "0"}, "--frames 0"},
        {{"render", in, "-o", out, "--frames", "-2"}, "--frames -2"},
        {{"render", in, "-o", out, "--frames", "3x"}, "--frames 3x"},
        {{"render", in, "-o", out, "--frames", "99999999999"}, "--frames 99999999999"},
        {{"render", in, "-o", out, "--frames"}, "--frames"},
        {{"render", in, "-o", out, "--size", "2049x100"}, "2048"},
        {{"render", in, "-o", out, "--size", "240"}, "--size 240"},
        {{"render", in, "-o", out, "--size", "0x10"}, "--size 0x10"},
        {{"render", in, "-o", out, "--size", "10x"}, "--size 10x"},
        {{"render", in, "-o", out, "--size", "10x10x"}, "--size 10x10x"},
        {{"render", in, "-o", out, "--size", "x10"}, "--size x10"},
        {{"render", in, "-o", outFolder / "f%s.png"}, "%s"},
        {{"render", in, "-o", outFolder / "f%d%d.png"}, "more than one"},
        {{"render", in, "-o", outFolder / "f%ld.png"}, "%l"},
        {{"render", in, "-o", outFolder / "f%n.png"}, "%n"},
        {{"render", in, "-o", outFolder / "50%.png"}, "%."},
        {{"render", in, "-o", outFolder / "f%99d.png"}, "%99"},
        {{"render", in, "-o", outFolder / "f%"}, "\"%\""},
        {{"render", in, "-o", out, "--bogus"}, "--bogus"},
        {{"render", in, "-o", out, "--quality", "medium"},
         "--quality medium: expected low or high"},
        {{"render", in, "-o", out, "--quality"}, "--quality"},
        {{"render", in, in, "-o", out}, "more than one movie"},
        {{"render", in + ".missing", "-o", out}, "No such file"},
        {{"render", folder_.path(), "-o", out}, "Is a directory"},
        {{"render", in, "-o", out, "--size", "100x70000"}, "100x70000"},
        {{"render", text, "-o", out}, "not a readable SWF file: no FWS or CWS signature"},
        {{"render", cws, "-o", out}, "not a readable SWF file"},
        {{"render", in, "-o", outFolder / "missing/out.png"}, "cannot write"},
        {{"render", in, "-o", outFolder.path()}, "cannot write"},
        {{"bench"}, "usage"},
        {{"bench", in, "-o", out}, "-o"},
        {{"bench", in, "--frames", "none"}, "--frames none"},
        {{"bench", in, "--quality", "HIGH"}, "--quality HIGH"},
        {{"bench", in, "--size", "4000x10"}, "2048"},
        {{"bench", in + ".missing"}, "No such file"},
        {{"bench", text}, "not a readable SWF file"},
    };
    for (const Case &c : cases) {
        // The arguments are joined only to name the call in failure messages; the tool gets them
        // as a list.
        std::string call;
        for (const std::string &arg : c.args)
            call += " " + arg;
        const ChildResult run = tool(c.args);
        EXPECT_EQ(run.describe(), "exit status 1") << call;
        EXPECT_EQ(run.out, "") << call;
        EXPECT_TRUE(oneLine(run.err)) << call << "\n" << run.err;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << call << "\n" << run.err;
        // The check is made after each call, so a file left behind is reported with the call that
        // wrote it.
        EXPECT_EQ(outFolder.names(), std::vector<std::string>()) << call;
    }
}

TEST_F(PlayCommands, EngineMessagesGoToStandardError) {
    // An unknown block is a warning; an unknown fill type an engine error: the image is still
    // written, and the error makes the exit status 1.
    SwfWriter warned;
    // Block 27 has a proper length, so the reader can step over it and still reach the ShowFrame.
    warned.raw(background(RED)).block(27, SwfWriter().u32(0)).raw(showFrame());
    const std::string warnedIn = folder_.write("warned.swf", movie(40, 30, 1, warned));
    SwfWriter broken;
    SwfWriter shape;
    // The fill type is written as a raw byte, because solidFill() would write a valid one. The
    // value 5 comes back in the error text checked below.
    shape.u16(1).rect(0, 200, 0, 200).styleCount(1).u8(0x05).styleCount(0);
    shape.ub(4, 1).ub(4, 0).endShape();
    broken.raw(background(RED)).block(SWF_DEFINESHAPE, shape).raw(showFrame());
    const std::string brokenIn = folder_.write("broken.swf", movie(40, 30, 1, broken));

    ChildResult run = tool({"render", warnedIn, "-o", folder_ / "warned.png"});
    EXPECT_EQ(run.describe(), "exit status 0");
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("warning: Unrecognized block at 0x"), std::string::npos) << run.err;

    run = tool({"bench", warnedIn, "--frames", "2"});
    EXPECT_EQ(run.describe(), "exit status 0");
    // Warnings must stay out of standard output, where bench prints its figures for others to read
    // line by line.
    EXPECT_EQ(run.out.find("Unrecognized"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("warning: Unrecognized block at 0x"), std::string::npos) << run.err;

    run = tool({"render", brokenIn, "-o", folder_ / "broken.png"});
    EXPECT_EQ(run.describe(), "exit status 1");
    EXPECT_EQ(run.out, "");
    // The message starts with the path of the movie, so it tells which input it belongs to.
    EXPECT_NE(run.err.find(brokenIn + ": error: Unknown fill type: 5"), std::string::npos)
        << run.err;
    PngImage png;
    // Reading the file back shows that the failing exit status did not cost the image.
    EXPECT_EQ(readPngFile(folder_ / "broken.png", png), "");
}

TEST_F(PlayCommands, BenchPrintsOneFigurePerLine) {
    const std::string in = folder_.write("moving.swf", movingSquare());
    struct Case {
        std::vector<std::string> options;
        const char *size;
        const char *frames;
    };
    // Without options bench takes the movie's own size and 200 frames. Both counts, 7 and 200, go
    // past the three frames of the movie, so it has to keep running after its last one.
    const Case cases[] = {
        {{}, "80x40", "200"},
        {{"--frames", "7", "--size", "240x320"}, "240x320", "7"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = {"bench", in};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ChildResult run = tool(args);
        ASSERT_EQ(run.describe(), "exit status 0") << run.err;
        EXPECT_EQ(run.err, "");
        const std::vector<std::string> lines = splitLines(run.out);
        // This has to be a fatal check, as the lines are indexed up to 7 below.
        ASSERT_EQ(lines.size(), 8u) << run.out;
        EXPECT_EQ(lines[0], std::string("size: ") + c.size);
        EXPECT_EQ(lines[1], std::string("frames: ") + c.frames);
        // Times, speed and memory differ from run to run, so only the form of these six lines is
        // checked, in this order, from the third line on. The fps line has no unit, and its number
        // runs to the end of the line.
        const char *figures[][2] = {{"load: ", " ms"},
                                    {"advance: ", " us/frame"},
                                    {"actions: ", " us/frame"},
                                    {"render: ", " us/frame"},
                                    {"fps: ", ""},
                                    {"peak memory: ", " MiB"}};
        for (size_t i = 0; i < 6; ++i)
            EXPECT_TRUE(isFigure(lines[2 + i], figures[i][0], figures[i][1])) << lines[2 + i];
    }
}

} // namespace
