/*
 * Turns argv into a CommandLine and hands a chosen file to the player window.
 * open_command_line_file checks that a local path exists, then passes the original bytes, not the
 * decoded name, to play_command_line_file, which checks the length before it touches the window. A
 * refused path leaves the window's path and file_name as they were.
 */
#include "command_line.h"

#include "my_application.h"
#include "tansy_player.h"
#include "texts.h"

#include <QDebug>
#include <QFileInfo>
#include <QTextCodec>

#include <cstring>

namespace {

const char *kMediaDirOption = "--media-dir";

} // namespace

CommandLine parse_command_line(int argc, char **argv) {
    CommandLine out;
    const std::string withValue = std::string(kMediaDirOption) + "=";
    const std::string noFolder = std::string(kMediaDirOption) + " needs a folder";
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == kMediaDirOption) {
            // The next argument is taken whatever it looks like, so even "--" can be the folder;
            // an empty one counts as missing.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                out.error = noFolder;
                return out;
            }
            out.media_dir = QString::fromLocal8Bit(argv[++i]);
        } else if (options && arg.rfind(withValue, 0) == 0) {
            if (arg.size() == withValue.size()) {
                out.error = noFolder;
                return out;
            }
            // withValue is 12 characters long, so "--media-dir=/a" yields "/a". A repeated option
            // overwrites the earlier folder.
            out.media_dir = QString::fromLocal8Bit(arg.c_str() + withValue.size());
        } else {
            out.files.push_back(arg);
        }
    }
    return out;
}

bool play_command_line_file(tansy_player &window, const char *path) {
    const size_t n = std::strlen(path);
    if (n > static_cast<size_t>(tansy_player::kMaxPathBytes)) {
        qDebug("Path of %zu bytes is too long to play (at most %d); nothing started", n,
               tansy_player::kMaxPathBytes);
        return false;
    }
    // n + 1 copies the terminating NUL too. path and file_name are both filled before play_hited,
    // which takes no arguments.
    std::memcpy(window.path, path, n + 1);
    window.file_name = QFileInfo(QString::fromLocal8Bit(path)).fileName();
    window.play_hited();
    return true;
}

bool open_command_line_file(tansy_player &window, const char *path) {
    const QString name = QString::fromLocal8Bit(path);
    const bool address = name.contains(QLatin1String("://"));
    if (!address && !QFileInfo::exists(name)) {
        qDebug("No such file: %s", path);
        window.show_message(gbk_codec->toUnicode(texts::kFileMissing).arg(name.toHtmlEscaped()));
        return false;
    }
    return play_command_line_file(window, path);
}
