// `tansy-swf trace` run as a program on small movies whose frame actions trace texts: the texts
// on standard output exactly, one a line and frame by frame, engine messages only on standard
// error, and one clear line with exit status 1 for every refused call.
#include "action_writer.h"
#include "swf_writer.h"
#include "temp_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

enum {
    ACTION_TRACE = 0x26,
    ACTION_STOP = 0x07,
    ACTION_POP = 0x17,
    ACTION_GETVARIABLE = 0x1C,
    ACTION_CALLMETHOD = 0x52,
    ACTION_RANDOMNUMBER = 0x30,
    ACTION_GETTIME = 0x34,
    ACTION_SUBTRACT = 0x0B,
    ACTION_SETVARIABLE = 0x1D,
    ACTION_NEWOBJECT = 0x40,
};

// trace(text) for each text, as one DoAction block.
SwfWriter traces(const std::vector<std::string> &texts, ActionWriter before = ActionWriter()) {
    ActionWriter script = before;
    for (const std::string &text : texts)
        script.pushString(text).op(ACTION_TRACE);
    script.end();
    SwfWriter block;
    return block.block(SWF_DOACTION, SwfWriter().raw(script.bytes()));
}

SwfWriter showFrame() {
    SwfWriter block;
    return block.block(SWF_SHOWFRAME, {});
}

// A movie of 100 x 80 pixels around the blocks, End appended, at the frame rate (8.8 fixed point).
std::vector<uint8_t> movie(int frames, SwfWriter blocks, uint16_t frameRate = 0x0C00) {
    blocks.block(SWF_END, {});
    SwfHeader header;
    header.frameRate = frameRate;
    header.frameXMax = 100 * 20;
    header.frameYMax = 80 * 20;
    header.frameCount = static_cast<uint16_t>(frames);
    return swfMovie(header, blocks);
}

ChildResult trace(std::vector<std::string> args) {
    args.insert(args.begin(), "trace");
    return tool(args);
}

class TraceCommand : public testing::Test {
protected:
    TempFolder folder_;
    void SetUp() override { ASSERT_TRUE(folder_.ok()); }
};

