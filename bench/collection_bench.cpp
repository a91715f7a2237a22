// Sorted collections stand behind the key lists of every list window: an
// access collection loads thousands of keys and searches them as the user
// types. The benchmarks build a sorted list of 13-byte keys and search it; the
// baseline does the same with a sorted std::vector of owned strings and
// std::lower_bound, and once more over strings held by pointer, as ours are.
// A list window draws its lines through the line cache; the last pair
// scrolls a page of lines back and forth with and without it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/cached_collection.h"
#include "base/string_collection.h"
#include "bench_ratio.h"

namespace {

using namespace kavlen;

std::vector<std::string> Keys(std::int64_t n) {
    std::mt19937 random(42);
    std::vector<std::string> keys;
    keys.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        std::string key(13, ' ');
        for (char& c : key) c = static_cast<char>('0' + random() % 10);
        keys.push_back(key);
    }
    return keys;
}

void BM_SortedKeys_Build_StringCollection(benchmark::State& state) {
    const auto keys = Keys(state.range(0));
    for (auto _ : state) {
        TStringCollection c(100, 100);
        for (const auto& k : keys) c.InsertOrFree(new std::string(k));
        benchmark::DoNotOptimize(c.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortedKeys_Build_StringCollection)->Arg(1000)->Arg(30000);

void BM_SortedKeys_Build_VectorBaseline(benchmark::State& state) {
    const auto keys = Keys(state.range(0));
    for (auto _ : state) {
        std::vector<std::unique_ptr<std::string>> v;
        auto below = [](const std::unique_ptr<std::string>& item, const std::string& key) {
            return *item < key;
        };
        for (const auto& k : keys) {
            auto at = std::lower_bound(v.begin(), v.end(), k, below);
            if (at == v.end() || **at != k) v.insert(at, std::make_unique<std::string>(k));
        }
        benchmark::DoNotOptimize(v.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortedKeys_Build_VectorBaseline)->Arg(1000)->Arg(30000);

void BM_SortedKeys_Search_StringCollection(benchmark::State& state) {
    const auto keys = Keys(state.range(0));
    TStringCollection c(100, 100);
    for (const auto& k : keys) c.InsertOrFree(new std::string(k));
    std::size_t i = 0;
    for (auto _ : state) {
        std::int32_t index = 0;
        benchmark::DoNotOptimize(c.Search(&keys[i], index));
        benchmark::DoNotOptimize(index);
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_SortedKeys_Search_StringCollection)->Arg(30000);

void BM_SortedKeys_Search_VectorBaseline(benchmark::State& state) {
    auto keys = Keys(state.range(0));
    std::vector<std::string> v = keys;
    std::sort(v.begin(), v.end());
    std::size_t i = 0;
    for (auto _ : state) {
        auto at = std::lower_bound(v.begin(), v.end(), keys[i]);
        benchmark::DoNotOptimize(at);
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_SortedKeys_Search_VectorBaseline)->Arg(30000);

// The same search over keys held as ours are, each a string of its own on the
// heap and the sorted list holding pointers to them: what the layout costs.
void BM_SortedKeys_Search_PointerBaseline(benchmark::State& state) {
    const auto keys = Keys(state.range(0));
    std::vector<std::unique_ptr<std::string>> v;
    for (const auto& k : keys) v.push_back(std::make_unique<std::string>(k));
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return *a < *b; });
    auto below = [](const std::unique_ptr<std::string>& item, const std::string& key) {
        return *item < key;
    };
    std::size_t i = 0;
    for (auto _ : state) {
        auto at = std::lower_bound(v.begin(), v.end(), keys[i], below);
        benchmark::DoNotOptimize(at);
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_SortedKeys_Search_PointerBaseline)->Arg(30000);

// Lines that cost something to build, as a record read and formatted does.
class TFormattedLines : public TStrCollWithCache {
public:
    using TStrCollWithCache::TStrCollWithCache;
    void GetText(std::int32_t index, std::string& line) override {
        const std::string& key = *ItemAt<std::string>(index);
        line.clear();
        for (int column = 0; column < 6; ++column) {
            line += key;
            line += " | ";
        }
    }
};

void ScrollPage(benchmark::State& state, bool cached) {
    TFormattedLines c(1000, 100);
    for (const auto& k : Keys(1000)) c.Insert(new std::string(k));
    if (cached) c.CreateCache(100);
    std::string line;
    std::int32_t top = 0, step = 1;
    for (auto _ : state) {
        // One redraw: a page of 30 lines, the page moved by one line.
        for (std::int32_t i = top; i < top + 30; ++i) c.CachedText(i, line, 255);
        benchmark::DoNotOptimize(line.data());
        if (top + step < 0 || top + step > 900) step = -step;
        top += step;
    }
    state.SetItemsProcessed(state.iterations() * 30);
}

void BM_ScrollPage_LineCache(benchmark::State& state) {
    ScrollPage(state, true);
}
BENCHMARK(BM_ScrollPage_LineCache);

void BM_ScrollPage_NoCacheBaseline(benchmark::State& state) {
    ScrollPage(state, false);
}
BENCHMARK(BM_ScrollPage_NoCacheBaseline);

}  // namespace

int main(int argc, char** argv) {
    return kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_SortedKeys_Build_StringCollection", "BM_SortedKeys_Build_VectorBaseline",
          "plain C++"},
         {"BM_SortedKeys_Search_StringCollection", "BM_SortedKeys_Search_VectorBaseline",
          "plain C++"},
         {"BM_SortedKeys_Search_StringCollection", "BM_SortedKeys_Search_PointerBaseline",
          "plain C++, keys held by pointer"},
         {"BM_ScrollPage_LineCache", "BM_ScrollPage_NoCacheBaseline", "plain C++"}});
}
