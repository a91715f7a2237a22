#pragma once
// A main for benchmark programs that compare our code with a baseline: runs
// the benchmarks as usual and then prints, for each pair of names, the ratio
// of their real times per iteration ("ours / baseline"), so that one run
// gives the figure.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kavlen::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "ours / baseline = ratio" for every pair whose two runs both ran.
    void PrintRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const {
        for (const auto& [ours, baseline] : pairs) {
            auto a = times_.find(ours);
            auto b = times_.find(baseline);
            if (a == times_.end() || b == times_.end() || b->second <= 0) continue;
            std::printf("ratio %-40s / %-40s = %6.2f\n", ours.c_str(), baseline.c_str(),
                        a->second / b->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

inline int RunWithRatios(int argc, char** argv,
                         const std::vector<std::pair<std::string, std::string>>& pairs) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(pairs);
    benchmark::Shutdown();
    return 0;
}

}  // namespace kavlen::bench
