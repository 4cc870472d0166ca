// A player's own op allowances (runOpLimit, frameOpLimit) in place of the interpreter's
// RUN_BUDGET and FRAME_BUDGET: a host that must stay quick per movie lowers them, and a player
// that leaves them at 0 keeps the defaults exactly.
#include "script_test_support.h"

#include "yx_action.h"
#include "yx_action_state.h"
#include "yx_interpreter.h"
#include "yx_limits.h"
#include "yx_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Traces = std::vector<std::string>;

const int BLOCKS = 8;

// One frame of BLOCKS DoAction blocks, block k: trace("k"); while (true) {}
// Each block ends on the run's limit and charges the whole of it to the frame, so the frame's
// limit decides how many blocks start.
std::vector<uint8_t> endlessBlocks() {
    SwfWriter blocks;
    for (int k = 1; k <= BLOCKS; ++k) {
        ActionWriter block = traceText(std::to_string(k));
        block.jump(-5).end(); // a jump to itself
        blocks.raw(doActionBlock(block));
    }
    return scriptMovie(1, blocks.raw(showFrameBlock()));
}

Traces counting(int blocks) {
    Traces t;
    for (int k = 1; k <= blocks; ++k)
        t.push_back(std::to_string(k));
    return t;
}

struct LimitCase {
    const char *name;
    int runOpLimit;
    int64_t frameOpLimit;
    int blocksRun;
};

void PrintTo(const LimitCase &c, std::ostream *os) { *os << c.name; }

class OpLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(OpLimits, DecideHowManyBlocksOfAFrameRun) {
    const LimitCase &c = GetParam();
    ScriptPlayer p(endlessBlocks());
    ASSERT_TRUE(p.prepared());
    yx_setOpLimits(p.player(), c.runOpLimit, c.frameOpLimit);
    p.cycle();
    EXPECT_EQ(p.traces(), counting(c.blocksRun));
    EXPECT_EQ(p.warningCount("action terminated after too many ops!"), c.blocksRun);
    EXPECT_EQ(p.warningCount("actions skipped after too many ops in one frame!"),
              c.blocksRun < BLOCKS ? 1 : 0);
    EXPECT_EQ(p.player()->script->runDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, OpLimits,
    testing::Values(
        // 200,000 a block: the fifth block brings the frame to its 1,000,000.
        LimitCase{"defaults", 0, 0, static_cast<int>(FRAME_BUDGET / RUN_BUDGET)},
        // 1,000 a block: after four blocks the frame's 4,000 pass 3,500.
        LimitCase{"both_lowered", 1000, 3500, 4},
        // Eight blocks of 1,000 stay far inside the default frame allowance.
        LimitCase{"run_lowered", 1000, 0, BLOCKS},
        // Two default runs pass a frame limit of 300,000.
        LimitCase{"frame_lowered", 0, 300000, 2},
        // Negative values are no limit of their own: the defaults hold.
        LimitCase{"negative_is_default", -1, -1, static_cast<int>(FRAME_BUDGET / RUN_BUDGET)}),
    [](const testing::TestParamInfo<LimitCase> &info) { return std::string(info.param.name); });

// As with the default budget, a run of limit n takes exactly n - 1 iterations.
TEST(OpLimits, ARunTakesOneIterationLessThanItsLimit) {
    ScriptPlayer p(scriptMovie(1, showFrameBlock()));
    ASSERT_TRUE(p.prepared());
    yx_setOpLimits(p.player(), 100, 0);
    auto block = std::make_shared<yxAction>();
    yxActionOp push;
    push.code = ACTION_PUSHVALUE;
    push.operand = yxActionValue_integer(1);
    block->ops.assign(101, push);
    yxActionContext *context = yxActionContext_new(p.player(), p.rootObject());
    yxActionContext_setAction(context, block);
    const int64_t before = p.player()->script->frameOps;
    yx_runContext(p.player(), &context);
    EXPECT_EQ(context->stack.size(), 99u);
    EXPECT_EQ(p.player()->script->frameOps - before, 100);
    EXPECT_EQ(p.warningCount("action terminated after too many ops!"), 1);
    yxActionContext_destroy(context);
}

} // namespace
