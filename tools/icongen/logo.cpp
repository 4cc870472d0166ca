// The idle picture of the video area: a sprig of tansy (a flat-topped cluster of small yellow
// button flowers on branching stems with feathery leaves) over the name, on a dark ground.
#include "canvas.h"
#include "icon_colours.h"
#include "icon_set.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace icongen {

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 180;

const QColor kStem(0x6a, 0x94, 0x45);
const QColor kStemDeep(0x4a, 0x6d, 0x31);

struct Head {
    double x, y, r;
    QPointF joint; // where its stalk meets the branch below
};

// The cluster, back to front: a flat-topped dome of heads on two branches.
const Head kHeads[] = {
    {97.0, 54.0, 7.5, {108.0, 92.0}},  {146.0, 56.0, 7.0, {132.0, 93.0}},
    {113.0, 46.0, 8.5, {108.0, 92.0}}, {130.0, 47.0, 8.0, {132.0, 93.0}},
    {88.0, 68.0, 6.5, {108.0, 92.0}},  {152.0, 71.0, 6.0, {132.0, 93.0}},
    {105.0, 64.0, 8.0, {108.0, 92.0}}, {139.0, 66.0, 7.5, {132.0, 93.0}},
    {122.0, 61.0, 8.5, {132.0, 93.0}}, {119.0, 77.0, 6.0, {108.0, 92.0}},
};

const QPointF kFork(120.0, 108.0);
const QPointF kRoot(120.0, 134.0);

void paintGround(QPainter &p) {
    QLinearGradient ground(0, 0, 0, kHeight);
    ground.setColorAt(0.0, QColor(0x1d, 0x20, 0x26));
    ground.setColorAt(1.0, QColor(0x0e, 0x0f, 0x12));
    p.fillRect(QRect(0, 0, kWidth, kHeight), ground);
    // A faint warm glow behind the flowers.
    QRadialGradient glow(QPointF(120.0, 62.0), 80.0);
    glow.setColorAt(0.0, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 38));
    glow.setColorAt(1.0, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 0));
    p.fillRect(QRect(0, 0, kWidth, kHeight), glow);
}

void paintStems(QPainter &p) {
    p.setBrush(Qt::NoBrush);
    // The main stem fades out toward the bottom instead of ending in a stub.
    QLinearGradient fade(kFork, kRoot);
    fade.setColorAt(0.0, kStem);
    fade.setColorAt(0.6, kStem);
    fade.setColorAt(1.0, QColor(kStem.red(), kStem.green(), kStem.blue(), 0));
    p.setPen(QPen(QBrush(fade), 2.2, Qt::SolidLine, Qt::FlatCap));
    QPainterPath main;
    main.moveTo(kRoot);
    main.lineTo(kFork);
    p.drawPath(main);
    p.setPen(QPen(kStem, 1.7, Qt::SolidLine, Qt::RoundCap));
    for (const QPointF joint : {QPointF(108.0, 92.0), QPointF(132.0, 93.0)}) {
        QPainterPath branch;
        branch.moveTo(kFork);
        branch.quadTo(QPointF(joint.x(), kFork.y() - 4.0), joint);
        p.drawPath(branch);
    }
    p.setPen(QPen(kStem, 1.1, Qt::SolidLine, Qt::RoundCap));
    for (const Head &h : kHeads) {
        QPainterPath stalk;
        stalk.moveTo(h.joint);
        stalk.quadTo(QPointF(h.x, h.joint.y() - 6.0), QPointF(h.x, h.y + h.r * 0.5));
        p.drawPath(stalk);
    }
}

// A feathery leaf: a curved midrib with pointed leaflets on both sides, smaller toward the tip.
void paintLeaf(QPainter &p, QPointF base, QPointF control, QPointF tip) {
    QPainterPath rib;
    rib.moveTo(base);
    rib.quadTo(control, tip);
    const int leaflets = 7;
    for (int i = 1; i <= leaflets; ++i) {
        const double t = i / (leaflets + 1.0);
        const QPointF at = rib.pointAtPercent(t);
        const double angle = rib.angleAtPercent(t); // degrees, counter-clockwise
        const double length = 9.0 * (1.0 - 0.65 * t);
        for (int side : {-1, 1}) {
            p.save();
            p.translate(at);
            p.rotate(-angle + side * 55.0);
            QPainterPath leaflet;
            leaflet.moveTo(0, 0);
            leaflet.quadTo(length * 0.5, -length * 0.28, length, 0);
            leaflet.quadTo(length * 0.5, length * 0.28, 0, 0);
            p.setPen(Qt::NoPen);
            p.setBrush(side < 0 ? kStem : kStemDeep.lighter(115));
            p.drawPath(leaflet);
            p.restore();
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kStem, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(rib);
}

void paintHead(QPainter &p, const Head &h) {
    const QPointF c(h.x, h.y);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(c + QPointF(0.5, 1.0), h.r, h.r);
    // A flat button: an even face that darkens only near its rim, lit a little from the top left.
    QRadialGradient disc(c, h.r, c + QPointF(-h.r * 0.25, -h.r * 0.3));
    disc.setColorAt(0.0, QColor(0xfc, 0xd0, 0x3c));
    disc.setColorAt(0.75, QColor(0xee, 0xb5, 0x1f));
    disc.setColorAt(1.0, QColor(0xc0, 0x86, 0x0a));
    p.setBrush(disc);
    p.drawEllipse(c, h.r, h.r);
    // The tiny florets that make a tansy head look like a button: dots on a sunflower spiral.
    p.setBrush(QColor(0x9c, 0x6a, 0x04, 100));
    const double golden = 2.39996;
    const int florets = static_cast<int>(h.r * h.r * 0.9);
    for (int i = 1; i < florets; ++i) {
        const double rr = h.r * 0.8 * std::sqrt(i / static_cast<double>(florets));
        const QPointF at = c + QPointF(rr * std::cos(i * golden), rr * std::sin(i * golden));
        p.drawEllipse(at, 0.45, 0.45);
    }
    // A faint ring where the face turns down to the rim.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xff, 0xe4, 0x80, 70), 0.8));
    p.drawEllipse(c, h.r * 0.82, h.r * 0.82);
}

void paintName(QPainter &p) {
    QFont bold(QStringLiteral("WenQuanYi Micro Hei"));
    bold.setPixelSize(23);
    bold.setBold(true);
    QFont light = bold;
    light.setBold(false);
    const QString first = QStringLiteral("Tansy");
    const QString second = QStringLiteral(" Player");
    const double w1 = QFontMetricsF(bold).horizontalAdvance(first);
    const double w2 = QFontMetricsF(light).horizontalAdvance(second);
    const double x = (kWidth - w1 - w2) / 2.0;
    const double baseline = 156.0;
    p.setFont(bold);
    p.setPen(kAccent);
    p.drawText(QPointF(x, baseline), first);
    p.setFont(light);
    p.setPen(QColor(0xdc, 0xdf, 0xe4));
    p.drawText(QPointF(x + w1, baseline), second);
}

} // namespace

QImage drawLogo() {
    QImage image = transparentCanvas(kWidth, kHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintGround(p);
    paintStems(p);
    paintLeaf(p, QPointF(120.0, 121.0), QPointF(102.0, 119.0), QPointF(82.0, 107.0));
    paintLeaf(p, QPointF(120.0, 116.0), QPointF(139.0, 114.0), QPointF(158.0, 101.0));
    for (const Head &h : kHeads)
        paintHead(p, h);
    paintName(p);
    p.end();
    return image;
}

} // namespace icongen
