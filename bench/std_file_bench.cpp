// Record reads and writes through TStdFile (a seek and one whole record per
// call, with the check for other stations' locks before every transfer)
// against plain pread/pwrite of the same records on the same file, in order
// and at random positions: a floor, as a plain read does not ask whether
// another station holds the bytes (file_handle_bench shows a run of records).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/storage/std_file.h"
#include "bench_ratio.h"

namespace {

constexpr int kRecordSize = 146;  // a document line
constexpr std::int32_t kRecords = 8192;

struct RecordFile {
    RecordFile() {
        char name[] = "/tmp/kavlen-stdfile-bench-XXXXXX";
        int fd = mkstemp(name);
        path = name;
        std::vector<char> data(static_cast<std::size_t>(kRecordSize) * kRecords, 'r');
        if (write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) std::abort();
        close(fd);
        std::mt19937 rng(7);
        for (int i = 0; i < 4096; ++i)
            randomOrder.push_back(static_cast<std::int32_t>(rng() % kRecords));
    }
    ~RecordFile() { std::filesystem::remove(path); }
    std::string path;
    std::vector<std::int32_t> randomOrder;
};

// Record number of step i: in order, or from the fixed random sequence.
std::int32_t RecordAt(const RecordFile& file, bool random, std::size_t i) {
    return random ? file.randomOrder[i % file.randomOrder.size()]
                  : static_cast<std::int32_t>(i % kRecords);
}

void BM_StdFileRead(benchmark::State& state) {
    RecordFile file;
    char record[kRecordSize];
    kavlen::TStdFile f;
    f.Init(file.path, record, kRecordSize);
    if (!f.OK()) std::abort();
    const bool random = state.range(0) != 0;
    std::size_t i = 0;
    for (auto _ : state) {
        f.ReadAt(RecordAt(file, random, i++));
        benchmark::DoNotOptimize(record);
    }
    if (!f.OK()) state.SkipWithError("read failed");
}
BENCHMARK(BM_StdFileRead)->Arg(0)->Arg(1);

void BM_PlainPread(benchmark::State& state) {
    RecordFile file;
    int fd = open(file.path.c_str(), O_RDWR);
    char record[kRecordSize];
    const bool random = state.range(0) != 0;
    std::size_t i = 0;
    for (auto _ : state) {
        off_t at = static_cast<off_t>(RecordAt(file, random, i++)) * kRecordSize;
        if (pread(fd, record, kRecordSize, at) != kRecordSize) std::abort();
        benchmark::DoNotOptimize(record);
    }
    close(fd);
}
BENCHMARK(BM_PlainPread)->Arg(0)->Arg(1);

void BM_StdFileWrite(benchmark::State& state) {
    RecordFile file;
    char record[kRecordSize] = {};
    kavlen::TStdFile f;
    f.Init(file.path, record, kRecordSize);
    if (!f.OK()) std::abort();
    const bool random = state.range(0) != 0;
    std::size_t i = 0;
    for (auto _ : state) f.WriteAt(RecordAt(file, random, i++));
    if (!f.OK()) state.SkipWithError("write failed");
}
BENCHMARK(BM_StdFileWrite)->Arg(0)->Arg(1);

void BM_PlainPwrite(benchmark::State& state) {
    RecordFile file;
    int fd = open(file.path.c_str(), O_RDWR);
    char record[kRecordSize] = {};
    const bool random = state.range(0) != 0;
    std::size_t i = 0;
    for (auto _ : state) {
        off_t at = static_cast<off_t>(RecordAt(file, random, i++)) * kRecordSize;
        if (pwrite(fd, record, kRecordSize, at) != kRecordSize) std::abort();
    }
    close(fd);
}
BENCHMARK(BM_PlainPwrite)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
    return kavlen::bench::RunWithRatios(argc, argv,
                                        {{"BM_StdFileRead/0", "BM_PlainPread/0", "floor"},
                                         {"BM_StdFileRead/1", "BM_PlainPread/1", "floor"},
                                         {"BM_StdFileWrite/0", "BM_PlainPwrite/0", "floor"},
                                         {"BM_StdFileWrite/1", "BM_PlainPwrite/1", "floor"}});
}
