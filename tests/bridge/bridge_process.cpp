/*
 * Runs the bridge as a child process on one end of a socket pair and lets a test talk to it from
 * the other end. Start forks and executes it, the pump functions gather its output into one
 * transcript, and the line helpers search that transcript. Reaping collects the exit status; the
 * destructor kills a child that was never reaped. Waiting is done by polling against a
 * steady-clock deadline. Frame notifications arrive as SIGSEGV and are counted in two file-level
 * variables.
 */
#include "bridge_process.h"

#include "test_temp_root.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 and cut to whole milliseconds, so 0.9 ms left already counts as time up.
int ms_left(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// A signal handler gets no object pointer, so the counters are file-level and shared by all
// FrameSignals objects; constructing one resets both.
volatile sig_atomic_t frame_signals = 0;
volatile sig_atomic_t frame_sender = 0;

void on_frame_signal(int, siginfo_t *info, void *) {
    // Only notifications sent with kill(); a real fault would arrive as SEGV_MAPERR and the
    // like, and is not ours to count.
    if (info->si_code == SI_USER) {
        frame_signals = frame_signals + 1;
        frame_sender = info->si_pid;
    }
}

} // namespace

TempFolder::TempFolder() : path_(makeTempFolder("tansy-bridge-test")) {}

TempFolder::~TempFolder() { removeTree(path_); }

std::vector<std::string> TempFolder::entries() const {
    std::vector<std::string> names;
    std::error_code ignored;
    // With the error code overload, a folder that can't be opened gives an empty list instead of
    // an exception.
    for (const auto &entry : std::filesystem::directory_iterator(path_, ignored))
        names.push_back(entry.path().filename().string());
    return names;
}

std::vector<std::string> window_arguments(const std::string &media, bool framedrop) {
    std::vector<std::string> args = {media,
                                     "-slave",
                                     "-quiet",
                                     "-vf",
                                     "scale=240:180",
                                     "-vo",
                                     "tansyplayer:type=0:posx=0:posy=71",
                                     "-sws",
                                     "0",
                                     "-softvol",
                                     "-softvol-max",
                                     "200",
                                     "-volstep",
                                     "10",
                                     "-af",
                                     "channels=2"};
    if (framedrop) args.push_back("-framedrop");
    return args;
}

FrameSignals::FrameSignals() {
    // Cleared before the handler is installed, so a signal arriving right afterwards is not wiped
    // out.
    frame_signals = 0;
    frame_sender = 0;
    struct sigaction action {};
    action.sa_sigaction = on_frame_signal;
    sigemptyset(&action.sa_mask);
    // SA_SIGINFO supplies the si_code and si_pid the handler reads. SA_RESTART resumes many
    // interrupted calls, but not poll(), which then fails with EINTR; pumpUntil simply goes round
    // again.
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigaction(SIGSEGV, &action, &previous_);
}

FrameSignals::~FrameSignals() { sigaction(SIGSEGV, &previous_, nullptr); }

int FrameSignals::count() { return frame_signals; }
pid_t FrameSignals::lastSender() { return frame_sender; }

BridgeProcess::~BridgeProcess() {
    // Once reaped, the pid may belong to another process, so it must not be signalled.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
}

