// Loads scripts ask for: loadMovieNum into levels, loadMovie into a named clip, loadVariables,
// unloading, and the refusals (names leaving the folder, URLs, missing files, nesting too deep).
// The loaded files are generated movies and texts written into a temporary folder.
#include "../tools/temp_folder.h"
#include "action_writer.h"
#include "play_test_support.h"
#include "swf_button_writer.h"
#include "swf_sound_writer.h"
#include "yx_action.h"
#include "yx_display_list.h"
#include "yx_movie.h"
#include "yx_movie_clip.h"
#include "yx_movie_files.h"
#include "yx_movie_loads.h"
#include "yx_player.h"
#include "yx_sound_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using Bytes = std::vector<uint8_t>;

// Colours carry red in the top byte and opacity in the lowest. The same value is used as a shape's
// fill and as the expected pixel, so the fills stay fully opaque (0xFF) and read back unmixed with
// what lies beneath.
constexpr uint32_t RED = 0xFF0000FF;
constexpr uint32_t BLUE = 0x0000FFFF;

// The end action is added to a fresh writer that copies the given actions, so the pieces passed in
// must not hold an end of their own. An end in the middle would cut off whatever follows it.
SwfWriter act(const ActionWriter &a) { return doAction(ActionWriter().raw(a).end().bytes()); }

// Returned without an end action, so that it can be joined to others with raw() inside act() or a
// clip handler.
ActionWriter trace(const std::string &text) {
    return ActionWriter().pushString(text).op(ACTION_TRACE);
}

// trace(<variable>)
ActionWriter traceVariable(const std::string &name) {
    // GetVariable swaps the name on the stack for its value. A variable that was never set traces
    // as "undefined", which tells it apart from one set to an empty string.
    return ActionWriter().pushString(name).op(ACTION_GETVARIABLE).op(ACTION_TRACE);
}

// GetURL2 of url into target with the method byte.
ActionWriter getUrl2(const std::string &url, const std::string &target, uint8_t flags) {
    // The url goes on the stack before the target. The tests give 0x40 for a movie into a named
    // clip, 0x80 for variables into a level and 0xC0 for variables into a named clip.
    return ActionWriter().pushString(url).pushString(target).op(ACTION_GETURL2, {flags});
}

// Warnings that hold the text.
int warningsWith(const std::string &text) {
    // Counts warnings, not occurrences: a warning holding the text twice adds one. Tests create a
    // Messages object before the cycles whose warnings they count here.
    const auto &all = Messages::warnings();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const std::string &w) {
        return w.find(text) != std::string::npos;
    }));
}

// A movie a folder's loads are found in: the test's player plays it with the folder given.
struct LoadingPlayer {
    // Member order matters, since members are destroyed last to first: the traces go before the
    // player they are attached to, and the player goes before the folder its loads are read from.
    TempFolder folder;
    std::string movieFolder;
    std::unique_ptr<TestPlayer> player;
    std::unique_ptr<Traces> traces;

    // The main movie is handed to the player as bytes and is not written to disk. Only the files
    // it asks for need to be in the folder, and they must be written before the cycle that loads
    // them.
    explicit LoadingPlayer(const Bytes &main) {
        // The movies get a subfolder of the temporary folder, so that a name starting with "../"
        // still points inside the test's own area, where a file can be put for it to find.
        movieFolder = folder / "movie";
        std::filesystem::create_directory(movieFolder);
        player = std::make_unique<TestPlayer>(main, 100, 100);
        // Set before any cycle runs, because the first frame's script already asks for loads. The
        // string is a member declared ahead of the player, so the pointer passed here outlives the
        // player.
        yxPlayer_setMovieFolder(player->player(), movieFolder.c_str());
        traces = std::make_unique<Traces>(player->player());
    }
    // Names are relative to the movie folder. A file meant to lie outside it is written through
    // the folder member instead.
    void write(const std::string &name, const Bytes &bytes) const {
        folder.write("movie/" + name, bytes);
    }
    // The text is written byte for byte with no terminating zero, so line ends and escapes reach
    // the loader just as the test spells them.
    void write(const std::string &name, const std::string &text) const {
        write(name, Bytes(text.begin(), text.end()));
    }
    void cycles(int n) {
        for (int i = 0; i < n; i++)
            player->cycle();
    }
    // Lines gather from the first cycle on, so a comparison covers everything traced so far, in
    // order, and also fails on an unexpected extra line.
    const std::vector<std::string> &lines() const { return traces->lines; }
};

