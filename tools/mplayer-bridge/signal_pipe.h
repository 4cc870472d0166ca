// Signals as bytes on a pipe: the handlers only write the signal number, the main loop reads
// and acts. Handled: SIGCHLD (MPlayer ended) and SIGTERM, SIGINT, SIGHUP and SIGABRT (the window
// sends SIGABRT to stop a player that is still starting). SIGPIPE is ignored.
#pragma once

#include <csignal>

// The handled signals, for the child to set back before it runs MPlayer.
constexpr int kHandledSignals[] = {SIGCHLD, SIGTERM, SIGINT, SIGHUP, SIGABRT};

// Installs the handlers; false when the pipe cannot be made.
bool install_signal_pipe();
// The read end (non-blocking, close-on-exec).
int signal_pipe_fd();
// The next signal number that arrived, or 0 when none is waiting.
int next_signal();
