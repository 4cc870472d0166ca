// GetURL and GetURL2 as loads: which level or clip a target names, which kind of load the method
// byte asks for, and the names "_levelN". The loading itself is the play tests' (movie_loads).
#include "action_writer.h"
#include "script_test_support.h"
#include "yx_action.h"
#include "yx_movie_clip.h"
#include "yx_movie_loads.h"
#include "yx_movieclip_object.h"
#include "yx_player.h"

#include <gtest/gtest.h>

namespace {

// Sprite 2 placed as "menu" on depth 1, then a frame running the script.
std::vector<uint8_t> menuMovie(const ActionWriter &script) {
    SwfWriter blocks;
    // The sprite is defined before it is placed, and placed before the script runs, so "menu"
    // already names a clip when the actions look for it.
    blocks.raw(spriteBlock(2, 1, showFrameBlock()));
    blocks.raw(placeBlock(2, 1, "menu")).raw(doActionBlock(script)).raw(showFrameBlock());
    return scriptMovie(1, blocks);
}

struct TargetCase {
    const char *name;
    const char *url;
    const char *target;
    uint8_t flags; // GetURL2's method byte
    int level;     // the request's level, or -1 for the clip "menu"
    yxLoadKind kind;
};

class GetUrlTargets : public testing::TestWithParam<TargetCase> {};

TEST_P(GetUrlTargets, AskForTheLoadTheyName) {
    const TargetCase &c = GetParam();
    ActionWriter a;
    // The url lies under the target on the stack, while the method byte is part of the action
    // itself.
    a.pushString(c.url).pushString(c.target).op(ACTION_GETURL2, {c.flags}).end();
    ScriptPlayer p(menuMovie(a));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    // The action files a request with the player. It is still there after the cycle, which lets
    // the test read it without a file to load.
    const auto &requests = p.player()->loadRequests;
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, c.kind);
    EXPECT_EQ(requests[0].url, c.url);
    // A request names either a level or a clip, and the clip pointer tells which: it is null for a
    // level.
    if (c.level >= 0) {
        EXPECT_EQ(requests[0].level, c.level);
        EXPECT_EQ(requests[0].clip, nullptr);
    } else {
        ASSERT_NE(requests[0].clip, nullptr);
        EXPECT_EQ(requests[0].clip->name, "menu");
    }
    EXPECT_TRUE(p.warnings().empty());
}

// The three cases with 0x80 in the method byte expect LOAD_VARIABLES. The 0x40 bit does not settle
// where the load goes: with the same byte 0xC0, "/menu" gives the clip and "_level0" gives level
// 0, so the target's text decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetUrlTargets,
    testing::Values(
        TargetCase{"ClipByName", "a.swf", "menu", 0x40, -1, LOAD_MOVIE},
        TargetCase{"ClipByDottedPath", "a.swf", "_root.menu", 0x40, -1, LOAD_MOVIE},
        TargetCase{"VariablesIntoClipBySlashPath", "v.txt", "/menu", 0xC0, -1, LOAD_VARIABLES},
        TargetCase{"UnloadClip", "", "menu", 0x40, -1, LOAD_UNLOAD},
        TargetCase{"MovieIntoLevel", "a.swf", "_level3", 0x00, 3, LOAD_MOVIE},
        TargetCase{"VariablesIntoLevel", "v.txt", "_level2", 0x80, 2, LOAD_VARIABLES},
        TargetCase{"VariablesIntoLevelZero", "v.txt", "_level0", 0xC0, 0, LOAD_VARIABLES},
        TargetCase{"UnloadLevel", "", "_level1", 0x00, 1, LOAD_UNLOAD}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GetUrlTargets, AWindowOrAMissingClipIsRefusedWithAWarning) {
    ActionWriter a;
    // The first refusal does not end the script: the getURL after it still runs and gives its own
    // warning, and neither leaves a request.
    a.pushString("a.swf").pushString("nowhere").op(ACTION_GETURL2, {0x40});
    a.getUrl("http://example.com/", "_blank").end();
    ScriptPlayer p(menuMovie(a));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_TRUE(p.player()->loadRequests.empty());
    EXPECT_EQ(p.warningCount("Load of \"a.swf\": the target is not a movie clip"), 1);
    EXPECT_EQ(p.warningCount("getURL of \"http://example.com/\" into window \"_blank\" refused: "
                             "there is no browser"),
              1);
}

TEST(LevelNames, NameTheLevelsThatArePlaying) {
    ActionWriter a;
    // trace(_level0 == _root); trace(menu._level0 == _root); trace(typeof _level7)
    a.pushString("_level0").op(ACTION_GETVARIABLE).pushString("_root").op(ACTION_GETVARIABLE);
    a.op(ACTION_EQUALS2).op(ACTION_TRACE);
    // _level0 is read as a member of the menu here, so level names must resolve through a clip as
    // well as through a plain variable.
    a.pushString("menu").op(ACTION_GETVARIABLE).pushString("_level0").op(ACTION_GETMEMBER);
    a.pushString("_root").op(ACTION_GETVARIABLE).op(ACTION_EQUALS2).op(ACTION_TRACE);
    a.pushString("_level7").op(ACTION_GETVARIABLE).op(ACTION_TYPEOF).op(ACTION_TRACE).end();
    ScriptPlayer p(menuMovie(a));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.traces(), (std::vector<std::string>{"true", "true", "undefined"}));
}

} // namespace
