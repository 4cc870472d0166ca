/*
 * Draws the whole icon set in memory and saves it to a folder, with the file name's suffix
 * choosing between giflib and Qt's PNG writer.
 */
#include "icon_set.h"

#include "gif_writer.h"

#include <QDir>

namespace icongen {

// Draws every icon afresh on each call.
std::vector<Icon> allIcons() {
    return {
        {QStringLiteral("play.png"), drawPlay()},
        {QStringLiteral("pause.png"), drawPause()},
        {QStringLiteral("stop.png"), drawStop()},
        {QStringLiteral("mute.png"), drawMute()},
        {QStringLiteral("volume.png"), drawVolume()},
        {QStringLiteral("logo.png"), drawLogo()},
        {QStringLiteral("Rudarev_Seek_BOX.gif"), drawSeekHandle()},
        {QStringLiteral("FM_Volume.gif"), drawSeekGroove()},
    };
}

bool writeIcons(const QString &dir, QString *error) {
    // mkpath() also succeeds when the folder already exists.
    if (!QDir().mkpath(dir)) {
        if (error) *error = QStringLiteral("%1: cannot create the folder").arg(dir);
        return false;
    }
    // Stops at the first failure; icons written before it stay in the folder.
    for (const Icon &icon : allIcons()) {
        const QString path = QDir(dir).filePath(icon.fileName);
        if (icon.fileName.endsWith(QLatin1String(".gif"))) {
            if (!writeGif(icon.image, path, error)) return false;
        } else if (!icon.image.save(path, "PNG")) {
            if (error) *error = QStringLiteral("%1: cannot write the PNG file").arg(path);
            return false;
        }
    }
    return true;
}

} // namespace icongen