// One frame plays per cycle: frame 1 asks for the load, the second cycle shows level 1, frame 3
// asks for the unload, and after the fourth cycle the level is gone. The stop in frame 3 keeps the
// main movie from looping back to frame 1 and loading again.
TEST(MovieLoads, LoadMovieNumPlaysTheMovieAboveLevelZeroAndUnloadTakesItAway) {
    // Level 0: a blue square, then the load, then (frame 3) the unload.
    const Bytes main = movie(100, 100, 4,
                             SwfWriter()
                                 .raw(rectShape(1, 0, 0, px(50), px(50), BLUE))
                                 .raw(place(1, 1))
                                 .raw(act(ActionWriter()
                                              .pushString("marker")
                                              .pushString("main")
                                              .op(ACTION_SETVARIABLE)
                                              .getUrl("second.swf", "_level1")))
                                 .raw(showFrame())
                                 .raw(showFrame())
                                 .raw(act(ActionWriter().getUrl("", "_level1").op(ACTION_STOP)))
                                 .raw(showFrame())
                                 .raw(showFrame()));
    // Level 1: a red square over the same place; its script reaches level 0 by name.
    const Bytes second = movie(100, 100, 1,
                               SwfWriter()
                                   .raw(rectShape(1, 0, 0, px(50), px(50), RED))
                                   .raw(place(1, 1))
                                   .raw(act(ActionWriter()
                                                .raw(trace("second runs"))
                                                .raw(traceVariable("_level0:marker"))
                                                .raw(ActionWriter()
                                                         .pushString("_level0")
                                                         .op(ACTION_GETVARIABLE)
                                                         .pushString("_name")
                                                         .op(ACTION_GETMEMBER)
                                                         .op(ACTION_TRACE))))
                                   .raw(showFrame()));
    LoadingPlayer p(main);
    ASSERT_TRUE(p.player->prepared());
    p.write("second.swf", second);
    p.cycles(1);
    // Asked for, not done inside the script.
    EXPECT_EQ(yxPlayer_getLevel(p.player->player(), 1), nullptr);
    EXPECT_EQ(p.player->pixel(10, 10), BLUE);
    p.cycles(1);
    yxMovieClip *level = yxPlayer_getLevel(p.player->player(), 1);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->name, "_level1");
    // The second line comes from a variable that only the main movie sets, which shows that a path
    // with a level prefix reaches across movies. The third reads the name of level 0 through an
    // object reference.
    EXPECT_EQ(p.lines(), (std::vector<std::string>{"second runs", "main", "_level0"}));
    EXPECT_EQ(p.player->pixel(10, 10), RED);
    EXPECT_NE(p.player->pixel(60, 60), RED);
    p.cycles(2);
    EXPECT_EQ(yxPlayer_getLevel(p.player->player(), 1), nullptr);
    EXPECT_EQ(p.player->pixel(10, 10), BLUE);
}

// PlaceObject2 of a named sprite moved to (dx, dy) twips, with clip actions (flags, code).
SwfWriter placeClip(int id, int depth, const std::string &name, int32_t dx, int32_t dy,
                    const std::vector<std::pair<uint32_t, ActionWriter>> &handlers = {}) {
    SwfMatrix m;
    m.translateX = dx;
    m.translateY = dy;
    SwfWriter body;
    // 0x80 announces clip actions. It must be set exactly when the handler block below is written,
    // or the reader would misread the record's end.
    body.u8(PO2_CHARACTER | PO2_MATRIX | PO2_NAME | (handlers.empty() ? 0 : 0x80))
        .u16(depth)
        .u16(id)
        .matrix(m)
        .str(name);
    // The handler block opens with a reserved zero and the union of all event flags, followed by
    // one entry per handler: flags, code size, code. Flags of zero close the list. They are
    // written as 32 bits, the width used from SWF version 6 on.
    if (!handlers.empty()) {
        uint32_t all = 0;
        for (const auto &h : handlers)
            all |= h.first;
        body.u16(0).u32(all);
        for (const auto &h : handlers) {
            // The end action is added before the size is taken, so the size written counts it too.
            const Bytes code = ActionWriter().raw(h.second).end().bytes();
            body.u32(h.first).u32(static_cast<uint32_t>(code.size())).raw(code);
        }
        body.u32(0);
    }
    return SwfWriter().block(SWF_PLACEOBJECT2, body);
}

