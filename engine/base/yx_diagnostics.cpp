// The engine's diagnostics: log file, warnings, fatal errors and the millisecond clock.
#include "yx_diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/time.h>

namespace {

const char *const LOG_PATH = "/tmp/yx.log";

FILE *logFile = nullptr;
bool logOn = false;
yxMessageHandler warningHandler = nullptr;
yxMessageHandler fatalHandler = nullptr;

// Formats into a buffer that grows to fit, so no message is ever cut or overruns.
std::string formatMessage(const char *format, va_list args) {
    // A std::string keeps one byte past size() for the terminator, so size() + 1 may be written
    // and a result of exactly size() characters fits. A 300-character message gives n = 300 on the
    // first pass, the buffer becomes 300, and the second pass fits.
    std::string text(256, '\0');
    for (;;) {
        // vsnprintf uses up the list it is given, so each pass needs its own copy.
        va_list copy;
        va_copy(copy, args);
        const int n = vsnprintf(text.data(), text.size() + 1, format, copy);
        va_end(copy);
        if (n < 0) return std::string();
        if (static_cast<size_t>(n) <= text.size()) {
            text.resize(static_cast<size_t>(n));
            return text;
        }
        text.resize(static_cast<size_t>(n));
    }
}

void printLine(const std::string &text) {
    fwrite(text.data(), 1, text.size(), stdout);
    fputc('\n', stdout);
}

// Must run after every change to logOn or logFile: yx_logWrite relies on the flag alone to know
// that logFile is not null.
void updateLogActive() { yx_logActive = logOn && logFile; }

} // namespace

bool yx_logActive = false;

int yx_openLogAt(const char *path) {
    if (logFile) {
        fclose(logFile);
        logFile = nullptr;
    }
    logFile = fopen(path, "w");
    // setvbuf has to come before the first write to the stream.
    if (logFile) setvbuf(logFile, nullptr, _IOLBF, BUFSIZ);
    updateLogActive();
    return logFile ? 1 : 0;
}

int yx_openLog() { return yx_openLogAt(LOG_PATH); }

void yx_closeLog() {
    if (logFile) fclose(logFile);
    logFile = nullptr;
    updateLogActive();
}

void yx_setLogging(bool on) {
    logOn = on;
    updateLogActive();
}

void yx_logWrite(const char *format, ...) {
    if (!yx_logActive) return;
    va_list args;
    va_start(args, format);
    vfprintf(logFile, format, args);
    va_end(args);
    fputc('\n', logFile);
}

void yx_warning(const char *format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = formatMessage(format, args);
    va_end(args);
    if (warningHandler) {
        // The pointer is valid only during the call, since text is freed on return; a handler that
        // keeps the message must copy it.
        warningHandler(text.c_str());
    } else {
        printLine(text);
    }
}

void yx_fatal(const char *format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = formatMessage(format, args);
    va_end(args);
    if (fatalHandler) {
        fatalHandler(text.c_str());
        return;
    }
    printLine(text);
    exit(-1);
}

void yx_setWarningHandler(yxMessageHandler handler) { warningHandler = handler; }

void yx_setFatalHandler(yxMessageHandler handler) { fatalHandler = handler; }

int32_t yx_getTime() {
    timeval now{};
    gettimeofday(&now, nullptr);
    // Seconds are cut to 32 bits before multiplying, so the product wraps as unsigned: 4294968 s
    // gives 704 ms.
    const uint32_t ms =
        static_cast<uint32_t>(now.tv_sec) * 1000u + static_cast<uint32_t>(now.tv_usec / 1000);
    return static_cast<int32_t>(ms);
}
