// The Flash viewer window.
#include "flash_viewer.h"

#include "flash_canvas.h"
#include "flash_keys.h"
#include "swf_core.h"

#include "yx_engine.h"
#include "yx_image.h"
#include "yx_movie.h"
#include "yx_movie_clip.h"
#include "yx_player.h"
#include "yx_units.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The canvas size in phone mode, whatever size the movie declares.
constexpr QSize PHONE_SCREEN(240, 320);
// These two limits shrink a size read from the movie itself. A size given in the options is used
// as it is.
constexpr int MAX_WIDTH = 1024;
constexpr int MAX_HEIGHT = 768;

QPushButton *toolButton(const QString &text, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setFocusPolicy(Qt::NoFocus); // keys stay with the movie
    return b;
}

} // namespace

FlashViewer::FlashViewer(const FlashOptions &options, QWidget *parent)
    : QWidget(parent), options_(options) {
    setAcceptDrops(true);
    // The core is created with this window as parent but stays hidden. It holds the engine, and
    // its image reaches the screen through canvas_.
    core_ = new swf_core(this);
    core_->hide();
    // Made without a parent: adding it to a layout below puts it into the widget tree, which then
    // owns it.
    canvas_ = new FlashCanvas;
    canvas_->setFixedSize(options.phone ? PHONE_SCREEN : QSize(480, 360));

    auto *open = toolButton(tr("Open"), this);
    pauseButton_ = toolButton(tr("Pause"), this);
    stepButton_ = toolButton(tr("Step"), this);
    auto *again = toolButton(tr("Restart"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {open, pauseButton_, stepButton_, again})
        buttons->addWidget(b);
    buttons->addStretch();
    connect(open, &QPushButton::clicked, this, &FlashViewer::chooseFile);
    connect(pauseButton_, &QPushButton::clicked, this, [this] { setPaused(!paused_); });
    connect(stepButton_, &QPushButton::clicked, this, &FlashViewer::step);
    connect(again, &QPushButton::clicked, this, &FlashViewer::restart);

    auto *layout = new QVBoxLayout(this);
    // The window takes its size from its contents, so giving the canvas another fixed size resizes
    // the window too.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(buttons);
    if (options.phone) {
        // The phone's body around its 240x320 screen, with its keys named below.
        auto *body = new QWidget(this);
        body->setObjectName("phone");
        body->setStyleSheet("#phone { background: #202428; border-radius: 18px; }"
                            "QLabel { color: #c0c8d0; }");
        auto *inner = new QVBoxLayout(body);
        inner->setContentsMargins(16, 28, 16, 12);
        inner->addWidget(canvas_, 0, Qt::AlignHCenter);
        auto *keys = new QLabel(tr("F1 soft   arrows  Return   soft F2"), body);
        keys->setAlignment(Qt::AlignCenter);
        inner->addWidget(keys);
        layout->addWidget(body, 0, Qt::AlignHCenter);
    } else {
        layout->addWidget(canvas_);
    }

    // Space is a movie key on the desktop, so the window's own keys go with Ctrl; on the phone
    // Space is the side play key, which pauses and resumes.
    const struct {
        QKeySequence keys;
        std::function<void()> act;
    } shortcuts[] = {
        {QKeySequence("Ctrl+Space"), [this] { setPaused(!paused_); }},
        {QKeySequence("Ctrl+Right"), [this] { step(); }},
        {QKeySequence("Ctrl+R"), [this] { restart(); }},
        {QKeySequence("Ctrl+O"), [this] { chooseFile(); }},
    };
    for (const auto &s : shortcuts) {
        // The action is copied into the connection, so it outlives the local shortcuts array.
        auto *shortcut = new QShortcut(s.keys, this);
        connect(shortcut, &QShortcut::activated, this, s.act);
    }

    // Wraps pointer and key input. Input can run scripts, and an engine error there frees the
    // player inside sendInput(), so the state before and after is compared. stopped() then runs
    // once, on the change from playing to stopped, and not for later input to a dead movie.
    auto input = [this](std::function<void(yxPlayer *)> f) {
        const bool wasPlaying = core_->isPlaying();
        core_->sendInput(f);
        if (wasPlaying && !core_->isPlaying()) stopped();
    };
    canvas_->onPointerMove = [input, this](int x, int y) {
        input([&](yxPlayer *p) { overButton_ = yxPlayer_mouseMove(p, x, y) != 0; });
        showPointer();
    };
    // The move goes first so that the press lands at its own position even when no move event came
    // before it.
    canvas_->onPointerDown = [input](int x, int y) {
        input([&](yxPlayer *p) {
            yxPlayer_mouseMove(p, x, y);
            yxPlayer_mouseDown(p);
        });
    };
    canvas_->onPointerUp = [input](int x, int y) {
        input([&](yxPlayer *p) { yxPlayer_mouseUp(p, x, y); });
    };
    // On the phone Space is taken here, before the key map, so a press of it does not reach the
    // movie.
    canvas_->onKeyDown = [input, this](int qtKey, bool) {
        if (options_.phone && qtKey == Qt::Key_Space) {
            setPaused(!paused_);
            return;
        }
        const int code =
            options_.phone ? flash_keys::fromPhoneKey(qtKey) : flash_keys::fromDesktopKey(qtKey);
        // A code of 0 means the key has no counterpart in the movie, and it is dropped.
        if (code) input([&](yxPlayer *p) { yxPlayer_keyDown(p, code); });
    };
    canvas_->onKeyUp = [input, this](int qtKey) {
        const int code =
            options_.phone ? flash_keys::fromPhoneKey(qtKey) : flash_keys::fromDesktopKey(qtKey);
        if (code) input([&](yxPlayer *p) { yxPlayer_keyUp(p, code); });
    };

    connect(&timer_, &QTimer::timeout, this, &FlashViewer::playOne);
    showState();
}

// The sound must let go of the player here: core_ is a child widget, deleted later by the QWidget
// destructor, and it destroys the player then.
FlashViewer::~FlashViewer() { releaseSound(); }

// Stops the output before taking the player away. Clearing soundStarted_ makes the next
// startSound() start afresh instead of resuming.
void FlashViewer::releaseSound() {
    sound_.stop();
    sound_.setPlayer(nullptr);
    soundStarted_ = false;
}

void FlashViewer::startSound() {
    if (soundStarted_)
        sound_.setPaused(false);
    else
        sound_.start(); // false without a device: the movie plays silently
    soundStarted_ = true;
}

void FlashViewer::stopped() {
    // An engine error ended the movie and its player is gone: the sound lets go of it at once,
    // before the output can ask it for more.
    releaseSound();
    timer_.stop();
    showState();
}

// The phone screen wins over a size from the options, and that wins over the movie's own size. The
// last case opens the file in core_, which *probed reports to openFile().
QSize FlashViewer::imageSizeFor(const QString &path, bool *probed) {
    *probed = false;
    if (options_.phone) return PHONE_SCREEN;
    if (options_.size.isValid()) return options_.size;
    *probed = true;
    // The movie's own size, read by a first opening, held within the largest window.
    const QByteArray name = QFile::encodeName(path);
    // The 16x16 image is a throwaway: this opening serves to read the movie's size, and openFile()
    // opens the file again at the real one.
    core_->open(name.constData(), 16, 16);
    // Used when the file cannot play or declares a size under one pixel.
    QSize size(480, 360);
    if (core_->isPlaying()) {
        const yxMovie *movie = core_->enginePlayer()->movie;
        const double w = yx_unitsToPixels(yxMovie_getWidth(movie));
        const double h = yx_unitsToPixels(yxMovie_getHeight(movie));
        if (w >= 1 && h >= 1) {
            // The 1.0 keeps small movies from being enlarged, and one scale for both sides keeps
            // the proportions. A 2048x768 movie gets min(1, 0.5, 1) = 0.5 and becomes 1024x384.
            // The floor of 16 applies afterwards: 2000x10 scales by 0.512 to 1024x5 and ends as
            // 1024x16.
            const double scale = std::min({1.0, MAX_WIDTH / w, MAX_HEIGHT / h});
            size = QSize(std::max(16, static_cast<int>(std::lround(w * scale))),
                         std::max(16, static_cast<int>(std::lround(h * scale))));
        }
    }
    return size;
}

bool FlashViewer::openFile(const QString &path) {
    // Must come before any opening, because core_->open() destroys the old player while the sound
    // may still be reading from it.
    releaseSound();
    // Kept even when the file fails to open, so the title names it and restart() can try it again.
    path_ = path;
    framesPlayed_ = 0;
    bool probed = false;
    const QSize size = imageSizeFor(path, &probed);
    // A file the size probe could not play is not opened twice.
    if (!probed || core_->isPlaying()) {
        const QByteArray name = QFile::encodeName(path);
        core_->open(name.constData(), size.width(), size.height());
    }
    if (core_->isPlaying()) {
        // Fetched after the last opening, since the size probe's player is gone by then.
        yxPlayer *player = core_->enginePlayer();
        yxPlayer_setQuality(player, options_.quality);
        // A missing rate counts as 12 frames per second, and the clamp bounds the interval: 12
        // gives 83 ms, 25 gives 40 ms, and 1000 is held to 120, which gives 8 ms.
        const double rate = player->frameRate > 0 ? player->frameRate : 12;
        movieInterval_ = static_cast<int>(std::lround(1000 / std::clamp(rate, 1.0, 120.0)));
        canvas_->setMessage(QString());
        canvas_->adoptImage(core_->engineImage());
        sound_.setPlayer(player);
        // When the window is paused the sound is left unstarted, and setPaused(false) starts it
        // later.
        if (!paused_) startSound();
    } else {
        canvas_->setFixedSize(size);
    }
    // Passes the stored choice back in, so the new movie's interval takes effect and the timer
    // starts or stops to match the new state.
    setFrameInterval(forcedInterval_);
    showState();
    return core_->isPlaying();
}

// A negative value selects the movie's own rate. The value is remembered across files, and the
// timer runs just while a movie plays unpaused.
void FlashViewer::setFrameInterval(int ms) {
    forcedInterval_ = ms;
    timer_.setInterval(ms >= 0 ? ms : movieInterval_);
    if (core_->isPlaying() && !paused_)
        timer_.start();
    else
        timer_.stop();
}

void FlashViewer::setPaused(bool paused) {
    // Set before setFrameInterval() and showState(), which both read it.
    paused_ = paused;
    if (paused && soundStarted_)
        sound_.setPaused(true);
    else if (!paused && core_->isPlaying())
        startSound();
    setFrameInterval(forcedInterval_);
    showState();
}

void FlashViewer::step() {
    // While the movie is not paused, the timer calls playOne() instead.
    if (paused_) playOne();
}

void FlashViewer::restart() {
    // Goes through the whole of openFile(): the frame count returns to 0, and a paused window
    // stays paused.
    if (!path_.isEmpty()) openFile(path_);
}

int FlashViewer::currentFrame() const {
    if (!core_->isPlaying()) return 0;
    // The engine counts frames from 0.
    return core_->enginePlayer()->root->currentFrame + 1;
}

void FlashViewer::playOne() {
    if (!core_->isPlaying()) return;
    QVector<QRect> changed;
    core_->playFrame(&changed);
    // Checked again because an engine error during the frame has freed the player and the image,
    // which the code below uses.
    if (!core_->isPlaying()) {
        stopped();
        return;
    }
    framesPlayed_++;
    showPointer();
    for (const QRect &r : changed)
        canvas_->copyArea(core_->engineImage(), r, paintNow_);
    showState();
    // Emitted last, so a receiver finds the canvas, the frame count and the title already up to
    // date.
    emit framePlayed();
}

void FlashViewer::showPointer() {
    // The isPlaying() test must stand first: a stopped core has no player to ask.
    const bool hidden = core_->isPlaying() && yxPlayer_mouseHidden(core_->enginePlayer());
    const Qt::CursorShape shape = hidden        ? Qt::BlankCursor
                                  : overButton_ ? Qt::PointingHandCursor
                                                : Qt::ArrowCursor;
    // This runs after each frame and pointer move, so an unchanged cursor is left alone.
    if (canvas_->cursor().shape() != shape) canvas_->setCursor(shape);
}

// Brings title, buttons and message in line with the state. With no movie playing it also stops
// the timer, and the core's reason is shown if a file was named.
void FlashViewer::showState() {
    const QString file = path_.isEmpty() ? tr("no file") : QFileInfo(path_).fileName();
    if (!core_->isPlaying()) {
        if (!path_.isEmpty()) canvas_->setMessage(core_->message());
        setWindowTitle(tr("%1 - tansy-flash").arg(file));
        timer_.stop();
    } else {
        setWindowTitle(tr("%1 - frame %2%3 - tansy-flash")
                           .arg(file)
                           .arg(currentFrame())
                           .arg(paused_ ? tr(" (paused)") : QString()));
    }
    pauseButton_->setText(paused_ ? tr("Resume") : tr("Pause"));
    stepButton_->setEnabled(paused_ && core_->isPlaying());
}

void FlashViewer::chooseFile() {
    const QString path = QFileDialog::getOpenFileName(this, tr("Open a Flash movie"),
                                                      QFileInfo(path_).absolutePath(),
                                                      tr("Flash movies (*.swf);;All files (*)"));
    // An empty path means the dialog was cancelled, and the current movie stays.
    if (!path.isEmpty()) openFile(path);
}

void FlashViewer::dragEnterEvent(QDragEnterEvent *event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // The first item of the drag decides; any others are ignored here and in dropEvent().
    if (!urls.isEmpty() && urls.first().isLocalFile()) event->acceptProposedAction();
}

void FlashViewer::dropEvent(QDropEvent *event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    event->acceptProposedAction();
    openFile(urls.first().toLocalFile());
}
