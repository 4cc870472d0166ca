// Property tables: the case-folding hash (with its sign-filling fold), case-insensitive names,
// added entries hiding older ones, the flags, and the enumeration order.
#include "yx_property_table.h"

#include <gtest/gtest.h>

namespace {

yxActionValue integer(int32_t i) { return yxActionValue_integer(i); }

int32_t valueOf(const yxPropertyTable &t, const char *name) {
    yxActionValue v = yxPropertyTable_find(&t, name);
    EXPECT_EQ(v.type, VALUE_INTEGER) << name;
    return v.integer;
}

// Values from an independent model of the hash. onEnterFrame and prototype reach the top bit,
// where the sign-filling fold differs from the textbook ELF hash (199836565 and 112646133,
// buckets 25 and 7).
TEST(PropertyHash, FoldsCaseAndSignFillsTheTopBits) {
    const struct {
        const char *name;
        uint32_t hash;
    } cases[] = {
        {"", 0u},
        {"a", 97u},
        {"AB", 1650u},
        {"ab", 1650u},
        {"length", 120344232u},
        {"onEnterFrame", 4095099285u},
        {"ONENTERFRAME", 4095099285u},
        {"prototype", 4182321397u},
        {"constructor", 4093755330u},
    };
    for (const auto &c : cases)
        EXPECT_EQ(yxProperty_hash(c.name), c.hash) << c.name;
}

TEST(PropertyTable, NamesIgnoreCaseEverywhere) {
    yxPropertyTable t;
    yxPropertyTable_set(&t, "x", integer(1));
    yxPropertyTable_set(&t, "X", integer(2));
    EXPECT_EQ(t.nEntries, 1);
    EXPECT_EQ(valueOf(t, "x"), 2);
    EXPECT_EQ(yxPropertyTable_lookup(&t, "X")->name, "x"); // the first spelling is kept
    yxPropertyTable_remove(&t, "X");
    EXPECT_EQ(t.nEntries, 0);
    EXPECT_EQ(yxPropertyTable_find(&t, "x").type, VALUE_UNDEFINED);
}

// Same hash, different names: "br" and "a\x82" both hash to (98 << 4) + 114 = (97 << 4) + 130.
TEST(PropertyTable, EqualHashesDoNotMakeEqualNames) {
    ASSERT_EQ(yxProperty_hash("br"), yxProperty_hash("a\x82"));
    yxPropertyTable t;
    yxPropertyTable_add(&t, "br", integer(1), 0);
    yxPropertyTable_add(&t, "a\x82", integer(2), 0);
    EXPECT_EQ(valueOf(t, "BR"), 1);
    EXPECT_EQ(valueOf(t, "a\x82"), 2);
    EXPECT_EQ(yxPropertyTable_lookup(&t, "b"), nullptr);
    EXPECT_EQ(yxPropertyTable_lookup(&t, "brr"), nullptr);
}

TEST(PropertyTable, AddHidesTheOlderEntryUntilRemoved) {
    yxPropertyTable t;
    yxPropertyTable_add(&t, "v", integer(1), 0);
    yxPropertyTable_add(&t, "V", integer(2), 0);
    EXPECT_EQ(t.nEntries, 2);
    EXPECT_EQ(valueOf(t, "v"), 2);
    yxPropertyTable_set(&t, "v", integer(3)); // replaces the first match only
    EXPECT_EQ(valueOf(t, "v"), 3);
    yxPropertyTable_remove(&t, "v");
    EXPECT_EQ(valueOf(t, "v"), 1);
    EXPECT_EQ(t.nEntries, 1);
}

TEST(PropertyTable, FlagsGuardWritesRemovalAndEnumeration) {
    yxPropertyTable t;
    yxPropertyTable_add(&t, "fixed", integer(1), PROP_READONLY);
    yxPropertyTable_add(&t, "kept", integer(2), PROP_PERMANENT);
    yxPropertyTable_add(&t, "hidden", integer(3), PROP_DONTENUM);
    yxPropertyTable_set(&t, "fixed", integer(9));
    EXPECT_EQ(valueOf(t, "fixed"), 1);
    EXPECT_EQ(t.nEntries, 3); // an ignored write adds nothing either
    yxPropertyTable_remove(&t, "kept");
    EXPECT_EQ(valueOf(t, "kept"), 2);
    yxPropertyTable_remove(&t, "fixed"); // read-only does not protect from removal
    EXPECT_EQ(yxPropertyTable_lookup(&t, "fixed"), nullptr);
    const std::vector<std::string> names = yxPropertyTable_names(&t);
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
    int all = 0;
    yxPropertyTable_forEach(&t, [&](const yxProperty *) { all++; });
    EXPECT_EQ(all, 2);
}

// Buckets 30 down to 0, newest first within a bucket: z and onEnterFrame share bucket 29 (with
// the textbook hash onEnterFrame would be in bucket 25, after x).
TEST(PropertyTable, EnumerationOrder) {
    yxPropertyTable t;
    for (const char *name : {"a", "onEnterFrame", "x", "length", "z", "prototype", "_x"})
        yxPropertyTable_add(&t, name, integer(0), 0);
    const std::vector<std::string> expected = {"z", "onEnterFrame", "_x", "x", "prototype",
                                               "a", "length"};
    EXPECT_EQ(yxPropertyTable_names(&t), expected);
}

TEST(PropertyTable, ClearFreesPermanentEntriesToo) {
    yxPropertyTable t;
    yxPropertyTable_add(&t, "kept", yxActionValue_string("text"), PROP_PERMANENT);
    yxPropertyTable_add(&t, "other", integer(1), 0);
    yxPropertyTable_clear(&t);
    EXPECT_EQ(t.nEntries, 0);
    EXPECT_EQ(yxPropertyTable_lookup(&t, "kept"), nullptr);
}

TEST(PropertyTable, MissingTableOrNameFindsNothing) {
    yxPropertyTable t;
    yxPropertyTable_add(&t, "a", integer(1), 0);
    EXPECT_EQ(yxPropertyTable_lookup(nullptr, "a"), nullptr);
    EXPECT_EQ(yxPropertyTable_lookup(&t, nullptr), nullptr);
    EXPECT_EQ(yxPropertyTable_find(&t, nullptr).type, VALUE_UNDEFINED);
    yxPropertyTable_remove(&t, nullptr);
    EXPECT_EQ(t.nEntries, 1);
}

} // namespace
