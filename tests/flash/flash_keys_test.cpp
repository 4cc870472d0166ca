// The viewer's key tables and command line: which Flash key code each desktop and phone key
// becomes, and which arguments are refused.
#include "flash_keys.h"
#include "flash_options.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A row runs one Qt key through both mappings, and 0 is the expected result for a key that a
// mapping does not translate: Key_A gives 65 on the desktop but 0 on the phone.
struct KeyCase {
    int qtKey;
    int desktop; // Flash key code on the desktop
    int phone;   // and on the phone
};

TEST(FlashKeys, DesktopAndPhoneKeysBecomeFlashKeyCodes) {
    const KeyCase cases[] = {
        {Qt::Key_Left, 37, 37},  {Qt::Key_Up, 38, 38},     {Qt::Key_Right, 39, 39},
        {Qt::Key_Down, 40, 40},  {Qt::Key_Return, 13, 13}, {Qt::Key_Enter, 13, 13},
        {Qt::Key_F1, 112, 112},  {Qt::Key_F2, 113, 113},   {Qt::Key_Escape, 27, 27},
        {Qt::Key_A, 65, 0},      {Qt::Key_Z, 90, 0},       {Qt::Key_5, 53, 53},
        {Qt::Key_F12, 123, 0},   {Qt::Key_Space, 32, 0},   {Qt::Key_BracketLeft, 219, 0},
        {Qt::Key_PageUp, 33, 0}, {Qt::Key_Delete, 46, 0},  {Qt::Key_VolumeUp, 0, 0},
    };
    for (const KeyCase &c : cases) {
        // Printed in hex because Qt numbers its non-character keys from 0x01000000 up.
        EXPECT_EQ(flash_keys::fromDesktopKey(c.qtKey), c.desktop) << std::hex << c.qtKey;
        EXPECT_EQ(flash_keys::fromPhoneKey(c.qtKey), c.phone) << std::hex << c.qtKey;
    }
}

struct OptionCase {
    QStringList args;
    bool ok;
};

TEST(FlashOptions, ArgumentsAreReadOrRefused) {
    // An empty list is accepted, so a file name is optional. "8x8" and "5000x100" are well formed
    // yet refused, so size has limits; "nan" needs its own row because it compares false with
    // every bound. --bench and --cpu-seconds pass singly but not together.
    const OptionCase cases[] = {
        {{"a.swf"}, true},
        {{"a.swf", "--size", "320x240", "--quality", "low"}, true},
        {{"--phone", "a.swf", "--bench", "100"}, true},
        {{"a.swf", "--cpu-seconds", "2.5"}, true},
        {{}, true},
        {{"a.swf", "b.swf"}, false},
        {{"a.swf", "--size"}, false},
        {{"a.swf", "--size", "320"}, false},
        {{"a.swf", "--size", "8x8"}, false},
        {{"a.swf", "--size", "5000x100"}, false},
        {{"a.swf", "--quality", "best"}, false},
        {{"a.swf", "--bench", "0"}, false},
        {{"a.swf", "--cpu-seconds", "-1"}, false},
        {{"a.swf", "--cpu-seconds", "nan"}, false},
        {{"a.swf", "--bench", "5", "--cpu-seconds", "1"}, false},
        {{"a.swf", "--fast"}, false},
    };
    for (const OptionCase &c : cases) {
        // Fresh for each row, so a message left by a refused row cannot fail the next one.
        FlashOptions options;
        QString error;
        EXPECT_EQ(parseFlashOptions(c.args, &options, &error), c.ok)
            << c.args.join(' ').toStdString();
        // A refusal must also give a reason, and success must leave the message empty.
        EXPECT_EQ(error.isEmpty(), c.ok) << error.toStdString();
    }
    // The table checks only acceptance; this part checks the values stored.
    FlashOptions options;
    QString error;
    ASSERT_TRUE(parseFlashOptions({"m.swf", "--size", "320x200", "--quality", "low", "--phone"},
                                  &options, &error));
    EXPECT_EQ(options.file, "m.swf");
    EXPECT_EQ(options.size, QSize(320, 200));
    EXPECT_EQ(options.quality, YX_QUALITY_LOW);
    EXPECT_TRUE(options.phone);
    // The default differs from "low", so the value above must come from the argument.
    EXPECT_EQ(FlashOptions().quality, YX_QUALITY_HIGH);
}

} // namespace