TEST_F(TraceCommand, PrintsEachTracedTextAsItIsOneALineFrameByFrame) {
    // Frame 1: trace("first"); trace(""); trace("100%s %d %n"); trace("two\nlines");
    // frame 2: trace("second"); stop();   A text is never a format: the percent signs come
    // out as they are.
    SwfWriter blocks;
    blocks.raw(traces({"first", "", "100%s %d %n", "two\nlines"})).raw(showFrame());
    ActionWriter stop;
    stop.op(ACTION_STOP);
    blocks.raw(traces({"second"}, stop)).raw(showFrame());
    const std::string in = folder_.write("traces.swf", movie(2, blocks));
    const std::string firstFrame = "first\n\n100%s %d %n\ntwo\nlines\n";
    const struct {
        std::vector<std::string> options;
        std::string out;
    } cases[] = {
        {{}, firstFrame},
        {{"--frames", "1"}, firstFrame},
        {{"--frames", "2"}, firstFrame + "second\n"},
        // Stopped in frame 2: later frames trace nothing.
        {{"--frames", "5"}, firstFrame + "second\n"},
        {{"--frames", "2", "--size", "20x10"}, firstFrame + "second\n"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {in};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ChildResult run = trace(args);
        const std::string call = c.options.empty() ? "no options" : c.options[1];
        EXPECT_EQ(run.describe(), "exit status 0") << call << "\n" << run.err;
        EXPECT_EQ(run.out, c.out) << call;
        EXPECT_EQ(run.err, "") << call;
    }
}

TEST_F(TraceCommand, EngineMessagesGoToStandardErrorOnly) {
    // trace("before"); <op 0x70, which the engine does not know>; trace("after");
    ActionWriter unknown;
    unknown.pushString("before").op(ACTION_TRACE).op(0x70);
    SwfWriter blocks;
    blocks.raw(traces({"after"}, unknown)).raw(showFrame());
    const std::string in = folder_.write("warned.swf", movie(1, blocks));

    const ChildResult run = trace({in});
    EXPECT_EQ(run.describe(), "exit status 0") << run.err;
    EXPECT_EQ(run.out, "before\nafter\n");
    EXPECT_NE(run.err.find("warning: unknown byte action: 70"), std::string::npos) << run.err;
}

// Debug lines of the engine (a createEmptyMovieClip call, which makes no clip yet) go to its
// log, never to standard error without a prefix.
TEST_F(TraceCommand, EngineDebugLinesStayOutOfStandardError) {
    // this.createEmptyMovieClip("made", 1); trace("after");
    ActionWriter call;
    call.pushInt(1).pushString("made").pushInt(2);
    call.pushString("this").op(ACTION_GETVARIABLE);
    call.pushString("createEmptyMovieClip").op(ACTION_CALLMETHOD).op(ACTION_POP);
    SwfWriter blocks;
    blocks.raw(traces({"after"}, call)).raw(showFrame());
    const std::string in = folder_.write("debug.swf", movie(1, blocks));

    const ChildResult run = trace({in});
    EXPECT_EQ(run.describe(), "exit status 0");
    EXPECT_EQ(run.out, "after\n");
    EXPECT_EQ(run.err, "");
}

// random() numbers come from the player's generator: --random-start repeats them, another start
// value or the time gives others.
TEST_F(TraceCommand, RandomStartRepeatsTheRandomNumbers) {
    // Eight times: trace(random(1000000));
    ActionWriter draws;
    for (int i = 0; i < 8; ++i)
        draws.pushInt(1000000).op(ACTION_RANDOMNUMBER).op(ACTION_TRACE);
    SwfWriter blocks;
    blocks.raw(traces({}, draws)).raw(showFrame());
    const std::string in = folder_.write("random.swf", movie(1, blocks));

    const ChildResult first = trace({in, "--random-start", "7"});
    const ChildResult again = trace({"--random-start", "7", in});
    const ChildResult other = trace({in, "--random-start", "4294967295"});
    const ChildResult fromTheTime = trace({in});
    for (const ChildResult *run : {&first, &again, &other, &fromTheTime}) {
        EXPECT_EQ(run->describe(), "exit status 0") << run->err;
        EXPECT_EQ(std::count(run->out.begin(), run->out.end(), '\n'), 8) << run->out;
    }
    EXPECT_EQ(first.out, again.out);
    EXPECT_NE(first.out, other.out);

    for (const char *bad : {"-1", "4294967296", "7x", ""}) {
        const ChildResult run = trace({in, "--random-start", bad});
        EXPECT_EQ(run.describe(), "exit status 1") << bad;
        EXPECT_TRUE(oneLine(run.err)) << bad << ": " << run.err;
        EXPECT_EQ(run.out, "") << bad;
    }
}

TEST_F(TraceCommand, GetTimerCountsTheFramesPlayedUnlessRealtimeIsAsked) {
    // Four frames, each tracing getTimer(): one frame's length apart at the movie's rate (a rate
    // below 1 counts as one frame a second), whatever the time playing them took.
    struct Case {
        uint16_t rate; // 8.8 fixed point
        const char *out;
    } cases[] = {{0x0C00, "0\n83\n166\n250\n"},
                 {0x1E00, "0\n33\n66\n100\n"},
                 {0x0080, "0\n1000\n2000\n3000\n"}};
    ActionWriter clock;
    clock.op(ACTION_GETTIME).op(ACTION_TRACE);
    SwfWriter blocks;
    for (int i = 0; i < 4; i++)
        blocks.raw(traces({}, clock)).raw(showFrame());
    for (const Case &c : cases) {
        const std::string in = folder_.write("clock.swf", movie(4, blocks, c.rate));
        const ChildResult run = trace({in, "--frames", "4"});
        EXPECT_EQ(run.describe(), "exit status 0") << run.err;
        EXPECT_EQ(run.out, c.out) << c.rate;
    }
    // The wall clock: four times that grow from near 0, not the frames' lengths.
    const std::string in = folder_.write("clock.swf", movie(4, blocks, 0x0080));
    const ChildResult run = trace({in, "--frames", "4", "--realtime"});
    EXPECT_EQ(run.describe(), "exit status 0") << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 4) << run.out;
    EXPECT_NE(run.out, "0\n1000\n2000\n3000\n");
}

