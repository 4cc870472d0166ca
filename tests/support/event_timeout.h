// How long a test waits for an event (a log line, a signal, a file, a child's end) before it
// calls the event missing. Tests wait for events, never for a time, so this only matters when a
// test fails; it is long enough for a machine whose every core is busy.
#pragma once

constexpr int kEventTimeoutMs = 20000;
