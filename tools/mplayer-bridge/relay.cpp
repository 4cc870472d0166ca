/*
 * Runs one poll loop that carries commands, MPlayer's text, the bridge's own messages, video and
 * signals. Text waits in memory in both directions, and the loop polls the window and MPlayer for
 * reading only while their buffers have room. Shutdown goes in stages: a closed window queues
 * "quit" and sets a deadline, SIGCHLD leads to reaping and draining the pipes, and the loop
 * returns once the remaining text is written or has waited too long. A stop signal cuts this short
 * by killing MPlayer.
 */
#include "relay.h"

#include "signal_pipe.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Monotonic, so setting the wall clock cannot shorten or stretch a deadline.
long long now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Relies on errno, so it has to be asked before another call can change it.
bool would_block(ssize_t n) { return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK); }

// Reads once, retrying only on interruption.
ssize_t read_some(int fd, void *buffer, size_t size) {
    ssize_t n;
    do {
        n = read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

// Limits the video taken in one turn to 8 reads of at most 65536 bytes, so a steady stream cannot
// keep commands and text waiting.
constexpr int kVideoReadsPerTurn = 8;

} // namespace

int make_nonblocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    return flags;
}

Relay::Relay(int in, int out, int own_errors, MplayerChild child, VideoFifo &fifo, FrameSink &sink)
    : in_(in), out_(out), own_errors_(own_errors), child_(child), fifo_(fifo), sink_(sink) {
    // The flag belongs to the open file, which other processes may share; this is why main reads
    // the old flags before it builds the relay.
    make_nonblocking(in_);
    make_nonblocking(out_);
    video_buffer_.resize(65536);
}

void Relay::closeFd(int &fd) {
    if (fd >= 0) close(fd);
    // The -1 marks it closed for the ">= 0" tests elsewhere; the old number could soon belong to
    // another file.
    fd = -1;
}

void Relay::onMplayerLine(const std::string &line) {
    if (!output_dead_) output_.append(line);
    // MPlayer says this once it plays, with or without video; the window waits for it.
    if (!announced_ && line.starts_with("Starting playback...")) {
        announced_ = true;
        if (!output_dead_) output_.append("EZX Renderer\n");
    }
}

void Relay::readCommands() {
    char buffer[4096];
    // The inner min keeps the unsigned subtraction from wrapping. With 16000 bytes held, room is
    // 384.
    const size_t room =
        std::min(sizeof buffer, kMaxCommands - std::min(kMaxCommands, commands_.size()));
    // A read of size 0 would return 0 and pass for end of file.
    if (room == 0) return;
    const ssize_t n = read_some(in_, buffer, room);
    if (n > 0) {
        // Once MPlayer's input is closed, commands are still read but dropped, so the window is
        // not held up and its end of file is still noticed.
        if (child_.input >= 0) commands_.append(buffer, static_cast<size_t>(n));
        return;
    }
    if (would_block(n)) return;
    // End of file (or the socket broke): the window is gone. MPlayer is asked to quit and gets
    // a bounded time for it.
    in_eof_ = true;
    if (child_.input >= 0) commands_ += "quit\n";
    // Set even when "quit" cannot be sent, so that MPlayer is still killed if it runs on.
    quit_deadline_ = now_ms() + kQuitWaitMs;
}

