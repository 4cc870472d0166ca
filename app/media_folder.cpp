/*
 * Remembers the command-line folder in a variable of this file, which chosen() passes to choose()
 * with the other candidates. The setter must therefore run before the main window is built and
 * asks for its folder.
 */
#include "media_folder.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString command_line_dir;

} // namespace

namespace media_folder {

void set_from_command_line(const QString &dir) { command_line_dir = dir; }

QString chosen() {
    return choose(command_line_dir, qEnvironmentVariable(kVariable), QString::fromLatin1(kCard),
                  QDir::homePath());
}

QString choose(const QString &fromCommandLine, const QString &fromEnvironment, const QString &card,
               const QString &home) {
    if (!fromCommandLine.isEmpty()) return fromCommandLine;
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    if (QFileInfo(card).isDir()) return card;
    return home;
}

} // namespace media_folder
