// The yearly archive of a firm (12 months, 40 card files and 13 station
// document files a month) through the production archiver, against Info-ZIP
// `zip -9 -D` packing the same files into the same archives in the same run.
// Goal: no slower than zip.

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "bench_firm.h"
#include "bench_ratio.h"
#include "period/archive/archive_sets.h"
#include "windows/period/archive/archive_job.h"

// Times two ways of packing one generated year of stock files: the production archive job called
// in process, and the zip tool started as a child process for each archive. Both benchmarks draw
// on the single firm that Firm returns, so they read identical files, and main hands their names
// to the ratio runner. The declaration below lets Spawn pass the environment on to zip.
extern char** environ;

namespace kavlen {
namespace {

// Records of a stock file: repeated structure with varying numbers, about as
// compressible as the real files.
std::string FileBytes(std::mt19937& random, std::size_t records) {
    std::string bytes;
    for (std::size_t r = 0; r < records; ++r) {
        char line[128];
        // The field widths make each record 51 bytes for the values used here, so 300 records give
        // 15,300 bytes, well within the 128-byte buffer per line.
        std::snprintf(line, sizeof line, "%08u POLOZKA %05u %12.2f %10u     ",
                      static_cast<unsigned>(random() % 99999999), static_cast<unsigned>(r),
                      static_cast<double>(random() % 1000000) / 100.0,
                      static_cast<unsigned>(random()));
        bytes += line;
    }
    return bytes;
}

struct YearFirm {
    bench::BenchFirm firm{"year-archive"};
    YearFirm() {
        std::mt19937 random(7);
        const std::string year = firm.path + "/FIRMA/DATA.R26/";
        for (int m = 1; m <= 12; ++m) {
            char mm[4];
            std::snprintf(mm, sizeof mm, "%02d", m);
            for (int s = 0; s < 13; ++s) {
                // Stations 0 to 8 get the digits 1 to 9, and stations 9 to 12 the letters A to D:
                // s = 12 gives 'A' + 3.
                const char letter = static_cast<char>(s < 9 ? '1' + s : 'A' + s - 9);
                std::ofstream(year + "KVD01" + letter + ".M" + mm, std::ios::binary)
                    << FileBytes(random, 300);
                std::ofstream(year + "KVD01" + letter + "I.M" + mm, std::ios::binary)
                    << FileBytes(random, 30);
                std::ofstream(year + "KVF01" + letter + ".M" + mm, std::ios::binary)
                    << FileBytes(random, 60);
            }
            for (int c = 0; c < 40; ++c) {
                char name[32];
                std::snprintf(name, sizeof name, "KVM%05d.M%s", 1001 + c, mm);
                std::ofstream(year + name, std::ios::binary) << FileBytes(random, 400);
            }
        }
        std::filesystem::create_directories(firm.path + "/ARCH");
        std::filesystem::create_directories(firm.path + "/PEER");
        ArchiveParameters p{};
        p.archiveExtension = ".ZIP";
        InstallArchiveParameters(p, "C:\\KAVLEN\\");
        WorkingPeriod.Month = 12;
    }
};

// Builds the firm at the first call and keeps it until the program ends. Both benchmarks call this
// ahead of their timed loop, so writing the files is not measured.
YearFirm& Firm() {
    static YearFirm firm;
    return firm;
}

void BM_Ours_YearArchive(benchmark::State& state) {
    YearFirm& f = Firm();
    for (auto _ : state) {
        for (int m = 1; m <= 12; ++m) {
            char mm[4];
            std::snprintf(mm, sizeof mm, "%02d", m);
            TParArc sets;
            BuildYearArchiveSets(sets, mm, "26", "F:", "\\ARCH");
            for (int s : {0, 1})
                if (!RunArchiveJob(kJobPlainDirectory | kJobNoDiskette | kJobTolerateMissing,
                                   sets[s].fileMasks, sets[s].archivePath, sets[s].sourceDir, "",
                                   sets[s].acceptedNames))
                    state.SkipWithError("archive failed");
        }
    }
    (void)f;
}

int Spawn(std::vector<std::string> args) {
    // These pointers lead into the strings of args, which the by-value parameter keeps alive until
    // the child has been waited for; the null entry ends the list.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and gives -1, like a failed start, so a caller
    // need only compare with 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_Peer_YearArchive(benchmark::State& state) {
    YearFirm& f = Firm();
    const std::string year = f.firm.path + "/FIRMA/DATA.R26/";
    for (auto _ : state) {
        for (int m = 1; m <= 12; ++m) {
            char mm[4];
            std::snprintf(mm, sizeof mm, "%02d", m);
            for (const char* kind : {"KVD", "KVM"}) {
                const std::string archive = f.firm.path + "/PEER/" + kind + "-" + mm + "26.ZIP";
                // zip updates an archive that already exists, so one left by the previous
                // iteration would change the work being timed.
                std::filesystem::remove(archive);
                std::vector<std::string> args{"zip", "-q", "-9", "-D", "-j", archive};
                for (const auto& e : std::filesystem::directory_iterator(year)) {
                    const std::string name = e.path().filename().string();
                    // For month 3 the last four characters must be .M03; the length test keeps the
                    // subtraction from wrapping on short names.
                    const bool month =
                        name.size() > 4 && name.substr(name.size() - 4) == std::string(".M") + mm;
                    // KVF files share the KVD archive, which gets 39 generated files a month,
                    // three for each of 13 stations; the KVM archive gets 40.
                    const bool ofKind = std::string(kind) == "KVD"
                                            ? name.rfind("KVD", 0) == 0 || name.rfind("KVF", 0) == 0
                                            : name.rfind("KVM", 0) == 0;
                    if (month && ofKind) args.push_back(e.path().string());
                }
                if (Spawn(args) != 0) state.SkipWithError("zip failed");
            }
        }
    }
}

BENCHMARK(BM_Ours_YearArchive)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Peer_YearArchive)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kavlen

int main(int argc, char** argv) {
    return kavlen::bench::RunWithRatios(
        argc, argv, {{"BM_Ours_YearArchive", "BM_Peer_YearArchive", "zip tool"}});
}
