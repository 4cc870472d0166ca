// The command line of tansy-flash: FILE [--size WxH] [--phone] [--quality low|high] [--bench N]
// [--cpu-seconds S].
#pragma once

#include <QSize>
#include <QString>

#include "yx_quality.h"

struct FlashOptions {
    QString file;       // may be empty: the window opens with nothing to play
    QSize size;         // invalid: the movie's own size, fitted
    bool phone = false; // a 240x320 phone frame and the phone's keys
    yxQuality quality = YX_QUALITY_HIGH;
    int benchFrames = 0;   // > 0: play that many frames as fast as possible
    double cpuSeconds = 0; // > 0: play that long at the movie's rate
};

// Reads the arguments after the program name; false with *error set for a wrong one.
bool parseFlashOptions(const QStringList &args, FlashOptions *options, QString *error);

// The usage line.
QString flashUsage();
