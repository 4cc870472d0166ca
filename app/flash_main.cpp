// tansy-flash: the Flash viewer window, and its two measurements (--bench, --cpu-seconds).
#include "flash_options.h"
#include "flash_viewer.h"
#include "swf_core.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

// User plus system time of the whole process, all threads included, so the printed share can
// exceed 100%.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    FlashOptions options;
    QString error;
    // QApplication has already removed Qt's own options, and mid(1) drops the program name. A
    // usage error exits with 2, a failed measurement with 1.
    if (!parseFlashOptions(app.arguments().mid(1), &options, &error)) {
        fprintf(stderr, "tansy-flash: %s\n%s\n", error.toUtf8().constData(),
                flashUsage().toUtf8().constData());
        return 2;
    }
    FlashViewer viewer(options);
    viewer.show();
    const bool measuring = options.benchFrames > 0 || options.cpuSeconds > 0;
    if (!options.file.isEmpty()) viewer.openFile(options.file);
    if (measuring && !viewer.core()->isPlaying()) {
        fprintf(stderr, "tansy-flash: nothing to measure\n");
        return 1;
    }

    QElapsedTimer wall;
    double cpuAtStart = 0;
    if (options.benchFrames > 0) {
        // Every frame is played and painted, with no wait between frames.
        viewer.setPaintEveryFrame(true);
        viewer.setFrameInterval(0);
        QObject::connect(&viewer, &FlashViewer::framePlayed, &app, [&] {
            if (viewer.framesPlayed() < options.benchFrames) return;
            // 300 frames in 2.5 seconds print 120.0.
            printf("fps: %.1f\n", viewer.framesPlayed() / (wall.nsecsElapsed() / 1e9));
            fflush(stdout);
            app.quit();
        });
    } else if (options.cpuSeconds > 0) {
        // parseFlashOptions caps the seconds at 3600, so the milliseconds, at most 3600000, fit an
        // int.
        QTimer::singleShot(static_cast<int>(options.cpuSeconds * 1000), &app, [&] {
            // 1.5 seconds of processor time over 10 seconds of wall time give 0.15, printed as
            // 15.0%.
            const double share = (processCpuSeconds() - cpuAtStart) / (wall.nsecsElapsed() / 1e9);
            printf("cpu: %.1f%% (%d frames)\n", 100 * share, viewer.framesPlayed());
            fflush(stdout);
            app.quit();
        });
    }
    // Both clocks are read just before the event loop, so opening the file is not timed. The
    // lambdas hold them by reference and run only inside exec, after both are set.
    wall.start();
    cpuAtStart = processCpuSeconds();
    const int status = app.exec();
    // A movie stopped by an engine error during a measurement is a failed measurement.
    if (measuring && !viewer.core()->isPlaying()) {
        fprintf(stderr, "tansy-flash: the movie stopped: %s\n",
                viewer.core()->message().toUtf8().constData());
        return 1;
    }
    return status;
}
