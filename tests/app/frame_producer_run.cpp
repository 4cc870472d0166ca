/*
 * Launches the producer with the mapped file's path ahead of the steps, blocking for at most five
 * seconds.
 */
#include "frame_producer_run.h"

#include "frame_file.h"

#include <QProcess>

int run_frame_producer(const QStringList &steps) {
    if (!frame_map) return -1;
    QProcess p;
    p.start(QStringLiteral(TANSY_FRAME_PRODUCER),
            QStringList{QString::fromStdString(frame_map->path)} + steps);
    if (!p.waitForFinished(5000)) return -1;
    return p.exitCode();
}
