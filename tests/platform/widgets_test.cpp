// The toolkit layer's widgets: what their callers rely on.

#include "bitblt.h"
#include "qlistbox.h"
#include "qpopupmenu.h"
#include "res_icon_reader.h"
#include "util_cst.h"
#include "util_slider.h"
#include "zdirectpixmap.h"
#include "zmainwidget.h"
#include "zpushbutton.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QPixmap solid(int w, int h, QColor c) {
    QPixmap pm(w, h);
    pm.fill(c);
    return pm;
}

// A 120-pixel slider with a 12-pixel handle over values 1 to 109: 108 pixels of travel.
struct SliderFixture : ::testing::Test {
    // Declared before the slider, so it is destroyed after it: the slider can then leave its
    // parent first, and the parent does not try to delete a member.
    QWidget parent;
    UTIL_Slider slider{solid(12, 15, Qt::white),
                       solid(12, 15, Qt::gray),
                       solid(130, 15, Qt::blue),
                       solid(130, 15, Qt::blue),
                       1,
                       109,
                       5,
                       1,
                       Qt::Horizontal,
                       &parent,
                       1,
                       100};
    // The travel follows from this width and not from the 130-pixel pixmaps: 120 less the 12-pixel
    // handle leaves 108.
    void SetUp() override { slider.setGeometry(0, 0, 120, 15); }
};

} // namespace

// The values 1 to 109 span 108 steps over 108 pixels, so one pixel is one value and the value is
// the handle's start plus 1: 54 gives 55.
TEST_F(SliderFixture, ReallyMoveSliderPlacesTheHandleWithoutARelease) {
    QSignalSpy released(&slider, SIGNAL(sliderReleased()));
    EXPECT_EQ(108, slider.travel());
    slider.reallyMoveSlider(54);
    EXPECT_EQ(54, slider.sliderStart());
    EXPECT_EQ(55, slider.value());
    // Positions outside the travel are clamped to its ends: 500 becomes 108 and -3 becomes 0.
    slider.reallyMoveSlider(500);
    EXPECT_EQ(108, slider.sliderStart());
    EXPECT_EQ(109, slider.value());
    slider.reallyMoveSlider(-3);
    EXPECT_EQ(0, slider.sliderStart());
    EXPECT_EQ(1, slider.value());
    EXPECT_EQ(0, released.count());
}

// The press at x 6 lands inside the handle, which covers 0 to 11, and the drag keeps that 6-pixel
// grip: the pointer at 60 puts the handle's start at 54.
TEST_F(SliderFixture, DraggingTheHandleEndsWithAReleaseAtTheNewValue) {
    parent.show();
    QSignalSpy released(&slider, SIGNAL(sliderReleased()));
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(6, 7));
    // Built by hand so that the move carries the left button as held down, which marks it as a
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPoint(60, 7), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&slider, &move);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(60, 7));
    EXPECT_EQ(1, released.count());
    EXPECT_EQ(54, slider.sliderStart());
    EXPECT_EQ(55, slider.value());
}

// With both ends at 1 the value span is 0, so turning a pixel position into a value may not divide
// by it.
TEST_F(SliderFixture, RangeOfOneValueKeepsTheValue) {
    slider.setMaxValue(1);
    slider.reallyMoveSlider(80);
    EXPECT_EQ(1, slider.value());
    EXPECT_EQ(1, slider.maxValue());
}

TEST(ListBox, HighlightFollowsTheCurrentItemAndClearingHighlightsNothing) {
    QListBox list;
    QSignalSpy highlighted(&list, SIGNAL(highlighted(int)));
    QSignalSpy selected(&list, SIGNAL(selected(int)));
    list.insertItem(QPixmap(), "one");
    list.insertItem(QPixmap(), "two");
    list.setCurrentItem(1);
    // Inserting the two items has emitted nothing; the one signal comes from setCurrentItem().
    ASSERT_EQ(1, highlighted.count());
    EXPECT_EQ(1, highlighted.at(0).at(0).toInt());
    EXPECT_EQ(QString("two"), list.text(1));
    EXPECT_EQ(QString(), list.text(7));
    // Activates row 0 while row 1 is current, so the index sent with selected() must come from the
    // item and not from the current row.
    emit list.itemActivated(list.item(0));
    ASSERT_EQ(1, selected.count());
    EXPECT_EQ(0, selected.at(0).at(0).toInt());
    list.clear();
    EXPECT_EQ(1, highlighted.count());
}

