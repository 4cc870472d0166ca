// The Sound class reaching the mixer: a movie exports a steady stereo PCM sound, its script
// attaches and starts it, and the frames yxPlayer_mixSound gives show the levels (volume, pan,
// transform), the length (offsets, loops), stops, the bound on live sounds, onSoundComplete at
// the frame step after the end, and a target clip that goes.
#include "ops_test_support.h"
#include "script_calls.h"
#include "script_test_support.h"
#include "swf_import_writer.h"
#include "swf_sound_writer.h"

#include "yx_action.h"
#include "yx_limits.h"
#include "yx_player.h"
#include "yx_sound_mixer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace actions;
using Strings = std::vector<std::string>;

const int SOUND_FRAMES = 4400;       // 0.1 s at 44000
const int LEFT = 1000, RIGHT = 3000; // the sound's steady samples
const int CYCLE_FRAMES = 3667;       // a frame step at 12 frames a second, rounded up
// Frames one pass over the sound sounds: the mixer's interpolation ends each pass two frames
// short of the data (its last pair of frames is the one it interpolates between).
const int PASS = SOUND_FRAMES - 2;

// DefineSound 1, stereo 16-bit PCM at 44000 of SOUND_FRAMES frames of (LEFT, RIGHT), exported
// as "beep".
SwfWriter beepBlocks() {
    SwfSound sound;
    sound.id = 1;
    sound.format = SWF_SOUND_PCM_LE;
    sound.rate = SWF_RATE_44K;
    sound.stereo = true;
    sound.sampleCount = SOUND_FRAMES;
    for (int i = 0; i < SOUND_FRAMES; i++)
        for (int s : {LEFT, RIGHT}) {
            sound.data.push_back(uint8_t(s & 0xff));
            sound.data.push_back(uint8_t((s >> 8) & 0xff));
        }
    SwfWriter w;
    w.block(SWF_DEFINESOUND, swfDefineSoundBody(sound));
    w.raw(swfExportAssets({{1, "beep"}}));
    return w;
}

// object.method(args...) with its result dropped; each argument is a push.
ActionWriter call(const std::string &object, const std::string &method,
                  const std::vector<ActionWriter> &args = {}) {
    ActionWriter a;
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        a.raw(*it);
    a.pushInt(int32_t(args.size())).pushString(object).op(ACTION_GETVARIABLE);
    a.pushString(method).op(ACTION_CALLMETHOD).op(ACTION_POP);
    return a;
}

using calls::traceCall;

// name = new Sound(target variable, or none when empty); name.attachSound("beep");
ActionWriter newBeep(const std::string &name, const std::string &target = "") {
    ActionWriter a;
    a.pushString(name);
    if (target.empty())
        a.pushInt(0);
    else
        a.pushString(target).op(ACTION_GETVARIABLE).pushInt(1);
    a.pushString("Sound").op(ACTION_NEWOBJECT).op(ACTION_SETVARIABLE);
    a.raw(call(name, "attachSound", {str("beep")}));
    return a;
}

// name.onSoundComplete = function () { trace("done " + name); };
ActionWriter traceOnComplete(const std::string &name) {
    ActionWriter body;
    body.pushString("done " + name).op(ACTION_TRACE);
    ActionWriter a;
    a.pushString(name).op(ACTION_GETVARIABLE).pushString("onSoundComplete");
    a.defineFunction("", {}, body).op(ACTION_SETMEMBER);
    return a;
}

// A player over the movie whose cycles each mix a frame step of sound after them.
struct SoundRun {
    ScriptPlayer p;
    std::vector<int32_t> out;                     // left, right of every frame mixed
    std::vector<std::vector<std::string>> traced; // the traces after each cycle

    explicit SoundRun(const std::vector<uint8_t> &movie) : p(movie) {}

