// Qt 5 key and application-state events reach the filter once each, with Qt 2 codes, and still
// reach the widget afterwards.

#include "recording_app.h"

#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Counts the presses that get as far as the widget's own handler, which shows whether an event
// went on after the filter had seen it.
class KeyCounter : public QWidget {
public:
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++presses; }
};

// Leaves out focus events and the like, so that the counts in the tests concern keys alone.
std::vector<FilteredEvent> keyEvents() {
    std::vector<FilteredEvent> out;
    for (const auto &e : recording_app->events)
        if (e.type == QWSEvent::Key) out.push_back(e);
    return out;
}

} // namespace

TEST(EventFilter, KeyPressAndReleaseReachFilterOnceThenTheWidget) {
    KeyCounter w;
    w.show();
    // Showing the widget may record events of its own; they are dropped so that the list holds
    // just what the two key calls cause.
    recording_app->events.clear();
    QTest::keyPress(&w, Qt::Key_Left);
    QTest::keyRelease(&w, Qt::Key_Left);
    const auto keys = keyEvents();
    ASSERT_EQ(2u, keys.size());
    EXPECT_EQ(0x1012, keys[0].keycode);
    EXPECT_TRUE(keys[0].press);
    EXPECT_EQ(0x1012, keys[1].keycode);
    EXPECT_FALSE(keys[1].press);
    EXPECT_EQ(1, w.presses) << "the filter never swallows an event";
}

// Qt hands a key given to the window on to the widget, so one keystroke is delivered twice inside
// the application. A filter that took both deliveries would record four events here, not two.
TEST(EventFilter, KeysSentToTheWindowAreFilteredOnce) {
    KeyCounter w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    recording_app->events.clear();
    // Through the window object, as a real keyboard's events arrive.
    QTest::keyClick(w.windowHandle(), Qt::Key_F1);
    const auto keys = keyEvents();
    ASSERT_EQ(2u, keys.size());
    EXPECT_EQ(0x1030, keys[0].keycode);
    EXPECT_EQ(1, w.presses);
}

TEST(EventFilter, AutoRepeatIsFlagged) {
    KeyCounter w;
    recording_app->events.clear();
    // The last argument is the repeat flag; the event goes straight to the widget, which need not
    // be shown.
    QTest::simulateEvent(&w, true, Qt::Key_Down, Qt::NoModifier, QString(), true);
    const auto keys = keyEvents();
    ASSERT_EQ(1u, keys.size());
    EXPECT_TRUE(keys[0].press);
    EXPECT_TRUE(keys[0].autoRepeat);
}

// Both state changes give the same event type, and the focus flag alone tells them apart: false
// for inactive, true for active.
TEST(EventFilter, ApplicationStateBecomesFocusEvents) {
    recording_app->events.clear();
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(recording_app, &inactive);
    QApplicationStateChangeEvent active(Qt::ApplicationActive);
    QCoreApplication::sendEvent(recording_app, &active);
    ASSERT_EQ(2u, recording_app->events.size());
    EXPECT_EQ(QWSEvent::Focus, recording_app->events[0].type);
    EXPECT_FALSE(recording_app->events[0].focus);
    EXPECT_TRUE(recording_app->events[1].focus);
}
