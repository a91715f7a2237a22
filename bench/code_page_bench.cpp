// FileToScreen runs for every text of every list-window line, CompareCz for
// every comparison of a sorted name list, and the UTF-8 pair at the widget
// edge for every shown text. The baselines convert the same line through a
// plain table, copy it, compare it in the Czech order through a plain weight
// table, and compare it byte by byte.

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <string>
#include <utility>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "bench_ratio.h"

namespace {

using namespace kavlen;

const std::string kLine =
    "00042 Šroub M8x40 pozinkovaný DIN 933 (balení)   1 234,50 ks   Příliš žluťoučký kůň"_kam.str();

void BM_FileToScreen(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(FileToScreen(kLine));
}
BENCHMARK(BM_FileToScreen);

void BM_FileToScreen_CopyBaseline(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(std::string(kLine));
}
BENCHMARK(BM_FileToScreen_CopyBaseline);

// The same conversion written the plain way: a table of the 256 bytes, and
// each byte of the line looked up in it.
void BM_FileToScreen_TableBaseline(benchmark::State& state) {
    unsigned char table[256];
    for (int b = 0; b < 256; ++b)  // the conversion looks at 80 hexadecimal and above, and 25
        table[b] = static_cast<unsigned char>(
            b >= 0x80 || b == 25 ? ConvertCharCP(static_cast<char>(b), FileCodePage, ScreenCodePage)
                                 : b);
    for (auto _ : state) {
        std::string out(kLine.size(), '\0');
        for (std::size_t i = 0; i < kLine.size(); ++i)
            out[i] = static_cast<char>(table[static_cast<unsigned char>(kLine[i])]);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FileToScreen_TableBaseline);

void BM_CompareCz(benchmark::State& state) {
    const std::string a = "Čermák Jindřich, Chrudim"_kam.str();
    const std::string b = "Čermák Jindřich, Chotěboř"_kam.str();
    for (auto _ : state) benchmark::DoNotOptimize(CompareCz(a, b, kKamenicky));
}
BENCHMARK(BM_CompareCz);

// The same Czech comparison written the plain way (the machine has no cs_CZ
// locale for std::collate, and ICU is no dependency of ours): a weight table
// of the 256 bytes and one of the three spellings of "ch", both texts walked
// unit by unit from their start, a text's end weighing as a space.
struct PlainCzOrder {
    PlainCzOrder() {
        for (int b = 0; b < 256; ++b)
            weight[b] = static_cast<unsigned char>(
                SortKeyCz(std::string(1, static_cast<char>(b)), kKamenicky)[0]);
        ch[1][1] = static_cast<unsigned char>(SortKeyCz("CH", kKamenicky)[0]);
        ch[1][0] = static_cast<unsigned char>(SortKeyCz("Ch", kKamenicky)[0]);
        ch[0][0] = ch[0][1] = static_cast<unsigned char>(SortKeyCz("ch", kKamenicky)[0]);
    }
    unsigned char Next(const std::string& s, std::size_t& i) const {
        if (i >= s.size()) return ' ';
        const char c = s[i];
        if ((c == 'C' || c == 'c') && i + 1 < s.size() && (s[i + 1] == 'H' || s[i + 1] == 'h')) {
            const char h = s[i + 1];
            i += 2;
            return ch[c == 'C'][h == 'H'];
        }
        ++i;
        return weight[static_cast<unsigned char>(c)];
    }
    int Compare(const std::string& a, const std::string& b) const {
        std::size_t i = 0, j = 0;
        while (i < a.size() || j < b.size()) {
            const unsigned char x = Next(a, i), y = Next(b, j);
            if (x != y) return x < y ? -1 : 1;
        }
        return 0;
    }
    unsigned char weight[256];
    unsigned char ch[2][2];
};

void BM_CompareCz_PlainTableBaseline(benchmark::State& state) {
    const std::string a = "Čermák Jindřich, Chrudim"_kam.str();
    const std::string b = "Čermák Jindřich, Chotěboř"_kam.str();
    const PlainCzOrder order;
    // Both give the same order, or the figures mean nothing.
    for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}, std::pair{a, a + "  "},
                               std::pair{"Cihla"_kam.str(), "Chata"_kam.str()},
                               std::pair{"Hrad"_kam.str(), "Chata"_kam.str()},
                               std::pair{"Řepa"_kam.str(), "Rum"_kam.str()}}) {
        if (order.Compare(x, y) != CompareCz(x, y, kKamenicky)) {
            state.SkipWithError("the plain table orders otherwise");
            return;
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(order.Compare(a, b));
}
BENCHMARK(BM_CompareCz_PlainTableBaseline);

void BM_CompareCz_BytewiseBaseline(benchmark::State& state) {
    const std::string a = "Čermák Jindřich, Chrudim"_kam.str();
    const std::string b = "Čermák Jindřich, Chotěboř"_kam.str();
    for (auto _ : state) benchmark::DoNotOptimize(a.compare(b));
}
BENCHMARK(BM_CompareCz_BytewiseBaseline);

void BM_ScreenTextToUtf8AndBack(benchmark::State& state) {
    const std::string screen = FileToScreen(kLine);
    for (auto _ : state)
        benchmark::DoNotOptimize(Utf8ToCodePage(kWin1250, CodePageToUtf8(kWin1250, screen)));
}
BENCHMARK(BM_ScreenTextToUtf8AndBack);

// The same two conversions through the C library's iconv.
void BM_ScreenTextToUtf8AndBack_IconvBaseline(benchmark::State& state) {
    const std::string screen = FileToScreen(kLine);
    iconv_t toUtf8 = iconv_open("UTF-8", "CP1250");
    iconv_t fromUtf8 = iconv_open("CP1250", "UTF-8");
    if (toUtf8 == reinterpret_cast<iconv_t>(-1) || fromUtf8 == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv has no CP1250");
        return;
    }
    auto convert = [](iconv_t cd, const std::string& in) {
        std::string out(in.size() * 4, '\0');
        char* src = const_cast<char*>(in.data());
        char* dst = out.data();
        std::size_t left = in.size(), room = out.size();
        iconv(cd, &src, &left, &dst, &room);
        out.resize(out.size() - room);
        return out;
    };
    for (auto _ : state) benchmark::DoNotOptimize(convert(fromUtf8, convert(toUtf8, screen)));
    iconv_close(toUtf8);
    iconv_close(fromUtf8);
}
BENCHMARK(BM_ScreenTextToUtf8AndBack_IconvBaseline);

}  // namespace
int main(int argc, char** argv) {
    return kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_FileToScreen", "BM_FileToScreen_TableBaseline", "plain C++"},
         {"BM_FileToScreen", "BM_FileToScreen_CopyBaseline", "floor"},
         {"BM_CompareCz", "BM_CompareCz_PlainTableBaseline", "plain C++"},
         {"BM_CompareCz", "BM_CompareCz_BytewiseBaseline", "floor"},
         {"BM_ScreenTextToUtf8AndBack", "BM_ScreenTextToUtf8AndBack_IconvBaseline", "iconv"}});
}
