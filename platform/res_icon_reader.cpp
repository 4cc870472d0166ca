/*
 * Draws two small icons with QPainter and hands them out by name through a static cache shared by
 * every reader. The first request for a name draws the icon or logs that it is unknown; later
 * requests return the stored pixmap.
 */
#include "res_icon_reader.h"

#include <QDebug>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSmall = 16;

QPixmap folderIcon() {
    QPixmap pm(kSmall, kSmall);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x9a, 0x6a, 0x12), 1));
    // The tab, then the body of the folder.
    p.setBrush(QColor(0xd9, 0x9a, 0x1e));
    // The half-pixel coordinates centre the one-pixel pen on whole pixels, so straight edges stay
    // sharp under antialiasing. The tab reaches down to 5.5 and the body starts at 4.5, so the
    // body must be drawn second to cover the tab's lower edge.
    p.drawRoundedRect(QRectF(1.5, 2.5, 6, 3), 1, 1);
    QLinearGradient body(0, 4, 0, 14);
    body.setColorAt(0, QColor(0xff, 0xd0, 0x5a));
    body.setColorAt(1, QColor(0xe8, 0xa6, 0x22));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 1.5, 1.5);
    return pm;
}

QPixmap videoFileIcon() {
    QPixmap pm(kSmall, kSmall);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A sheet with a folded corner and a play triangle on it.
    QPainterPath sheet;
    sheet.moveTo(3.5, 1.5);
    sheet.lineTo(10.5, 1.5);
    sheet.lineTo(13.5, 4.5);
    sheet.lineTo(13.5, 14.5);
    sheet.lineTo(3.5, 14.5);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(0x5a, 0x6a, 0x80), 1));
    p.setBrush(QColor(0xee, 0xf2, 0xf8));
    p.drawPath(sheet);
    p.setBrush(QColor(0xc8, 0xd2, 0xe0));
    // The flap fills the corner that the sheet's outline cuts off between (10.5, 1.5) and (13.5,
    // 4.5).
    p.drawPolygon(QPolygonF({QPointF(10.5, 1.5), QPointF(10.5, 4.5), QPointF(13.5, 4.5)}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2b, 0x7c, 0xe0));
    p.drawPolygon(QPolygonF({QPointF(6.5, 6.5), QPointF(6.5, 12.5), QPointF(11.5, 9.5)}));
    return pm;
}

} // namespace

QPixmap RES_ICON_Reader::getIcon(const QString &name, bool) {
    static QHash<QString, QPixmap> cache;
    auto it = cache.constFind(name);
    if (it != cache.constEnd()) return *it;
    QPixmap pm;
    if (name == QLatin1String("FMMS_Personal_Folder_S.gif"))
        pm = folderIcon();
    else if (name == QLatin1String("FMMS_File_Video_S.gif"))
        pm = videoFileIcon();
    else if (!name.isEmpty())
        qDebug() << "RES_ICON_Reader: no built-in icon named" << name;
    // Null pixmaps are stored too, so an unknown name is logged once, not at each request.
    cache.insert(name, pm);
    return pm;
}
