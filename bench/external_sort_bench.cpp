// The external sort against GNU sort on the same file of fixed-size records
// (31 letters and digits and a line end, compared byte by byte): once with
// items that fit in the three memory pages, once with enough of them to go
// through the work file. Both sides read the input file and write the sorted
// file; GNU sort runs as a process (argument vector, no shell), with LC_ALL=C,
// once as it likes and once held to the same memory as ours (-S 3 pages).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/files/work_folder.h"
#include "base/storage/external_sort.h"
#include "bench_ratio.h"
#include "platform/host_path.h"

// Times a whole sort from input file to output file, ours and GNU sort's, at two record counts. A
// folder built on first use holds the two generated inputs and receives the results, and it is
// deleted at exit. Before the timed loop of the unrestricted pair, both sorts run once per count
// and their outputs are compared byte for byte. The main function then pairs the benchmarks by the
// names they are reported under, so registrations and names have to change together.
extern char** environ;

namespace {

constexpr int kRecordSize = 32;
// A page of 65408 bytes takes 2044 records of 32 bytes, so three take 6132. This count must stay
// below that, or the first case also goes through the work file.
constexpr std::int64_t kInMemory = 6000;  // 3 pages hold 6132
constexpr std::int64_t kThroughFile = 200000;

// A scratch folder that serves as drive C, with the input files.
struct SortBenchFolder {
    SortBenchFolder() {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/kavlen-sort-bench-XXXXXX";
        if (mkdtemp(name) == nullptr) std::abort();
        root = name;
        // The order matters: the variable has to be set before the drive map is reloaded, and
        // WorkFolder then names a path on that drive C.
        setenv("KAVLEN_DRIVES", ("C=" + root).c_str(), 1);
        kavlen::ReloadDriveMap();
        kavlen::WorkFolder = "C:\\WORK1";
        // The fixed seed gives the same records on each run, so figures from different runs are
        // comparable.
        std::mt19937 rng(42);
        const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (std::int64_t count : {kInMemory, kThroughFile}) {
            std::string bytes;
            bytes.reserve(static_cast<std::size_t>(count) * kRecordSize);
            for (std::int64_t i = 0; i < count; ++i) {
                // 31 characters and the line end make 32 bytes, so one record for our sort is
                // exactly one line for GNU sort.
                for (int c = 0; c < kRecordSize - 1; ++c) bytes += alphabet[rng() % 62];
                bytes += '\n';
            }
            FILE* f = std::fopen(Input(count).c_str(), "wb");
            if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
                std::abort();
            std::fclose(f);
        }
    }
    ~SortBenchFolder() { std::filesystem::remove_all(root); }
    std::string Input(std::int64_t count) const { return root + "/in" + std::to_string(count); }
    std::string Output(const char* who) const { return root + "/out-" + who; }

