// Accounting-system tables: a search by field value over the sorted part of a
// plain table through TRdaFile.FindByFields (a seek, a whole record and a
// field compare per probe) against the same halving done with pread on the raw
// records; and an append in mode U (end-record scan under a region lock, the
// record, the end record, the reopen that lets other stations see it) against
// the same steps in plain calls (lock, pread, two pwrite, unlock, reopen).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/storage/rda_file.h"
#include "bench_ratio.h"

namespace {

constexpr int kWords = 12;
constexpr int kRecordSize = kWords * 2;
constexpr std::int32_t kRecords = 20000;

void PutWord(std::vector<std::uint8_t>& r, std::size_t at, std::uint16_t v) {
    r[at] = static_cast<std::uint8_t>(v);
    r[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A plain table: CISLO (32-bit as two decimal words) sorted, a text, the end record.
struct Table {
    Table() {
        dir = std::filesystem::temp_directory_path() /
              ("kavlen-rda-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::FILE* rdf = std::fopen((dir / "T.RDF").c_str(), "wb");
        std::fputs("T.RDA\r\n12 1\r\nCISLO  4 1 0 2 0 8 0\r\nNAZEV  2 3 0 16 0 16 0\r\n$\r\n", rdf);
        std::fclose(rdf);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kRecordSize) * (kRecords + 1), 0);
        std::uint32_t total = 0;
        for (std::int32_t i = 0; i < kRecords; ++i) {
            std::vector<std::uint8_t> r(kRecordSize, ' ');
            std::uint32_t value = static_cast<std::uint32_t>(i) * 3;
            PutWord(r, 0, static_cast<std::uint16_t>(value / 10000));
            PutWord(r, 2, static_cast<std::uint16_t>(value % 10000));
            std::uint32_t sum = 12345;
            for (int w = 0; w + 1 < kWords; ++w) sum += r[2 * w] | (r[2 * w + 1] << 8);
            PutWord(r, kRecordSize - 2, static_cast<std::uint16_t>(sum));
            total += static_cast<std::uint16_t>(sum);
            std::memcpy(bytes.data() + static_cast<std::size_t>(i) * kRecordSize, r.data(),
                        kRecordSize);
        }
        std::size_t end = static_cast<std::size_t>(kRecords) * kRecordSize;
        PutWord(bytes, end, 0xFFFF);
        PutWord(bytes, end + 2, static_cast<std::uint16_t>(total));
        std::FILE* rda = std::fopen((dir / "T.RDA").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), rda);
        std::fclose(rda);
        std::mt19937 rng(11);
        for (int i = 0; i < 4096; ++i)
            wanted.push_back(static_cast<std::uint32_t>(rng() % kRecords) * 3);
    }
    ~Table() { std::filesystem::remove_all(dir); }
    std::string File(const char* name) const { return (dir / name).string(); }
    std::filesystem::path dir;
    std::vector<std::uint32_t> wanted;
};

void BM_RdaFindByFields(benchmark::State& state) {
    Table table;
    kavlen::TRdaFile t;
    t.Init('R', table.File("T.RDF"), table.File("T.RDA"));
    if (!t.OK()) std::abort();
    std::size_t i = 0;
    for (auto _ : state) {
        std::int32_t n = 0;
        bool found =
            t.FindByFields("CISLO", std::to_string(table.wanted[i++ % table.wanted.size()]), n);
        if (!found) std::abort();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_RdaFindByFields);

void BM_PlainHalvingPread(benchmark::State& state) {
    Table table;
    int fd = open(table.File("T.RDA").c_str(), O_RDONLY);
    std::uint8_t r[kRecordSize];
    std::size_t i = 0;
    for (auto _ : state) {
        std::uint32_t value = table.wanted[i++ % table.wanted.size()];
        std::int32_t lo = 0, hi = kRecords - 1, n = -1;
        while (lo <= hi) {
            std::int32_t mid = lo + (hi - lo) / 2;
            if (pread(fd, r, kRecordSize, static_cast<off_t>(mid) * kRecordSize) != kRecordSize)
                std::abort();
            std::uint32_t v =
                static_cast<std::uint32_t>(r[0] | (r[1] << 8)) * 10000u + (r[2] | (r[3] << 8));
            if (v == value) {
                n = mid;
                break;
            }
            if (v < value)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
        if (n < 0) std::abort();
        benchmark::DoNotOptimize(n);
    }
    close(fd);
}
BENCHMARK(BM_PlainHalvingPread);

void BM_RdaAppendModeU(benchmark::State& state) {
    Table table;
    kavlen::TRdaFile t;
    t.Init('U', table.File("T.RDF"), table.File("T.RDA"));
    if (!t.OK()) std::abort();
    std::uint32_t value = kRecords * 3;
    for (auto _ : state) {
        t.ClearRecord();
        t.SetText("CISLO", std::to_string(value++));
        t.SetText("NAZEV", "appended");
        std::int32_t n = 0;
        t.Append(n);
    }
    if (!t.OK()) state.SkipWithError("append failed");
}
BENCHMARK(BM_RdaAppendModeU);

// The same protocol with plain calls: the end record's place locked (an
// open-file-description lock, as ours), the end record read, the record and
// the end record written, the lock released, the file reopened.
void BM_PlainPwriteRecordAndEnd(benchmark::State& state) {
    Table table;
    const std::string name = table.File("T.RDA");
    int fd = open(name.c_str(), O_RDWR);
    std::uint8_t r[kRecordSize] = {};
    std::uint8_t end[kRecordSize] = {0xFF, 0xFF};
    off_t at = static_cast<off_t>(kRecords) * kRecordSize;
    auto lock = [&](short type) {
        struct flock region {};
        region.l_type = type;
        region.l_whence = SEEK_SET;
        region.l_start = at;
        region.l_len = kRecordSize;
        if (fcntl(fd, F_OFD_SETLKW, &region) != 0) std::abort();
    };
    for (auto _ : state) {
        lock(F_WRLCK);
        if (pread(fd, end, kRecordSize, at) != kRecordSize || end[0] != 0xFF) std::abort();
        if (pwrite(fd, r, kRecordSize, at) != kRecordSize) std::abort();
        if (pwrite(fd, end, kRecordSize, at + kRecordSize) != kRecordSize) std::abort();
        lock(F_UNLCK);
        at += kRecordSize;
        close(fd);
        fd = open(name.c_str(), O_RDWR);
    }
    close(fd);
}
BENCHMARK(BM_PlainPwriteRecordAndEnd);

}  // namespace

int main(int argc, char** argv) {
    kavlen::RdaFileCalls.error = [](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
        std::abort();
    };
    return kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_RdaFindByFields", "BM_PlainHalvingPread", "plain C++"},
         {"BM_RdaAppendModeU", "BM_PlainPwriteRecordAndEnd", "plain C++"}});
}
