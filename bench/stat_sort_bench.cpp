// The sales statistics "dle množství" by customers: the work file's records
// merged by customer and item, weighed by each customer's total and ordered
// by it (SortStatWorkFile, three passes of the external sort over the file),
// against SQLite computing the same groups, totals and order from the same
// rows (GROUP BY, a window sum, ORDER BY) in the same run.
//
// The rows stand for a tenth of a year of 13 stations: 1.2 months × 13
// letters × 2,000 documents of 5 lines, 500 customers, 3,000 items. Both
// sides start from their rows on disk; the peak memory of the process is
// printed at the end.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/files/work_folder.h"
#include "base/storage/external_sort.h"
#include "base/storage/work_file.h"
#include "bench_ratio.h"
#include "platform/host_path.h"
#include "reports/stock/stat_work.h"
#include "sqlite_statement.h"

namespace {

constexpr std::int64_t kLines = 156000;
constexpr int kCustomers = 500;
constexpr int kItems = 3000;

struct StatBenchFolder {
    StatBenchFolder() {
        char name[] = "/tmp/kavlen-stat-bench-XXXXXX";
        if (mkdtemp(name) == nullptr) std::abort();
        root = name;
        setenv("KAVLEN_DRIVES", ("C=" + root).c_str(), 1);
        kavlen::ReloadDriveMap();
        kavlen::WorkFolder = "C:\\WORK1";
        std::filesystem::create_directories(kavlen::HostPath(kavlen::WorkFolder));
        std::mt19937 rng(7);
        rows.reserve(kLines);
        for (std::int64_t i = 0; i < kLines; ++i) {
            kavlen::StatRecord r{};
            r.groupKey = static_cast<std::int32_t>(rng() % kCustomers) + 1;
            r.item.Assign(std::to_string(100000 + rng() % kItems));
            r.name.Assign("Zbozi");
            r.warehouse = r.lineWarehouse = 1001;
            r.grade = 1;
            r.value = static_cast<double>(rng() % 10000) / 100;
            r.quantity = 1.0;
            rows.push_back(r);
        }
        // The peer's rows in its own database file.
        const std::string db = root + "/stat.db";
        sqlite3_open(db.c_str(), &peer);
        kavlen::bench::Exec(
            peer, "CREATE TABLE stat(customer INTEGER, item TEXT, value REAL, quantity REAL)");
        kavlen::bench::Exec(peer, "BEGIN");
        kavlen::bench::Statement insert(peer, "INSERT INTO stat VALUES(?, ?, ?, ?)");
        for (const kavlen::StatRecord& r : rows) {
            insert.Int(1, r.groupKey)
                .Text(2, std::string(r.item.View()))
                .Real(3, r.value.ToDouble())
                .Real(4, 1.0);
            insert.Run();
        }
        kavlen::bench::Exec(peer, "COMMIT");
    }
    ~StatBenchFolder() {
        sqlite3_close(peer);
        std::filesystem::remove_all(root);
    }
    std::string root;
    std::vector<kavlen::StatRecord> rows;
    sqlite3* peer = nullptr;
};

StatBenchFolder& Folder() {
    static StatBenchFolder folder;
    return folder;
}

void BM_StatSortByQuantity(benchmark::State& state) {
    StatBenchFolder& folder = Folder();
    kavlen::StatParams = kavlen::StatSettings{};
    kavlen::StatParams.summing = 0;
    kavlen::StatParams.sort = 1;
    std::int64_t records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kavlen::StatRecord buffer{};
        kavlen::TWorkFile file;
        file.InitNamed("WORK001.Dat", &buffer, sizeof buffer);
        for (const kavlen::StatRecord& r : folder.rows) file.WriteRec(&r);
        kavlen::StatWorkFile = &file;
        state.ResumeTiming();
        if (kavlen::SortStatWorkFile() != kavlen::kSortOk) std::abort();
        records = file.FileSize();
        state.PauseTiming();
        kavlen::StatWorkFile = nullptr;
        file.Done();
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(records);
}

void BM_SqliteStatByQuantity(benchmark::State& state) {
    StatBenchFolder& folder = Folder();
    std::int64_t records = 0;
    for (auto _ : state) {
        kavlen::bench::Statement query(
            folder.peer,
            "SELECT customer, item, v, q, SUM(v) OVER (PARTITION BY customer) AS w FROM "
            "(SELECT customer, item, SUM(value) AS v, SUM(quantity) AS q FROM stat "
            "GROUP BY customer, item) ORDER BY w DESC, customer, v DESC");
        records = 0;
        while (query.Row()) ++records;
    }
    state.counters["records"] = static_cast<double>(records);
}

BENCHMARK(BM_StatSortByQuantity)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteStatByQuantity)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    const int rc = kavlen::bench::RunWithRatios(
        argc, argv, {{"BM_StatSortByQuantity", "BM_SqliteStatByQuantity", "SQLite"}});
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %ld KiB\n", usage.ru_maxrss);
    return rc;
}
