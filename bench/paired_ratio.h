// Comparing two pieces of work on a shared, noisy machine: instead of timing each in a run of its
// own (where the load of the moment decides the ratio), A and B are timed alternately in one
// process, A, B, A, B ..., and the ratio A / B is taken per pair. A burst of load then moves both
// halves of a pair alike, and the spread of the ratios says how far the figure can be trusted.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct PairedRatio {
    std::vector<double> aMs;    // per call of A, one per pair
    std::vector<double> bMs;    // per call of B, one per pair
    std::vector<double> ratios; // aMs[i] / bMs[i]
    double median = 0;
    double min = 0;
    double max = 0;
    double medianAMs = 0;
    double medianBMs = 0;
};

// Times a and b alternately for pairs pairs. Each half of a pair calls its work as many times as
// lasts about targetMs (counted once, from a first call of each), so short work is not lost in
// the clock's resolution.
PairedRatio pairedRatio(const std::function<void()> &a, const std::function<void()> &b,
                        int pairs = 15, double targetMs = 5);

// The same for work with a part that must not count (making or freeing what it works on): each
// call returns the milliseconds of its own part that counts.
PairedRatio pairedRatioTimed(const std::function<double()> &a, const std::function<double()> &b,
                             int pairs = 15, double targetMs = 5);

// The ratios' median, min and max of any list of per-pair ratios.
PairedRatio summariseRatios(std::vector<double> ratios);

// "0.84 (0.80..0.88, 15 pairs)".
std::string describeRatio(const PairedRatio &ratio);

// The median of the values, 0 for none.
double medianOf(std::vector<double> values);
