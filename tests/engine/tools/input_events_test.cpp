// The reader of tansy-swf's --input files on its own: the Flash key codes of the named keys and
// characters, and the records it keeps (pointer positions as given, other fields ignored,
// nothing kept past the Wait that ends the last frame).
#include "input_events.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the two key lookups directly, then the reader through JSON files that the fixture writes
// to a temporary folder. The lookups answer -1 when there is no key code. The reader takes a limit
// on Waits, fills a list with the kept records and a count of skipped events, and returns false
// for a file it refuses.
TEST(InputEvents, NamedKeysGiveTheirFlashKeyCodes) {
    const struct {
        const char *name;
        int code;
    } cases[] = {
        {"Backspace", 8}, {"Tab", 9},     {"Enter", 13},  {"Shift", 16},  {"Control", 17},
        {"CapsLock", 20}, {"Escape", 27}, {"Space", 32},  {"PageUp", 33}, {"PageDown", 34},
        {"End", 35},      {"Home", 36},   {"Left", 37},   {"Up", 38},     {"Right", 39},
        {"Down", 40},     {"Insert", 45}, {"Delete", 46}, {"F1", 112},    {"F12", 123},
        {"tab", -1},      {"", -1},       {"Tab ", -1},   {"A", -1},      {"Hyper", -1},
    };
    // Names match exactly: "tab" and "Tab " both give -1, and so does "A", which is a character
    // and not a key name.
    for (const auto &c : cases)
        EXPECT_EQ(namedKeyCode(c.name), c.code) << '"' << c.name << '"';
}

// Both cases of a letter share one code, so "a" and "A" give 65. Text that is not exactly one
// character gives -1, as does a character without a code of its own, such as "!".
TEST(InputEvents, CharactersGiveTheCodeOfTheirKey) {
    const struct {
        std::string character;
        int code;
    } cases[] = {
        {"a", 65},  {"A", 65},  {"z", 90},  {"Z", 90},  {"0", 48},  {"9", 57},
        {" ", 32},  {";", 186}, {"=", 187}, {",", 188}, {"-", 189}, {".", 190},
        {"/", 191}, {"`", 192}, {"[", 219}, {"]", 221}, {"'", 222}, {"\\", 220},
        {"", -1},   {"ab", -1}, {"!", -1},  {"\n", -1}, {"é", -1},  {std::string(1, '\0'), -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(charKeyCode(c.character), c.code) << '"' << c.character << '"';
}

class InputEventsFile : public testing::Test {
protected:
    TempFolder folder_;
    void SetUp() override { ASSERT_TRUE(folder_.ok()); }
    // Uses one fixed file name, so each test finishes reading a list before it writes the next.
    std::string write(const std::string &json) const {
        return folder_.write("events.json", std::vector<uint8_t>(json.begin(), json.end()));
    }
};

TEST_F(InputEventsFile, KeepsEachEventAsARecord) {
    const std::string path = write(R"([
        {"type": "MouseMove", "pos": [1.5, -2], "btn": "Left", "extra": {"deep": [1, [2]]}},
        {"type": "Wait"},
        {"type": "MouseDown", "pos": [0, 1e20]},
        {"type": "MouseUp", "pos": [18446744073709551615, -9223372036854775808]},
        {"type": "Scroll"},
        {"type": "KeyDown", "key": "Down"},
        {"type": "KeyUp", "key": {"Char": "q", "ignored": true}}
    ])");
    InputEventList list;
    // The limit of 100 is far above the single Wait in the file, so nothing is cut off here.
    ASSERT_TRUE(readInputEvents(path, 100, list));
    // Seven events are written and six kept: "Scroll" only raises the skipped count and leaves no
    // record, so KeyDown follows MouseUp directly at index 4.
    ASSERT_EQ(list.events.size(), 6u);
    EXPECT_EQ(list.skipped, 1u);
    const auto &e = list.events;
    EXPECT_EQ(e[0].kind, InputKind::MouseMove);
    EXPECT_EQ(e[0].x, 1.5);
    EXPECT_EQ(e[0].y, -2);
    EXPECT_EQ(e[1].kind, InputKind::Wait);
    EXPECT_EQ(e[2].kind, InputKind::MouseDown);
    EXPECT_EQ(e[2].y, 1e20);
    EXPECT_EQ(e[3].kind, InputKind::MouseUp);
    // 2^64 - 1 has no exact double, so the literal here rounds to 2^64 and the position read must
    // round the same way.
    EXPECT_EQ(e[3].x, 18446744073709551615.0);
    EXPECT_EQ(e[3].y, -9223372036854775808.0);
    EXPECT_EQ(e[4].kind, InputKind::KeyDown);
    EXPECT_EQ(e[4].key, 40);
    EXPECT_EQ(e[5].kind, InputKind::KeyUp);
    EXPECT_EQ(e[5].key, 81);
}

TEST_F(InputEventsFile, KeepsNothingPastTheWaitOfTheLastFrame) {
    const std::string path = write(R"([
        {"type": "KeyDown", "key": "Tab"}, {"type": "Wait"},
        {"type": "KeyDown", "key": "Tab"}, {"type": "Wait"},
        {"type": "KeyDown", "key": "Tab"}, {"type": "Wait"}
    ])");
    const struct {
        size_t waitLimit;
        size_t kept;
    } cases[] = {{0, 0}, {1, 2}, {2, 4}, {3, 6}, {4, 6}};
    // The Wait that reaches the limit is itself kept: a limit of 1 keeps the first KeyDown and its
    // Wait, 2 records. A limit of 0 drops even the KeyDown before the first Wait, and 4 is more
    // than the file's three Waits, so all 6 stay.
    for (const auto &c : cases) {
        InputEventList list;
        ASSERT_TRUE(readInputEvents(path, c.waitLimit, list));
        EXPECT_EQ(list.events.size(), c.kept) << c.waitLimit;
    }
    // What is not kept is still checked.
    InputEventList list;
    // The first event already uses up the limit of 1, yet the KeyDown after it, which has no
    // "key", makes the whole read fail.
    EXPECT_FALSE(readInputEvents(write(R"([{"type": "Wait"}, {"type": "KeyDown"}])"), 1, list));
}

} // namespace
