/*
 * Keeps the handle as a pixel offset and derives the value from it. Press, move and release all go
 * through dragTo to reallyMoveSlider, which clamps the offset, sets the value and asks for a
 * repaint; painting reads the offset, not the value.
 */
#include "util_slider.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

UTIL_Slider::UTIL_Slider(const QPixmap &handle, const QPixmap &handleDown, const QPixmap &groove,
                         const QPixmap &grooveDone, int minValue, int maxValue, int pageStep,
                         int value, Qt::Orientation orientation, QWidget *parent, int lineStep,
                         int /*tickStep*/)
    : QSlider(orientation, parent), handle_pm(handle), handle_down_pm(handleDown),
      groove_pm(groove), groove_done_pm(grooveDone) {
    setRange(minValue, maxValue);
    setPageStep(pageStep);
    setSingleStep(lineStep);
    setValue(value);
    setFocusPolicy(Qt::NoFocus);
    setTracking(true);
}

int UTIL_Slider::travel() const { return std::max(0, width() - handle_pm.width()); }

void UTIL_Slider::reallyMoveSlider(int pixelOffset) {
    handle_pos = std::clamp(pixelOffset, 0, travel());
    const int t = travel();
    const long long span = static_cast<long long>(maximum()) - minimum();
    // With a range of 0 to 1000 and a travel of 220, offset 55 gives 1000 * 55 / 220 = 250. The
    // product is computed in long long because a large range times the offset can overflow an int;
    // zero travel gives the minimum.
    const int v = t > 0 ? static_cast<int>(minimum() + span * handle_pos / t) : minimum();
    // Keeps setValue from emitting valueChanged; restoring the earlier state preserves a block the
    // caller had set.
    const bool blocked = blockSignals(true);
    setValue(v);
    blockSignals(blocked);
    update();
}

void UTIL_Slider::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const int gy = (height() - groove_pm.height()) / 2;
    const int centre = handle_pos + handle_pm.width() / 2;
    if (!groove_pm.isNull()) {
        // The part right of the handle is drawn dimmed, the part already played at full strength.
        p.setOpacity(0.45);
        p.drawPixmap(QRect(0, gy, width(), groove_pm.height()), groove_pm);
        p.setOpacity(1.0);
        // Both grooves are stretched over the full width and the second is clipped at the handle's
        // centre, so their patterns stay aligned as the handle moves.
        p.setClipRect(0, 0, centre, height());
        p.drawPixmap(QRect(0, gy, width(), groove_done_pm.height()), groove_done_pm);
        p.setClipping(false);
    }
    const QPixmap &h = isSliderDown() && !handle_down_pm.isNull() ? handle_down_pm : handle_pm;
    p.drawPixmap(handle_pos, (height() - h.height()) / 2, h);
}

void UTIL_Slider::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    const int x = event->pos().x();
    // Grabbing the handle keeps the grab point; a press on the groove centres the handle there.
    if (x >= handle_pos && x < handle_pos + handle_pm.width())
        grab_dx = x - handle_pos;
    else
        grab_dx = handle_pm.width() / 2;
    setSliderDown(true);
    dragTo(x);
}

void UTIL_Slider::mouseMoveEvent(QMouseEvent *event) {
    if (isSliderDown()) dragTo(event->pos().x());
}

void UTIL_Slider::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !isSliderDown()) return;
    // The last position is applied before the release is signalled, so a slot on sliderReleased()
    // reads the final value.
    dragTo(event->pos().x());
    setSliderDown(false); // emits sliderReleased()
    update();
}

void UTIL_Slider::dragTo(int x) {
    reallyMoveSlider(x - grab_dx);
    emit sliderMoved(value());
}