    void cycles(int n) {
        for (int i = 0; i < n; i++) {
            p.cycle();
            traced.push_back(p.traces());
            std::vector<int32_t> buffer(size_t(CYCLE_FRAMES + SOUND_MIX_ROOM) * 2, 0);
            int count = CYCLE_FRAMES;
            yxPlayer_mixSound(p.player(), buffer.data(), &count);
            out.insert(out.end(), buffer.begin(), buffer.begin() + CYCLE_FRAMES * 2);
        }
    }
    int32_t left(int frame) const { return out[size_t(frame) * 2]; }
    int32_t right(int frame) const { return out[size_t(frame) * 2 + 1]; }
    // Frames up to the last one that is not silent.
    int soundingFrames() const {
        for (int f = int(out.size() / 2) - 1; f >= 0; f--)
            if (left(f) != 0 || right(f) != 0) return f + 1;
        return 0;
    }
};

// One root frame: the sound, then the script. The movie has `frames` frames (the rest empty).
std::vector<uint8_t> beepMovie(const ActionWriter &script, int frames = 1) {
    SwfWriter blocks;
    blocks.raw(beepBlocks()).raw(doActionBlock(ActionWriter(script).end())).raw(showFrameBlock());
    for (int i = 1; i < frames; i++)
        blocks.raw(showFrameBlock());
    return scriptMovie(frames, blocks);
}

// t = {ll: 0, lr: 100, rl: 100, rr: 0}; s.setTransform(t);
// u = s.getTransform(); trace(u.ll); trace(u.lr);
ActionWriter swapSides() {
    ActionWriter a;
    a.pushString("t").pushString("ll").pushInt(0).pushString("lr").pushInt(100);
    a.pushString("rl").pushInt(100).pushString("rr").pushInt(0).pushInt(4);
    a.op(ACTION_INITOBJECT).op(ACTION_SETVARIABLE);
    a.raw(call("s", "setTransform", {seq({str("t"), op(ACTION_GETVARIABLE)})}));
    a.pushString("u").pushInt(0).pushString("s").op(ACTION_GETVARIABLE);
    a.pushString("getTransform").op(ACTION_CALLMETHOD).op(ACTION_SETVARIABLE);
    for (const char *m : {"ll", "lr"}) {
        a.pushString("u").op(ACTION_GETVARIABLE).pushString(m);
        a.op(ACTION_GETMEMBER).op(ACTION_TRACE);
    }
    return a;
}

struct LevelCase {
    const char *name;
    ActionWriter settings; // run on s between attachSound and start
    int left, right;       // the levels heard
    Strings traces;        // what the settings trace
};

TEST(SoundClass, VolumePanAndTransformReachTheMixer) {
    const std::vector<LevelCase> cases = {
        {"as attached", ActionWriter(), LEFT, RIGHT, {}},
        {"volume 50 halves both sides",
         seq({call("s", "setVolume", {num(50)}), traceCall("s", "getVolume")}),
         LEFT / 2,
         RIGHT / 2,
         {"50"}},
        {"volume beyond 100 is 100",
         seq({call("s", "setVolume", {num(250)}), traceCall("s", "getVolume")}),
         LEFT,
         RIGHT,
         {"100"}},
        {"pan 100: only the right",
         seq({call("s", "setPan", {num(100)}), traceCall("s", "getPan")}),
         0,
         RIGHT,
         {"100"}},
        {"pan -100: only the left",
         seq({call("s", "setPan", {num(-100)}), traceCall("s", "getPan")}),
         LEFT,
         0,
         {"-100"}},
        {"pan 50 halves the left, volume 50 halves both",
         seq({call("s", "setPan", {num(50)}), call("s", "setVolume", {num(50)})}),
         LEFT / 4,
         RIGHT / 2,
         {}},
        {"a transform that swaps the sides", swapSides(), RIGHT, LEFT, {"0", "100"}},
    };
    for (const LevelCase &c : cases) {
        SCOPED_TRACE(c.name);
        SoundRun run(beepMovie(seq({newBeep("s"), c.settings, call("s", "start")})));
        run.cycles(1);
        EXPECT_EQ(run.p.traces(), c.traces);
        EXPECT_EQ(run.left(100), c.left);
        EXPECT_EQ(run.right(100), c.right);
    }
}

