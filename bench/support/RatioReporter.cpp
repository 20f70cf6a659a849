/*
 * Finishes the console report with one line per ours/raw pair: the real times that ReportRuns
 * stored by benchmark name are matched by their shared argument suffix and divided, and each ratio
 * is checked against the pair's limit, with the outcome kept for runWithRatios' exit code.
 */
#include "bench/support/RatioReporter.h"

#include <cstdio>

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    std::printf("\n%-48s %12s %8s %7s\n", "ours / raw", "ratio", "limit", "");
    for (const auto& [name, time] : times_) {
        for (const Pair& pair : pairs_) {
            if (name.rfind(pair.ours + "/", 0) != 0)
                continue;
            // With ours "BM_Ours" and name "BM_Ours/100", args is "/100", so the raw time is
            // looked up under the raw name plus "/100".
            const std::string args = name.substr(pair.ours.size());
            const auto raw = times_.find(pair.raw + args);
            if (raw == times_.end() || raw->second <= 0)
                continue;
            const double ratio = time / raw->second;
            const bool within = ratio <= pair.limit;
            allWithin_ = allWithin_ && within;
            std::printf("%-48s %12.2f %8.2f %7s\n", (pair.ours + args).c_str(), ratio, pair.limit,
                        within ? "ok" : "OVER");
        }
    }
    std::fflush(stdout);
}

int runWithRatios(int argc, char** argv, std::vector<RatioReporter::Pair> pairs) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.allWithinLimits() ? 0 : 1;
}
