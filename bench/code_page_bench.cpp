// FileToScreen runs for every text of every list-window line, CompareCz for
// every comparison of a sorted name list, and the UTF-8 pair at the widget
// edge for every shown text. The baselines copy the same line and compare it
// byte by byte.

#include <benchmark/benchmark.h>

#include <string>

#include "base/code_page.h"
#include "base/code_page_literal.h"

namespace {

using namespace kavlen;

const std::string kLine = "00042 Šroub M8x40 pozinkovaný DIN 933 (balení)   1 234,50 ks   Příliš žluťoučký kůň"_kam.str();

void BM_FileToScreen(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(FileToScreen(kLine));
}
BENCHMARK(BM_FileToScreen);

void BM_FileToScreen_CopyBaseline(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(std::string(kLine));
}
BENCHMARK(BM_FileToScreen_CopyBaseline);

void BM_CompareCz(benchmark::State& state) {
    const std::string a = "Čermák Jindřich, Chrudim"_kam.str();
    const std::string b = "Čermák Jindřich, Chotěboř"_kam.str();
    for (auto _ : state) benchmark::DoNotOptimize(CompareCz(a, b, kKamenicky));
}
BENCHMARK(BM_CompareCz);

void BM_CompareCz_BytewiseBaseline(benchmark::State& state) {
    const std::string a = "Čermák Jindřich, Chrudim"_kam.str();
    const std::string b = "Čermák Jindřich, Chotěboř"_kam.str();
    for (auto _ : state) benchmark::DoNotOptimize(a.compare(b));
}
BENCHMARK(BM_CompareCz_BytewiseBaseline);

void BM_ScreenTextToUtf8AndBack(benchmark::State& state) {
    const std::string screen = FileToScreen(kLine);
    for (auto _ : state) benchmark::DoNotOptimize(Utf8ToCodePage(kWin1250, CodePageToUtf8(kWin1250, screen)));
}
BENCHMARK(BM_ScreenTextToUtf8AndBack);

}  // namespace
BENCHMARK_MAIN();
