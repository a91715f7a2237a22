// Whole-record reads and writes through our file handle (which asks for
// other stations' locks before every transfer) against plain pread/pwrite on
// the same file, the baseline of what the disk layer costs at all: a floor,
// as a plain read does not ask whether another station holds the bytes. One
// record per read pays the lock query once per record (a read and a query
// against a read); a run of records, as the table scans read them (32
// records of 128 bytes in one read), pays it once per run.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "platform/file_handle.h"
#include "platform/file_variable.h"

namespace {

// Measures what the file handle and the file variable add to single system calls for reading,
// writing and locking. Each benchmark makes its own temporary file of 4096 records, opens it
// outside the timed loop and walks through it with a fixed stride. Each pair uses the same offsets
// and sizes, so the difference lies in the layer and not in the access pattern. The main function
// names the pairs whose ratios are reported.
constexpr int kRecordSize = 128;
constexpr int kRecords = 4096;
// A run is 32 * 128 = 4096 bytes.
constexpr int kRunRecords = 32;

// Fills the file completely, 524288 bytes, so reads within the record range never meet the end of
// the file. The benchmarks declare it before their handle, so it is destroyed, and the file
// unlinked, after the handle.
struct BenchFile {
    BenchFile() {
        char name[] = "/tmp/kavlen-bench-XXXXXX";
        int fd = mkstemp(name);
        path = name;
        std::vector<char> data(kRecordSize * kRecords, 'r');
        if (write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) std::abort();
        close(fd);
    }
    ~BenchFile() { unlink(path.c_str()); }
    std::string path;
};

void BM_PlainPread(benchmark::State& state) {
    BenchFile file;
    int fd = open(file.path.c_str(), O_RDWR);
    char record[kRecordSize];
    int n = 0;
    for (auto _ : state) {
        // Keeps the compiler from discarding the unused result.
        benchmark::DoNotOptimize(
            pread(fd, record, kRecordSize, static_cast<off_t>(n) * kRecordSize));
        // 7 shares no factor with 4096, so the walk touches each record once before it repeats: 0,
        // 7, ... 4095, then 4102 % 4096 = 6. The single-record benchmarks share this step and must
        // keep it in common.
        n = (n + 7) % kRecords;
    }
    close(fd);
}
BENCHMARK(BM_PlainPread);

void BM_FileHandleRead(benchmark::State& state) {
    BenchFile file;
    kavlen::FileHandle handle;
    // Zero means success; anything else aborts rather than timing failed reads.
    if (handle.OpenHost(file.path, 66, false) != 0) std::abort();
    char record[kRecordSize];
    std::size_t done = 0;
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            handle.Read(static_cast<std::int64_t>(n) * kRecordSize, record, kRecordSize, &done));
        n = (n + 7) % kRecords;
    }
}
BENCHMARK(BM_FileHandleRead);

void BM_BlockReadAfterSeek(benchmark::State& state) {
    BenchFile file;
    kavlen::FileVar var;
    kavlen::AssignFile(var, file.path);
    // The record size given here is the unit for the calls below: SeekFile takes the record number
    // n without multiplying, and BlockRead asks for 1 record.
    if (kavlen::ResetFile(var, kRecordSize) != 0) std::abort();
    char record[kRecordSize];
    int n = 0;
    for (auto _ : state) {
        // Position and read are two calls here, where the pread baseline passes the offset along
        // with the read.
        kavlen::SeekFile(var, n);
        benchmark::DoNotOptimize(kavlen::BlockRead(var, record, 1));
        n = (n + 7) % kRecords;
    }
}
BENCHMARK(BM_BlockReadAfterSeek);

void BM_PlainPreadRun(benchmark::State& state) {
    BenchFile file;
    int fd = open(file.path.c_str(), O_RDWR);
    std::vector<char> run(kRecordSize * kRunRecords);
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            pread(fd, run.data(), run.size(), static_cast<off_t>(n) * kRecordSize));
        // Steps by 224 records and wraps at 4064, so a run of 32 always ends inside the file. The
        // starts are multiples of 32: after 4032 comes 4256 % 4064 = 192.
        n = (n + 7 * kRunRecords) % (kRecords - kRunRecords);
    }
    close(fd);
    // One iteration moves 32 records, so the rate is per record while the time is per run.
    state.SetItemsProcessed(state.iterations() * kRunRecords);
}
BENCHMARK(BM_PlainPreadRun);

