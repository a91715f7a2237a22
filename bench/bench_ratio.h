#pragma once
// A main for benchmark programs that compare our code with a peer doing the
// same work: runs the benchmarks as usual and then prints, for each pair of
// names, the ratio of their real times per iteration ("ours / peer"), so that
// one run gives the figure. A pair's names may stand for families: the pair
// ("BM_Ours", "BM_Peer") compares "BM_Ours/1000" with "BM_Peer/1000" and so on
// for every argument both ran with. A pair may say in a word what its peer is
// ("SQLite with index", "plain C++", "floor": a peer that does less than we
// must); the word ends the ratio line.
//
// Colours only on a terminal: redirected to a file or a pipe the output is
// plain text.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kavlen::bench {

struct RatioPair {
    RatioPair(std::string oursName, std::string peerName, std::string peerKind = {})
        : ours(std::move(oursName)), peer(std::move(peerName)), kind(std::move(peerKind)) {}
    std::string ours;
    std::string peer;
    std::string kind;  // what the peer is; empty when the names say it
};
using Pairs = std::vector<RatioPair>;

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "ratio ours / peer = ratio" for every pair whose two runs both
    // ran; the number of ratio lines printed.
    int PrintRatios(const Pairs& pairs) const {
        int printed = 0;
        for (const auto& [ours, peer, kind] : pairs) {
            for (const auto& [name, time] : times_) {
                if (name.compare(0, ours.size(), ours) != 0) continue;
                const std::string suffix = name.substr(ours.size());
                if (!suffix.empty() && suffix[0] != '/') continue;
                auto other = times_.find(peer + suffix);
                if (other == times_.end() || other->second <= 0) continue;
                std::printf("ratio %-40s / %-40s = %6.2f%s%s\n", name.c_str(), other->first.c_str(),
                            time / other->second, kind.empty() ? "" : "  ", kind.c_str());
                ++printed;
            }
        }
        std::fflush(stdout);
        return printed;
    }

private:
    std::map<std::string, double> times_;
};

// Runs the benchmarks (after the caller's set-up, such as a QApplication)
// and prints the ratios of the pairs.
inline int RunWithRatios(int argc, char** argv, const Pairs& pairs) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(pairs);
    benchmark::Shutdown();
    return 0;
}

}  // namespace kavlen::bench