// Item numbers count from 0 in order of insertion and a separator takes one too, so "Close" is 2.
// The same numbers find the action later, and an unused one gives null.
TEST(PopupMenu, ItemsCallTheirSlotsAndSeparatorsCount) {
    QPopupMenu menu;
    QWidget target;
    const int open = menu.insertItem("Open", &target, SLOT(hide()));
    const int sep = menu.insertSeparator();
    const int close = menu.insertItem("Close", &target, SLOT(show()));
    EXPECT_EQ(0, open);
    EXPECT_EQ(1, sep);
    EXPECT_EQ(2, close);
    // The target starts hidden, so the item that shows it goes first; hiding it first would pass
    // even if the slot were never called.
    menu.itemAction(close)->trigger();
    EXPECT_TRUE(target.isVisible());
    menu.itemAction(open)->trigger();
    EXPECT_FALSE(target.isVisible());
    EXPECT_EQ(nullptr, menu.itemAction(9));
}

TEST(MainWidget, IsThePhoneScreenWithTheSoftKeysAtTheBottom) {
    ZMainWidget w(false);
    EXPECT_EQ(QSize(240, 320), w.size());
    EXPECT_EQ(nullptr, w.getCSTWidget(false));
    auto *cst = new UTIL_CST(nullptr, "CST", "CST_Menu", "CST_Exit");
    // The widget was made without a parent. This call makes the window its parent, so the window
    // deletes it and the test must not.
    w.setCSTWidget(cst);
    EXPECT_EQ(cst, w.getCSTWidget(false));
    EXPECT_EQ(&w, cst->parentWidget());
    EXPECT_EQ(QRect(0, 320 - UTIL_CST::kHeight, 240, UTIL_CST::kHeight), cst->geometry());
    EXPECT_EQ(QString::fromUtf8("菜单"), cst->getLeftBtn()->text());
    EXPECT_EQ(QString::fromUtf8("退出"), cst->getRightBtn()->text());
    EXPECT_TRUE(cst->getMidBtn()->text().isEmpty());
}

TEST(SoftKey, ButtonWithPopupOpensItWhenClicked) {
    ZPushButton button;
    QPopupMenu menu;
    menu.insertItem("Item", nullptr, nullptr);
    button.setPopup(&menu);
    // The click has to return with the menu still open; a menu that ran its own event loop here
    // would block the test.
    button.click();
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
}

// A pixel takes 4 bytes although the depth asked for is 24, and what is written through bits()
// shows up in image() without a further call.
TEST(DirectPixmap, BitsAreTheImagePixels) {
    ZDirectPixmap pm(240, 180, 24);
    EXPECT_EQ(240 * 180 * 4, pm.byteCount());
    auto *px = reinterpret_cast<uint32_t *>(pm.bits());
    px[0] = 0xffff0000u;
    // Index 43199 is 179 * 240 + 239, the last pixel of the last row; this holds only if rows
    // follow each other without padding.
    px[240 * 180 - 1] = 0xff00ff00u;
    EXPECT_EQ(QColor(Qt::red), pm.image().pixelColor(0, 0));
    EXPECT_EQ(QColor(Qt::green), pm.image().pixelColor(239, 179));
}

// A width and height of -1 mean the rest of the source: from (1,1) in a 4x4 image that is 3x3,
// landing on (2,2) to (4,4). The red pixel at (3,3) therefore ends up at (4,4).
TEST(BitBlt, CopiesTheSourceRectangleOntoAnImage) {
    QImage src(4, 4, QImage::Format_RGB32);
    src.fill(Qt::blue);
    src.setPixel(3, 3, qRgb(255, 0, 0));
    QImage dst(8, 8, QImage::Format_RGB32);
    dst.fill(Qt::black);
    EXPECT_TRUE(bitBlt(&dst, 2, 2, &src, 1, 1, -1, -1));
    EXPECT_EQ(qRgb(0, 0, 255), dst.pixel(2, 2));
    EXPECT_EQ(qRgb(255, 0, 0), dst.pixel(4, 4));
    EXPECT_EQ(qRgb(0, 0, 0), dst.pixel(5, 5)) << "only the 3x3 rest of the source is copied";
    EXPECT_EQ(qRgb(0, 0, 0), dst.pixel(1, 1));
}

// A refusal is reported by the return value, for a plain widget as target as well as for a null
// source.
TEST(BitBlt, WidgetsThatCannotTakeABlitAreRefused) {
    QWidget plain;
    QImage src(2, 2, QImage::Format_RGB32);
    src.fill(Qt::white);
    EXPECT_FALSE(bitBlt(&plain, 0, 0, &src));
    EXPECT_FALSE(bitBlt(&plain, 0, 0, static_cast<const QImage *>(nullptr)));
}

// An unknown name gives a null icon, so callers can test for it with isNull().
TEST(IconReader, KnowsTheBrowserIconsOnly) {
    RES_ICON_Reader icons;
    EXPECT_FALSE(icons.getIcon("FMMS_Personal_Folder_S.gif", true).isNull());
    EXPECT_FALSE(icons.getIcon("FMMS_File_Video_S.gif", true).isNull());
    EXPECT_TRUE(icons.getIcon("no_such_icon.gif", true).isNull());
}
