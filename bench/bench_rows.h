// The rows of the benchmark table that `make bench` prints at the end (scripts/bench_table.py):
// each program appends a row per figure to the file TANSY_BENCH_ROWS names (nothing when it is
// unset) and prints the same row on standard output after "bench row: ".
#pragma once

#include <string>

// work: what was measured; value in unit; goal: "<= 0.7", ">= 30" or "" when the figure has no
// goal; detail: the spread, the anchor's figure and the like.
void benchRow(const std::string &work, double value, const std::string &unit,
              const std::string &goal, const std::string &detail);
