/*
 * Passes results on to the library's display while recording failures and times on the side;
 * finish then turns the recorded failures into the exit status.
 */
#include "bench_reporter.h"

#include <cstdio>

CheckedReporter::CheckedReporter() : display_(benchmark::CreateDefaultDisplayReporter()) {}

bool CheckedReporter::ReportContext(const Context &context) {
    return display_->ReportContext(context);
}

void CheckedReporter::ReportRuns(const std::vector<Run> &runs) {
    for (const Run &run : runs) {
        // Aggregates such as means are left out, and a repeated case keeps its last time. Dividing
        // by the multiplier undoes the display unit: 2 ms gives 2 / 1e3 * 1e9 = 2e6 ns.
        if (run.error_occurred)
            failures_.push_back(run.benchmark_name() + ": " + run.error_message);
        else if (run.run_type == Run::RT_Iteration)
            nanoseconds_[run.benchmark_name()] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
    }
    display_->ReportRuns(runs);
}

void CheckedReporter::Finalize() { display_->Finalize(); }

void CheckedReporter::fail(const std::string &what) { failures_.push_back(what); }

int CheckedReporter::finish(const char *program) const {
    fflush(stdout);
    for (const std::string &failure : failures_)
        fprintf(stderr, "%s: FAILED: %s\n", program, failure.c_str());
    return failures_.empty() ? 0 : 1;
}
