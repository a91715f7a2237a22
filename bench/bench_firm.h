#pragma once
// A firm for the benchmarks of the month's files: drives C and F on a fresh
// folder under /tmp, the data directory F:\FIRMA, station letter A and the
// working period March 2026 with its year folder made; no lock waits.
// Removed with everything in it when the object goes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"

namespace kavlen::bench {

// The data directory F:\FIRMA, station letter A and the working period March
// 2026, as a benchmark firm has them.
inline void UseBenchFirmPeriod() {
    DataDirectory = "F:\\FIRMA";
    UserLetter = "A";
    WorkingPeriod.Month = 3;
    WorkingPeriod.MonthText = "03";
    WorkingPeriod.Year = 2026;
    WorkingPeriod.Year2 = 26;
    WorkingPeriod.YearText2 = "26";
    WorkingPeriod.YearText4 = "2026";
    WorkingPeriod.YearDataDir = YearDataDir("26");
}

class BenchFirm {
public:
    // `tag` names the folder, so that a benchmark's leftovers can be told.
    explicit BenchFirm(const std::string& tag) {
        std::string name = "/tmp/kavlen-" + tag + "-bench-XXXXXX";
        path = mkdtemp(name.data());
        setenv("KAVLEN_DRIVES", ("C=" + path + ";F=" + path).c_str(), 1);
        ReloadDriveMap();
        UseBenchFirmPeriod();
        LockRetryDelay = 0;
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    }
    ~BenchFirm() { std::filesystem::remove_all(path); }
    BenchFirm(const BenchFirm&) = delete;
    BenchFirm& operator=(const BenchFirm&) = delete;

    std::string File(const char* name) const { return path + "/" + name; }

    std::string path;
};

// The number of line ends in a file (0 when it cannot be read): the length
// of a printed report.
inline std::int64_t CountFileLines(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::int64_t lines = 0;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        for (std::size_t i = 0; i < n; ++i) lines += buffer[i] == '\n';
    std::fclose(f);
    return lines;
}

}  // namespace kavlen::bench
