// Runs a program or a function in a child process with a deadline, collecting its standard
// output and standard error, so a crash or a hang in the child becomes a test failure that
// names its input instead of taking the test program down.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ChildResult {
    bool timedOut = false;
    int exitStatus = -1; // when the child exited normally
    int signal = 0;      // when a signal ended it
    std::string out;
    std::string err;

    bool exited() const { return !timedOut && signal == 0; }
    // "exit status 1", "signal 11", "timed out": for failure messages.
    std::string describe() const;
};

// Runs the program (argv[0] is its path) with the arguments.
ChildResult runProgram(const std::vector<std::string> &argv, double timeoutSeconds);

// Runs body in a forked child; the child's exit status is body's result.
ChildResult runInChild(const std::function<int()> &body, double timeoutSeconds);
