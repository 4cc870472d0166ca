// The command line of tansy-flash.
#include "flash_options.h"

#include "yx_player.h"

#include <QRegularExpression>
#include <QStringList>

QString flashUsage() {
    return QStringLiteral("usage: tansy-flash [FILE] [--size WxH] [--phone] [--quality low|high] "
                          "[--bench N] [--cpu-seconds S]");
}

// Values go into options as they are read, so after a false return it may be partly filled and
// must not be used. A repeated option keeps its last value.
bool parseFlashOptions(const QStringList &args, FlashOptions *options, QString *error) {
    for (int i = 0; i < args.size(); i++) {
        const QString &arg = args[i];
        const bool hasValue = i + 1 < args.size();
        auto fail = [&](const QString &why) {
            *error = why;
            return false;
        };
        if (arg == "--phone") {
            options->phone = true;
        } else if (arg == "--size" || arg == "--quality" || arg == "--bench" ||
                   arg == "--cpu-seconds") {
            if (!hasValue) return fail(arg + " needs a value");
            // Steps over the value, which is taken even when it starts with "--". arg still refers
            // to the option's name.
            const QString value = args[++i];
            if (arg == "--size") {
                const QRegularExpressionMatch m =
                    QRegularExpression("^(\\d{1,5})x(\\d{1,5})$").match(value);
                // Five digits at most keep toInt from overflowing. Text that does not match
                // becomes 0 and 0 and fails the range check below: "320x240" gives 320 and 240,
                // "320x" gives 0 and 0.
                const int w = m.hasMatch() ? m.captured(1).toInt() : 0;
                const int h = m.hasMatch() ? m.captured(2).toInt() : 0;
                if (w < 16 || h < 16 || w > PLAYER_MAX_WIDTH || h > 4096)
                    return fail(QStringLiteral("--size wants WxH, width 16 to %1, height 16 to "
                                               "4096, not %2")
                                    .arg(PLAYER_MAX_WIDTH)
                                    .arg(value));
                options->size = QSize(w, h);
            } else if (arg == "--quality") {
                if (value == "low")
                    options->quality = YX_QUALITY_LOW;
                else if (value == "high")
                    options->quality = YX_QUALITY_HIGH;
                else
                    return fail("--quality wants low or high, not " + value);
            } else if (arg == "--bench") {
                bool ok = false;
                options->benchFrames = value.toInt(&ok);
                // 0 is refused because a benchFrames of 0 means no benchmark. Text such as "10x"
                // leaves ok false.
                if (!ok || options->benchFrames < 1)
                    return fail("--bench wants a frame count above 0, not " + value);
            } else {
                bool ok = false;
                options->cpuSeconds = value.toDouble(&ok);
                // The negated comparison also refuses NaN, which a test for <= 0 would let
                // through. The upper limit is one hour.
                if (!ok || !(options->cpuSeconds > 0) || options->cpuSeconds > 3600)
                    return fail("--cpu-seconds wants seconds above 0, not " + value);
            }
        } else if (arg.startsWith("--")) {
            // Only two dashes mark an option, so "-x" is taken as a file name.
            return fail("unknown option " + arg);
        } else if (options->file.isEmpty()) {
            options->file = arg;
        } else {
            return fail("one file only, not also " + arg);
        }
    }
    // Checked after the loop, so the order of the two options does not matter; main runs only one
    // measurement.
    if (options->benchFrames > 0 && options->cpuSeconds > 0) {
        *error = QStringLiteral("--bench and --cpu-seconds do not go together");
        return false;
    }
    return true;
}