void Relay::writeCommands() {
    while (!commands_.empty()) {
        const ssize_t n = write(child_.input, commands_.data(), commands_.size());
        if (n > 0) {
            // The pipe may take only part of the text; the rest stays in front for the next write.
            commands_.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (would_block(n)) return;
        // MPlayer no longer reads commands: what is left goes nowhere.
        commands_.clear();
        closeFd(child_.input);
        return;
    }
}

// Reads one buffer per call, so the main loop can serve other sources in between; reap calls it
// repeatedly to drain the pipe.
bool Relay::readMplayer() {
    char buffer[16384];
    const ssize_t n = read_some(child_.output, buffer, sizeof buffer);
    const auto on_line = [this](const std::string &line) { onMplayerLine(line); };
    if (n > 0) {
        mplayer_lines_.feed(buffer, static_cast<size_t>(n), on_line);
        return true;
    }
    if (would_block(n)) return false;
    mplayer_lines_.finish(on_line);
    closeFd(child_.output);
    return false;
}

// Reads until the non-blocking pipe is empty. End of file is not expected, as this process holds
// the write end as its standard error.
void Relay::readOwnErrors() {
    char buffer[4096];
    const auto on_line = [this](const std::string &line) {
        if (!output_dead_) output_.append(line);
    };
    for (;;) {
        const ssize_t n = read_some(own_errors_, buffer, sizeof buffer);
        if (n <= 0) break;
        own_lines_.feed(buffer, static_cast<size_t>(n), on_line);
    }
}

bool Relay::readVideo() {
    const auto deliver = [this](const Y4mFrame &frame) { sink_.deliver(frame); };
    for (int turn = 0; turn < kVideoReadsPerTurn; ++turn) {
        if (fifo_.fd() < 0) return false;
        const ssize_t n = read_some(fifo_.fd(), video_buffer_.data(), video_buffer_.size());
        // Has to come before the next test: an empty pipe also gives a negative n, but the video
        // has not ended.
        if (would_block(n)) return false;
        if (n <= 0) {
            // MPlayer closed its video output.
            fifo_.close();
            fifo_.removeFiles();
            return false;
        }
        if (!video_opened_) {
            // MPlayer has the pipe open: its name is no longer needed.
            video_opened_ = true;
            fifo_.removeFiles();
        }
        // A refused stream is still read to its end, so MPlayer never waits on the pipe.
        if (video_refused_) continue;
        if (!video_.feed(video_buffer_.data(), static_cast<size_t>(n), deliver)) {
            video_refused_ = true;
            std::fprintf(stderr, "mplayer bridge: video not shown: %s\n", video_.error().c_str());
        }
    }
    return true;
}

void Relay::writeOutput() {
    bool progressed = false;
    if (output_.write(out_, progressed) == OutputQueue::Result::Failed) {
        // The window is gone: later text has no reader.
        output_dead_ = true;
        output_.clear();
    }
    // Progress restarts the final wait, so a slow window that still reads is not cut off.
    if (progressed) last_output_progress_ = now_ms();
}

// Without `wait` it returns at once if MPlayer is still running; the reaped_ flag makes later
// calls do nothing.
void Relay::reap(bool wait) {
    if (reaped_ || child_.pid <= 0) return;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(child_.pid, &status, wait ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r != child_.pid) return;
    reaped_ = true;
    // Death by a signal is reported as 128 plus its number, so SIGKILL gives 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // What it wrote before it ended is all in the pipes now (a pipe that some process of its
    // own still holds is read as far as it goes).
    while (child_.output >= 0 && readMplayer()) {
    }
    if (child_.output >= 0) {
        mplayer_lines_.finish([this](const std::string &line) { onMplayerLine(line); });
        closeFd(child_.output);
    }
    // Frames still in the pipe are shown; a writer that goes on for ever is not waited for.
    for (int turn = 0; turn < 64 && readVideo(); ++turn) {
    }
    fifo_.close();
    fifo_.removeFiles();
    closeFd(child_.input);
    commands_.clear();
    quit_deadline_ = -1;
    // The final flush period counts from here, not from some much earlier write.
    last_output_progress_ = now_ms();
}

void Relay::stopMplayer() {
    // Until it is reaped, the pid cannot pass to another process, so the signal reaches MPlayer.
    if (!reaped_ && child_.pid > 0) kill(child_.pid, SIGKILL);
    reap(true);
    fifo_.close();
    fifo_.removeFiles();
    if (own_errors_ >= 0) readOwnErrors();
    // One try at passing on what is left; a signal means the window is not waiting for it.
    if (!output_dead_) writeOutput();
}

// A stop signal is only recorded here; run acts on it at its next turn. The first one is kept and
// decides the exit status: SIGTERM gives 143.
void Relay::onSignal(int number) {
    if (number == SIGCHLD)
        reap(false);
    else if (stop_signal_ == 0)
        stop_signal_ = number;
}

bool Relay::finished(long long now) const {
    if (!reaped_ || child_.output >= 0) return false;
    return output_.empty() || output_dead_ || now - last_output_progress_ >= kFinalFlushMs;
}

int Relay::run() {
    enum Source { Signals, Commands, ToMplayer, FromMplayer, OwnErrors, Video, Output };
    last_output_progress_ = now_ms();
    for (;;) {
        long long now = now_ms();
        if (stop_signal_ != 0) {
            stopMplayer();
            return 128 + stop_signal_;
        }
        if (quit_deadline_ >= 0 && now >= quit_deadline_ && !reaped_) {
            std::fprintf(stderr, "mplayer bridge: MPlayer did not quit in time: killed\n");
            kill(child_.pid, SIGKILL);
            // Cleared so that the kill and its message happen once; reaping follows through
            // SIGCHLD.
            quit_deadline_ = -1;
        }
        // Collected before finished looks at the output queue, so a last message of the bridge
        // still goes out.
        if (reaped_ && own_errors_ >= 0) readOwnErrors();
        if (finished(now)) return status_;

        pollfd fds[7];
        Source sources[7];
        int count = 0;
        // Fills both arrays in step, so sources[i] tells whose descriptor fds[i] is. Each of the
        // seven sources is added at most once per turn.
        const auto watch = [&](Source source, int fd, short events) {
            fds[count] = pollfd{fd, events, 0};
            sources[count] = source;
            ++count;
        };
        watch(Signals, signal_pipe_fd(), POLLIN);
        if (!in_eof_ && commands_.size() < kMaxCommands) watch(Commands, in_, POLLIN);
        // Watched only while there is something to write: a pipe with room is ready at once, and
        // the loop would spin.
        if (child_.input >= 0 && !commands_.empty()) watch(ToMplayer, child_.input, POLLOUT);
        if (child_.output >= 0 && output_.size() < kMaxOutput)
            watch(FromMplayer, child_.output, POLLIN);
        if (own_errors_ >= 0) watch(OwnErrors, own_errors_, POLLIN);
        if (fifo_.fd() >= 0) watch(Video, fifo_.fd(), POLLIN);
        if (!output_dead_ && !output_.empty()) watch(Output, out_, POLLOUT);

        long long wait = -1;
        if (quit_deadline_ >= 0) wait = std::max(0LL, quit_deadline_ - now);
        // After reaping, the flush period sets the timeout. With progress at 5000 and now at 8000,
        // poll waits at most 7000 ms.
        if (reaped_) wait = std::max(0LL, last_output_progress_ + kFinalFlushMs - now);
        const int ready = poll(fds, count, static_cast<int>(wait));
        if (ready < 0 && errno != EINTR) {
            std::fprintf(stderr, "mplayer bridge: poll failed\n");
            // Treated like a stop signal, so the next turn kills MPlayer and returns.
            stop_signal_ = SIGTERM;
            continue;
        }
        for (int i = 0; i < count && ready > 0; ++i) {
            const short revents = fds[i].revents;
            if (revents == 0) continue;
            switch (sources[i]) {
            case Signals:
                for (int number = next_signal(); number != 0; number = next_signal())
                    onSignal(number);
                break;
            case Commands:
                readCommands();
                break;
            case ToMplayer:
                // Signals are handled first in a turn, and reap may have closed this descriptor
                // since poll returned, hence the check here and below.
                if (child_.input >= 0) writeCommands();
                break;
            case FromMplayer:
                if (child_.output >= 0) readMplayer();
                break;
            case OwnErrors:
                readOwnErrors();
                break;
            case Video:
                readVideo();
                break;
            case Output:
                // The descriptor is not open. Poll would report that again at once on every turn,
                // so the text is dropped and it is no longer watched.
                if (revents & POLLNVAL) {
                    output_dead_ = true;
                    output_.clear();
                } else {
                    writeOutput();
                }
                break;
            }
        }
    }
}
