#include "signal_pipe.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

int pipe_fds[2] = {-1, -1};

void on_signal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // The loop empties the pipe at every turn, so it does not fill up in practice.
    [[maybe_unused]] const ssize_t n = write(pipe_fds[1], &byte, 1);
    errno = saved;
}

} // namespace

bool install_signal_pipe() {
    if (pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kHandledSignals)
        sigaction(number, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
    return true;
}

int signal_pipe_fd() { return pipe_fds[0]; }

int next_signal() {
    unsigned char byte = 0;
    return read(pipe_fds[0], &byte, 1) == 1 ? byte : 0;
}
