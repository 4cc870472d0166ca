// The seek slider's pixmaps, stored as GIFs. The slider stretches the groove to its width, draws
// it dimmed right of the handle and at full strength left of it, so the groove is the bright
// accent track and the handle a light knob that stands out over both parts.
#include "canvas.h"
#include "icon_colours.h"
#include "icon_set.h"

#include <QPainter>

namespace icongen {

QImage drawSeekGroove() {
    QImage art = transparentCanvas(130, 15);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF track(1.0, 5.0, 128.0, 5.0);
    QLinearGradient shade(0, track.top(), 0, track.bottom());
    shade.setColorAt(0.0, kAccent.lighter(115));
    shade.setColorAt(1.0, kAccentDeep);
    p.setBrush(shade);
    p.drawRoundedRect(track, 2.5, 2.5);
    p.end();
    return flattenOnto(art, kWindow);
}

QImage drawSeekHandle() {
    QImage art = transparentCanvas(12, 15);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    // A dark rim keeps the light knob apart from the bright track under it.
    p.setPen(QPen(kWindow, 1.0));
    QLinearGradient shade(0, 1, 0, 14);
    shade.setColorAt(0.0, QColor(0xfa, 0xfa, 0xfb));
    shade.setColorAt(1.0, QColor(0xc9, 0xcc, 0xd2));
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(0.5, 0.5, 11.0, 14.0), 3.5, 3.5);
    // A grip line down the middle.
    p.setPen(QPen(QColor(0x8a, 0x8f, 0x99), 1.0));
    p.drawLine(QPointF(6.0, 4.5), QPointF(6.0, 10.5));
    p.end();
    return flattenOnto(art, kWindow);
}

} // namespace icongen
