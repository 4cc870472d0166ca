/*
 * Forks a child whose standard output and error go into two pipes, and collects both until they
 * close or the deadline passes. The two public calls differ only in the callable they hand to
 * runForked, which runs it in the child: one replaces the process with a program, the other calls
 * a function and exits with its result. The parent first reads, then waits for the exit, both
 * against the same deadline, and kills the child if it is exceeded.
 */
#include "process_runner.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

ChildResult runForked(const std::function<void()> &child, double timeoutSeconds) {
    ChildResult result;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        result.err = "pipe failed";
        return result;
    }
    // Text still buffered here would be copied into the child and could turn up in the captured
    // output.
    fflush(stdout);
    fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        result.err = "fork failed";
        return result;
    }
    if (pid == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        close(outPipe[0]);
        close(outPipe[1]);
        close(errPipe[0]);
        close(errPipe[1]);
        child();
        // Reached when the callable returns, as after a failed execv. _exit skips the exit
        // handlers and buffers inherited from the parent.
        _exit(127);
    }
    // While the parent holds a write end, read never reports end of file and the loop below would
    // last until the deadline.
    close(outPipe[1]);
    close(errPipe[1]);

    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string *sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            break;
        }
        // Watching both pipes at once keeps a child from blocking on one full pipe while the
        // parent waits on the other.
        const int ready = poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // Zero means the time ran out; the next pass sees that and sets timedOut.
        if (ready <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP alone arrives when the child closes a pipe with nothing left in it; read
            // then returns 0 and the pipe is closed below.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[8192];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, so the other pipe can go on alone.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd &fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    // The child may have closed its output and still run: wait for it up to the deadline.
    int status = 0;
    while (!result.timedOut) {
        // WNOHANG returns at once, which lets the loop check the deadline between naps of a
        // millisecond.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            result.timedOut = true;
            break;
        }
        usleep(1000);
    }
    if (result.timedOut) {
        kill(pid, SIGKILL);
        // Collects the killed child so it does not stay a zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // After a timeout the fields keep their defaults, so the parent's own SIGKILL is not reported
    // as a crash of the child.
    if (!result.timedOut) {
        if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    }
    return result;
}

} // namespace

std::string ChildResult::describe() const {
    if (timedOut) return "timed out";
    if (signal) return "signal " + std::to_string(signal);
    return "exit status " + std::to_string(exitStatus);
}

ChildResult runProgram(const std::vector<std::string> &argv, double timeoutSeconds) {
    return runForked(
        [&argv] {
            // execv wants a null-terminated array of pointers. They point into argv's strings,
            // which outlive the call.
            std::vector<char *> args;
            for (const std::string &arg : argv)
                args.push_back(const_cast<char *>(arg.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            // Only a failed execv gets here. The message lands in the captured err and the child
            // ends with status 127.
            perror("execv");
        },
        timeoutSeconds);
}

ChildResult runInChild(const std::function<int()> &body, double timeoutSeconds) {
    return runForked(
        [&body] {
            const int status = body();
            fflush(stdout);
            // exit, not _exit: the leak checker of a sanitizer build runs at exit.
            exit(status);
        },
        timeoutSeconds);
}
