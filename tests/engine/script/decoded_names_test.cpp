// Names carried by decoded ops: the hash and the path check worked out when the byte code is
// decoded must give exactly what working them out at run time gave, and reads and writes through
// those names keep the case rules and the slash-path rules.
#include "action_writer.h"
#include "script_test_support.h"

#include "yx_action.h"
#include "yx_property_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace actions;

// Every name a GetVariable pushes as a constant becomes a fused op carrying the name.
TEST(DecodedNames, HashAndPathCheckMatchTheRunTimeOnes) {
    const char *names[] = {"x", "Score", "SCORE", "a/b", "/:v", "_root:x", "a.b", "../x", "", "é"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        ActionWriter w;
        w.raw(seq({str(name), op(ACTION_GETVARIABLE), op(ACTION_POP)})).end();
        yxActionRef block =
            decodeAction(nullptr, nullptr, w.bytes().data(), static_cast<int64_t>(w.size()));
        ASSERT_TRUE(block);
        ASSERT_FALSE(block->ops.empty());
        const yxActionOp &get = block->ops[0];
        ASSERT_EQ(get.code, ACTION_GETVARIABLE_N);
        ASSERT_TRUE(get.name);
        EXPECT_EQ(*get.name, name);
        EXPECT_EQ(get.name.data()->hash, yxProperty_hash(name));
        EXPECT_EQ(get.name.data()->isPath, std::strpbrk(name, "/:") != nullptr);
        // A copied op (tests and tools copy blocks) owns an equal name of its own.
        const yxActionOp copy = get;
        ASSERT_TRUE(copy.name);
        EXPECT_NE(copy.name.data(), get.name.data());
        EXPECT_EQ(*copy.name, name);
        EXPECT_EQ(copy.name.data()->hash, get.name.data()->hash);
    }
}

struct NameCase {
    const char *name;
    ActionWriter script;
    std::vector<std::string> traces;
};

TEST(DecodedNames, ReadsAndWritesKeepTheCaseAndPathRules) {
    const NameCase cases[] = {
        {"case_folded_variable", seq({setText("Score", "a"), traceVariable("sCORE")}), {"a"}},
        {"case_folded_member",
         seq({newObject("o"), setMemberText("o", "Count", "1"), traceMember("O", "COUNT")}),
         {"1"}},
        {"slash_path_write_plain_read", seq({setText("/:v", "b"), traceVariable("v")}), {"b"}},
        {"plain_write_slash_path_read", seq({setText("w", "c"), traceVariable("/:W")}), {"c"}},
        // A dot is no path separator for variable names: "a.b" is one name.
        {"dotted_name_is_one_name", seq({setText("a.b", "d"), traceVariable("A.B")}), {"d"}},
        {"missing_name_reads_undefined",
         seq({setText("x", "e"), traceVariable("y")}),
         {"undefined"}},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tracesOf(c.script), c.traces);
    }
}

// After an op's name scope ends, a string at another address with other text is hashed from
// its own text.
TEST(DecodedNames, AKnownNameCoversOnlyItsOwnBufferAndScope) {
    const std::string a = "alpha";
    const std::string b = "beta";
    {
        const yxKnownName known(a.c_str(), 12345u);
        EXPECT_EQ(yxProperty_hash(a.c_str()), 12345u);
        EXPECT_EQ(yxProperty_hash(b.c_str()), yxProperty_hash("beta"));
        {
            const yxKnownName inner(b.c_str(), 777u);
            EXPECT_EQ(yxProperty_hash(b.c_str()), 777u);
        }
        EXPECT_EQ(yxProperty_hash(a.c_str()), 12345u);
        EXPECT_NE(yxProperty_hash(b.c_str()), 777u);
    }
    EXPECT_NE(yxProperty_hash(a.c_str()), 12345u);
}

} // namespace