// Event bits for placeClip's handlers, which ORs them together for the block's header.
constexpr uint32_t EVENT_LOAD = 0x0001;
constexpr uint32_t EVENT_DATA = 0x0100;

// The load changes what the clip plays but not the clip: the pointer found at depth 5 after the
// first cycle must still be there after the fourth, with the same name, while its movie goes from
// one frame to two. The loaded square is drawn from the clip's origin, so it covers 20..30 both
// ways: (25, 25) is red and (5, 5) is not.
TEST(MovieLoads, LoadMovieIntoANamedClipPlaysTheLoadedTimelineInItsPlace) {
    const Bytes main = movie(
        100, 100, 1,
        SwfWriter()
            .raw(sprite(2, 1, showFrame()))
            .raw(placeClip(2, 5, "holder", px(20), px(20), {{EVENT_LOAD, trace("holder load")}}))
            .raw(act(getUrl2("inner.swf", "holder", 0x40)))
            .raw(showFrame()));
    // Two frames, each tracing the clip's name; a red square at its origin.
    const Bytes inner =
        movie(100, 100, 2,
              SwfWriter()
                  .raw(rectShape(1, 0, 0, px(10), px(10), RED))
                  .raw(place(1, 1))
                  .raw(act(ActionWriter().raw(trace("inner 1")).raw(traceVariable("_name"))))
                  .raw(showFrame())
                  .raw(act(ActionWriter().raw(trace("inner 2")).op(ACTION_STOP)))
                  .raw(showFrame()));
    LoadingPlayer p(main);
    ASSERT_TRUE(p.player->prepared());
    p.write("inner.swf", inner);
    p.cycles(1);
    yxMovieClip *holder =
        static_cast<yxMovieClip *>(yxDisplayList_find(p.player->root()->displayList, 5));
    ASSERT_NE(holder, nullptr);
    p.cycles(3);
    ASSERT_EQ(yxDisplayList_find(p.player->root()->displayList, 5), holder);
    EXPECT_EQ(holder->name, "holder");
    EXPECT_EQ(holder->movie->nFrames, 2);
    // The load handler runs for the placed clip and again for the loaded movie.
    EXPECT_EQ(p.lines(), (std::vector<std::string>{"holder load", "holder load", "inner 1",
                                                   "holder", "inner 2"}));
    EXPECT_EQ(p.player->pixel(25, 25), RED);
    EXPECT_NE(p.player->pixel(5, 5), RED);
}

TEST(MovieLoads, LoadVariablesSetsDecodedStringsAndRunsTheDataEvent) {
    // The handler reads the variables by bare name, so they have to be set on the clip it belongs
    // to, and all of them before the event runs.
    const ActionWriter onData = ActionWriter()
                                    .raw(trace("data"))
                                    .raw(traceVariable("a"))
                                    .raw(traceVariable("b"))
                                    .raw(traceVariable("c"))
                                    .raw(traceVariable("empty"))
                                    .raw(traceVariable("last"));
    const Bytes main = movie(100, 100, 1,
                             SwfWriter()
                                 .raw(sprite(2, 1, showFrame()))
                                 .raw(placeClip(2, 5, "holder", 0, 0, {{EVENT_DATA, onData}}))
                                 .raw(act(getUrl2("vars.txt", "holder", 0xC0)))
                                 .raw(showFrame()));
    LoadingPlayer p(main);
    ASSERT_TRUE(p.player->prepared());
    // Covers each decoding rule: "+" becomes a space, %21 becomes "!", and %2B becomes a plus that
    // must not turn into a space afterwards. An empty value is set as an empty string, %C3%A9
    // stays two UTF-8 bytes, and the closing line end is not part of the last value.
    p.write("vars.txt", std::string("a=1&b=two+words%21&c=%41%42%2B&empty=&last=caf%C3%A9\r\n"));
    p.cycles(3);
    EXPECT_EQ(p.lines(),
              (std::vector<std::string>{"data", "1", "two words!", "AB+", "", "caf\xC3\xA9"}));
}

