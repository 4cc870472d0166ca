// Runs the tansy-swf tool under test as a child process, and reads what it printed.
#pragma once

#include "process_runner.h"

#include <string>
#include <vector>

// Long enough for a machine whose every core is busy; it only matters when a test fails.
constexpr double kToolDeadlineSeconds = 60;

// tansy-swf with these arguments.
inline ChildResult tool(const std::vector<std::string> &args) {
    std::vector<std::string> argv = {TANSY_SWF_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, kToolDeadlineSeconds);
}

// The text is exactly one line, ended by a line feed.
inline bool oneLine(const std::string &text) {
    return !text.empty() && text.find('\n') == text.size() - 1;
}
