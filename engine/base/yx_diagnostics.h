// The engine's diagnostics, shared by every part of the engine: the log file, warnings, fatal
// errors and a millisecond clock. Process-wide; the engine is single-threaded.
#pragma once

#include <cstdint>

// A replacement handler gets the formatted message, without the line feed.
typedef void (*yxMessageHandler)(const char *message);

// Opens the engine log "/tmp/yx.log" for writing (truncating), line-buffered: 1, or 0 on failure.
int yx_openLog();
// The same at another path (tests and tools); any log already open is closed first.
int yx_openLogAt(const char *path);
// Closes the log; later yx_log calls write nothing until it is opened again.
void yx_closeLog();
// When the log switch is on and a log is open, writes the formatted text and a line feed to the
// log. yx_log is a macro so that its arguments are not even evaluated while logging is off: the
// rasteriser logs every filled span, and those calls must cost one test of a flag.
#define yx_log(...) (yx_logActive ? yx_logWrite(__VA_ARGS__) : (void)0)
void yx_logWrite(const char *format, ...) __attribute__((format(printf, 1, 2)));
// True while the log switch is on and a log is open; kept by the functions below.
extern bool yx_logActive;
// The log switch, off at start; nothing in the player turns it on.
void yx_setLogging(bool on);

// Warnings: by default the formatted text and a line feed on standard output.
void yx_warning(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Fatal data errors: by default the formatted text and a line feed on standard output, then the
// process ends with status -1. A replacement handler may return; the engine then goes on safely.
void yx_fatal(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Replace the handlers; null restores the default.
void yx_setWarningHandler(yxMessageHandler handler);
void yx_setFatalHandler(yxMessageHandler handler);

// Milliseconds from the system clock in wrapping 32-bit arithmetic; only differences count.
int32_t yx_getTime();
