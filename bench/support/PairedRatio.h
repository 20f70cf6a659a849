#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// Our code is measured against the raw library doing the same work, in pairs: each iteration
// runs both, one right after the other on this thread's CPU clock, the order alternating, so
// that a noisy stretch of a shared machine falls on both alike. The iteration's time is ours
// (register the benchmark with UseManualTime); the counter "x raw" is the median of the
// iterations' ratios ours / raw.
void measurePaired(benchmark::State& state, const std::function<void()>& ours,
                   const std::function<void()>& raw);
// The same on the wall clock: for work that waits on another process (a database server),
// whose time the thread's CPU clock leaves out.
void measurePairedWall(benchmark::State& state, const std::function<void()>& ours,
                       const std::function<void()>& raw);

// Shows the repetitions' aggregates in the console table, then for each paired benchmark the
// median of its repetitions' "x raw" with their spread (lowest to highest), against its limit.
class PairedRatioReporter : public benchmark::ConsoleReporter {
  public:
    // Highest acceptable median ratio by benchmark name (without its arguments); a benchmark
    // without a limit is printed for information.
    explicit PairedRatioReporter(std::map<std::string, double> limits)
        : limits_(std::move(limits)) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    bool allWithinLimits() const { return allWithin_; }

  private:
    struct Ratios {
        std::string function;
        std::vector<double> repetitions;
    };
    std::map<std::string, double> limits_;
    std::map<std::string, Ratios> ratios_;
    bool allWithin_ = true;
};

// Runs the registered benchmarks repeated five times in random interleaved order (flags on
// the command line win), then prints the paired ratios. Returns 0 when every median ratio is
// within its limit.
int runPairedBenchmarks(int argc, char** argv, std::map<std::string, double> limits);
