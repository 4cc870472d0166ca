// A stand-in for MPlayer in slave mode, started by tests as "./mplayer" in a run folder.
//
// It plays back "./fake_mplayer.script" (one step a line, '#' starts a comment) and appends what
// happens to "./fake_mplayer.log", one write() per line so readers see each line at once:
//   start <pid> / arg <i>: <argv[i]> / cmd: <line> / signal: ABRT|TERM / input: closed /
//   output: closed / holding: <name> / released: <name> / end: <reason>
// Steps: say TEXT, part TEXT, sleep MS, await CMD, hold NAME, reply CMD => TEXT, deaf,
// ignore-signals, exit N, flood N. While a step runs, standard input is still read, logged and
// answered; after the last step the fake serves commands until its standard input is closed.
//
// The script is followed whatever the other end does: a closed socket ends neither a sleep nor a
// hold (text printed after that is dropped), so a child that should linger after its goodbye
// does. `hold NAME` waits for an event instead of a time: until the test creates the file NAME in
// the working folder (or the folder is removed, or kHoldLimitMs pass, an error in the log).
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

int log_fd = -1;

void logLine(const std::string &line) {
    const std::string text = line + "\n";
    if (log_fd >= 0) (void)!write(log_fd, text.data(), text.size());
}

[[noreturn]] void finish(const std::string &reason, int status) {
    logLine("end: " + reason);
    _exit(status);
}

void onSignal(int sig) {
    static const char abrt[] = "signal: ABRT\n";
    static const char term[] = "signal: TERM\n";
    if (sig == SIGABRT)
        (void)!write(log_fd, abrt, sizeof abrt - 1);
    else
        (void)!write(log_fd, term, sizeof term - 1);
}

long long nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

constexpr long long kForever = 1LL << 60;
// How long `await` and `hold` wait at most: far beyond any test step, so that it only ends a
// fake whose test has failed or gone.
constexpr long long kAwaitLimitMs = 60000;
constexpr long long kHoldLimitMs = 60000;

// The working folder (the test's run folder) has been removed.
bool folderGone() {
    struct stat st {};
    return stat(".", &st) != 0 || st.st_nlink == 0;
}

class Fake {
public:
    bool input_closed = false;  // end of file seen on standard input
    bool output_closed = false; // the other end no longer takes text

    // Serves standard input and output until done() holds (true) or `deadline` passes (false).
    // Only the directions that have work are polled: a closed socket reports a hang-up on every
    // poll, which must neither end the fake nor make it spin.
    template <typename Done> bool serveUntil(long long deadline, Done done) {
        for (;;) {
            if (done()) return true;
            const long long left = deadline - nowMs();
            if (left <= 0) return false;
            const bool writing = !out.empty() && !output_closed;
            pollfd fds[2] = {{input_closed ? -1 : STDIN_FILENO, POLLIN, 0},
                             {writing ? STDOUT_FILENO : -1, POLLOUT, 0}};
            const int timeout = static_cast<int>(left < 10 ? left : 10);
            if (::poll(fds, 2, timeout) < 0) continue; // EINTR: a caught signal
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) readInput();
            if (fds[1].revents & (POLLOUT | POLLHUP | POLLERR)) writeOutput();
        }
    }

    void print(const std::string &text) {
        queue(text);
        serveUntil(kForever, [this] { return out.empty(); });
    }

    void run(const std::string &step) {
        const size_t blank = step.find(' ');
        const std::string verb = step.substr(0, blank);
        const std::string rest = blank == std::string::npos ? "" : step.substr(blank + 1);
        if (verb == "say") {
            print(rest + "\n");
        } else if (verb == "part") {
            print(rest);
        } else if (verb == "sleep") {
            serveUntil(nowMs() + std::atoll(rest.c_str()), [] { return false; });
        } else if (verb == "await") {
            // Nothing more can arrive once standard input is closed.
            serveUntil(nowMs() + kAwaitLimitMs,
                       [&] { return input_closed || arrived[rest] > awaited[rest]; });
            if (arrived[rest] > awaited[rest]) ++awaited[rest];
        } else if (verb == "hold") {
            logLine("holding: " + rest);
            const bool released = serveUntil(nowMs() + kHoldLimitMs, [&] {
                return access(rest.c_str(), F_OK) == 0 || folderGone();
            });
            logLine(released ? "released: " + rest : "error: hold " + rest + " timed out");
        } else if (verb == "reply") {
            const size_t arrow = rest.find(" => ");
            if (arrow != std::string::npos)
                rules.emplace_back(rest.substr(0, arrow), rest.substr(arrow + 4));
        } else if (verb == "deaf") {
            deaf = true;
        } else if (verb == "ignore-signals") {
            struct sigaction action {};
            action.sa_handler = onSignal;
            sigemptyset(&action.sa_mask);
            sigaction(SIGABRT, &action, nullptr);
            sigaction(SIGTERM, &action, nullptr);
        } else if (verb == "exit") {
            finish("exit " + rest, std::atoi(rest.c_str()));
        } else if (verb == "flood") {
            print(std::string(std::strtoul(rest.c_str(), nullptr, 10), 'x'));
        } else {
            logLine("error: unknown step: " + step);
        }
    }

private:
    void readInput() {
        char chunk[4096];
        const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (got <= 0) {
            // The other end is closed: the remaining steps still run, then the fake ends.
            input_closed = true;
            logLine("input: closed");
            return;
        }
        in.append(chunk, static_cast<size_t>(got));
        for (size_t feed; (feed = in.find('\n')) != std::string::npos;) {
            const std::string line = in.substr(0, feed);
            in.erase(0, feed + 1);
            command(line);
        }
    }

    void command(const std::string &line) {
        logLine("cmd: " + line);
        ++arrived[line];
        if (line == "q" && !deaf) {
            queue("Exiting... (Quit)\n");
            serveUntil(nowMs() + 2000, [this] { return out.empty(); });
            finish("quit", 0);
        }
        for (const auto &[cmd, reply] : rules) {
            if (cmd == line) queue(reply + "\n");
        }
    }

    // Text to print; none once the other end has stopped reading.
    void queue(const std::string &text) {
        if (!output_closed) out += text;
    }

    void writeOutput() {
        const ssize_t put = write(STDOUT_FILENO, out.data(), out.size());
        if (put > 0) {
            out.erase(0, static_cast<size_t>(put));
        } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
            // Nobody reads any more: what is left to print is dropped, the script goes on.
            out.clear();
            output_closed = true;
            logLine("output: closed");
        }
    }

    std::string out; // text not yet written to standard output
    std::string in;  // received text not yet cut into command lines
    std::vector<std::pair<std::string, std::string>> rules;
    std::map<std::string, int> arrived;
    std::map<std::string, int> awaited;
    bool deaf = false;
};

std::vector<std::string> readScript() {
    std::vector<std::string> steps;
    std::ifstream script("fake_mplayer.script");
    for (std::string line; std::getline(script, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        steps.push_back(line);
    }
    return steps;
}

} // namespace

int main(int argc, char **argv) {
    // A fake killed with SIGABRT leaves no core file behind.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    signal(SIGPIPE, SIG_IGN);

    log_fd = open("fake_mplayer.log", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    logLine("start " + std::to_string(getpid()));
    for (int i = 0; i < argc; ++i)
        logLine("arg " + std::to_string(i) + ": " + argv[i]);

    fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);

    Fake fake;
    for (const std::string &step : readScript())
        fake.run(step);
    fake.serveUntil(kForever, [&] { return fake.input_closed; });
    finish("eof", 0);
}
