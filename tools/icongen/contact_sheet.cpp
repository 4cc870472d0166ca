/*
 * Reads finished icon files back from a folder and draws them, enlarged, on one PNG. The small
 * icons and the logo are loaded first, and a file that cannot be read ends the work before
 * anything is written. Only then is the control row composed at natural size, from files that have
 * just passed that check, and enlarged like the rest. The sheet stacks two panels of small icons
 * on different grounds, with the logo below.
 */
#include "contact_sheet.h"

#include "icon_colours.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <vector>

namespace icongen {

namespace {

constexpr int kScale = 3;
constexpr int kGap = 12;

const char *const kSmallIcons[] = {"play.png",     "pause.png",  "stop.png",
                                   "mute.png",     "volume.png", "Rudarev_Seek_BOX.gif",
                                   "FM_Volume.gif"};

// The row under the video area: play, stop, the 120-pixel slider, the speaker, the number.
QImage controlRow(const QString &dir) {
    QImage row(240, 30, QImage::Format_ARGB32_Premultiplied);
    row.fill(kWindow);
    const QImage play(QDir(dir).filePath("play.png"));
    const QImage stop(QDir(dir).filePath("stop.png"));
    const QImage groove(QDir(dir).filePath("FM_Volume.gif"));
    const QImage handle(QDir(dir).filePath("Rudarev_Seek_BOX.gif"));
    const QImage volume(QDir(dir).filePath("volume.png"));
    QPainter p(&row);
    p.drawImage(0, 0, play);
    const int stopX = play.width();
    p.drawImage(stopX, 0, stop);
    const int sliderX = stopX + stop.width() + 1;
    // The groove image is squeezed by 10 pixels: a 130-pixel file fills 120.
    const int sliderW = groove.width() - 10;
    const int sliderY = 10;
    const int gy = sliderY + (15 - groove.height()) / 2;
    // Puts the handle two fifths along its travel: (120 - 12) * 2 / 5 is 43.
    const int handleX = (sliderW - handle.width()) * 2 / 5;
    p.setOpacity(0.45);
    p.drawImage(QRect(sliderX, gy, sliderW, groove.height()), groove);
    p.setOpacity(1.0);
    // The groove was drawn faintly over its full length; this clip repaints it at full strength
    // only up to the handle's middle, 43 + 6 = 49 pixels.
    p.setClipRect(sliderX, 0, handleX + handle.width() / 2, 30);
    p.drawImage(QRect(sliderX, gy, sliderW, groove.height()), groove);
    p.setClipping(false);
    p.drawImage(sliderX + handleX, sliderY + (15 - handle.height()) / 2, handle);
    const int volumeX = sliderX + sliderW + 1;
    p.drawImage(volumeX, 6, volume);
    // Text drawing needs a running QGuiApplication. The size is in pixels, so it does not vary
    // with screen resolution.
    QFont font;
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(QColor(0xe8, 0xe8, 0xe8));
    p.drawText(QRect(volumeX + volume.width(), 6, 30, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("100"));
    p.end();
    return row;
}

QImage scaled(const QImage &image) {
    // Fast transformation does not smooth, so each source pixel becomes a sharp 3 x 3 block.
    return image.scaled(image.size() * kScale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace

bool writeContactSheet(const QString &dir, const QString &sheetPath, QString *error) {
    std::vector<QImage> small;
    for (const char *name : kSmallIcons) {
        QImage image(QDir(dir).filePath(QLatin1String(name)));
        if (image.isNull()) {
            if (error) *error = QStringLiteral("%1: cannot read %2").arg(dir, QLatin1String(name));
            return false;
        }
        small.push_back(scaled(image));
    }
    const QImage logo(QDir(dir).filePath("logo.png"));
    if (logo.isNull()) {
        if (error) *error = QStringLiteral("%1: cannot read logo.png").arg(dir);
        return false;
    }
    const QImage bigLogo = scaled(logo);
    const QImage row = scaled(controlRow(dir));

    // Starts with the left gap; each icon then adds its width and the gap after it.
    int rowWidth = kGap;
    for (const QImage &image : small)
        rowWidth += image.width() + kGap;
    const int panelWidth = std::max(rowWidth, bigLogo.width() + 2 * kGap);
    // Gap, a band for 32-pixel icons, gap, control row, gap: 12 + 96 + 12 + 90 + 12 = 222. The
    // second panel keeps the same height though it has no row.
    const int panelHeight = kGap + 32 * kScale + kGap + row.height() + kGap;
    QImage sheet(panelWidth, 2 * panelHeight + bigLogo.height() + 2 * kGap,
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0x80, 0x80, 0x80));
    QPainter p(&sheet);
    const QColor grounds[] = {kWindow, QColor(0xe8, 0xe8, 0xe8)};
    for (int panel = 0; panel < 2; ++panel) {
        const int top = panel * panelHeight;
        p.fillRect(QRect(0, top, panelWidth, panelHeight), grounds[panel]);
        int x = kGap;
        for (const QImage &image : small) {
            // Centres shorter icons in the 96-pixel band: a 24-pixel icon is 72 high here and
            // moves down 12.
            p.drawImage(x, top + kGap + (32 * kScale - image.height()) / 2, image);
            x += image.width() + kGap;
        }
        // The row is painted on kWindow, so it belongs only on the panel with that ground.
        if (panel == 0) p.drawImage(kGap, top + kGap + 32 * kScale + kGap, row);
    }
    p.drawImage(kGap, 2 * panelHeight + kGap, bigLogo);
    p.end();
    if (!sheet.save(sheetPath, "PNG")) {
        if (error) *error = QStringLiteral("%1: cannot write the sheet").arg(sheetPath);
        return false;
    }
    return true;
}

} // namespace icongen
