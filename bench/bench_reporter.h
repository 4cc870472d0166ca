// What every benchmark program reports through: Google Benchmark's own display (the console
// table, or what --benchmark_format asks for; colour only on a terminal, as --benchmark_color
// says), plus a record of what went wrong. A case that reported an error, or a comparison the
// program could not make (its other half not built or not run), makes the program end with a
// non-zero status, so `make bench` cannot pass while a figure is missing.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class CheckedReporter : public benchmark::BenchmarkReporter {
public:
    // Call after benchmark::Initialize (the display follows the flags it read).
    CheckedReporter();

    bool ReportContext(const Context &context) override;
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

    // A failure the program found itself, said at the end ("cannot compare: ...").
    void fail(const std::string &what);
    // Real time per iteration in nanoseconds of each case that ran without error, by name.
    const std::map<std::string, double> &nanoseconds() const { return nanoseconds_; }
    // Prints every failure on standard error, one a line after "<program>: FAILED: ", and
    // returns the exit status: 0 when nothing failed, else 1.
    int finish(const char *program) const;

private:
    benchmark::BenchmarkReporter *display_; // the library's, kept for the whole process
    std::vector<std::string> failures_;
    std::map<std::string, double> nanoseconds_;
};
