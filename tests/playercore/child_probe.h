// What the tests look at from outside the controller: its children, its descriptors and the
// messages it writes to Qt's debug output.
#pragma once

#include "event_timeout.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <sys/types.h>

class Mplayer;

// True when `child` is not (any longer) a child of this process that waits to be reaped: it was
// reaped already. Reaps it as a side effect if it was not, so the check is strict.
bool wasReaped(pid_t child);
// True when `child` is a child of this process that has not been reaped (running or ended).
// Looks without reaping.
bool notReapedYet(pid_t child);
// Children of this process that have ended and wait to be reaped (state Z in /proc), other
// than `except`.
int zombieChildren(pid_t except = 0);
// Open descriptors of this process.
int openDescriptors();
// Calls the controller's poll step until pred() holds, without waiting for its 500 ms timer.
bool pollUntil(Mplayer &player, const std::function<bool()> &pred, int timeoutMs = kEventTimeoutMs);

// Collects the messages written to Qt's debug output while it exists.
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    bool contains(const QString &part) const;
    QStringList messages;
};

// Waits (without processing events) until `child` has ended, reaped or not.
bool childHasEnded(pid_t child, int timeoutMs = kEventTimeoutMs);
