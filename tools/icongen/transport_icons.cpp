// Play, pause and stop: round 32x32 buttons. Play and pause share one place and wear the accent;
// stop is a quieter dark button beside them.
#include "canvas.h"
#include "icon_colours.h"
#include "icon_set.h"

#include <QPainter>
#include <QPainterPath>

namespace icongen {

namespace {

constexpr int kSize = 32;
constexpr QPointF kCentre(16.0, 16.0);
constexpr double kRadius = 15.0;

// The round face: a flat fill with a slightly lighter top half for depth.
void paintFace(QPainter &p, const QColor &face, const QColor &rim) {
    p.setPen(Qt::NoPen);
    p.setBrush(rim);
    p.drawEllipse(kCentre, kRadius, kRadius);
    QLinearGradient shade(0, 1, 0, 31);
    shade.setColorAt(0.0, face.lighter(112));
    shade.setColorAt(1.0, face.darker(108));
    p.setBrush(shade);
    p.drawEllipse(kCentre, kRadius - 1.0, kRadius - 1.0);
}

} // namespace

QImage drawPlay() {
    QImage image = transparentCanvas(kSize, kSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintFace(p, kAccent, kAccentDeep);
    // A triangle with softened corners, nudged right so it looks centred in the circle.
    QPainterPath triangle;
    triangle.moveTo(12.5, 9.0);
    triangle.lineTo(23.5, 16.0);
    triangle.lineTo(12.5, 23.0);
    triangle.closeSubpath();
    p.setPen(QPen(kGlyphDark, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kGlyphDark);
    p.drawPath(triangle);
    p.end();
    return image;
}

QImage drawPause() {
    QImage image = transparentCanvas(kSize, kSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintFace(p, kAccent, kAccentDeep);
    p.setPen(Qt::NoPen);
    p.setBrush(kGlyphDark);
    p.drawRoundedRect(QRectF(10.5, 9.5, 4.5, 13.0), 1.2, 1.2);
    p.drawRoundedRect(QRectF(17.0, 9.5, 4.5, 13.0), 1.2, 1.2);
    p.end();
    return image;
}

QImage drawStop() {
    QImage image = transparentCanvas(kSize, kSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintFace(p, kButton, kButtonRim);
    p.setPen(Qt::NoPen);
    p.setBrush(kGlyphLight);
    p.drawRoundedRect(QRectF(10.5, 10.5, 11.0, 11.0), 1.8, 1.8);
    p.end();
    return image;
}

} // namespace icongen
