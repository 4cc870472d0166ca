/*
 * Turns a SIGSEGV sent by another process into a byte in a pipe, so the real work happens outside
 * the signal handler. install() opens the pipe before setting the handler that writes to it, and
 * drain() empties it.
 */
#include "frame_signal.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

int pipe_fds[2] = {-1, -1};

void onSignal(int sig, siginfo_t *info, void *) {
    const bool sent =
        info && (info->si_code == SI_USER || info->si_code == SI_QUEUE) && info->si_pid != getpid();
    if (sig == SIGSEGV && sent) {
        // write() can change errno under the code that was interrupted.
        const int saved = errno;
        const char byte = 1;
        // A full pipe already holds a wake-up: the notification is not lost.
        (void)!write(pipe_fds[1], &byte, 1);
        errno = saved;
        return;
    }
    // A genuine fault: die of it, with the default action.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGSEGV, &dfl, nullptr);
    // SIGSEGV is blocked while its handler runs, so this one takes effect when the handler
    // returns.
    raise(SIGSEGV);
}

} // namespace

namespace frame_signal {

int install() {
    if (pipe_fds[0] >= 0) return pipe_fds[0];
    // O_NONBLOCK keeps the handler from hanging on a full pipe and lets drain() stop at an empty
    // one.
    if (pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        std::fprintf(stderr, "frame notification: no pipe: %s\n", std::strerror(errno));
        pipe_fds[0] = pipe_fds[1] = -1;
        return -1;
    }
    struct sigaction sa {};
    sa.sa_sigaction = onSignal;
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&sa.sa_mask);
    if (sigaction(SIGSEGV, &sa, nullptr) != 0) {
        std::fprintf(stderr, "frame notification: no handler: %s\n", std::strerror(errno));
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        pipe_fds[0] = pipe_fds[1] = -1;
        return -1;
    }
    return pipe_fds[0];
}

int drain() {
    if (pipe_fds[0] < 0) return 0;
    int n = 0;
    char buf[64];
    for (;;) {
        // 70 waiting bytes arrive as 64 and 6; the next read fails and ends the loop.
        const ssize_t got = read(pipe_fds[0], buf, sizeof buf);
        if (got <= 0) break;
        n += static_cast<int>(got);
    }
    return n;
}

} // namespace frame_signal
