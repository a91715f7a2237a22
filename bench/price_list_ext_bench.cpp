// The price-list extension: TPriceListExt.Find over 20,000 records in its
// sorted part and 2,000 appended behind it, against SQLite answering the same
// look-ups from a table with the item key as its primary key. Half the keys
// asked lie in the sorted part, half among the appended ones.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/text/text_routines.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "core/param_sections.h"
#include "partners/prices/price_list_ext.h"
#include "platform/host_path.h"

namespace {

// Lays the same records down twice, as the extension's own pair of files and as a SQLite table,
// and times single look-ups in each. The Fixture constructor generates the records, writes both
// stores and draws one list of queries; Shared builds it on first use, outside the timed loops.
// Both benchmarks walk that list in the same order and start again at its end, so they answer the
// same questions.
constexpr int kSorted = 20000;
constexpr int kAppended = 2000;

std::string KeyOf(int n) {
    // Zero padding to 15 places makes text order equal number order: KeyOf(3) is
    // "000000000000021", and it sorts before KeyOf(20), which ends in 140.
    return kavlen::IntToStrZero(n * 7, 15);
}

struct Fixture {
    Fixture() : firm("pricelistext") {
        kavlen::Ks3ParConfig.priceListPerWarehouse = 0;
        std::filesystem::create_directories(kavlen::HostPath(kavlen::DataDirectory));
        std::vector<kavlen::PriceListExtRecord> records(kSorted + kAppended);
        // The first 20,000 records get the even k 0, 2, 4 up to 39998, already in key order. The
        // appended ones get odd k in steps of 20: 1, 21, 41 up to 39981. Even and odd never meet,
        // so no key occurs twice and the primary key below holds.
        for (int n = 0; n < kSorted + kAppended; ++n) {
            // The appended keys interleave with the sorted ones.
            const int k = n < kSorted ? 2 * n : 2 * (n - kSorted) * (kSorted / kAppended) + 1;
            kavlen::PriceListExtRecord& r = records[static_cast<std::size_t>(n)];
            r = {};
            r.key.Assign(KeyOf(k));
            r.goodsCode.Assign(kavlen::IntToStrZero(k, 8));
            r.weight = k / 10.0;
            keys.push_back(KeyOf(k));
        }
        std::string bytes(records.size() * sizeof(kavlen::PriceListExtRecord), '\0');
        // The file is the plain memory image of the records, one after another with no header.
        std::memcpy(bytes.data(), records.data(), bytes.size());
        WriteHost(kavlen::PriceListExtFileName(""), bytes);
        // The companion file holds just this count in four bytes: how many records from the start
        // are in key order. It must match the loop above, where record 20,000 is the first
        // appended one.
        const std::int32_t sorted = kSorted;
        WriteHost(kavlen::PriceListExtIndexName(kavlen::PriceListExtFileName("")),
                  std::string(reinterpret_cast<const char*>(&sorted), 4));

        const std::string dbPath = firm.path + "/ext.db";
        if (sqlite3_open(dbPath.c_str(), &db) != SQLITE_OK) std::abort();
        Exec(
            "CREATE TABLE ext(key TEXT PRIMARY KEY, code TEXT, weight REAL, sign TEXT, region INTEGER, coefficient REAL)");
        // One transaction for all rows; otherwise SQLite would commit each insert by itself and
        // the set-up would take far longer.
        Exec("BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO ext VALUES(?, ?, ?, '', 0, 0)", -1, &insert, nullptr);
        for (const auto& r : records) {
            const std::string key(r.key.View()), code(r.goodsCode.View());
            sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 3, r.weight.ToDouble());
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Exec("COMMIT");
        sqlite3_prepare_v2(db,
                           "SELECT code, weight, sign, region, coefficient FROM ext WHERE key = ?",
                           -1, &select, nullptr);

        // The fixed seed gives the same 512 queries in each run, so results can be compared. Even
        // i picks a sorted record and odd i an appended one, 256 of each.
        std::mt19937 rng(11);
        for (int i = 0; i < 512; ++i) {
            const bool appended = i % 2 == 1;
            const int n = appended ? kSorted + static_cast<int>(rng() % kAppended)
                                   : static_cast<int>(rng() % kSorted);
            queries.push_back(keys[static_cast<std::size_t>(n)]);
        }
    }
    // The statement goes before its connection. The members are destroyed after this body, so the
    // database is closed while firm still exists.
    ~Fixture() {
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
    static void WriteHost(const std::string& programPath, const std::string& bytes) {
        FILE* f = std::fopen(kavlen::HostPath(programPath).c_str(), "wb");
        // A short write ends the program, since look-ups over a cut file would measure something
        // else.
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
        std::fclose(f);
    }
    void Exec(const std::string& sql) {
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    }

    kavlen::bench::BenchFirm firm;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    std::vector<std::string> keys;
    std::vector<std::string> queries;
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_PriceListExtFind(benchmark::State& state) {
    Fixture& f = Shared();
    // Created once before the loop, so its construction is not part of the time per look-up.
    kavlen::TPriceListExt ext("");
    std::size_t i = 0;
    for (auto _ : state) {
        kavlen::PriceListExtRecord r{};
        ext.Read(f.queries[i++ % f.queries.size()], r);
        // A key that is not found marks the run as failed, so a miss cannot pass for a quick
        // look-up.
        if (!ext.Found) state.SkipWithError("not found");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_PriceListExtFind);

void BM_SqliteFind(benchmark::State& state) {
    Fixture& f = Shared();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& key = f.queries[i++ % f.queries.size()];
        // The bound text belongs to f.queries, which does not change during the loop, so SQLite
        // needs no copy.
        sqlite3_bind_text(f.select, 1, key.c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(f.select) != SQLITE_ROW) state.SkipWithError("not found");
        // Result columns count from 0, so 1 is the weight, while the parameter above counts from
        // 1. The value must be read before the reset, which ends the row.
        benchmark::DoNotOptimize(sqlite3_column_double(f.select, 1));
        sqlite3_reset(f.select);
    }
}
BENCHMARK(BM_SqliteFind);

}  // namespace

int main(int argc, char** argv) {
    return kavlen::bench::RunWithRatios(argc, argv,
                                        {{"BM_PriceListExtFind", "BM_SqliteFind", "SQLite"}});
}