    std::string root;
};

SortBenchFolder& Folder() {
    static SortBenchFolder folder;
    return folder;
}

// Our sort, file to file.
void SortFileWithSortRecords(const std::string& in, const std::string& out) {
    int inFd = open(in.c_str(), O_RDONLY);
    int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (inFd < 0 || outFd < 0) std::abort();
    // Both callbacks use this one buffer of 16384 bytes, so the input must be finished with it
    // before the output starts.
    std::vector<char> buffer(512 * kRecordSize);
    std::int32_t rc = kavlen::SortRecords(
        kRecordSize,
        [&] {
            ssize_t n;
            // File and buffer are both whole numbers of records. 6000 records arrive as 11 reads
            // of 512 and one of 368.
            while ((n = read(inFd, buffer.data(), buffer.size())) > 0)
                for (ssize_t at = 0; at + kRecordSize <= n; at += kRecordSize)
                    kavlen::SortPut(buffer.data() + at);
        },
        [&] {
            std::size_t used = 0;
            while (!kavlen::SortEnd()) {
                kavlen::SortGet(buffer.data() + used);
                used += kRecordSize;
                // SortEnd is asked again after SortGet so that the last, partly filled buffer is
                // written too; without it the final 368 of 6000 records would be lost.
                if (used == buffer.size() || kavlen::SortEnd()) {
                    if (write(outFd, buffer.data(), used) != static_cast<ssize_t>(used))
                        std::abort();
                    used = 0;
                }
            }
        },
        [](const void* a, const void* b) { return std::memcmp(a, b, kRecordSize - 1) < 0; });
    close(inFd);
    close(outFd);
    if (rc != 0) std::abort();
}

void SortFileWithGnuSort(const std::string& in, const std::string& out, bool sameMemory) {
    std::vector<std::string> args = {"sort", "-o", out};
    if (sameMemory) {
        // The limit comes to 196224 bytes, the suffix b meaning bytes. One thread is allowed, and
        // temporary files go to the scratch folder.
        args.insert(args.end(),
                    {"-S", std::to_string(3 * 65408) + "b", "--parallel=1", "-T", Folder().root});
    }
    args.push_back(in);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change from here until the
    // process is started.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Inherited LC_ and LANG entries are dropped, so no second LC_ALL can compete with this one
    // and change the sort order.
    std::vector<std::string> env = {"LC_ALL=C"};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "LC_", 3) != 0 && std::strncmp(*e, "LANG", 4) != 0)
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "sort", nullptr, nullptr, argv.data(), envp.data()) != 0) std::abort();
    int status = 0;
    // The wait is part of the measured time. WEXITSTATUS has a meaning only after WIFEXITED, so a
    // sort killed by a signal is caught first.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::abort();
}

// A file that cannot be opened gives an empty string.
std::string FileBytes(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    char chunk[65536];
    std::size_t n;
    while (f != nullptr && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    if (f != nullptr) std::fclose(f);
    return bytes;
}

// Both sorts give the same file, or the figures mean nothing.
void CheckSameResult(std::int64_t count) {
    static bool checked[2] = {false, false};
    bool& done = checked[count == kThroughFile];
    if (done) return;
    done = true;
    SortFileWithSortRecords(Folder().Input(count), Folder().Output("check-ours"));
    SortFileWithGnuSort(Folder().Input(count), Folder().Output("check-gnu"), false);
    if (FileBytes(Folder().Output("check-ours")) != FileBytes(Folder().Output("check-gnu")))
        std::abort();
}

void BM_SortRecords(benchmark::State& state) {
    CheckSameResult(state.range(0));
    for (auto _ : state)
        SortFileWithSortRecords(Folder().Input(state.range(0)), Folder().Output("ours"));
    // Counts records, so the report shows records per second at both sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortRecords)
    ->Arg(kInMemory)
    ->Arg(kThroughFile)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_GnuSort(benchmark::State& state) {
    CheckSameResult(state.range(0));
    for (auto _ : state)
        SortFileWithGnuSort(Folder().Input(state.range(0)), Folder().Output("gnu"), false);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// GNU sort works in a child process, whose processor time is not charged to this one, so only
// wall-clock time compares the two fairly.
BENCHMARK(BM_GnuSort)
    ->Arg(kInMemory)
    ->Arg(kThroughFile)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_GnuSortSameMemory(benchmark::State& state) {
    for (auto _ : state)
        SortFileWithGnuSort(Folder().Input(state.range(0)), Folder().Output("gnu"), true);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GnuSortSameMemory)
    ->Arg(kInMemory)
    ->Arg(kThroughFile)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Names as the runs report them: argument, then the real-time mark.
    auto name = [](const char* bench, std::int64_t count) {
        // For example "BM_SortRecords/6000/real_time". The middle part comes from Arg and the last
        // from UseRealTime; a name that differs from the reported one cannot be matched.
        return std::string(bench) + "/" + std::to_string(count) + "/real_time";
    };
    kavlen::bench::Pairs pairs;
    for (std::int64_t count : {kInMemory, kThroughFile}) {
        pairs.emplace_back(name("BM_SortRecords", count), name("BM_GnuSort", count), "GNU sort");
        pairs.emplace_back(name("BM_SortRecords", count), name("BM_GnuSortSameMemory", count),
                           "GNU sort, same memory");
    }
    return kavlen::bench::RunWithRatios(argc, argv, pairs);
}
