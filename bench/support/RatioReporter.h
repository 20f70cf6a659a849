#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// The older way, for benchmark programs not yet moved to PairedRatio.h (which pairs ours and
// raw inside every iteration and should be used instead).
// Prints the usual console table, then for each pair of benchmarks named
// "<ours>/<args>" and "<raw>/<args>" the ratio of their real times, with a verdict against
// the limit. Use it from a benchmark program's own main (see runWithRatios).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Pair {
        std::string ours;
        std::string raw;
        double limit;
    };

    explicit RatioReporter(std::vector<Pair> pairs) : pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override;

    bool allWithinLimits() const { return allWithin_; }

private:
    std::vector<Pair> pairs_;
    std::map<std::string, double> times_;
    bool allWithin_ = true;
};

// Runs the registered benchmarks and prints the ratios; returns 0 when every ratio is within
// its limit.
int runWithRatios(int argc, char** argv, std::vector<RatioReporter::Pair> pairs);
