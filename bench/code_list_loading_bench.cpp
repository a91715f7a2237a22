// The start's code-list loading (everything but the form) over a realistic
// accounting directory: posting rules of 1,500 rows covering 3,500 group
// rules, 60 stock-account ranges, 1,000 natural-account rows, a chart of 2,000
// accounts, 99 material-group names, 200 centres, 500 job orders, 300
// performances, 10 bank accounts and cash desks, 30 units, with the
// program's own lists beside them. The peer reads the same rows from SQLite
// into memory (one table per list, every row, the same fields).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/files/program_values.h"
#include "base/text/text_routines.h"
#include "bench_ratio.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "windows/codelists/code_list_loading.h"

namespace {

using kavlen::IntToStrZero;
using kavlen::kRdaText;
using kavlen::codelist_test::RdaColumn;

// Times the loading of the program's code lists against reading the same rows from SQLite into
// memory. The tables are generated once as columns and text rows, then written both as the
// program's table files and into a database in the same temporary directory. The program's side
// finds its files through global directory settings that the fixture sets, so the fixture must
// exist before the first load. Each pass starts from nothing: one side frees its lists after
// loading, the other opens a new connection. Every row must have exactly one text for each column
// of its table.
struct Table {
    std::string name;
    std::vector<RdaColumn> columns;
    std::vector<std::vector<std::string>> rows;
};

// Builds all rows by formula, without random numbers, so each run loads the same data. Numbers are
// padded with zeros to the width of their column.
std::vector<Table> MakeTables() {
    std::vector<Table> t;
    auto text = [](const char* n, int len) { return RdaColumn{n, kRdaText, len}; };
    Table vazby03{
        "VAZBY03",
        {text("DP", 2), text("MS1", 2), text("MS2", 2), text("VYK1", 3), text("VYK2", 3),
         text("VYK", 3), text("PPS", 1), text("ZSUAU1", 6), text("ZSUAU2", 6), text("ZSUAU", 6)},
        {}};
    for (int i = 0; i < 1500; ++i) {
        // DP cycles through 1 to 99 and MS1 moves up by 6 after each full cycle, reaching at most
        // 91. MS2 lies 2 or 3 above MS1, so the ranges of one DP never overlap. Row 100 gets DP
        // 02, MS1 07, MS2 09 and ZSUAU 504100.
        const int dp = 1 + i % 99, ms1 = 1 + (i / 99) * 6 % 95;
        vazby03.rows.push_back({IntToStrZero(dp, 2), IntToStrZero(ms1, 2),
                                IntToStrZero(ms1 + (i % 3 == 0 ? 3 : 2), 2), "000", "000",
                                IntToStrZero(i % 7, 3), "0", "111000", "222000",
                                "504" + IntToStrZero(i % 1000, 3)});
    }
    t.push_back(vazby03);
    Table vazby05{
        "VAZBY05", {text("MS1", 2), text("MS2", 2), text("SUAU", 6), text("VYPOCT", 1)}, {}};
    // Each range covers a single group, as MS1 equals MS2: the first row is 01 to 01 with account
    // 130000, the last 60 to 60 with 130059.
    for (int i = 0; i < 60; ++i)
        vazby05.rows.push_back(
            {IntToStrZero(1 + i, 2), IntToStrZero(1 + i, 2), "13" + IntToStrZero(i, 4), "0"});
    t.push_back(vazby05);
    Table vazby06{"VAZBY06",
                  {text("DP", 2), text("MS1", 2), text("MS2", 2), text("VYK1", 3), text("VYK2", 3),
                   text("SUAU", 6), text("PSU", 1)},
                  {}};
    // MS1 stays within 0 to 49 and MS2 within 50 to 98, so each range is in ascending order. Row
    // 120 gets DP 22, groups 20 to 72 and account 500120.
    for (int i = 0; i < 1000; ++i)
        vazby06.rows.push_back({IntToStrZero(1 + i % 99, 2), IntToStrZero(i % 50, 2),
                                IntToStrZero(50 + i % 49, 2), "000", "999",
                                "5" + IntToStrZero(i, 5), "1"});
    t.push_back(vazby06);
    // Adds a table of keys and names, with keys counting from 1: the seventh row of a four-digit
    // key is 0007. The count has to fit the key width, as 99 does in two digits.
    auto names = [&](const char* table, const char* key, int keyLen, const char* name, int count) {
        Table n{table, {text(key, keyLen), text(name, 30)}, {}};
        for (int i = 1; i <= count; ++i)
            n.rows.push_back({IntToStrZero(i, keyLen), "Nazev polozky " + std::to_string(i)});
        t.push_back(n);
    };
    names("NAZVY02", "STR", 4, "N02", 200);
    names("NAZVY03", "MS", 2, "N03", 99);
    names("NAZVY07", "ZAK", 4, "N07", 500);
    names("NAZVY13", "SUAU", 6, "N13", 2000);
    names("NAZVY19", "VYK", 3, "N19", 300);
    names("NAZVY20", "MJ", 2, "N20", 30);
    Table banks{
        "NAZVY06", {text("UCPU", 2), text("N06", 30), text("KOMIT", 10), text("BANKA", 4)}, {}};
    Table desks{"NAZVY08", {text("POKLA", 2), text("N08", 30), text("SUAU", 6)}, {}};
    // One loop fills both tables, ten rows each, and they join the result only afterwards because
    // push_back copies them.
    for (int i = 1; i <= 10; ++i) {
        banks.rows.push_back(
            {IntToStrZero(i, 2), "Banka " + std::to_string(i), "0001234567", "0100"});
        desks.rows.push_back({IntToStrZero(i, 2), "Pokladna " + std::to_string(i), "211000"});
    }
    t.push_back(banks);
    t.push_back(desks);
    return t;
}

struct Directory {
    Directory() {
        // The process number in the name keeps two runs at the same time out of each other's
        // files.
        dir = std::filesystem::temp_directory_path() /
              ("kavlen-codelist-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        const std::string folder = dir.string() + "/";
        // All the directory settings point to the one folder. DataDirectory takes it without the
        // closing slash, the others with it.
        kavlen::ProductFolder = folder;
        kavlen::VjDataDirectory = folder;
        kavlen::DataDirectory = dir.string();
        kavlen::WorkingPeriod.YearDataDir = folder;
        tables = MakeTables();
        // A table that can't be written is named on stderr and the setup continues with the next
        // one.
        for (const Table& table : tables)
            if (!kavlen::codelist_test::WriteRdaTable(folder, folder, table.name, table.columns,
                                                      table.rows))
                std::fprintf(stderr, "table %s not written\n", table.name.c_str());
        // The program's own lists.
        std::ofstream(dir / "KVC10.DAT", std::ios::binary) << "005  123000000000000\r\n";

        sqlite3_open((dir / "peer.db").string().c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        // Both statements are built from the column list. VAZBY05 gives four TEXT columns and
        // VALUES(?,?,?,?). TEXT keeps the leading zeros of codes such as 01.
        for (const Table& table : tables) {
            std::string create = "CREATE TABLE " + table.name + "(";
            std::string insert = "INSERT INTO " + table.name + " VALUES(";
            for (std::size_t i = 0; i < table.columns.size(); ++i) {
                create += (i ? "," : "") + table.columns[i].name + " TEXT";
                insert += i ? ",?" : "?";
            }
            sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
            // One transaction per table, so the rows aren't committed one at a time.
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &st, nullptr);
            for (const auto& row : table.rows) {
                // SQLite counts parameters from 1, hence i + 1. A row shorter than its table would
                // leave NULL in the last columns, and the reading benchmark builds strings
                // straight from the column text, which must not be null.
                for (std::size_t i = 0; i < row.size(); ++i)
                    sqlite3_bind_text(st, static_cast<int>(i + 1), row[i].c_str(), -1,
                                      SQLITE_TRANSIENT);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        // The benchmark opens connections of its own, so this one is needed only while the tables
        // are filled.
        sqlite3_close(db);
    }
    ~Directory() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::vector<Table> tables;
    sqlite3* db = nullptr;
};

// The first call writes all the files. Both benchmarks make it before their loops, so this work
// stays out of the timing.
Directory& Dir() {
    static Directory d;
    return d;
}

void BM_LoadCodeLists(benchmark::State& state) {
    Dir();
    for (auto _ : state) {
        kavlen::RunCodeListLoading(nullptr);
        // Freeing is part of the measured time, and it lets the next pass load into empty lists.
        kavlen::FreeAllCodeLists();
    }
}
BENCHMARK(BM_LoadCodeLists)->Unit(benchmark::kMillisecond);

// The same rows read from SQLite into memory, table by table, on a fresh
// connection each time, as a start would.
void BM_SqliteLoadCodeLists(benchmark::State& state) {
    Directory& d = Dir();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        // Opening and closing the connection are timed too, and nothing prepared or cached on a
        // connection carries over to the next pass.
        sqlite3_open_v2((d.dir / "peer.db").string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        // The rows of all tables collect in one vector, which is released at the end of each pass,
        // inside the timing, as the program's lists are.
        std::vector<std::vector<std::string>> rows;
        for (const Table& table : d.tables) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, ("SELECT * FROM " + table.name).c_str(), -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<std::string> row;
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
                rows.push_back(std::move(row));
            }
            sqlite3_finalize(st);
        }
        benchmark::DoNotOptimize(rows);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_SqliteLoadCodeLists)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Both names must match the registered functions, with the program's loading first and SQLite
    // second.
    return kavlen::bench::RunWithRatios(argc, argv,
                                        {{"BM_LoadCodeLists", "BM_SqliteLoadCodeLists", "SQLite"}});
}
