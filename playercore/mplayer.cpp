#include "mplayer.h"

#include <QByteArray>
#include <QFileInfo>
#include <QTimerEvent>
#include <QtDebug>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads the decimal integer at the start of `text` the way MPlayer's answers need it: leading
// blanks skipped, reading stops at the first non-digit (12.7 gives 12), no digits give 0.
int leadingInt(const QString &text) {
    const QByteArray bytes = text.toLatin1();
    const long value = std::strtol(bytes.constData(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

long long nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Throws away whatever is waiting on `fd`, without blocking.
void drain(int fd) {
    char scratch[4096];
    while (recv(fd, scratch, sizeof scratch, MSG_DONTWAIT) > 0) {
    }
}

// Waits up to kExitWaitMs for `child` to end, checking every 10 ms; a child that is still there
// then gets SIGKILL. Always reaps. While waiting, text the child prints on `drain_fd` (if valid)
// is thrown away, so a child blocked on a full socket can still get to its exit.
void reapBounded(pid_t child, int drain_fd) {
    if (child <= 0) return;
    const long long deadline = nowMs() + Mplayer::kExitWaitMs;
    for (;;) {
        const pid_t r = waitpid(child, nullptr, WNOHANG);
        if (r == child || (r < 0 && errno != EINTR))
            return; // reaped now, or not ours to reap any more
        if (nowMs() >= deadline) break;
        if (drain_fd >= 0) {
            drain(drain_fd);
            pollfd p{drain_fd, POLLIN, 0};
            ::poll(&p, 1, 10);
        } else {
            const timespec tick{0, 10 * 1000 * 1000};
            nanosleep(&tick, nullptr);
        }
    }
    qDebug("MPlayer (pid %d) did not end within %d ms: killed", static_cast<int>(child),
           Mplayer::kExitWaitMs);
    kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

Mplayer::Mplayer() : QObject(nullptr) { std::memset(read_buffer, 0, sizeof read_buffer); }

Mplayer::~Mplayer() {
    if (running) {
        if (starting)
            kill(pid, SIGABRT);
        else
            sendText("q\n");
        reapBounded(pid, fds[0]);
        running = false;
    }
    reapEnded();
    closeSocket();
}

std::vector<std::string> Mplayer::argumentsFor(const char *path) {
    if (path == nullptr) return {};
    // A path that begins with "-" would be taken by MPlayer as an option.
    std::string media = path;
    if (!media.empty() && media[0] == '-') media = "./" + media;
    // clang-format off
    std::vector<std::string> args = {
        "./mplayer", media,
        "-slave", "-quiet",
        "-vf", "scale=240:180",
        "-vo", "tansyplayer:type=0:posx=0:posy=71",
        "-sws", "0",
        "-softvol",
        "-softvol-max", "200",
        "-volstep", "10",
        "-af", "channels=2",
    };
    // clang-format on
    // Flash video plays without frame dropping: the complete extension (everything after the
    // first "." of the file name) decides, case-sensitively.
    const QFileInfo info(QString::fromLatin1(path));
    if (info.completeSuffix() != QLatin1String("flv")) args.push_back("-framedrop");
    return args;
}

int Mplayer::play(const char *path) {
    if (running || path == nullptr) return 0;
    const size_t path_bytes = std::strlen(path);
    if (path_bytes > kMaxPathBytes) {
        qDebug("Media path of %zu bytes is too long (at most %zu): not played", path_bytes,
               kMaxPathBytes);
        return 0;
    }
    reapEnded();
    closeSocket();

    // Everything the child needs is built here: after fork it only calls async-signal-safe
    // functions.
    const std::vector<std::string> args = argumentsFor(path);
    std::vector<char *> argv;
    argv.reserve(args.size() + 1);
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    // Close-on-exec: no other child of this process inherits either end.
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        qDebug("Socketpair Error!!!");
        starting = false;
        return 0;
    }
    starting = true;
    std::memset(read_buffer, 0, sizeof read_buffer);

    const pid_t child = fork();
    if (child < 0) {
        qDebug("Fork error!!!");
        close(pair[0]);
        close(pair[1]);
        starting = false;
        return 0;
    }
    if (child == 0) {
        close(pair[0]);
        dup2(pair[1], STDOUT_FILENO);
        dup2(pair[1], STDIN_FILENO);
        dup2(pair[1], STDERR_FILENO);
        if (pair[1] > STDERR_FILENO) close(pair[1]);
        execvp(argv[0], argv.data());
        _exit(127);
    }

    close(pair[1]);
    fds[0] = pair[0];
    fds[1] = -1;
    pid = child;
    running = true;
    paused = false;
    length = 0;
    poll_timer = startTimer(500);
    return 1;
}

void Mplayer::pause() {
    if (!running) return;
    paused = !paused;
    if (!starting) sendText("pause\n");
}

void Mplayer::stop() {
    reapEnded();
    if (!running) return;
    if (starting)
        kill(pid, SIGABRT);
    else
        sendText("q\n");
    reapBounded(pid, fds[0]);
    goIdle();
    emit player_core_exited();
}

void Mplayer::seek_forward() { command("pausing_keep seek 10\n"); }
void Mplayer::seek_reward() { command("pausing_keep seek -10\n"); }
void Mplayer::volume_up() { command("pausing_keep volume 10\n"); }
void Mplayer::volume_down() { command("pausing_keep volume -10\n"); }
void Mplayer::set_mute() { command("pausing_keep mute\n"); }

void Mplayer::set_vol(int v) {
    char text[64];
    std::snprintf(text, sizeof text, "pausing_keep volume %d 1\n", v);
    command(text);
}

void Mplayer::get_vol() { command("get_property volume\n"); }

void Mplayer::get_time_pos() {
    if (!paused) command("get_time_pos\n");
}

void Mplayer::get_time_length() {
    if (!paused) command("get_time_length\n");
}

void Mplayer::seek_to_sec(int sec) {
    char text[64];
    std::snprintf(text, sizeof text, "pausing_keep seek %d 2\n", sec);
    command(text);
}

void Mplayer::contrast_up() { command("pausing_keep contrast 10\n"); }
void Mplayer::contrast_down() { command("pausing_keep contrast -10\n"); }
void Mplayer::brightness_up() { command("pausing_keep brightness 10\n"); }
void Mplayer::brightness_down() { command("pausing_keep brightness -10\n"); }

void Mplayer::timerEvent(QTimerEvent *) { poll(); }

void Mplayer::poll() {
    if (!running || fds[0] < 0) return;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fds[0], &readable);
    timeval wait{0, 200};
    if (select(fds[0] + 1, &readable, nullptr, nullptr, &wait) <= 0) return;

    const ssize_t got = read(fds[0], read_buffer, sizeof read_buffer - 1);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (got <= 0) {
        // End of file (or a reset) on the socket: the child is gone without its "Exiting...".
        qDebug("MPlayer ended without saying goodbye");
        std::memset(read_buffer, 0, sizeof read_buffer);
        reapBounded(pid, -1);
        goIdle();
        emit player_core_exited();
        return;
    }
    read_buffer[got] = '\0';

    const QString text = QString::fromLatin1(read_buffer);
    if (pending.endsWith(QLatin1Char('\n')))
        pending = text;
    else
        pending += text;

    for (;;) {
        const int feed = pending.indexOf(QLatin1Char('\n'));
        if (feed < 0) break;
        const QString line = pending.left(feed);
        pending = pending.mid(feed + 1);

        if (line.startsWith(QLatin1String("ANS_TIME_POSITION="))) {
            emit currentPlayTime(leadingInt(line.mid(18)));
        } else if (line.startsWith(QLatin1String("ANS_volume="))) {
            emit currentVol(leadingInt(line.mid(11)));
        } else if (line.startsWith(QLatin1String("Exiting..."))) {
            childEnded();
            emit player_core_exited();
            return;
        } else if (line.startsWith(QLatin1String("ANS_LENGTH="))) {
            length = leadingInt(line.mid(11));
        } else if (line.startsWith(QLatin1String("[mp3 @"))) {
            // MPlayer's MP3 decoder has failed: the child is killed and the object goes idle,
            // so the window returns to its idle look and the next play works.
            kill(pid, SIGABRT);
            reapBounded(pid, fds[0]);
            goIdle();
            std::memset(read_buffer, 0, sizeof read_buffer);
            emit player_core_error();
            emit player_core_exited();
            return;
        } else if (line.startsWith(QLatin1String("EZX Renderer"))) {
            starting = false;
            emit plyaer_core_init_finish();
        }
    }
    if (pending.size() > kMaxPendingBytes) {
        qDebug("MPlayer printed %d bytes without a line feed: dropped",
               static_cast<int>(pending.size()));
        pending.clear();
    }
    std::memset(read_buffer, 0, sizeof read_buffer);
}

void Mplayer::command(const char *text) {
    if (running && !starting) sendText(text);
}

void Mplayer::sendText(const char *text) {
    // A child that is gone must not take the GUI down with SIGPIPE; the result is not examined.
    if (fds[0] >= 0) (void)::send(fds[0], text, std::strlen(text), MSG_NOSIGNAL);
}

void Mplayer::goIdle() {
    if (poll_timer != 0) {
        killTimer(poll_timer);
        poll_timer = 0;
    }
    running = false;
    pending = QLatin1String("");
    closeSocket();
}

void Mplayer::childEnded() {
    goIdle();
    // It said goodbye and is about to end: reap it if it already has, otherwise remember it.
    const pid_t r = waitpid(pid, nullptr, WNOHANG);
    if (r == 0 || (r < 0 && errno == EINTR)) ended_children.push_back(pid);
}

void Mplayer::reapEnded() {
    for (const pid_t child : ended_children)
        reapBounded(child, -1);
    ended_children.clear();
}

void Mplayer::closeSocket() {
    for (int &fd : fds) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}
