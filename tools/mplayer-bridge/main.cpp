// "./mplayer" for desktop runs: starts Debian's MPlayer in place of the phone's, passes the
// window's commands and MPlayer's answers through unchanged, and turns MPlayer's video into
// frames in the shared frame file, so the window plays media as it does on the phone.
//
// Extra MPlayer options can be given in TANSY_MPLAYER_OPTIONS (blank-separated, for example
// "-ao null" on a machine without sound).
#include "frame_file.h"
#include "frame_sink.h"
#include "mplayer_args.h"
#include "mplayer_child.h"
#include "mplayer_lookup.h"
#include "relay.h"
#include "signal_pipe.h"
#include "video_fifo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void say(int fd, const std::string &line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t n = write(fd, text.data(), text.size());
}

// Tells why nothing plays; the "Exiting..." line sends the window back to idle.
int give_up(const std::string &why, const std::string &reason) {
    say(STDERR_FILENO, "mplayer bridge: " + why);
    say(STDOUT_FILENO, "Exiting... (" + reason + ")");
    return 1;
}

bool same_file(int a, int b) {
    struct stat sa {};
    struct stat sb {};
    return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// When standard error is the window's socket too (as the window starts us), this program's own
// messages go through a pipe that the main loop passes on between whole lines of MPlayer's, so
// they never cut into one. Returns the pipe's read end, or -1 when standard error stays as it
// is.
int route_own_errors() {
    if (!same_file(STDOUT_FILENO, STDERR_FILENO)) return -1;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    if (dup2(fds[1], STDERR_FILENO) < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    close(fds[1]);
    return fds[0];
}

// Standard input, output and error that are not open are opened on /dev/null, so that no pipe
// of ours takes their numbers.
void open_standard_fds() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0) continue;
        const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    open_standard_fds();
    if (!install_signal_pipe())
        return give_up("cannot set up signal handling", "cannot start MPlayer");
    const std::string mplayer = find_mplayer();
    if (mplayer.empty())
        return give_up("no MPlayer found on PATH (Debian's mplayer package provides it)",
                       "no MPlayer found");
    VideoFifo fifo;
    std::string error;
    if (!fifo.create(error)) return give_up(error, "cannot start MPlayer");
    const std::vector<std::string> args =
        mplayer_arguments(std::vector<std::string>(argv, argv + argc), mplayer, fifo.path(),
                          split_options(std::getenv(kExtraOptionsVariable)));
    MplayerChild child;
    if (!spawn_mplayer(args, child, error)) return give_up(error, "cannot start MPlayer");

    const int in_flags = fcntl(STDIN_FILENO, F_GETFL);
    const int out_flags = fcntl(STDOUT_FILENO, F_GETFL);
    const int own_errors = route_own_errors();
    FrameSink sink(producer_frame_path());
    Relay relay(STDIN_FILENO, STDOUT_FILENO, own_errors, child, fifo, sink);
    const int status = relay.run();
    // A terminal or pipe shared with others gets its blocking mode back.
    if (out_flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, out_flags);
    if (in_flags >= 0) fcntl(STDIN_FILENO, F_SETFL, in_flags);
    return status;
}
