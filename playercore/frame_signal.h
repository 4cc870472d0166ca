// The frame notification: the producer sends the window SIGSEGV when a frame is ready.
//
// SIGSEGV is what the producer speaks, but a real fault in the window must still end it. The
// handler therefore acts only on a signal another process sent (si_code SI_USER or SI_QUEUE from
// a pid other than ours): it writes one byte to a self-pipe and returns. Anything else is a
// genuine fault: the default action is restored and the signal raised again, so the process
// dies as it would without a handler. The frame itself is taken on the GUI thread, by whoever
// watches notification_fd().
#pragma once

namespace frame_signal {

// Installs the handler (once per process) and returns the read end of the self-pipe, which
// becomes readable after each notification; -1 if it cannot be installed.
int install();

// Reads every pending notification byte; returns how many there were.
int drain();

} // namespace frame_signal