void BM_FileHandleReadRun(benchmark::State& state) {
    BenchFile file;
    kavlen::FileHandle handle;
    if (handle.OpenHost(file.path, 66, false) != 0) std::abort();
    std::vector<char> run(kRecordSize * kRunRecords);
    std::size_t done = 0;
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            handle.Read(static_cast<std::int64_t>(n) * kRecordSize, run.data(), run.size(), &done));
        // Must stay the same walk as in BM_PlainPreadRun, or the two would read different parts of
        // the file.
        n = (n + 7 * kRunRecords) % (kRecords - kRunRecords);
    }
    state.SetItemsProcessed(state.iterations() * kRunRecords);
}
BENCHMARK(BM_FileHandleReadRun);

void BM_PlainPwrite(benchmark::State& state) {
    BenchFile file;
    int fd = open(file.path.c_str(), O_RDWR);
    // The writes overwrite existing records, so the file keeps its length and the cost of growing
    // it stays out of the figure.
    char record[kRecordSize] = {};
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            pwrite(fd, record, kRecordSize, static_cast<off_t>(n) * kRecordSize));
        n = (n + 7) % kRecords;
    }
    close(fd);
}
BENCHMARK(BM_PlainPwrite);

void BM_FileHandleWrite(benchmark::State& state) {
    BenchFile file;
    kavlen::FileHandle handle;
    if (handle.OpenHost(file.path, 66, false) != 0) std::abort();
    char record[kRecordSize] = {};
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            handle.Write(static_cast<std::int64_t>(n) * kRecordSize, record, kRecordSize));
        n = (n + 7) % kRecords;
    }
}
BENCHMARK(BM_FileHandleWrite);

// Each lock is released in the same iteration, so the next one starts from an unlocked range. The
// time covers the pair of calls.
void BM_LockAndUnlockFirstRecord(benchmark::State& state) {
    BenchFile file;
    kavlen::FileHandle handle;
    if (handle.OpenHost(file.path, 66, false) != 0) std::abort();
    for (auto _ : state) {
        benchmark::DoNotOptimize(handle.Lock(0, kRecordSize));
        benchmark::DoNotOptimize(handle.Unlock(0, kRecordSize));
    }
}
BENCHMARK(BM_LockAndUnlockFirstRecord);

// The same lock and unlock as plain open-file-description locks.
void BM_PlainOfdLockAndUnlock(benchmark::State& state) {
    BenchFile file;
    // An exclusive lock needs a descriptor open for writing.
    int fd = open(file.path.c_str(), O_RDWR);
    // The zero initialisation matters: the open-file-description commands require l_pid to be 0.
    struct flock lock {};
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = kRecordSize;
    for (auto _ : state) {
        lock.l_type = F_WRLCK;
        // F_OFD_SETLK returns at once instead of waiting on a conflict.
        benchmark::DoNotOptimize(fcntl(fd, F_OFD_SETLK, &lock));
        lock.l_type = F_UNLCK;
        benchmark::DoNotOptimize(fcntl(fd, F_OFD_SETLK, &lock));
    }
    close(fd);
}
BENCHMARK(BM_PlainOfdLockAndUnlock);

}  // namespace

int main(int argc, char** argv) {
    // Each entry gives the measured benchmark, its baseline and a label. BM_PlainPread serves as
    // baseline twice, for the handle and for the file variable.
    return kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_FileHandleReadRun", "BM_PlainPreadRun", "floor"},
         {"BM_FileHandleRead", "BM_PlainPread", "floor"},
         {"BM_BlockReadAfterSeek", "BM_PlainPread", "floor"},
         {"BM_FileHandleWrite", "BM_PlainPwrite", "floor"},
         {"BM_LockAndUnlockFirstRecord", "BM_PlainOfdLockAndUnlock", "plain C++"}});
}