TEST(MovieLoads, VariablesFilesLargerThanTheBoundSetNothing) {
    const Bytes main = movie(100, 100, 2,
                             SwfWriter()
                                 .raw(act(getUrl2("big.txt", "_level0", 0x80)))
                                 .raw(showFrame())
                                 .raw(act(ActionWriter().raw(traceVariable("a")).op(ACTION_STOP)))
                                 .raw(showFrame()));
    LoadingPlayer p(main);
    ASSERT_TRUE(p.player->prepared());
    std::string big = "a=1&b=";
    // One byte over the bound. The complete pair a=1 stands at the front, so reading just the part
    // that fits would set a and the trace would no longer be "undefined".
    big.resize(MAX_VARIABLES_FILE_BYTES + 1, 'x');
    p.write("big.txt", big);
    Messages messages;
    p.cycles(3);
    EXPECT_EQ(warningsWith("larger than"), 1);
    EXPECT_EQ(p.lines(), std::vector<std::string>{"undefined"});
}

// The name becomes part of the test's name, so it may hold only letters and digits. The url is
// also looked for in the warning.
struct RefusedCase {
    const char *name;
    const char *url;
    const char *warning; // a part of the warning
};

class RefusedLoads : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedLoads, WarnAndLoadNothing) {
    const RefusedCase &c = GetParam();
    const Bytes main =
        movie(100, 100, 1,
              SwfWriter().raw(act(ActionWriter().getUrl(c.url, "_level1"))).raw(showFrame()));
    const Bytes other = movie(100, 100, 1, SwfWriter().raw(act(trace("loaded"))).raw(showFrame()));
    LoadingPlayer p(main);
    ASSERT_TRUE(p.player->prepared());
    // A movie just outside the folder, which a name leaving it would reach.
    p.folder.write("outside.swf", other);
    Messages messages;
    p.cycles(3);
    EXPECT_EQ(yxPlayer_getLevel(p.player->player(), 1), nullptr);
    EXPECT_TRUE(p.lines().empty());
    // Exactly one warning in three cycles: the refusal names the file asked for, and the load is
    // not tried again on later frames.
    EXPECT_EQ(warningsWith(c.url), 1) << c.url;
    EXPECT_EQ(warningsWith(c.warning), 1) << c.warning;
}

INSTANTIATE_TEST_SUITE_P(
    Names, RefusedLoads,
    testing::Values(RefusedCase{"LeavesTheFolder", "../outside.swf", "refused"},
                    RefusedCase{"Url", "http://example.com/outside.swf", "refused"},
                    RefusedCase{"Missing", "missing.swf", "cannot open"}),
    [](const auto &info) { return std::string(info.param.name); });

// Each copy traces once and then asks for the next, which replaces it in level 1. One nesting
// level takes one cycle, so the extra cycles beyond the bound show that the chain has really
// ended.
TEST(MovieLoads, AMovieLoadingItselfOverAndOverStopsAtTheDepthBound) {
    const ActionWriter load = ActionWriter().raw(trace("self")).getUrl("self.swf", "_level1");
    const Bytes self = movie(100, 100, 1, SwfWriter().raw(act(load)).raw(showFrame()));
    LoadingPlayer p(self);
    ASSERT_TRUE(p.player->prepared());
    p.write("self.swf", self);
    Messages messages;
    p.cycles(MAX_MOVIE_FILE_DEPTH + 4);
    // The main movie and one load a nesting level.
    EXPECT_EQ(p.lines().size(), static_cast<size_t>(MAX_MOVIE_FILE_DEPTH + 1));
    EXPECT_EQ(warningsWith("nest at most"), 1);
    // The refused load leaves the last accepted movie in the level.
    ASSERT_NE(yxPlayer_getLevel(p.player->player(), 1), nullptr);
}

