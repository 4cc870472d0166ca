// `tansy-swf trace` and `render` with --input EVENTS.json, run as programs on small movies whose
// clip has mouse, key and enterFrame handlers that trace what reaches them: pointer positions
// mapped through the fit scale of the image size, events fed in order between the frame
// cycles, Waits counting against --frames, unknown kinds skipped with one warning each, every
// malformed file refused with one line and status 1 before anything plays, huge positions and
// very long lists accepted.
#include "action_writer.h"
#include "png_reader.h"
#include "swf_writer.h"
#include "temp_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

enum {
    ACTION_GETVARIABLE = 0x1C,
    ACTION_SETPROPERTY = 0x23,
    ACTION_TRACE = 0x26,
    ACTION_ADD2 = 0x47,
    ACTION_GETMEMBER = 0x4E,
};

// Clip event flags of clip action records (32 bits in version 6).
enum {
    EVENT_ENTERFRAME = 0x02,
    EVENT_MOUSEMOVE = 0x08,
    EVENT_MOUSEDOWN = 0x10,
    EVENT_MOUSEUP = 0x20,
    EVENT_KEYDOWN = 0x40,
    EVENT_KEYUP = 0x80,
};

enum { PO2_CHARACTER = 0x02, PO2_NAME = 0x20, PO2_CLIPACTIONS = 0x80 };
enum { PROPERTY_X = 0, PROPERTY_Y = 1 };

constexpr int32_t px(int pixels) { return pixels * 20; } // twips

// Pushes _root.<member>.
ActionWriter &rootMember(ActionWriter &a, const char *member) {
    a.pushString("_root").op(ACTION_GETVARIABLE).pushString(member).op(ACTION_GETMEMBER);
    return a;
}

// trace(label + " " + _root._xmouse + " " + _root._ymouse);
ActionWriter tracePointer(const std::string &label) {
    ActionWriter a;
    a.pushString(label + " ");
    rootMember(a, "_xmouse").op(ACTION_ADD2).pushString(" ").op(ACTION_ADD2);
    rootMember(a, "_ymouse").op(ACTION_ADD2).op(ACTION_TRACE).end();
    return a;
}

ActionWriter traceText(const std::string &text) {
    ActionWriter a;
    a.pushString(text).op(ACTION_TRACE).end();
    return a;
}

// setProperty("", _x, _root._xmouse); setProperty("", _y, _root._ymouse);
ActionWriter followPointer() {
    ActionWriter a;
    a.pushString("").pushInt(PROPERTY_X);
    rootMember(a, "_xmouse").op(ACTION_SETPROPERTY);
    a.pushString("").pushInt(PROPERTY_Y);
    rootMember(a, "_ymouse").op(ACTION_SETPROPERTY).end();
    return a;
}

using Handlers = std::vector<std::pair<uint32_t, ActionWriter>>;

// The clip "c" (sprite 1) placed at depth 1 with its clip actions.
SwfWriter placeClip(const Handlers &handlers) {
    SwfWriter body;
    body.u8(PO2_CHARACTER | PO2_NAME | PO2_CLIPACTIONS).u16(1).u16(1).str("c");
    uint32_t all = 0;
    for (const auto &h : handlers)
        all |= h.first;
    body.u16(0).u32(all);
    for (const auto &h : handlers)
        body.u32(h.first).u32(static_cast<uint32_t>(h.second.size())).raw(h.second.bytes());
    body.u32(0);
    return SwfWriter().block(SWF_PLACEOBJECT2, body, true);
}

// A one-frame movie of the size on a white background: the definitions, then sprite 1 (the
// sprite blocks, one frame) placed as "c".
std::vector<uint8_t> clipMovie(int widthPx, int heightPx, const Handlers &handlers,
                               const SwfWriter &spriteBlocks = SwfWriter(),
                               const SwfWriter &definitions = SwfWriter()) {
    SwfWriter sprite;
    sprite.u16(1).u16(1).raw(spriteBlocks).block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0xFFFFFF)).raw(definitions);
    blocks.block(SWF_DEFINESPRITE, sprite, true).raw(placeClip(handlers));
    blocks.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    SwfHeader header;
    header.frameXMax = px(widthPx);
    header.frameYMax = px(heightPx);
    return swfMovie(header, blocks);
}

// The handlers that trace every event and every frame.
Handlers tracingHandlers() {
    return {{EVENT_ENTERFRAME, traceText("frame")},
            {EVENT_MOUSEMOVE, tracePointer("move")},
            {EVENT_MOUSEDOWN, tracePointer("down")},
            {EVENT_KEYDOWN, traceText("key down")},
            {EVENT_KEYUP, traceText("key up")}};
}