TEST(SoundClass, SettingsChangeASoundThatPlays) {
    // Started whole; the next frame's script sets volume 50 while it plays.
    SwfWriter blocks;
    blocks.raw(beepBlocks()).raw(doActionBlock(seq({newBeep("s"), call("s", "start")}).end()));
    blocks.raw(showFrameBlock());
    blocks.raw(doActionBlock(call("s", "setVolume", {num(50)}).end())).raw(showFrameBlock());
    SoundRun run(scriptMovie(2, blocks));
    run.cycles(2);
    EXPECT_EQ(run.left(100), LEFT);
    EXPECT_EQ(run.left(CYCLE_FRAMES + 100), LEFT / 2);
    EXPECT_EQ(run.right(CYCLE_FRAMES + 100), RIGHT / 2);
}

struct LengthCase {
    const char *name;
    std::vector<ActionWriter> startArgs;
    int frames; // sounding frames
};

TEST(SoundClass, OffsetsAndLoopsSetTheLength) {
    const std::vector<LengthCase> cases = {
        {"once", {}, PASS},
        {"three loops", {num(0), num(3)}, 3 * PASS},
        // Each pass from the offset: 2200 frames of data (the interpolation's phase decides
        // whether the pass ends one or two frames short).
        {"from 0.05 s, loops from there", {dbl(0.05), num(2)}, SOUND_FRAMES - 3},
        {"an offset beyond the sound is ignored", {num(5)}, PASS},
        {"a negative offset is ignored", {num(-1)}, PASS},
        {"no loops is one", {num(0), num(0)}, PASS},
        {"a huge loop count is clamped, and plays on", {num(0), dbl(1e12)}, 6 * CYCLE_FRAMES},
    };
    for (const LengthCase &c : cases) {
        SCOPED_TRACE(c.name);
        SoundRun run(beepMovie(seq({newBeep("s"), call("s", "start", c.startArgs)})));
        run.cycles(6);
        EXPECT_EQ(run.soundingFrames(), c.frames);
    }
}

TEST(SoundClass, OnSoundCompleteRunsOnceAtTheFrameStepAfterTheEnd) {
    // Two loops: 8796 frames, ended during the third mix (frames 7334 to 11001).
    SoundRun run(
        beepMovie(seq({newBeep("s"), traceOnComplete("s"), call("s", "start", {num(0), num(2)})})));
    run.cycles(6);
    ASSERT_EQ(run.traced.size(), 6u);
    EXPECT_TRUE(run.traced[2].empty());
    EXPECT_EQ(run.traced[3], (Strings{"done s"}));
    EXPECT_EQ(run.traced[5], (Strings{"done s"}));
    EXPECT_EQ(run.soundingFrames(), 2 * PASS);
}

TEST(SoundClass, OnSoundCompleteMayStartTheSoundAgain) {
    // s.onSoundComplete = function () { trace("again"); this.start(); };
    // The first pass ends in the second mix and is reported at the third cycle; the second
    // plays from the third mix into the fourth.
    ActionWriter body;
    body.pushString("again").op(ACTION_TRACE).raw(call("this", "start"));
    ActionWriter handler;
    handler.pushString("s").op(ACTION_GETVARIABLE).pushString("onSoundComplete");
    handler.defineFunction("", {}, body).op(ACTION_SETMEMBER);
    SoundRun run(beepMovie(seq({newBeep("s"), handler, call("s", "start")})));
    run.cycles(6);
    EXPECT_EQ(run.traced[2], (Strings{"again"}));
    EXPECT_EQ(run.right(2 * CYCLE_FRAMES + 100), RIGHT);
    EXPECT_EQ(run.traced[4], (Strings{"again", "again"}));
    EXPECT_EQ(run.right(4 * CYCLE_FRAMES + 100), RIGHT);
}

struct StopCase {
    const char *name;
    ActionWriter stop; // run at the second frame
    int frames;        // sounding frames
    Strings traces;
};

