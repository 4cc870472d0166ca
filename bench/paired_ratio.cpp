// Alternating timings and their per-pair ratios.
#include "paired_ratio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double msOf(const std::function<double()> &work, int calls) {
    double total = 0;
    for (int i = 0; i < calls; i++)
        total += work();
    return total;
}

// The work runs twice here: the first call's time is dropped and the second sets the count. With a
// 5 ms target, a 0.3 ms call gives ceil(16.7) = 17 calls. The 1e-6 floor avoids dividing by zero,
// and a call at that floor would ask for 5,000,000 and gets 1,000,000.
int callsFor(const std::function<double()> &work, double targetMs) {
    work(); // warm caches and lazily built state before counting
    const double once = std::max(work(), 1e-6);
    return std::clamp(static_cast<int>(std::ceil(targetMs / once)), 1, 1000000);
}

// The milliseconds of one call of the work.
std::function<double()> timed(const std::function<void()> &work) {
    // Holds a reference to the work, so the returned function must not outlive it.
    return [&work] {
        const auto start = Clock::now();
        work();
        const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
        return elapsed.count();
    };
}

} // namespace

double medianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    // Sorts its own copy, so callers' lists stay in pair order.
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

PairedRatio summariseRatios(std::vector<double> ratios) {
    PairedRatio out;
    out.ratios = std::move(ratios);
    // Without this return, the min and max below would dereference the end of an empty list.
    if (out.ratios.empty()) return out;
    out.median = medianOf(out.ratios);
    out.min = *std::min_element(out.ratios.begin(), out.ratios.end());
    out.max = *std::max_element(out.ratios.begin(), out.ratios.end());
    return out;
}

PairedRatio pairedRatio(const std::function<void()> &a, const std::function<void()> &b, int pairs,
                        double targetMs) {
    return pairedRatioTimed(timed(a), timed(b), pairs, targetMs);
}

PairedRatio pairedRatioTimed(const std::function<double()> &a, const std::function<double()> &b,
                             int pairs, double targetMs) {
    const int aCalls = callsFor(a, targetMs);
    const int bCalls = callsFor(b, targetMs);
    std::vector<double> aMs, bMs, ratios;
    for (int i = 0; i < std::max(pairs, 1); i++) {
        // Dividing by each side's own call count keeps the ratio per call even when aCalls and
        // bCalls differ.
        const double x = msOf(a, aCalls) / aCalls;
        const double y = msOf(b, bCalls) / bCalls;
        aMs.push_back(x);
        bMs.push_back(y);
        // A zero B time is recorded as ratio 0, which keeps the three lists index-aligned but
        // still counts in the median and min.
        ratios.push_back(y > 0 ? x / y : 0);
    }
    PairedRatio out = summariseRatios(std::move(ratios));
    out.aMs = std::move(aMs);
    out.bMs = std::move(bMs);
    // These medians are taken separately, so their quotient can differ from out.median.
    out.medianAMs = medianOf(out.aMs);
    out.medianBMs = medianOf(out.bMs);
    return out;
}

std::string describeRatio(const PairedRatio &ratio) {
    char text[96];
    std::snprintf(text, sizeof text, "%.2f (%.2f..%.2f, %zu pairs)", ratio.median, ratio.min,
                  ratio.max, ratio.ratios.size());
    return text;
}
