/*
 * Starts MPlayer with fork and exec, joined to the bridge by two pipes. The parent builds the
 * argument array and blocks signals before it forks. The child restores default signal handling,
 * moves its pipe ends onto the standard descriptors and execs, while the parent keeps the opposite
 * ends.
 */
#include "mplayer_child.h"

#include "signal_pipe.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

void close_pair(int fds[2]) {
    close(fds[0]);
    close(fds[1]);
}

// In the child, before exec: only async-signal-safe calls.
[[noreturn]] void run_child(char *const argv[], int in_read, int out_write, pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) // the bridge died before the line above took effect
        _exit(127);
    for (int number : kHandledSignals)
        signal(number, SIG_DFL);
    signal(SIGPIPE, SIG_DFL); // ignored dispositions would survive the exec
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The copies dup2 makes lack close-on-exec, so they survive the exec while the original pipe
    // ends close.
    if (dup2(in_read, STDIN_FILENO) < 0 || dup2(out_write, STDOUT_FILENO) < 0 ||
        dup2(out_write, STDERR_FILENO) < 0)
        _exit(127);
    // Returns only on failure; the message below then reaches the bridge through MPlayer's output
    // pipe.
    execv(argv[0], argv);
    static const char message[] = "mplayer bridge: cannot run MPlayer\n";
    [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, message, sizeof message - 1);
    _exit(127);
}

} // namespace

bool spawn_mplayer(const std::vector<std::string> &args, MplayerChild &child, std::string &error) {
    std::vector<char *> argv;
    // Filled before the fork, since allocating memory in the child is not async-signal-safe.
    argv.reserve(args.size() + 1);
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    int to_child[2];
    int from_child[2];
    if (pipe2(to_child, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(from_child, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        close_pair(to_child);
        return false;
    }
    // No signal handler may run in the child before it has set the handlers back.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    sigprocmask(SIG_SETMASK, &all, &previous);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) run_child(argv.data(), to_child[0], from_child[1], parent);
    // Saved at once, because the calls below may overwrite errno.
    const int fork_errno = errno;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    // If the parent kept its copy of the child's write end, reading MPlayer's output would never
    // reach end of file.
    close(to_child[0]);
    close(from_child[1]);
    if (pid < 0) {
        error = std::string("cannot start MPlayer: ") + std::strerror(fork_errno);
        close(to_child[1]);
        close(from_child[0]);
        return false;
    }
    fcntl(to_child[1], F_SETFL, O_NONBLOCK);
    fcntl(from_child[0], F_SETFL, O_NONBLOCK);
    child.pid = pid;
    child.input = to_child[1];
    child.output = from_child[0];
    return true;
}