TEST(SoundClass, StopSilencesWithoutCompleting) {
    const std::vector<StopCase> cases = {
        {"its own sound", call("s", "stop"), CYCLE_FRAMES, {}},
        {"by export id from another object",
         seq({newBeep("o"), call("o", "stop", {str("beep")})}),
         CYCLE_FRAMES,
         {}},
        {"an unknown id stops nothing", call("s", "stop", {str("boop")}), 3 * PASS, {"done s"}},
        {"global sounds with none attached stop everything",
         seq({str("g"), num(0), str("Sound"), op(ACTION_NEWOBJECT), op(ACTION_SETVARIABLE),
              call("g", "stop")}),
         CYCLE_FRAMES,
         {}},
    };
    for (const StopCase &c : cases) {
        SCOPED_TRACE(c.name);
        SwfWriter blocks;
        blocks.raw(beepBlocks());
        blocks.raw(doActionBlock(
            seq({newBeep("s"), traceOnComplete("s"), call("s", "start", {num(0), num(3)})}).end()));
        blocks.raw(showFrameBlock());
        blocks.raw(doActionBlock(ActionWriter(c.stop).end())).raw(showFrameBlock());
        blocks.raw(doActionBlock(ActionWriter().pushInt(0).op(ACTION_STOP).end()));
        blocks.raw(showFrameBlock());
        SoundRun run(scriptMovie(3, blocks));
        run.cycles(6);
        EXPECT_EQ(run.soundingFrames(), c.frames);
        EXPECT_EQ(run.p.traces(), c.traces);
    }
}

TEST(SoundClass, LiveSoundsAreBounded) {
    // for (i = 0; i < MAX + 8; i++) s.start();  written out
    ActionWriter a = newBeep("s");
    for (int i = 0; i < MAX_SCRIPT_SOUNDS + 8; i++)
        a.raw(call("s", "start"));
    SoundRun run(beepMovie(a));
    run.cycles(1);
    EXPECT_EQ(run.left(100), LEFT * MAX_SCRIPT_SOUNDS);
    EXPECT_GE(run.p.warningCount("Sound.start: 32 script sounds play already"), 1);
}

TEST(SoundClass, DurationPositionAndBytes) {
    ActionWriter a = newBeep("s");
    a.raw(traceMember("s", "duration")).raw(traceMember("s", "position"));
    a.raw(traceCall("s", "getBytesTotal"));
    a.raw(call("s", "start", {dbl(0.05)})).raw(traceMember("s", "position"));
    ActionWriter none;
    none.pushString("n").pushInt(0).pushString("Sound").op(ACTION_NEWOBJECT);
    none.op(ACTION_SETVARIABLE).raw(traceMember("n", "duration"));
    none.raw(call("n", "attachSound", {str("nothing")})).raw(traceCall("n", "getBytesTotal"));
    SoundRun run(beepMovie(seq({a, none})));
    run.cycles(1);
    EXPECT_EQ(run.p.traces(), (Strings{"100", "0", "17600", "50", "undefined", "undefined"}));
}

TEST(SoundClass, ATargetClipThatGoesIsNeverTouched) {
    // Frame 1: s = new Sound(menu), started for many loops. Frame 2 removes menu, then
    // s.setVolume(50); s.start(); trace(s.getVolume()); trace(s.getPan()).
    // Frame 3: s.stop(); stop().
    SwfWriter blocks;
    blocks.raw(beepBlocks()).raw(spriteBlock(2, 1, showFrameBlock())).raw(placeBlock(2, 1, "menu"));
    blocks.raw(
        doActionBlock(seq({newBeep("s", "menu"), call("s", "start", {num(0), num(100)})}).end()));
    blocks.raw(showFrameBlock()).raw(removeDepthBlock(1));
    blocks.raw(doActionBlock(seq({call("s", "setVolume", {num(50)}), call("s", "start"),
                                  traceCall("s", "getVolume"), traceCall("s", "getPan")})
                                 .end()));
    blocks.raw(showFrameBlock());
    blocks.raw(
        doActionBlock(seq({call("s", "stop"), ActionWriter().pushInt(0).op(ACTION_STOP)}).end()));
    blocks.raw(showFrameBlock());
    SoundRun run(scriptMovie(3, blocks));
    run.cycles(4);
    EXPECT_EQ(run.p.traces(), (Strings{"50", "0"}));
    // The sound started for the clip plays on whole after it went; the second start did
    // nothing; the stop silenced it.
    EXPECT_EQ(run.right(CYCLE_FRAMES + 100), RIGHT);
    EXPECT_EQ(run.soundingFrames(), 2 * CYCLE_FRAMES);
}

} // namespace
