/*
 * Shows the player's picture turned and stretched over the whole parent widget. The view keeps no
 * frame of its own: a change in the source asks for a repaint while the view is visible, and
 * painting fetches the current picture and turns it. Key presses and taps just emit left(); the
 * owner must answer by calling leave().
 */
#include "full_screen_view.h"

#include "qrender.h"
#include "zapplication.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTransform>

FullScreenView::FullScreenView(QRender *source, QWidget *parent) : QWidget(parent), source(source) {
    setObjectName(QStringLiteral("full_screen"));
    setGeometry(0, 0, parent->width(), parent->height());
    // Holds because paintEvent() covers the whole widget, with the picture or with black.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    hide();
    connect(source, &QRender::picture_changed, this, [this] {
        if (isVisible()) update();
    });
}

QImage FullScreenView::turned(const QImage &frame, QSize screen) {
    if (frame.isNull() || screen.isEmpty()) return QImage();
    // The quarter turn swaps the sides: 240x180 becomes 180x240, then scales by 4/3 both ways to
    // 240x320, so ignoring the aspect ratio distorts nothing there.
    return frame.transformed(QTransform().rotate(90))
        .scaled(screen, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

void FullScreenView::enter() {
    // Taken again on each entry, as the parent may have changed size since construction.
    setGeometry(0, 0, parentWidget()->width(), parentWidget()->height());
    show();
    raise();
    setFocus();
    if (auto *app = qobject_cast<ZApplication *>(QCoreApplication::instance())) app->grabKeys(this);
}

void FullScreenView::leave() {
    if (auto *app = qobject_cast<ZApplication *>(QCoreApplication::instance()))
        app->releaseKeys(this);
    hide();
}

void FullScreenView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QImage picture = turned(source->picture(), size());
    if (picture.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(0, 0, picture);
}

void FullScreenView::keyPressEvent(QKeyEvent *event) {
    event->accept();
    // A held key repeats: only a fresh press asks to leave, so holding the key that brought the
    // view up does not take it down again.
    if (!event->isAutoRepeat()) emit left();
}

void FullScreenView::keyReleaseEvent(QKeyEvent *event) { event->accept(); }

void FullScreenView::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    emit left();
}
