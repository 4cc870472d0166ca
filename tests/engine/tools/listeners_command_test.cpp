// `tansy-swf trace --input EVENTS.json` on a movie whose script adds listeners to Mouse and Key
// and reads Stage: the listeners hear the events of the file in order, with the keys' codes and
// characters, and Stage gives the movie's size, or the image's with scaleMode "noScale".
#include "action_writer.h"
#include "swf_writer.h"
#include "temp_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Hand-assembles ActionScript bytecode for scripts that print with trace, wraps each script in a
// one-frame movie and compares the text the tool prints. The helpers return code fragments that
// are joined with raw(), so each must leave the operand stack as it found it. A test ends the
// script, writes the movie into its temporary folder and runs the tool as a child process. The
// order of the output lines is part of what is checked.
enum {
    ACTION_POP = 0x17,
    ACTION_GETVARIABLE = 0x1C,
    ACTION_SETVARIABLE = 0x1D,
    ACTION_TRACE = 0x26,
    ACTION_NEWOBJECT = 0x40,
    ACTION_ADD2 = 0x47,
    ACTION_GETMEMBER = 0x4E,
    ACTION_SETMEMBER = 0x4F,
    ACTION_CALLMETHOD = 0x52,
};

constexpr int32_t px(int pixels) { return pixels * 20; } // twips

// trace(text + object.method());
ActionWriter traceCall(const std::string &text, const std::string &object,
                       const std::string &method) {
    ActionWriter a;
    // The text is pushed first and waits at the bottom of the stack. CallMethod takes the method
    // name, the object and the argument count 0, and leaves the result above the text for Add2 to
    // join.
    a.pushString(text).pushInt(0).pushString(object).op(ACTION_GETVARIABLE).pushString(method);
    a.op(ACTION_CALLMETHOD).op(ACTION_ADD2).op(ACTION_TRACE);
    return a;
}

// trace(text + object.member);
ActionWriter traceMember(const std::string &text, const std::string &object,
                         const std::string &member) {
    ActionWriter a;
    a.pushString(text).pushString(object).op(ACTION_GETVARIABLE).pushString(member);
    a.op(ACTION_GETMEMBER).op(ACTION_ADD2).op(ACTION_TRACE);
    return a;
}

// name = new Object(); then name.method = function () { body } for each (method, body).
ActionWriter listener(const std::string &name,
                      const std::vector<std::pair<std::string, ActionWriter>> &methods) {
    ActionWriter a;
    // SetVariable wants the name below the value, so the name goes on before the constructor's
    // argument count and class name.
    a.pushString(name).pushInt(0).pushString("Object").op(ACTION_NEWOBJECT);
    a.op(ACTION_SETVARIABLE);
    for (const auto &m : methods) {
        // SetMember consumes the object, so it is fetched again for each method.
        a.pushString(name).op(ACTION_GETVARIABLE).pushString(m.first);
        // With an empty name the function is not bound to a variable but left on the stack, where
        // SetMember takes it as the value.
        a.defineFunction("", {}, m.second).op(ACTION_SETMEMBER);
    }
    return a;
}

// owner.addListener(name);
ActionWriter addListener(const std::string &owner, const std::string &name) {
    ActionWriter a;
    // The listener is the call's single argument, hence it lies under the count 1. The Pop drops
    // the method's return value, which would otherwise stay on the stack.
    a.pushString(name).op(ACTION_GETVARIABLE).pushInt(1).pushString(owner);
    a.op(ACTION_GETVARIABLE).pushString("addListener").op(ACTION_CALLMETHOD).op(ACTION_POP);
    return a;
}

ActionWriter trace(const std::string &text) {
    return ActionWriter().pushString(text).op(ACTION_TRACE);
}

// A one-frame movie of 100 x 80 pixels whose frame runs the script.
std::vector<uint8_t> scriptMovie(const ActionWriter &script) {
    SwfWriter blocks;
    blocks.block(SWF_DOACTION, SwfWriter().raw(script.bytes()));
    blocks.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    SwfHeader header;
    header.frameXMax = px(100);
    header.frameYMax = px(80);
    return swfMovie(header, blocks);
}

std::vector<uint8_t> bytesOf(const std::string &text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

class ListenersCommand : public testing::Test {
protected:
    TempFolder folder_;
    // A fatal failure in SetUp keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(folder_.ok()); }
};

TEST_F(ListenersCommand, MouseAndKeyListenersHearTheInputFile) {
    ActionWriter a = listener("m", {{"onMouseMove", trace("move")},
                                    {"onMouseDown", trace("down")},
                                    {"onMouseUp", trace("up")}});
    // The handlers ask Key while the event is being handled. Left gives the code 37, and the
    // lower-case q gives the character 113, where Q would be 81.
    a.raw(listener("k", {{"onKeyDown", traceCall("key down ", "Key", "getCode")},
                         {"onKeyUp", traceCall("key up ", "Key", "getAscii")}}));
    // This listener has a handler for the press alone, so it adds one line, and the place of that
    // line shows the calling order.
    a.raw(listener("second", {{"onMouseDown", trace("second down")}}));
    a.raw(addListener("Mouse", "m")).raw(addListener("Key", "k"));
    a.raw(addListener("Mouse", "second"));
    const std::string in = folder_.write("movie.swf", scriptMovie(a.end()));
    // The events follow the first Wait because the listeners exist only once the script of frame 1
    // has run.
    const std::string list = folder_.write("events.json", bytesOf(R"([
        {"type": "Wait"},
        {"type": "MouseMove", "pos": [1, 2]},
        {"type": "MouseDown", "pos": [3, 4]},
        {"type": "MouseUp", "pos": [3, 4]},
        {"type": "KeyDown", "key": "Left"},
        {"type": "KeyUp", "key": {"Char": "q"}},
        {"type": "Wait"}
    ])"));
    const ChildResult run = tool({"trace", in, "--input", list, "--frames", "2"});
    ASSERT_EQ(run.describe(), "exit status 0") << run.err;
    EXPECT_EQ(run.err, "");
    // The press moves the pointer first; both mouse listeners hear it, in the order added.
    EXPECT_EQ(run.out, "move\nmove\ndown\nsecond down\nup\nkey down 37\nkey up 113\n");
}

TEST_F(ListenersCommand, StageGivesTheMovieSizeOrWithNoScaleTheImage) {
    ActionWriter a = traceMember("", "Stage", "width").raw(traceMember("", "Stage", "height"));
    // One script reads the size on both sides of this assignment, so the first pair of lines shows
    // the mode before the change and the second pair noScale.
    a.pushString("Stage").op(ACTION_GETVARIABLE).pushString("scaleMode").pushString("noScale");
    a.op(ACTION_SETMEMBER);
    a.raw(traceMember("", "Stage", "width")).raw(traceMember("", "Stage", "height"));
    const std::string in = folder_.write("movie.swf", scriptMovie(a.end()));
    // The image is twice the movie in both directions, so the two sources cannot be mistaken for
    // each other.
    const ChildResult run = tool({"trace", in, "--frames", "1", "--size", "200x160"});
    ASSERT_EQ(run.describe(), "exit status 0") << run.err;
    EXPECT_EQ(run.out, "100\n80\n200\n160\n");
}

} // namespace
