// The yearly invoice index of 200,000 invoices (195,000 sorted, an unsorted
// tail of 5,000 appended by stations since the last sort), against a
// std::map over the same numbers. The stations share the index, so every
// question opens it exclusively and closes it again; the map's side keeps
// that protocol too (exclusive open of the same file, its size looked at for
// other stations' entries, close), so that the ratio shows the look-up's
// cost. Each path runs on both in the same run:
//
//   Search      a number of the year (in turn one of the sorted part and one
//               of the tail).
//   NextNumber  the year's highest number + 1.
//   Reserve     a new number reserved: exclusive open, other stations'
//               entries taken in, the existence test, the append, close.
//               The map: find, insert and the entry appended to the file.
//   MonthList   the list of March (20,000 invoices) built from the index.
//               The map: the March entries of the same 200,000 put into a
//               std::map by number.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/exclusive_open.h"

namespace {

namespace fs = std::filesystem;
using namespace kavlen;

constexpr int kEntries = 200000;
constexpr int kTail = 5000;
constexpr int kMarch = 20000;

struct Folder : bench::BenchFirm {
    Folder() : BenchFirm("invoice") {
        InvoiceListCalls.showDuplicateInvoices = nullptr;
        WriteIndex();
    }

    // Every tenth invoice is of March; the others spread over the months.
    void WriteIndex() {
        std::vector<InvoiceIndexEntry> entries;
        int march = 0;
        for (int i = 0; i < kEntries; ++i) {
            const bool inMarch = i % 10 == 0;
            const int month = inMarch ? 3 : (i % 11 == 2 ? 1 : i % 11 + 1);
            entries.push_back({i + 1, 0, static_cast<std::int16_t>(i % 9000),
                               static_cast<std::uint8_t>(month), inMarch ? march++ : i / 12});
        }
        std::mt19937 random(7);
        std::shuffle(entries.end() - kTail, entries.end(), random);
        for (const InvoiceIndexEntry& e : entries)
            numbers.push_back(+e.number);  // a copy: the packed field is unaligned
        InvoiceIndexHeader header{};
        header.sorted = 1;
        header.sortedCount = kEntries - kTail;
        std::ofstream out(HostPath(InvoiceIndexFileName()), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(entries.data()),
                  static_cast<std::streamsize>(entries.size() * sizeof(InvoiceIndexEntry)));
        out.close();
        for (int m = 1; m <= 12; ++m) {
            const std::string name =
                HostPath(InvoiceFileName(m < 10 ? "0" + std::to_string(m) : std::to_string(m)));
            std::ofstream(name, std::ios::binary).close();
            fs::resize_file(name, 277u * kMarch);
        }
        for (int i = 0; i < kEntries; ++i) {
            const InvoiceIndexEntry& e = entries[static_cast<std::size_t>(i)];
            all[+e.number] = i + 1;
            if (e.month == 3) marchEntries.push_back(e);
        }
    }
    std::vector<std::int32_t> numbers;
    std::map<std::int32_t, std::int32_t> all;
    std::vector<InvoiceIndexEntry> marchEntries;
};

Folder& BenchFolder() {
    static Folder folder;
    return folder;
}

// The stations' protocol around one question of the map's side.
class ExclusiveRound {
public:
    ExclusiveRound() {
        if (OpenExclusiveWaiting(file_, InvoiceIndexFileName(), sizeof(InvoiceIndexEntry), true) !=
            0)
            std::abort();
        RecordCount(file_, &records_);
    }
    ~ExclusiveRound() { CloseFile(file_); }
    void Append(const InvoiceIndexEntry& entry) {
        if (SeekFile(file_, records_) != 0 || BlockWrite(file_, &entry, 1) != 0) std::abort();
        ++records_;
    }

private:
    FileVar file_;
    std::int64_t records_ = 0;
};

std::int32_t Probe(std::size_t i) {
    const auto& numbers = BenchFolder().numbers;
    // Alternately from the sorted part and from the tail.
    return i % 2 == 0 ? numbers[(i * 7919) % (kEntries - kTail)]
                      : numbers[kEntries - kTail + (i * 31) % kTail];
}

void BM_Search_Ours(benchmark::State& state) {
    BenchFolder();
    TRocniSeznam index("26", InvoiceIndexFileName());
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(index.Search(Probe(i++)));
}
BENCHMARK(BM_Search_Ours)->Unit(benchmark::kMicrosecond);

void BM_Search_Map(benchmark::State& state) {
    const auto& all = BenchFolder().all;
    std::size_t i = 0;
    for (auto _ : state) {
        ExclusiveRound round;
        benchmark::DoNotOptimize(all.find(Probe(i++)));
    }
}
BENCHMARK(BM_Search_Map)->Unit(benchmark::kMicrosecond);

void BM_NextNumber_Ours(benchmark::State& state) {
    BenchFolder();
    TRocniSeznam index("26", InvoiceIndexFileName());
    for (auto _ : state) benchmark::DoNotOptimize(index.MaxNumber() + 1);
}
BENCHMARK(BM_NextNumber_Ours)->Unit(benchmark::kMicrosecond);

void BM_NextNumber_Map(benchmark::State& state) {
    const auto& all = BenchFolder().all;
    for (auto _ : state) {
        ExclusiveRound round;
        benchmark::DoNotOptimize(all.rbegin()->first + 1);
    }
}
BENCHMARK(BM_NextNumber_Map)->Unit(benchmark::kMicrosecond);

void BM_MonthList_Ours(benchmark::State& state) {
    BenchFolder();
    for (auto _ : state) {
        CreateInvoiceList("03");
        benchmark::DoNotOptimize(InvoiceList->Count());
    }
    FreeCurrentInvoiceList();
}
BENCHMARK(BM_MonthList_Ours)->Unit(benchmark::kMillisecond);

void BM_MonthList_Map(benchmark::State& state) {
    const auto& march = BenchFolder().marchEntries;
    for (auto _ : state) {
        std::multimap<std::int32_t, InvoiceIndexEntry> list;
        for (const InvoiceIndexEntry& e : march) list.emplace(+e.number, e);
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_MonthList_Map)->Unit(benchmark::kMillisecond);

// Last: each reservation appends to the index.
void BM_Reserve_Ours(benchmark::State& state) {
    BenchFolder();
    CreateInvoiceList("03");
    std::int32_t next = kEntries + 1;
    for (auto _ : state) benchmark::DoNotOptimize(InvoiceList->ReserveNumber(next++, 1, "03"));
    FreeCurrentInvoiceList();
}
BENCHMARK(BM_Reserve_Ours)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_Reserve_Map(benchmark::State& state) {
    std::map<std::int32_t, std::int32_t> all = BenchFolder().all;
    std::int32_t next = kEntries + 1;
    for (auto _ : state) {
        ExclusiveRound round;
        const bool free = all.find(next) == all.end();
        if (free) {
            all.emplace(next, next);
            round.Append({next, 0x8000, 1, 3, -1});
        }
        ++next;
        benchmark::DoNotOptimize(free);
    }
}
BENCHMARK(BM_Reserve_Map)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

int main(int argc, char** argv) {
    return kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_Search_Ours", "BM_Search_Map", "plain C++"},
         {"BM_NextNumber_Ours", "BM_NextNumber_Map", "plain C++"},
         {"BM_MonthList_Ours", "BM_MonthList_Map", "plain C++"},
         {"BM_Reserve_Ours/iterations:2000", "BM_Reserve_Map/iterations:2000", "plain C++"}});
}