std::vector<uint8_t> bytesOf(const std::string &text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// n copies of the text, each followed by a comma.
std::string repeated(const std::string &text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += text + ",";
    return out;
}

const std::string WAIT = R"({"type": "Wait"})";

class InputCommand : public testing::Test {
protected:
    TempFolder folder_;
    void SetUp() override { ASSERT_TRUE(folder_.ok()); }

    std::string movie(const std::vector<uint8_t> &bytes) const {
        return folder_.write("movie.swf", bytes);
    }
    std::string events(const std::string &json) const {
        return folder_.write("events.json", bytesOf(json));
    }
};

TEST_F(InputCommand, PointerPositionsAreStagePixelsMappedThroughTheFitScale) {
    // A pointer position in stage pixels goes to the player in image pixels: the scripts read
    // it back in stage pixels, whatever the image size. Passing the stage pixels through
    // unmapped would read back halved at --size 200x160 and doubled at 50x40.
    const struct {
        int width, height; // the movie, pixels
        std::vector<std::string> size;
        std::string pos;
        std::string traced;
    } cases[] = {
        {100, 80, {}, "[10, 20]", "down 10 20"},                        // fits 240x320 as it is
        {100, 80, {"--size", "200x160"}, "[10, 20]", "down 10 20"},     // scale 2
        {100, 80, {"--size", "50x40"}, "[10, 20]", "down 10 20"},       // scale 1/2
        {100, 80, {"--size", "400x80"}, "[30, 40]", "down 30 40"},      // the smaller scale: 1
        {480, 640, {}, "[100, 300]", "down 100 300"},                   // fitted to 240x320
        {100, 80, {"--size", "200x160"}, "[-30, 500]", "down -30 500"}, // off the stage
        {100, 80, {"--size", "200x160"}, "[10.5, 20.25]", "down 10.5 20.5"}, // nearest pixel
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.pos);
        const std::string in = movie(clipMovie(c.width, c.height, tracingHandlers()));
        const std::string list =
            events("[" + WAIT + R"(, {"type": "MouseDown", "pos": )" + c.pos + "}]");
        std::vector<std::string> args = {"trace", in, "--input", list, "--frames", "2"};
        args.insert(args.end(), c.size.begin(), c.size.end());
        const ChildResult run = tool(args);
        ASSERT_EQ(run.describe(), "exit status 0") << run.err;
        // The press moves the pointer there first; the second frame follows.
        const std::string moved = "move" + c.traced.substr(4);
        EXPECT_EQ(run.out, moved + "\n" + c.traced + "\nframe\n") << run.err;
    }
}

TEST_F(InputCommand, EventsAreFedInOrderAndEachWaitPlaysOneFrame) {
    const std::string in = movie(clipMovie(100, 80, tracingHandlers()));
    const std::string list = events(R"([
        {"type": "Wait"},
        {"type": "MouseMove", "pos": [1, 2]},
        {"type": "Wait"},
        {"type": "MouseDown", "pos": [3, 4], "btn": "Left"},
        {"type": "MouseUp", "pos": [3, 4], "btn": "Left"},
        {"type": "KeyDown", "key": "Tab"},
        {"type": "KeyUp", "key": {"Char": "a"}},
        {"type": "Wait"},
        {"type": "Wait"},
        {"type": "KeyDown", "key": "Left"}
    ])");
    const ChildResult run = tool({"trace", in, "--input", list, "--frames", "4"});
    ASSERT_EQ(run.describe(), "exit status 0") << run.err;
    EXPECT_EQ(run.err, "");
    // The clip is placed by the first frame, so its enterFrame handler runs from the second on.
    // The list has four Waits: the last key press would come before a fifth frame, and is not
    // fed.
    EXPECT_EQ(run.out, "move 1 2\n"
                       "frame\n"
                       "move 3 4\ndown 3 4\nkey down\nkey up\n"
                       "frame\n"
                       "frame\n");
}

