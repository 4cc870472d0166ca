/*
 * Looks at the test process's children and descriptors through wait calls and /proc, without
 * asking the controller. The wait calls tell whether a child has been reaped, while the state
 * letter in its stat text tells whether it has ended. Polling is driven from inside the event
 * pump, so signals and timers keep running meanwhile. Message capture works through a file-wide
 * pointer, so only one capture may exist at a time.
 */
#include "child_probe.h"

#include "mplayer.h"
#include "run_folder.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// waitpid() gives 0 for a child still running and its pid for one reaped just now; only a failure
// with ECHILD means it was reaped before.
bool wasReaped(pid_t child) { return waitpid(child, nullptr, WNOHANG) < 0 && errno == ECHILD; }

bool notReapedYet(pid_t child) {
    siginfo_t info{};
    // WNOWAIT leaves an ended child waitable, and with WNOHANG a running one also gives 0.
    return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

namespace {

// The text of /proc/PID/stat, empty when the process is gone. A process may end between finding
// it and reading it (the read then fails with ESRCH): stdio reports that as a short read, where
// a stream buffer would throw.
std::string procStat(const std::string &pid) {
    std::string text;
    if (FILE *stat = fopen(("/proc/" + pid + "/stat").c_str(), "r")) {
        // The fields needed stand at the start of the text, so a cut-off tail does no harm.
        char buffer[512];
        text.assign(buffer, fread(buffer, 1, sizeof buffer, stat));
        fclose(stat);
    }
    return text;
}

} // namespace

int zombieChildren(pid_t except) {
    int zombies = 0;
    DIR *proc = opendir("/proc");
    if (proc == nullptr) return -1;
    while (dirent *entry = readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string text = procStat(name);
        // "pid (comm) state ppid ...": the command name may hold blanks, so start after ')'.
        const size_t close = text.rfind(')');
        // In "42 (sh) S 7" the ')' is at 6, the state at 8 and the parent's pid at 10, hence the
        // offsets 2 and 4.
        if (close == std::string::npos || close + 4 >= text.size()) continue;
        const char state = text[close + 2];
        const long parent = std::strtol(text.c_str() + close + 4, nullptr, 10);
        if (parent == getpid() && state == 'Z' && std::stol(name) != except) ++zombies;
    }
    closedir(proc);
    return zombies;
}

int openDescriptors() {
    int count = 0;
    DIR *fds = opendir("/proc/self/fd");
    if (fds == nullptr) return -1;
    while (dirent *entry = readdir(fds)) {
        if (entry->d_name[0] != '.') ++count;
    }
    closedir(fds);
    return count - 1; // the descriptor of the listing itself
}

bool pollUntil(Mplayer &player, const std::function<bool()> &pred, int timeoutMs) {
    return RunFolder::pumpUntil(
        [&] {
            // Polls before each check, so pred() sees what this very step changed.
            player.poll();
            return pred();
        },
        timeoutMs);
}

namespace {
MessageCapture *active_capture = nullptr;
QtMessageHandler previous_handler = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (active_capture != nullptr) active_capture->messages << text;
    // Passes the message on, so it still appears in the test output.
    if (previous_handler != nullptr) previous_handler(type, context, text);
}
} // namespace

MessageCapture::MessageCapture() {
    active_capture = this;
    previous_handler = qInstallMessageHandler(capture);
}

MessageCapture::~MessageCapture() {
    qInstallMessageHandler(previous_handler);
    active_capture = nullptr;
}

bool MessageCapture::contains(const QString &part) const {
    for (const QString &message : messages) {
        if (message.contains(part)) return true;
    }
    return false;
}

bool childHasEnded(pid_t child, int timeoutMs) {
    // Counts the 2 ms sleeps and not real time, so the wait can last somewhat longer than
    // timeoutMs.
    for (int waited = 0; waited <= timeoutMs; waited += 2) {
        const std::string text = procStat(std::to_string(child));
        const size_t close = text.rfind(')');
        // An empty text means the process is gone, which counts as ended just like state Z.
        if (close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z')
            return true;
        usleep(2000);
    }
    return false;
}
