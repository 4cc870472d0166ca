// The Flash view widget: open, one frame per render_action(), and the engine's fatal errors kept
// inside the widget.
#include "swf_core.h"

#include "yx_action_object.h"
#include "yx_diagnostics.h"
#include "yx_engine.h"
#include "yx_image.h"
#include "yx_input_stream.h"
#include "yx_movie_files.h"
#include "yx_player.h"

#include <QDebug>
#include <QFileInfo>

namespace {

// The last fatal error met while a widget ran its engine (the engine is single-threaded): the
// handler returns, the engine goes on safely, and the widget then stops the movie.
QString fatalText;
bool fatalSeen = false;

void onFatal(const char *text) {
    fatalSeen = true;
    fatalText = QString::fromUtf8(text);
    qWarning("tansy: engine error: %s", text);
}

// Trace texts go to the debug output as they are: a "%s" in a text stays "%s".
void onTrace(const char *text, void *) { qDebug("%s", text); }

// Runs f with the widget's fatal handler installed; true when no fatal error came.
template <typename F> bool guarded(F f) {
    fatalSeen = false;
    yx_setFatalHandler(onFatal);
    f();
    yx_setFatalHandler(nullptr);
    return !fatalSeen;
}

} // namespace

swf_core::swf_core(QWidget *parent) : QLabel(parent) {}

swf_core::~swf_core() { release(); }

void swf_core::release() {
    if (player) yxPlayer_destroy(player);
    if (image) yxImage_free(image);
    if (file) fclose(file);
    player = nullptr;
    image = nullptr;
    file = nullptr;
}

void swf_core::stop(const QString &why) {
    message_ = why;
    qWarning("tansy: %s", why.toUtf8().constData());
    release();
}

int swf_core::open(const char *path, int width, int height) {
    release();
    opened = false;
    message_.clear();
    const QString name = QString::fromUtf8(path ? path : "");
    file = path ? fopen(path, "rb") : nullptr;
    if (!file) {
        stop(QStringLiteral("%1: cannot open the file").arg(name));
        return 0;
    }
    yx_openLog();
    image = yxImage_new(width, height);
    if (!image) {
        stop(QStringLiteral("%1: cannot make a %2x%3 image").arg(name).arg(width).arg(height));
        return 0;
    }
    player = yxPlayer_new(file, image);
    if (!player) {
        stop(QStringLiteral("%1: the player refused the movie").arg(name));
        return 0;
    }
    yx_setTraceHandler(player, onTrace, nullptr);
    yxPlayer_setMovieFolder(player, yx_movieFolderOf(path).c_str());
    yxPlayer_setMoviePath(player, path);
    int prepared = -1;
    const bool clean = guarded([&] { prepared = yxPlayer_prepare(player); });
    if (prepared != 0) {
        stop(QStringLiteral("%1: not a readable SWF file").arg(name));
        return 0;
    }
    if (!clean) {
        stop(QStringLiteral("%1: engine error: %2").arg(name, fatalText));
        return 0;
    }
    opened = true;
    return 0;
}

void swf_core::playFrame(QVector<QRect> *changed) {
    if (changed) changed->clear();
    if (!isPlaying()) return;
    yxRect *rects = nullptr;
    int count = 0;
    const bool clean = guarded([&] {
        yxPlayer_advanceFrame(player);
        while (yxPlayer_runActions(player, 0)) {
        }
        yxPlayer_render(player, changed ? &rects : nullptr, changed ? &count : nullptr);
    });
    if (!clean) {
        stop(QStringLiteral("engine error: %1; the movie is stopped").arg(fatalText));
        return;
    }
    for (int i = 0; changed && i < count; i++) {
        const yxRect &r = rects[i];
        changed->append(
            QRect(r.xMin >> 10, r.yMin >> 10, (r.xMax - r.xMin) >> 10, (r.yMax - r.yMin) >> 10));
    }
}

void swf_core::sendInput(const std::function<void(yxPlayer *)> &input) {
    if (!isPlaying()) return;
    if (!guarded([&] { input(player); }))
        stop(QStringLiteral("engine error: %1; the movie is stopped").arg(fatalText));
}

void swf_core::render_action() { playFrame(nullptr); }