// Works once per object, since a second symlink would find the name taken. True means only that
// fork succeeded: a failed chdir or exec shows up later as exit status 126 or 127 from reap().
bool BridgeProcess::start(const Options &options) {
    const std::string link = run_folder_.file("mplayer");
    if (run_folder_.path().empty() || symlink(TANSY_BRIDGE, link.c_str()) != 0) return false;

    // Everything the child needs is made before fork.
    std::vector<std::string> args = {"./mplayer"};
    args.insert(args.end(), options.args.begin(), options.args.end());
    // These pointers borrow from args, which must not grow or change until execve; envp borrows
    // from env the same way.
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> env;
    // The names include the equals sign, so PATH= does not match PATHEXT=. Inherited values are
    // dropped even when the matching option is empty, leaving the variable unset; PATH alone is
    // set regardless.
    const auto overridden = [&](const std::string &entry) {
        for (const char *name : {"PATH=", "TMPDIR=", "TANSY_FRAME_FILE=", "TANSY_MPLAYER_OPTIONS="})
            if (entry.starts_with(name)) return true;
        return false;
    };
    for (char **e = environ; *e; ++e)
        if (!overridden(*e)) env.emplace_back(*e);
    env.push_back("PATH=" + options.path_variable);
    if (!options.tmpdir.empty()) env.push_back("TMPDIR=" + options.tmpdir);
    if (!options.frame_file.empty()) env.push_back("TANSY_FRAME_FILE=" + options.frame_file);
    if (!options.mplayer_options.empty())
        env.push_back("TANSY_MPLAYER_OPTIONS=" + options.mplayer_options);
    env.insert(env.end(), options.extra_environment.begin(), options.extra_environment.end());
    std::vector<char *> envp;
    for (std::string &entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string dir = run_folder_.path();

    int pair[2];
    // Close-on-exec drops both original descriptors in the bridge, while the dup2 copies on 0, 1
    // and 2 survive because dup2 clears the flag.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(pair[0]);
        close(pair[1]);
        return false;
    }
    if (child == 0) {
        // The window's way: the socket on standard input, output and error.
        sigset_t none;
        // A blocked signal mask survives exec, so the bridge would otherwise inherit the test's.
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGSEGV, SIG_DFL);
        dup2(pair[1], STDIN_FILENO);
        dup2(pair[1], STDOUT_FILENO);
        dup2(pair[1], STDERR_FILENO);
        // argv[0] is relative, so the folder change must precede execve. _exit skips the exit
        // handlers and stdio buffers copied from the test.
        if (chdir(dir.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // While the parent held this end open, recv would never report end of file.
    close(pair[1]);
    fd_ = pair[0];
    pid_ = child;
    return true;
}

void BridgeProcess::send(const std::string &text) {
    // MSG_NOSIGNAL turns writing to a bridge that has gone into an ignored error instead of a
    // SIGPIPE that would end the test.
    [[maybe_unused]] const ssize_t n = ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL);
}

void BridgeProcess::closeInput() { shutdown(fd_, SHUT_WR); }

// Makes one poll and takes at most 4096 bytes; callers loop for more. A closed peer or a lasting
// error sets eof_, while EAGAIN and EINTR leave it clear.
void BridgeProcess::readAvailable(int timeout_ms) {
    if (eof_) return;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return;
    char buffer[4096];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0)
        transcript_.append(buffer, static_cast<size_t>(n));
    else if (n == 0 || (errno != EAGAIN && errno != EINTR))
        eof_ = true;
}

bool BridgeProcess::pumpUntil(const std::function<bool()> &pred, int timeout_ms,
                              const std::function<void()> &step) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // Tested before the clock, so pred runs at least once even with a timeout of 0.
        if (pred()) return true;
        if (ms_left(deadline) == 0) return false;
        // Without a step nothing more can arrive after end of output. With one, the loop goes on
        // until the deadline, as step may still make pred true.
        if (eof_ && !step) return pred();
        if (step) step();
        // readAvailable returns at once after end of file, so the sleep keeps this from spinning.
        if (eof_)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        else
            readAvailable(std::min(ms_left(deadline), step ? 2 : 50));
    }
}

bool BridgeProcess::waitForLine(const std::string &prefix, int timeout_ms,
                                const std::function<void()> &step) {
    return pumpUntil(
        [&] {
            // Searches the whole transcript, so a line printed before the call matches too, as
            // does an unfinished last line.
            for (const std::string &line : lines())
                if (line.starts_with(prefix)) return true;
            return false;
        },
        timeout_ms, step);
}

bool BridgeProcess::waitForEnd(int timeout_ms) {
    return pumpUntil([&] { return eof_; }, timeout_ms);
}

// Death by signal becomes 128 plus its number: SIGKILL, 9, gives 137. It doesn't read the socket.
int BridgeProcess::reap(int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) break;
        if (ms_left(deadline) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            reaped_ = true;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> BridgeProcess::lines() const {
    std::vector<std::string> result;
    std::istringstream in(transcript_);
    std::string line;
    while (std::getline(in, line))
        result.push_back(line);
    return result;
}

// Counts whole-line matches, not prefixes as waitForLine does.
int BridgeProcess::countLines(const std::string &line) const {
    int n = 0;
    for (const std::string &l : lines())
        n += l == line;
    return n;
}

std::vector<pid_t> BridgeProcess::children() const {
    std::vector<pid_t> result;
    // Lists children forked by the main thread; if the file can't be opened the result is empty.
    std::ifstream in("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) +
                     "/children");
    pid_t child;
    while (in >> child)
        result.push_back(child);
    return result;
}

bool process_gone(pid_t pid, int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        std::getline(stat, text);
        // The state follows the last parenthesis, since a process name may contain one: in "42 (a)
        // b) Z" it is at index 8 and Z at 10.
        const size_t paren = text.rfind(')');
        if (!stat || paren == std::string::npos || paren + 2 >= text.size() ||
            text[paren + 2] == 'Z')
            return true;
        if (ms_left(deadline) == 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
