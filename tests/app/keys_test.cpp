// Phone keys: Qt key events pass the application's filter, become its signals and reach the
// window's and the controller's slots, which send MPlayer their commands.

#include "window_fixture.h"

#include <cstring>

#include "my_application.h"
#include "my_button.h"

#include <QSignalSpy>
#include <QTest>

namespace {

struct KeyCase {
    Qt::Key key;
    const char *command; // the first command the key sends to a playing MPlayer
};

} // namespace

TEST_F(WindowTest, PhoneKeysSendTheirCommands) {
    const KeyCase cases[] = {
        {Qt::Key_Left, "pausing_keep seek -10"},
        {Qt::Key_Right, "pausing_keep seek 10"},
        {Qt::Key_Up, "pausing_keep brightness 10"},
        {Qt::Key_Down, "pausing_keep brightness -10"},
        {Qt::Key_BracketRight, "pausing_keep contrast 10"},
        {Qt::Key_BracketLeft, "pausing_keep contrast -10"},
        {Qt::Key_PageUp, "pausing_keep volume 10"},
        {Qt::Key_PageDown, "pausing_keep volume -10"},
        {Qt::Key_M, "pausing_keep mute"},
    };
    startPlaying();
    for (const KeyCase &c : cases) {
        const int before = countCommand(c.command);
        QTest::keyClick(window.get(), c.key);
        EXPECT_TRUE(waitFor([&] { return countCommand(c.command) == before + 1; })) << c.command;
    }
    // The volume keys ask for the new volume after changing it.
    EXPECT_EQ(2 + 1, countCommand("get_property volume"));
}

TEST_F(WindowTest, CentreAndSidePlayKeysTogglePause) {
    startPlaying();
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_TRUE(window->player->paused);
    EXPECT_TRUE(window->play_button->isVisible());
    QTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_FALSE(window->player->paused);
    EXPECT_TRUE(window->pause_button->isVisible());
    EXPECT_TRUE(waitFor([&] { return countCommand("pause") == 2; }));
}

TEST_F(WindowTest, CallKeyStartsAndHangUpKeyStops) {
    folder->setScript("say EZX Renderer\n");
    std::strcpy(window->path, "song.mp3");
    window->file_name = QStringLiteral("song.mp3");
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_TRUE(window->player->running);
    EXPECT_TRUE(waitFor([&] { return !window->player->starting; }));
    QTest::keyClick(window.get(), Qt::Key_F2);
    EXPECT_FALSE(window->player->running);
    EXPECT_EQ(1, countCommand("q"));
}

TEST_F(WindowTest, KeyReleaseAndUnknownKeysEmitNothing) {
    QSignalSpy left(app_instance, SIGNAL(left_pushed()));
    QSignalSpy center(app_instance, SIGNAL(center_pushed()));
    QTest::keyPress(window.get(), Qt::Key_Left);
    EXPECT_EQ(1, left.count());
    QTest::keyRelease(window.get(), Qt::Key_Left);
    EXPECT_EQ(1, left.count()) << "releases are ignored";
    // Auto-repeated presses count as presses.
    QTest::simulateEvent(window.get(), true, Qt::Key_Left, Qt::NoModifier, QString(), true);
    EXPECT_EQ(2, left.count());
    QTest::keyClick(window.get(), Qt::Key_X);
    QTest::keyClick(window.get(), Qt::Key_F5);
    EXPECT_EQ(2, left.count());
    EXPECT_EQ(0, center.count());
}

TEST_F(WindowTest, CommandsBeforeReadyAreNotSent) {
    folder->setScript("await never\n");
    choose("movie.mp4");
    ASSERT_TRUE(window->player->starting);
    QTest::keyClick(window.get(), Qt::Key_Left);
    QTest::keyClick(window.get(), Qt::Key_Up);
    QTest::keyClick(window.get(), Qt::Key_PageUp);
    RunFolder::pumpUntil([] { return false; }, 300);
    EXPECT_TRUE(folder->commands().empty());
}
