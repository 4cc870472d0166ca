// tansy-icongen OUTDIR [--sheet FILE]: draws the player's icons into OUTDIR; with --sheet it
// also writes a contact sheet of the written files for checking them by eye.
#include "contact_sheet.h"
#include "icon_set.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2 && !(argc == 4 && QByteArray(argv[2]) == "--sheet")) {
        std::fprintf(stderr, "usage: %s OUTDIR [--sheet FILE]\n", argv[0]);
        return 2;
    }
    // Text needs a GUI application for its fonts; offscreen, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QString error;
    if (!icongen::writeIcons(dir, &error)) {
        std::fprintf(stderr, "tansy-icongen: %s\n", qPrintable(error));
        return 1;
    }
    if (argc == 4 && !icongen::writeContactSheet(dir, QString::fromLocal8Bit(argv[3]), &error)) {
        std::fprintf(stderr, "tansy-icongen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