// Mixes a frame's time of sound; true when any sample is not zero.
bool soundHeard(yxPlayer *player) {
    // The count is passed by pointer and may be changed by the call, so it is a copy of n. The
    // buffer holds two values per sample plus SOUND_MIX_ROOM spare samples, and starts at zero so
    // that silence stays all zero.
    const int n = 3666;
    std::vector<int32_t> buffer(size_t(n + SOUND_MIX_ROOM) * 2, 0);
    int count = n;
    yxPlayer_mixSound(player, buffer.data(), &count);
    return std::any_of(buffer.begin(), buffer.end(), [](int32_t v) { return v != 0; });
}

// A loaded movie's event sounds play its own characters: they stop when it is unloaded, and the
// mixer reads nothing of the freed movie afterwards.
TEST(MovieLoads, UnloadingALevelStopsItsSounds) {
    const Bytes main = movie(100, 100, 4,
                             SwfWriter()
                                 .raw(act(ActionWriter().getUrl("sound.swf", "_level1")))
                                 .raw(showFrame())
                                 .raw(showFrame())
                                 .raw(act(ActionWriter().getUrl("", "_level1").op(ACTION_STOP)))
                                 .raw(showFrame())
                                 .raw(showFrame()));
    SwfSound sound;
    sound.id = 1;
    sound.rate = SWF_RATE_22K;
    sound.data = swfSinePCM(440, 22000, 16, false, 22000);
    sound.sampleCount = 22000;
    SwfSoundInfo info;
    // Twenty loops of 22000 samples last far longer than the two short mixes of this test. Silence
    // after the unload therefore comes from the unload and not from the sound running out.
    info.loops = 20;
    const Bytes level = movie(100, 100, 1,
                              SwfWriter()
                                  .block(SWF_DEFINESOUND, swfDefineSoundBody(sound))
                                  .block(SWF_STARTSOUND, swfStartSoundBody(1, info))
                                  .raw(showFrame()));
    LoadingPlayer p(main);
    ASSERT_TRUE(p.player->prepared());
    p.write("sound.swf", level);
    p.cycles(2);
    ASSERT_NE(yxPlayer_getLevel(p.player->player(), 1), nullptr);
    EXPECT_TRUE(soundHeard(p.player->player()));
    p.cycles(2);
    EXPECT_EQ(yxPlayer_getLevel(p.player->player(), 1), nullptr);
    EXPECT_FALSE(soundHeard(p.player->player()));
}

// A loaded movie's scripts attach the symbols it exports itself (level 0 exports none).
TEST(MovieLoads, ALoadedMovieAttachesItsOwnExports) {
    const Bytes main = movie(
        100, 100, 1,
        SwfWriter().raw(act(ActionWriter().getUrl("library.swf", "_level1"))).raw(showFrame()));
    ActionWriter script;
    // Arguments are pushed last to first, then their count, the object and the method name. This
    // calls this.attachMovie("sym", "a", 1).
    script.pushInt(1).pushString("a").pushString("sym").pushInt(3);
    script.pushString("this").op(ACTION_GETVARIABLE).pushString("attachMovie");
    script.op(ACTION_CALLMETHOD).op(ACTION_POP);
    script.raw(traceVariable("a"));
    // The export record names sprite 2 "sym" and stands before the script, so the symbol is known
    // when the script runs.
    const Bytes library =
        movie(100, 100, 1,
              SwfWriter()
                  .raw(rectShape(1, 0, 0, px(10), px(10), RED))
                  .raw(sprite(2, 1, SwfWriter().raw(place(1, 1)).raw(showFrame())))
                  .block(56, SwfWriter().u16(1).u16(2).str("sym"))
                  .raw(act(script))
                  .raw(showFrame()));
    LoadingPlayer p(main);
    ASSERT_TRUE(p.player->prepared());
    p.write("library.swf", library);
    p.cycles(3);
    // A clip traces as its path, so this line shows both that the attach worked and that the new
    // clip hangs under level 1.
    EXPECT_EQ(p.lines(), std::vector<std::string>{"_level1.a"});
    EXPECT_EQ(p.player->pixel(5, 5), RED);
}