TEST_F(InputCommand, WaitsCountAgainstFramesWhichIsTheTotal) {
    const std::string in = movie(clipMovie(
        100, 80, {{EVENT_ENTERFRAME, traceText("frame")}, {EVENT_KEYDOWN, traceText("key")}}));
    const std::string key = R"({"type": "KeyDown", "key": "Space"})";
    const struct {
        std::string what;
        std::string list;
        std::string frames;
        std::string out;
    } cases[] = {
        {"no input", "", "3", "frame\nframe\n"},
        {"an empty list", "[]", "3", "frame\nframe\n"},
        {"fewer Waits: the rest plays without input", "[" + WAIT + "," + key + "]", "3",
         "key\nframe\nframe\n"},
        {"as many Waits as frames", "[" + repeated(WAIT, 2) + WAIT + "]", "3", "frame\nframe\n"},
        {"more Waits: stops at --frames", "[" + repeated(WAIT, 5) + WAIT + "]", "3",
         "frame\nframe\n"},
        {"events after the last frame are not fed", "[" + repeated(WAIT, 3) + key + "]", "3",
         "frame\nframe\n"},
        {"events before the first frame reach an empty stage", "[" + key + "," + WAIT + "]", "2",
         "frame\n"},
        {"one frame", "[" + repeated(WAIT + "," + key, 3) + WAIT + "]", "1", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"trace", in, "--frames", c.frames};
        if (!c.list.empty()) args.insert(args.end(), {"--input", events(c.list)});
        const ChildResult run = tool(args);
        ASSERT_EQ(run.describe(), "exit status 0") << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

TEST_F(InputCommand, KindsTheEngineHasNoUseForAreSkippedWithOneWarningEach) {
    const std::string in = movie(clipMovie(100, 80, tracingHandlers()));
    const std::string list = events("[" + WAIT + R"(,
        {"type": "MouseWheel", "delta": 3},
        {"type": "TextInput", "codepoint": "a"},
        {"type": "MouseWheel", "delta": -3},
        {"type": "KeyDown", "key": "Enter"},
        {"type": "TextInput", "codepoint": "b"},
        {"type": "Text\nInput"}
    ])");
    for (const char *command : {"trace", "render"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = {command, in, "--input", list, "--frames", "2"};
        if (std::string(command) == "render") args.insert(args.end(), {"-o", folder_ / "o.png"});
        const ChildResult run = tool(args);
        ASSERT_EQ(run.describe(), "exit status 0") << run.err;
        // One line per kind, naming the first event of the kind; a kind that is no plain
        // word stays on its line.
        EXPECT_EQ(run.err, "warning: " + list +
                               ": event 1: \"MouseWheel\" events are skipped (the engine has no "
                               "use for them)\n"
                               "warning: " +
                               list +
                               ": event 2: \"TextInput\" events are skipped (the engine has no "
                               "use for them)\n"
                               "warning: " +
                               list +
                               ": event 6: \"Text\\nInput\" events are skipped (the engine has "
                               "no use for them)\n");
        if (std::string(command) == "trace") {
            EXPECT_EQ(run.out, "key down\nframe\n");
        }
    }
}

TEST_F(InputCommand, AMalformedFileIsOneErrorLineAndStatus1BeforeAnythingPlays) {
    const std::string in = movie(clipMovie(100, 80, tracingHandlers()));
    const std::string ok = WAIT + ", " + R"({"type": "MouseDown", "pos": [1, 2]})" + ", ";
    const struct {
        std::string json;
        std::string error; // after "tansy-swf: PATH: "
    } cases[] = {
        {"", "bad JSON: parse error at line 1, column 1: syntax error while parsing value - "
             "unexpected end of input; expected '[', '{', or a literal"},
        {"not json", "bad JSON: parse error at line 1, column 2: syntax error while parsing "
                     "value - invalid literal; last read: 'no'"},
        {"[" + ok, "event 2: bad JSON: parse error at line 1, column 58: syntax error while "
                   "parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"[" + ok + "{\"type\": \"Wait\",]", "event 2: bad JSON: parse error at line 1, column "
                                             "74: syntax error while parsing object key - "
                                             "unexpected ']'; expected string literal"},
        {"[" + WAIT + "] []", "bad JSON: parse error at line 1, column 20: syntax error while "
                              "parsing value - unexpected '['; expected end of input"},
        {R"({"type": "Wait"})", "holds an object, not a list of events (a JSON array)"},
        {"\"Wait\"", "holds a string, not a list of events (a JSON array)"},
        {"[" + ok + "3]", "event 2: a number, not an event"},
        {"[" + ok + "[\"Wait\"]]", "event 2: an array, not an event"},
        {"[" + ok + R"({"pos": [1, 2]}])", "event 2: no \"type\""},
        {"[" + ok + R"({"type": null}])", "event 2: \"type\" is a null, not a text"},
        {"[" + ok + R"({"type": "MouseMove"}])",
         "event 2: MouseMove needs \"pos\": [x, y], two numbers"},
        {"[" + ok + R"({"type": "MouseDown", "pos": [1]}])",
         "event 2: MouseDown needs \"pos\": [x, y], two numbers"},
        {"[" + ok + R"({"type": "MouseUp", "pos": [1, 2, 3]}])",
         "event 2: MouseUp needs \"pos\": [x, y], two numbers"},
        {"[" + ok + R"({"type": "MouseMove", "pos": ["1", 2]}])",
         "event 2: MouseMove needs \"pos\": [x, y], two numbers"},
        {"[" + ok + R"({"type": "MouseMove", "pos": {"x": 1, "y": 2}}])",
         "event 2: MouseMove needs \"pos\": [x, y], two numbers"},
        {"[" + ok + R"({"type": "MouseMove", "pos": [1e999, 2]}])",
         "event 2: bad JSON: number overflow parsing '1e999'"},
        {"[" + ok + R"({"type": "KeyDown"}])",
         "event 2: KeyDown needs \"key\": a key name or {\"Char\": \"a\"}"},
        {"[" + ok + R"({"type": "KeyUp", "key": 65}])",
         "event 2: KeyUp needs \"key\": a key name or {\"Char\": \"a\"}"},
        {"[" + ok + R"({"type": "KeyDown", "key": "Hyper"}])", "event 2: unknown key \"Hyper\""},
        {"[" + ok + R"({"type": "KeyDown", "key": "tab"}])", "event 2: unknown key \"tab\""},
        {"[" + ok + R"({"type": "KeyDown", "key": {"Char": "ab"}}])",
         "event 2: no key code for the character \"ab\""},
        {"[" + ok + R"({"type": "KeyDown", "key": {"Char": "é"}}])",
         "event 2: no key code for the character \"é\""},
        {"[" + ok + R"({"type": "KeyDown", "key": {"Code": 65}}])",
         "event 2: KeyDown needs \"key\": a key name or {\"Char\": \"a\"}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const std::string list = events(c.json);
        for (const char *command : {"trace", "render"}) {
            SCOPED_TRACE(command);
            std::vector<std::string> args = {command, in, "--input", list};
            if (std::string(command) == "render")
                args.insert(args.end(), {"-o", folder_ / "never.png"});
            const ChildResult run = tool(args);
            EXPECT_EQ(run.describe(), "exit status 1");
            EXPECT_EQ(run.err, "tansy-swf: " + list + ": " + c.error + "\n");
            EXPECT_EQ(run.out, "");
        }
        EXPECT_FALSE(std::filesystem::exists(folder_ / "never.png"));
    }
}

TEST_F(InputCommand, InputOptionErrorsAreOneLine) {
    const std::string in = movie(clipMovie(100, 80, tracingHandlers()));
    const std::string list = events("[" + WAIT + "]");
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"trace", in, "--input"}, "tansy-swf: --input needs a value\n"},
        {{"trace", in, "--input", ""}, "tansy-swf: --input needs a file name\n"},
        {{"trace", in, "--input", folder_ / "none.json"},
         "tansy-swf: cannot open " + (folder_ / "none.json") + ": No such file or directory\n"},
        {{"render", in, "-o", folder_ / "o.png", "--input", folder_.path()},
         "tansy-swf: cannot open " + folder_.path() + ": Is a directory\n"},
        {{"bench", in, "--input", list}, "tansy-swf: bench does not take --input\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        const ChildResult run = tool(c.args);
        EXPECT_EQ(run.describe(), "exit status 1");
        EXPECT_EQ(run.err, c.error);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(InputCommand, HugePositionsAreAcceptedAndStayFarOutside) {
    // The player keeps the pointer in 1024ths of a pixel in 32 bits: a position beyond about
    // two million pixels is held there rather than wrapped around onto the stage.
    const std::string in = movie(clipMovie(100, 80, {{EVENT_MOUSEDOWN, tracePointer("down")}}));
    const struct {
        std::string pos;
        std::string traced;
    } cases[] = {
        {"[100000, -100000]", "down 100000 -100000"},
        {"[3000000, -3000000]", "down 2097151 -2097151"},
        {"[1e300, -1.7976931348623157e308]", "down 2097151 -2097151"},
        {"[-1e15, 9223372036854775807]", "down -2097151 2097151"},
        {"[18446744073709551615, 5]", "down 2097151 5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pos);
        const std::string list =
            events("[" + WAIT + R"(, {"type": "MouseDown", "pos": )" + c.pos + "}]");
        const ChildResult run =
            tool({"trace", in, "--input", list, "--size", "100x80", "--frames", "2"});
        ASSERT_EQ(run.describe(), "exit status 0") << run.err;
        EXPECT_EQ(run.out, c.traced + "\n") << run.err;
    }
}

TEST_F(InputCommand, AVeryLongListPlaysThrough) {
    // 300,002 events (about 12 MB) and a Wait every 1,000: the list is read as it comes, every
    // event checked, and only the frames asked for are played.
    const std::string in = movie(clipMovie(
        100, 80, {{EVENT_ENTERFRAME, traceText("frame")}, {EVENT_MOUSEDOWN, traceText("down")}}));
    const std::string move = R"({"type": "MouseMove", "pos": [12.5, 30]})";
    std::string json = "[" + WAIT;
    json.reserve(300000 * (move.size() + 1) + 16);
    for (int i = 1; i < 300000; ++i)
        json += "," + (i % 1000 == 0 ? WAIT : move);
    json += R"(,{"type": "MouseDown", "pos": [1, 1]}, {"type": "Bogus"}])";
    const std::string list = events(json);

    const ChildResult some = tool({"trace", in, "--input", list, "--frames", "4"});
    ASSERT_EQ(some.describe(), "exit status 0") << some.err;
    EXPECT_EQ(some.out, "frame\nframe\nframe\n");
    // The kind at the very end is still checked.
    EXPECT_NE(some.err.find("event 300001: \"Bogus\" events are skipped"), std::string::npos)
        << some.err;

    const ChildResult all = tool({"trace", in, "--input", list, "--frames", "302"});
    ASSERT_EQ(all.describe(), "exit status 0") << all.err;
    std::string expected;
    for (int frame = 2; frame <= 300; ++frame)
        expected += "frame\n";
    expected += "down\nframe\nframe\n";
    EXPECT_EQ(all.out, expected);
}

TEST_F(InputCommand, RenderDrawsTheClipWhereThePointerWentDown) {
    // The clip holds a 10 x 10 blue square at its origin and moves to the pointer when it goes
    // down. At --size 200x160 (scale 2), a press at stage (30, 20) puts the square at image
    // pixels (60..80, 40..60); each numbered frame shows it where the presses had put it.
    SwfWriter shape;
    shape.u16(2).rect(0, px(10), 0, px(10));
    shape.styleCount(1).solidFill(0x0000FFFF, false).styleCount(0);
    shape.ub(4, 1).ub(4, 0);
    SwfStyleChange start;
    start.moveX = 0;
    start.fill1 = 1;
    shape.styleChange(start, 1, 0);
    shape.straightEdge(px(10), 0).straightEdge(0, px(10)).straightEdge(-px(10), 0);
    shape.straightEdge(0, -px(10)).endShape();
    SwfWriter spriteBlocks;
    spriteBlocks.block(SWF_PLACEOBJECT2, SwfWriter().u8(PO2_CHARACTER).u16(1).u16(2));
    const std::string in =
        movie(clipMovie(100, 80, {{EVENT_MOUSEDOWN, followPointer()}}, spriteBlocks,
                        SwfWriter().block(SWF_DEFINESHAPE, shape)));
    const std::string list = events("[" + WAIT + R"(, {"type": "MouseDown", "pos": [30, 20]},
        {"type": "MouseUp", "pos": [30, 20]}, {"type": "Wait"},
        {"type": "MouseDown", "pos": [5, 60]}, {"type": "Wait"}])");
    const ChildResult run = tool({"render", in, "--input", list, "--size", "200x160", "--frames",
                                  "3", "-o", folder_ / "frame%d.png"});
    ASSERT_EQ(run.describe(), "exit status 0") << run.err;
    EXPECT_EQ(run.err, "");
    const struct {
        int frame;
        uint32_t left, top; // the square's image pixels
    } frames[] = {{1, 0, 0}, {2, 60, 40}, {3, 10, 120}};
    for (const auto &f : frames) {
        SCOPED_TRACE(f.frame);
        PngImage png;
        ASSERT_EQ(readPngFile(folder_ / ("frame" + std::to_string(f.frame) + ".png"), png), "");
        ASSERT_EQ(png.width, 200u);
        ASSERT_EQ(png.height, 160u);
        int wrong = 0;
        for (uint32_t y = 0; y < png.height; ++y)
            for (uint32_t x = 0; x < png.width; ++x) {
                const bool inside = x >= f.left && x < f.left + 20 && y >= f.top && y < f.top + 20;
                const uint32_t expected = inside ? 0x0000FFFF : 0xFFFFFFFF;
                if (png.pixel(x, y) != expected && ++wrong <= 3)
                    ADD_FAILURE() << "(" << x << "," << y << ") is " << std::hex << png.pixel(x, y);
            }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
