// Blocks of more raw ops than one chunk of the decoder's list holds (2048): branches and a try
// statement that reach across chunks, backwards and forwards, land where they did when the
// whole list was kept, though recoding frees the chunks it has passed.
#include "action_writer.h"
#include "script_test_support.h"
#include "yx_action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// `count` pushes and pops: 2 raw ops each (a push value and a Pop), 2 bytes of code each after
// the push record's header.
ActionWriter filler(int count) {
    ActionWriter a;
    for (int k = 0; k < count; ++k)
        a.pushNull().op(ACTION_POP);
    return a;
}

ActionWriter traceText(const std::string &s) {
    return ActionWriter().pushString(s).op(ACTION_TRACE);
}

TEST(LongBlocks, BranchesAndTryRegionsAcrossChunksLandWhereTheyDid) {
    // i = 0; top: i = i + 1; <3000 pushes and pops>; if (i < 3) goto top;
    // if (true) goto over; <3000 more>; trace("skipped"); over: trace(i);
    // try { <3000>; throw "t"; } catch (e) { trace(e); } trace("end");
    ActionWriter loopBody;
    loopBody.pushString("i").pushString("i").op(ACTION_GETVARIABLE).pushInt(1).op(ACTION_ADD2);
    loopBody.op(ACTION_SETVARIABLE).raw(filler(3000));
    loopBody.pushString("i").op(ACTION_GETVARIABLE).pushInt(3).op(ACTION_LESS2);
    ActionWriter a;
    a.pushString("i").pushInt(0).op(ACTION_SETVARIABLE);
    a.raw(loopBody).ifTrue(static_cast<int16_t>(-(static_cast<int>(loopBody.size()) + 5)));
    const ActionWriter skipped = ActionWriter().raw(filler(3000)).raw(traceText("skipped"));
    a.pushBool(true).ifTrue(static_cast<int16_t>(skipped.size())).raw(skipped);
    a.pushString("i").op(ACTION_GETVARIABLE).op(ACTION_TRACE);
    const ActionWriter tryBody = ActionWriter().raw(filler(3000)).pushString("t").op(ACTION_THROW);
    const ActionWriter catchBody =
        ActionWriter().pushString("e").op(ACTION_GETVARIABLE).op(ACTION_TRACE);
    a.tryBlock(0x01, tryBody, catchBody, ActionWriter(), "e");
    a.raw(traceText("end")).end();
    EXPECT_EQ(tracesOf(a), (std::vector<std::string>{"3", "t", "end"}));
}

} // namespace
