#include "command_line.h"

#include "tansy_player.h"

#include <QDebug>
#include <QFileInfo>

#include <cstring>

bool play_command_line_file(tansy_player &window, const char *path) {
    const size_t n = std::strlen(path);
    if (n > static_cast<size_t>(tansy_player::kMaxPathBytes)) {
        qDebug("Path of %zu bytes is too long to play (at most %d); nothing started", n,
               tansy_player::kMaxPathBytes);
        return false;
    }
    std::memcpy(window.path, path, n + 1);
    window.file_name = QFileInfo(QString::fromLocal8Bit(path)).fileName();
    window.play_hited();
    return true;
}
