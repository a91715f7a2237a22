// The padding and integer routines build every list-window and report line.
// Each benchmark builds an 80-column line of six columns; the baseline builds
// the same line with snprintf into a stack buffer.

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>

#include <cstdio>
#include <string>

#include "base/text/text_routines.h"
#include "bench_ratio.h"

namespace {

using namespace kavlen;

// The text has 31 characters, one more than the 30-wide name column, so the baseline's "%-30.30s"
// drops its last "3".
constexpr const char* kName = "Sroub M8x40 pozinkovany DIN 933";

void BM_ReportLine_TextRoutines(benchmark::State& state) {
    std::int32_t n = 0;
    std::string line;
    // Reserved once outside the loop: clear() keeps the capacity, so appending to the line does
    // not allocate again while it fits kMaxTextLength.
    line.reserve(kMaxTextLength);
    for (auto _ : state) {
        line.clear();
        // The remainder keeps the number within five digits: 123456 prints as 23456.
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
        // "ks" is passed without the leading blanks that the other benchmark gives JustifyLeft, so
        // this side times no stripping.
        std::snprintf(line, sizeof line, "%05d %-30.30s%10d%12s%-4.4s%11d", n % 100000, kName, n,
                      "1 234,50", "ks", -n);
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

void BM_TextToLong_StrtolBaseline(benchmark::State& state) {
    // strtol itself skips the leading blanks and takes the sign, giving -1234567.
    for (auto _ : state) benchmark::DoNotOptimize(std::strtol("   -1234567", nullptr, 10));
}
BENCHMARK(BM_TextToLong_StrtolBaseline);

// The same packing of three characters into two bytes done the plain way:
// a search of the alphabet per character and division to unpack.
void BM_Radix40RoundTrip_PlainLoopBaseline(benchmark::State& state) {
    // A character's position is its base-40 digit, blank being 0. Three digits make at most 39999
    // + 24000 = 63999, which fits two bytes.
    static const char kAlphabet[] = " -./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string text = "KVC01-0042/A";
    for (auto _ : state) {
        std::string packed;
        for (std::size_t i = 0; i < text.size(); i += 3) {
            unsigned value = 0;
            for (std::size_t k = i; k < i + 3; ++k) {
                // Places past the end of the text and characters outside the alphabet both become
                // digit 0, so they unpack as blanks.
                const char* at = k < text.size() ? std::strchr(kAlphabet, text[k]) : kAlphabet;
                value = value * 40 + static_cast<unsigned>(at ? at - kAlphabet : 0);
            }
            // Low byte first, as the unpacking expects: "KVC" is 24 * 1600 + 35 * 40 + 16 = 39816,
            // stored as 0x88, 0x9B.
            packed += static_cast<char>(value & 0xff);
            packed += static_cast<char>(value >> 8);
        }
        std::string unpacked;
        for (std::size_t i = 0; i + 1 < packed.size(); i += 2) {
            // Without the unsigned casts a byte such as 0x9B could sign-extend where char is
            // signed and spoil the value.
            unsigned value = static_cast<unsigned char>(packed[i]) |
                             static_cast<unsigned char>(packed[i + 1]) << 8;
            const char three[3] = {kAlphabet[value / 1600 % 40], kAlphabet[value / 40 % 40],
                                   kAlphabet[value % 40]};
            // The length is given because the array has no terminator.
            unpacked.append(three, 3);
        }
        benchmark::DoNotOptimize(unpacked);
    }
}
BENCHMARK(BM_Radix40RoundTrip_PlainLoopBaseline);

}  // namespace

int main(int argc, char** argv) {
    // The pairs name benchmarks by string, so renaming a function means changing its name here
    // too.
    return kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_ReportLine_TextRoutines", "BM_ReportLine_SnprintfBaseline", "plain C++"},
         {"BM_TextToLong", "BM_TextToLong_StrtolBaseline", "plain C++"},
         {"BM_Radix40RoundTrip", "BM_Radix40RoundTrip_PlainLoopBaseline", "plain C++"}});
}
