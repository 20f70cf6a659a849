/*
 * Times our code against a plain counterpart within each benchmark iteration and judges the ratio
 * against a limit. The two measuring functions run both pieces of work in every iteration,
 * switching which one goes first. They record our time as the manual iteration time and put the
 * median of the per-iteration ratios in the "x raw" counter. The reporter gathers that counter
 * from each repetition by run name, and its Finalize prints the median and spread of the
 * repetitions against a limit looked up by function name. runPairedBenchmarks adds five
 * repetitions and random interleaving, then turns the reporter's verdict into the exit code.
 */
#include "bench/support/PairedRatio.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// The time this thread spent on the CPU: other programs on a busy machine do not count.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The monotonic clock also counts time spent waiting and time taken by other programs.
double wallSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double timedOn(double (*clock)(), const std::function<void()>& work) {
    const double start = clock();
    work();
    return clock() - start;
}

// An empty list gives 0. For an even count the two middle values are averaged: for {4,1,3,2},
// nth_element puts 3 at index 2, the largest value before it is 2, and the result is 2.5.
double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1)
        return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

void measurePairedOn(double (*clock)(), benchmark::State& state, const std::function<void()>& ours,
                     const std::function<void()>& raw) {
    const auto timed = [clock](const std::function<void()>& work) { return timedOn(clock, work); };
    std::vector<double> ratios;
    // Alternating the order keeps either side from always running second on caches warmed by the
    // other.
    bool oursFirst = true;
    for (auto _ : state) {
        double oursSeconds = 0;
        double rawSeconds = 0;
        if (oursFirst) {
            oursSeconds = timed(ours);
            rawSeconds = timed(raw);
        } else {
            rawSeconds = timed(raw);
            oursSeconds = timed(ours);
        }
        oursFirst = !oursFirst;
        state.SetIterationTime(oursSeconds);
        // A raw time of zero would divide by zero, so that iteration adds no ratio.
        if (rawSeconds > 0)
            ratios.push_back(oursSeconds / rawSeconds);
    }
    state.counters["x raw"] = median(std::move(ratios));
}

} // namespace

void measurePaired(benchmark::State& state, const std::function<void()>& ours,
                   const std::function<void()>& raw) {
    measurePairedOn(threadSeconds, state, ours, raw);
}

void measurePairedWall(benchmark::State& state, const std::function<void()>& ours,
                       const std::function<void()>& raw) {
    measurePairedOn(wallSeconds, state, ours, raw);
}

void PairedRatioReporter::ReportRuns(const std::vector<Run>& runs) {
    std::vector<Run> shown;
    for (const Run& run : runs) {
        const auto ratio = run.counters.find("x raw");
        // Only error-free iteration runs that carry the counter give ratios; aggregate runs would
        // count each repetition again.
        if (run.run_type == Run::RT_Iteration && !run.error_occurred &&
            ratio != run.counters.end()) {
            // The name includes the arguments, so each argument set gets its own row. The function
            // name is kept so that one limit covers every argument set of a benchmark.
            Ratios& ratios = ratios_[run.run_name.str()];
            ratios.function = run.run_name.function_name;
            ratios.repetitions.push_back(ratio->second.value);
        }
        // With repetitions the table shows their aggregates only.
        if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1)
            shown.push_back(run);
    }
    if (!shown.empty())
        ConsoleReporter::ReportRuns(shown);
}

void PairedRatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    std::printf("\nours / raw, paired in every iteration: the median of the repetitions' "
                "medians, and their spread\n");
    std::printf("%-58s %7s %15s %6s %5s\n", "benchmark", "ratio", "spread", "limit", "");
    for (const auto& [name, ratios] : ratios_) {
        const auto [lowest, highest] =
            std::minmax_element(ratios.repetitions.begin(), ratios.repetitions.end());
        const double ratio = median(ratios.repetitions);
        char spread[40];
        std::snprintf(spread, sizeof spread, "%.2f - %.2f", *lowest, *highest);
        const auto limit = limits_.find(ratios.function);
        // A benchmark without a limit is printed with a dash and does not change the verdict.
        if (limit == limits_.end()) {
            std::printf("%-58s %7.2f %15s %6s %5s\n", name.c_str(), ratio, spread, "-", "");
            continue;
        }
        const bool within = ratio <= limit->second;
        allWithin_ = allWithin_ && within;
        std::printf("%-58s %7.2f %15s %6.2f %5s\n", name.c_str(), ratio, spread, limit->second,
                    within ? "ok" : "OVER");
    }
    std::fflush(stdout);
}

int runPairedBenchmarks(int argc, char** argv, std::map<std::string, double> limits) {
    std::vector<char*> arguments{argv[0]};
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.end(), {repetitions.data(), interleaving.data()});
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = int(arguments.size());
    // Initialize takes the flags it knows out of the list and updates count.
    benchmark::Initialize(&count, arguments.data());
    PairedRatioReporter reporter(std::move(limits));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.allWithinLimits() ? 0 : 1;
}
