// The partner register over a NAZVY11 of 9,999 partners (written by our own
// accounting-table engine) against SQLite holding the same rows in one run:
// opening the register (every record's key fields read into the index
// entries) against opening the database, reading every partner's number into
// the same kind of in-memory index and preparing the query; a look-up
// by partner number (refresh, index entry, the record read and converted)
// against a SELECT on the integer primary key; the search of a text anywhere
// in the names in sort order 0 (every record read) against LIKE '%text%'; and
// the key search in sort order 1 (name order in memory) against the first
// name at or after the text through an index on the name. SQLite's rows are as long as our records
// (the fields the queries do not name stand in one blob), so that a scan
// reads as many bytes on both sides.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/files/program_values.h"
#include "base/storage/rda_file.h"
#include "bench_partners.h"
#include "bench_ratio.h"
#include "core/param_sections.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "partners/nazvy11_fixture.h"
#include "partners/partner_register.h"
#include "platform/host_path.h"

namespace {

using namespace kavlen;

constexpr int kPartners = 9999;

struct Fixture {
    Fixture() {
        dir = std::filesystem::temp_directory_path() /
              ("kavlen-partner-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "VJ");
        std::filesystem::create_directories(dir / "PRG");
        setenv("KAVLEN_DRIVES", ("C=" + dir.string() + ";F=" + dir.string()).c_str(), 1);
        ReloadDriveMap();
        VjDataDirectory = "F:\\VJ\\";
        ProductFolder = "F:\\PRG\\";
        DataDirectory = "F:\\FIRMA";
        bench::WriteBenchPartners(kPartners);
        sqlite3_open((dir / "partners.db").c_str(), &db);
        sqlite3_exec(
            db,
            "CREATE TABLE partners(cif INTEGER PRIMARY KEY, name TEXT, place TEXT, un5 TEXT, "
            "adr1 TEXT, adr2 TEXT, adr3 TEXT, dic TEXT, ico TEXT, typf TEXT, email TEXT, rest BLOB)",
            nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        // A row as long as our record: the partner's other fields (contacts,
        // accounts, phones, mail addresses) stand in one blob.
        const std::string rest =
            "zeroblob(" + std::to_string(partner_test::Nazvy11Words(true) * 2 - 120) + ")";
        sqlite3_prepare_v2(
            db,
            ("INSERT INTO partners VALUES(?, ?, ?, '   3120550', '', '', '', '', '', '', '', " +
             rest + ")")
                .c_str(),
            -1, &insert, nullptr);
        for (int n = 1; n <= kPartners; ++n) {
            sqlite3_bind_int(insert, 1, n);
            const std::string name = bench::BenchPartnerName(n),
                              place = bench::BenchPartnerPlace(n);
            sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, place.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        // The index a user's database keeps for its list in name order.
        sqlite3_exec(db, "CREATE INDEX partners_name ON partners(name COLLATE NOCASE)", nullptr,
                     nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }
    ~Fixture() {
        ClosePartnerRegister();
        std::filesystem::remove_all(dir);
    }
    sqlite3* Open() {
        sqlite3* handle = nullptr;
        sqlite3_open((dir / "partners.db").c_str(), &handle);
        return handle;
    }

    std::filesystem::path dir;
    sqlite3* db = nullptr;
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void OpenIn(std::uint16_t order) {
    if (PartnerRegister && PartnerRegister->SortOrder() == order) return;
    ClosePartnerRegister();
    PartnerSortOrder = order;
    OpenPartnerRegister();
}

void BM_RegisterOpen(benchmark::State& state) {
    Data();
    ClosePartnerRegister();
    for (auto _ : state) {
        OpenPartnerRegister();
        benchmark::DoNotOptimize(PartnerRegister->Count());
        ClosePartnerRegister();
    }
}
BENCHMARK(BM_RegisterOpen)->Unit(benchmark::kMillisecond);

const char* kLookupSql =
    "SELECT cif, name, place, un5, adr1, adr2, adr3, dic, ico, typf, email FROM partners WHERE cif = ?";

void BM_SqliteOpen(benchmark::State& state) {
    Fixture& data = Data();
    struct Entry {
        int number;
        std::int64_t row;
    };
    for (auto _ : state) {
        sqlite3* db = data.Open();
        sqlite3_stmt* stmt = nullptr;
        std::vector<Entry> index;
        sqlite3_prepare_v2(db, "SELECT cif, rowid FROM partners", -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            index.push_back({sqlite3_column_int(stmt, 0), sqlite3_column_int64(stmt, 1)});
        sqlite3_finalize(stmt);
        std::stable_sort(index.begin(), index.end(),
                         [](const Entry& a, const Entry& b) { return a.number < b.number; });
        benchmark::DoNotOptimize(index.size());
        sqlite3_prepare_v2(db, kLookupSql, -1, &stmt, nullptr);
        sqlite3_bind_int(stmt, 1, 1);
        benchmark::DoNotOptimize(sqlite3_step(stmt));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_SqliteOpen)->Unit(benchmark::kMillisecond);

void BM_RegisterLookupByNumber(benchmark::State& state) {
    Data();
    OpenIn(kPartnerOrderNumber);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(1, kPartners);
    PartnerRecord record;
    for (auto _ : state) {
        ReadPartner(pick(rng), record);
        benchmark::DoNotOptimize(record.name.length);
    }
}
BENCHMARK(BM_RegisterLookupByNumber);

void BM_SqliteLookupByNumber(benchmark::State& state) {
    sqlite3* db = Data().Open();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kLookupSql, -1, &stmt, nullptr);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(1, kPartners);
    for (auto _ : state) {
        sqlite3_bind_int(stmt, 1, pick(rng));
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < 11; ++c) benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteLookupByNumber);

// One search of the register in the sort order, repeated.
void RegisterSearch(benchmark::State& state, std::uint16_t order, const char* text, int mode) {
    Data();
    OpenIn(order);
    for (auto _ : state) {
        std::int32_t position = -1;
        benchmark::DoNotOptimize(PartnerRegister->FindText(text, mode, position));
    }
}

// One query's first row, repeated.
void SqliteFirstRow(benchmark::State& state, const char* sql) {
    sqlite3* db = Data().Open();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sqlite3_step(stmt));
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void BM_RegisterNameSearchOrder0(benchmark::State& state) {
    RegisterSearch(state, kPartnerOrderNumber, "10006 S.R", kFindContains);
}
BENCHMARK(BM_RegisterNameSearchOrder0)->Unit(benchmark::kMillisecond);

void BM_SqliteNameLike(benchmark::State& state) {
    SqliteFirstRow(state,
                   "SELECT cif FROM partners WHERE name LIKE '%10006 s.r%' ORDER BY cif LIMIT 1");
}
BENCHMARK(BM_SqliteNameLike)->Unit(benchmark::kMillisecond);

void BM_RegisterKeySearchOrder1(benchmark::State& state) {
    RegisterSearch(state, kPartnerOrderName, "FIRMA 5", kFindIncremental);
}
BENCHMARK(BM_RegisterKeySearchOrder1)->Unit(benchmark::kMicrosecond);

// The first name at or after the text in name order, through the index on
// the name (the query plan is checked to use it).
void BM_SqliteNameIndexSeek(benchmark::State& state) {
    const char* sql =
        "SELECT cif FROM partners WHERE name >= 'Firma 5' COLLATE NOCASE "
        "ORDER BY name COLLATE NOCASE LIMIT 1";
    sqlite3* db = Data().Open();
    sqlite3_stmt* plan = nullptr;
    sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + std::string(sql)).c_str(), -1, &plan, nullptr);
    std::string steps;
    while (sqlite3_step(plan) == SQLITE_ROW)
        steps += reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
    sqlite3_finalize(plan);
    sqlite3_close(db);
    if (steps.find("partners_name") == std::string::npos) {
        state.SkipWithError(("the search does not use the name index: " + steps).c_str());
        return;
    }
    SqliteFirstRow(state, sql);
}
BENCHMARK(BM_SqliteNameIndexSeek)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_RegisterOpen", "BM_SqliteOpen", "SQLite"},
         {"BM_RegisterLookupByNumber", "BM_SqliteLookupByNumber", "SQLite"},
         {"BM_RegisterNameSearchOrder0", "BM_SqliteNameLike", "SQLite"},
         {"BM_RegisterKeySearchOrder1", "BM_SqliteNameIndexSeek", "SQLite with index"}});
}