// A button of level 1 answers the pointer over level 0's.
TEST(MovieLoads, ALevelsButtonsTakeThePointer) {
    const Bytes main = movie(
        100, 100, 1,
        SwfWriter().raw(act(ActionWriter().getUrl("button.swf", "_level1"))).raw(showFrame()));
    SwfButton button;
    button.id = 2;
    // One record serves as both the visible state and the hit area, so the button answers exactly
    // where its square is drawn.
    button.records = {{SWF_BUTTON_UP | SWF_BUTTON_HIT, 1, 1, {}, {}}};
    button.condActions.push_back(
        {SWF_COND_PRESS, ActionWriter().raw(trace("level 1 pressed")).end().bytes(), {}});
    const Bytes level = movie(100, 100, 1,
                              SwfWriter()
                                  .raw(rectShape(1, 0, 0, px(20), px(20), RED))
                                  .block(SWF_DEFINEBUTTON2, swfButton2Body(button))
                                  .raw(place(2, 1, px(40), px(40)))
                                  .raw(showFrame()));
    LoadingPlayer p(main);
    ASSERT_TRUE(p.player->prepared());
    p.write("button.swf", level);
    p.cycles(2);
    // The button is placed at (40, 40) and its square is 20 pixels wide, so it covers 40..60. The
    // point (10, 10) would hit only if the placement were ignored.
    EXPECT_NE(yxPlayer_hitTest(p.player->player(), 50, 50), nullptr);
    EXPECT_EQ(yxPlayer_hitTest(p.player->player(), 10, 10), nullptr);
    // The pointer is moved first, as the press carries no position of its own.
    yxPlayer_mouseMove(p.player->player(), 50, 50);
    yxPlayer_mouseDown(p.player->player());
    p.cycles(1);
    EXPECT_EQ(p.lines(), std::vector<std::string>{"level 1 pressed"});
}

TEST(MovieLoads, LevelZeroIsNotReplaced) {
    const Bytes main =
        movie(100, 100, 1,
              SwfWriter().raw(act(ActionWriter().getUrl("other.swf", "_level0"))).raw(showFrame()));
    LoadingPlayer p(main);
    ASSERT_TRUE(p.player->prepared());
    Messages messages;
    p.cycles(2);
    EXPECT_EQ(warningsWith("into _level0 refused"), 1);
}

TEST(MovieLoads, VariablesTextSplitsAndDecodes) {
    std::vector<std::pair<std::string, std::string>> pairs;
    // The lambda captures nothing, so it can be passed as a plain callback; the vector travels
    // through the data pointer.
    auto add = [](void *data, const std::string &name, const std::string &value) {
        static_cast<std::vector<std::pair<std::string, std::string>> *>(data)->emplace_back(name,
                                                                                            value);
    };
    // Splitting at "&" gives six pieces and four pairs. The empty piece and the one without a name
    // are dropped, and "flag" without "=" gets an empty value. A percent sign not followed by two
    // hex digits is kept as it stands, as in %zz and the cut-off %2.
    yx_parseVariables("x=%zz&&=skipped&flag&y=1%2&z=%41", add, &pairs);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"x", "%zz"}, {"flag", ""}, {"y", "1%2"}, {"z", "A"}};
    EXPECT_EQ(pairs, expected);
}

// Level 0 is a valid answer, so callers must test for -1 and not for zero. The prefix matches in
// either case, and the rest must be digits only, at least one and fewer than six.
TEST(MovieLoads, LevelNames) {
    EXPECT_EQ(yx_levelOfName("_level0"), 0);
    EXPECT_EQ(yx_levelOfName("_LEVEL12"), 12);
    EXPECT_EQ(yx_levelOfName("_level"), -1);
    EXPECT_EQ(yx_levelOfName("_level1a"), -1);
    EXPECT_EQ(yx_levelOfName("_level123456"), -1);
    EXPECT_EQ(yx_levelOfName("_blank"), -1);
}

} // namespace