TEST_F(TraceCommand, DateNowFollowsTheSameClockAsGetTimer) {
    // Frame 1: t0 = new Date().getTime(); each of four frames: trace(new Date().getTime() - t0).
    // The method call's argument count, then new Date() with no arguments.
    ActionWriter now = ActionWriter().pushInt(0).pushInt(0).pushString("Date").op(ACTION_NEWOBJECT);
    now.pushString("getTime").op(ACTION_CALLMETHOD);
    ActionWriter start = ActionWriter().pushString("t0").raw(now).op(ACTION_SETVARIABLE);
    ActionWriter elapsed = ActionWriter().raw(now).pushString("t0").op(ACTION_GETVARIABLE);
    elapsed.op(ACTION_SUBTRACT).op(ACTION_TRACE);
    SwfWriter blocks;
    blocks.raw(traces({}, ActionWriter().raw(start).raw(elapsed))).raw(showFrame());
    for (int i = 0; i < 3; i++)
        blocks.raw(traces({}, elapsed)).raw(showFrame());
    const std::string in = folder_.write("date.swf", movie(4, blocks, 0x0C00));
    const ChildResult run = trace({in, "--frames", "4"});
    EXPECT_EQ(run.describe(), "exit status 0") << run.err;
    EXPECT_EQ(run.out, "0\n83\n166\n250\n");
}

TEST_F(TraceCommand, AnEngineErrorKeepsTheTracesAndGivesStatus1) {
    // A shape with an unknown fill type is an engine error; the frame's traces still come out.
    SwfWriter shape;
    shape.u16(1).rect(0, 200, 0, 200).styleCount(1).u8(0x05).styleCount(0);
    shape.ub(4, 1).ub(4, 0).endShape();
    SwfWriter blocks;
    blocks.block(SWF_DEFINESHAPE, shape).raw(traces({"still here"})).raw(showFrame());
    const std::string in = folder_.write("broken.swf", movie(1, blocks));

    const ChildResult run = trace({in});
    EXPECT_EQ(run.describe(), "exit status 1");
    EXPECT_EQ(run.out, "still here\n");
    EXPECT_NE(run.err.find(in + ": error: Unknown fill type: 5"), std::string::npos) << run.err;
}

TEST_F(TraceCommand, RefusedCallsGiveOneLineAndStatus1) {
    SwfWriter blocks;
    blocks.raw(traces({"never"})).raw(showFrame());
    const std::string in = folder_.write("ok.swf", movie(1, blocks));
    const std::string text = folder_.write("text.swf", {'h', 'e', 'l', 'l', 'o', '\n'});
    const struct {
        std::vector<std::string> args;
        const char *mentions; // part of the message
    } cases[] = {
        {{}, "usage: tansy-swf trace"},
        {{in, "-o", folder_ / "out.png"}, "unknown option \"-o\""},
        {{in, "--frames", "0"}, "--frames 0"},
        {{in, "--frames"}, "--frames needs a value"},
        {{in, "--size", "4000x10"}, "2048"},
        {{in, in}, "more than one movie"},
        {{in + ".missing"}, "No such file"},
        {{folder_.path()}, "Is a directory"},
        {{text}, "not a readable SWF file: no FWS or CWS signature"},
    };
    for (const auto &c : cases) {
        std::string call = "trace";
        for (const std::string &arg : c.args)
            call += " " + arg;
        const ChildResult run = trace(c.args);
        EXPECT_EQ(run.describe(), "exit status 1") << call;
        EXPECT_EQ(run.out, "") << call;
        EXPECT_TRUE(oneLine(run.err)) << call << "\n" << run.err;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << call << "\n" << run.err;
    }
}

} // namespace
