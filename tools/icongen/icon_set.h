// Every icon the player loads from ./icon/, drawn with QPainter.
#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace icongen {

QImage drawPlay();       // 32x32
QImage drawPause();      // 32x32
QImage drawStop();       // 32x32
QImage drawMute();       // 24x24, speaker with a cross
QImage drawVolume();     // 24x24, speaker with sound waves
QImage drawSeekGroove(); // 130x15, the seek slider's track
QImage drawSeekHandle(); // 12x15, the seek slider's knob
QImage drawLogo();       // 240x180, the idle picture of the video area

struct Icon {
    QString fileName; // as the player loads it from ./icon/
    QImage image;
};

// All icons with their file names, in the order they are written.
std::vector<Icon> allIcons();

// Writes every icon into dir (created if missing): PNG through QImage, GIF through giflib.
// Returns false and says why in *error when a file cannot be written.
bool writeIcons(const QString &dir, QString *error);

} // namespace icongen
