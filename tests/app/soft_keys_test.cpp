// The soft keys' desktop keys: F10, F11 and F12 press the left, middle and right soft key.

#include "window_fixture.h"

#include "file_browser.h"
#include "my_application.h"
#include "qlistbox.h"
#include "qpopupmenu.h"
#include "util_cst.h"
#include "zpushbutton.h"

#include <QSignalSpy>
#include <QTest>

// No window activation: a bare X server without a window manager never activates the window,
// and the keys must work there too.
using SoftKeysTest = WindowTest;

TEST_F(SoftKeysTest, EachDesktopKeyPressesItsSoftKey) {
    UTIL_CST *keys = window->softKeys();
    // The right key quits the program; here it is only watched.
    QObject::disconnect(keys->getRightBtn(), SIGNAL(clicked()), window.get(), nullptr);
    const struct {
        Qt::Key key;
        ZPushButton *button;
    } cases[] = {
        {Qt::Key_F10, keys->getLeftBtn()},
        {Qt::Key_F11, keys->getMidBtn()},
        {Qt::Key_F12, keys->getRightBtn()},
    };
    QSignalSpy anyPhoneKey(app_instance, SIGNAL(center_pushed()));
    for (const auto &c : cases) {
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const auto &other : cases)
            spies.push_back(std::make_unique<QSignalSpy>(other.button, SIGNAL(clicked())));
        QTest::keyClick(window.get(), c.key);
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(cases[i].button == c.button ? 1 : 0, spies[i]->count())
                << "key " << QKeySequence(c.key).toString().toStdString() << ", button " << i;
        // Undo what the key did: close the menu, leave full screen.
        if (QMenu *menu = keys->getLeftBtn()->popup()) menu->hide();
        if (window->fullscreen()) window->leave_fullscreen();
    }
    EXPECT_EQ(0, anyPhoneKey.count());
}

TEST_F(SoftKeysTest, LeftKeyOpensTheMenuMiddleKeyFollowsItsText) {
    QTest::keyClick(window.get(), Qt::Key_F10);
    QPopupMenu *menu = window->softKeys()->getLeftBtn()->popup();
    ASSERT_NE(nullptr, menu);
    EXPECT_TRUE(waitFor([&] { return menu->isVisible(); }, 2000));
    menu->hide();

    // "Full screen" first, "cancel" while the browser is open.
    QTest::keyClick(window.get(), Qt::Key_F11);
    EXPECT_TRUE(window->fullscreen());
    QTest::keyClick(window.get(), Qt::Key_F11);
    EXPECT_FALSE(window->fullscreen());
    window->openFile();
    QTest::keyClick(window->browser->list, Qt::Key_F11);
    EXPECT_FALSE(window->browser->isVisible()) << "cancel closed the browser";
    EXPECT_FALSE(window->fullscreen());
}
