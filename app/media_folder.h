// The folder the file browser lists when the window is built.
//
// In this order: the folder named on the command line (--media-dir), the one named by the
// environment variable TANSY_MEDIA_DIR, the phone's memory card "/mmc/mmca1" when it is there,
// and otherwise the user's home folder (a desktop has no card). A folder named by the user is
// taken as given: when it cannot be read, the browser says so.
#pragma once

#include <QString>

namespace media_folder {

inline constexpr const char *kCard = "/mmc/mmca1";
inline constexpr const char *kVariable = "TANSY_MEDIA_DIR";

// The folder named on the command line; empty for none.
void set_from_command_line(const QString &dir);

// The folder to list, by the order above, from the command line, the environment, the card and
// the home folder of this process.
QString chosen();

// The same order over given values (empty = not given); the card counts when it is a folder.
QString choose(const QString &fromCommandLine, const QString &fromEnvironment, const QString &card,
               const QString &home);

} // namespace media_folder
