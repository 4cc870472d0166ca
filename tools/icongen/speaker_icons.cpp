// Mute and volume: 24x24 glyphs without a face, a speaker with a cross or with sound waves.
#include "canvas.h"
#include "icon_colours.h"
#include "icon_set.h"

#include <QPainter>
#include <QPainterPath>

namespace icongen {

namespace {

constexpr int kSize = 24;

// The speaker: a small box and its cone, left of centre to leave room for waves or a cross.
void paintSpeaker(QPainter &p) {
    QPainterPath body;
    body.moveTo(2.5, 9.0);
    body.lineTo(6.5, 9.0);
    body.lineTo(11.0, 4.5);
    body.lineTo(11.0, 19.5);
    body.lineTo(6.5, 15.0);
    body.lineTo(2.5, 15.0);
    body.closeSubpath();
    p.setPen(QPen(kGlyphLight, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kGlyphLight);
    p.drawPath(body);
}

QImage paintedSpeaker(void (*extra)(QPainter &)) {
    QImage image = transparentCanvas(kSize, kSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintSpeaker(p);
    extra(p);
    p.end();
    return image;
}

void paintWaves(QPainter &p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGlyphLight, 1.7, Qt::SolidLine, Qt::RoundCap));
    // Two arcs around the cone's mouth; Qt angles are in sixteenths of a degree.
    const QPointF mouth(12.5, 12.0);
    p.drawArc(QRectF(mouth - QPointF(4.5, 4.5), QSizeF(9.0, 9.0)), -45 * 16, 90 * 16);
    p.drawArc(QRectF(mouth - QPointF(8.5, 8.5), QSizeF(17.0, 17.0)), -48 * 16, 96 * 16);
}

void paintCross(QPainter &p) {
    p.setPen(QPen(kAlert, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15.0, 9.0), QPointF(20.5, 14.5));
    p.drawLine(QPointF(20.5, 9.0), QPointF(15.0, 14.5));
}

} // namespace

QImage drawVolume() { return paintedSpeaker(paintWaves); }

QImage drawMute() { return paintedSpeaker(paintCross); }

} // namespace icongen
