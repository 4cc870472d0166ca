// Buttons through `tansy-swf info`: one line a button with its records per state, its condition
// actions with their flags and TrackAsMenu; the dictionary counts them as buttons.
#include "swf_button_writer.h"
#include "swf_writer.h"
#include "temp_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Returns a complete block, header included, so callers append it with raw(); block() would wrap
// it a second time. The two zero style counts and the zero byte of index widths leave a shape with
// a one-pixel bounding box (20 twips) and no edges.
SwfWriter emptyShape(int id) {
    SwfWriter body;
    body.u16(id).rect(0, 20, 0, 20).styleCount(0).styleCount(0).u8(0).endShape();
    return SwfWriter().block(SWF_DEFINESHAPE, body);
}

SwfButtonRecord record(int states, int character, int depth) {
    SwfButtonRecord r;
    r.states = states;
    r.character = character;
    r.depth = depth;
    return r;
}

SwfCondAction condAction(int conditions) {
    SwfCondAction c;
    c.conditions = conditions;
    c.actions = {0x06, 0x00}; // Play, End
    return c;
}

TEST(ButtonInfo, ListsRecordsPerStateConditionFlagsAndTrackAsMenu) {
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    SwfButton plain;
    plain.id = 3;
    plain.records = {record(SWF_BUTTON_ALL_STATES, 1, 1), record(SWF_BUTTON_OVER, 2, 2)};
    // DefineButton stores one action list without conditions, yet info is expected to report it as
    // 0x0008, the release bit.
    plain.actions = {0x07, 0x00};
    SwfButton menu;
    menu.id = 4;
    menu.flags = SWF_BUTTON_TRACK_AS_MENU;
    menu.records = {record(SWF_BUTTON_UP | SWF_BUTTON_HIT, 1, 1)};
    // Two actions with different masks show that flags are listed per action: the rolls give
    // 0x0003, and key 13 shifted left by 9 is 0x1a00, which with release 0x0008 makes 0x1a08.
    menu.condActions = {condAction(SWF_COND_ROLL_OVER | SWF_COND_ROLL_OUT),
                        condAction(swfKeyCondition(13) | SWF_COND_RELEASE)};
    // No records and no actions: the button must still get its line, with zeros throughout.
    SwfButton bare;
    bare.id = 5;
    SwfWriter blocks;
    blocks.raw(emptyShape(1)).raw(emptyShape(2));
    blocks.block(SWF_DEFINEBUTTON, swfButtonBody(plain));
    blocks.block(SWF_DEFINEBUTTON2, swfButton2Body(menu));
    blocks.block(SWF_DEFINEBUTTON2, swfButton2Body(bare));
    blocks.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    const std::string in = folder.write("buttons.swf", swfMovie(SwfHeader{}, blocks));

    const ChildResult run = tool({"info", in});
    ASSERT_EQ(run.describe(), "exit status 0") << run.err;
    EXPECT_NE(run.out.find("  button: 3 (ids 3 4 5)\n"), std::string::npos) << run.out;
    // Matched as one string, so order and adjacency count too. Character 1 is in all states and
    // character 2 only in over, hence "over 2" for id 3.
    const std::string expected =
        "buttons: 3\n"
        "  id 3: records up 1, over 2, down 1, hit 1; 1 condition action (0x0008)\n"
        "  id 4: records up 1, over 0, down 0, hit 1; 2 condition actions (0x0003, 0x1a08), "
        "track as menu\n"
        "  id 5: records up 0, over 0, down 0, hit 0; 0 condition actions\n";
    EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
}

} // namespace
