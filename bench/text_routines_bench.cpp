// The padding and integer routines build every list-window and report line.
// Each benchmark builds an 80-column line of six columns; the baseline builds
// the same line with snprintf into a stack buffer.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "base/text_routines.h"

namespace {

using namespace kavlen;

constexpr const char* kName = "Sroub M8x40 pozinkovany DIN 933";

void BM_ReportLine_TextRoutines(benchmark::State& state) {
    std::int32_t n = 0;
    std::string line;
    line.reserve(kMaxTextLength);
    for (auto _ : state) {
        line.clear();
        line += IntToStrZero(n % 100000, 5);
        line += ' ';
        line += PadRight(30, kName);
        line += IntToStrWidth(n, 10);
        line += PadLeft(12, "1 234,50");
        line += JustifyLeft("   ks", 4);
        line += IntToStrWidth(-n, 11);
        benchmark::DoNotOptimize(line.data());
        ++n;
    }
}
BENCHMARK(BM_ReportLine_TextRoutines);

void BM_ReportLine_SnprintfBaseline(benchmark::State& state) {
    std::int32_t n = 0;
    char line[kMaxTextLength + 1];
    for (auto _ : state) {
        std::snprintf(line, sizeof line, "%05d %-30.30s%10d%12s%-4.4s%11d", n % 100000, kName, n, "1 234,50", "ks",
                      -n);
        benchmark::DoNotOptimize(line);
        ++n;
    }
}
BENCHMARK(BM_ReportLine_SnprintfBaseline);

void BM_TextToLong(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(TextToLong("   -1234567"));
}
BENCHMARK(BM_TextToLong);

void BM_Radix40RoundTrip(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(UnpackRadix40(PackRadix40("KVC01-0042/A")));
}
BENCHMARK(BM_Radix40RoundTrip);

}  // namespace

BENCHMARK_MAIN();
