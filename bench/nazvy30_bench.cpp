// NAZVY30 written from the cards of 40 warehouses of 2,000 cards each (one in
// ten cancelled), against SQLite inserting the same rows in one transaction
// into a fresh table. Neither forces the data to the disk (SQLite with
// synchronous=OFF), as the table engine writes without syncing.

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
#include "codelists/accounting_link_tools.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"

namespace {

using kavlen::IntToStrZero;
using kavlen::kRdaText;
using kavlen::Nazvy30Card;
using kavlen::codelist_test::RdaColumn;

constexpr int kWarehouses = 40;
constexpr int kCards = 2000;

struct Directory {
    Directory() {
        dir = std::filesystem::temp_directory_path() /
              ("kavlen-nazvy30-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        const std::string folder = dir.string() + "/";
        kavlen::ProductFolder = folder;
        kavlen::VjDataDirectory = folder;
        kavlen::DataDirectory = dir.string();
        auto text = [](const char* n, int len) { return RdaColumn{n, kRdaText, len}; };
        kavlen::codelist_test::WriteRdaTable(
            folder, folder, "NAZVY30",
            {text("ZAV", 2), text("STR", 3), text("SklPol", 15), text("N30", 30), text("MJ", 2),
             text("DSAZ", 1), text("REGAL", 4)},
            {});
        std::ofstream out(dir / "KVC04.DAT", std::ios::binary);
        for (int n = 1; n <= kWarehouses; ++n) {
            kavlen::WarehouseFileRecord record{};
            record.code = "01/" + IntToStrZero(n, 3);
            record.name = "Sklad " + std::to_string(n);
            record.plant = 1;
            record.centre = static_cast<std::int16_t>(n);
            out.write(reinterpret_cast<const char*>(&record), sizeof record);
        }
        out.close();
        kavlen::CreateWarehouseList();
        for (int i = 0; i < kCards; ++i)
            cards.push_back({IntToStrZero(100000 + i, 15),
                             "Polozka skladu cislo " + std::to_string(i), "ks", 1 + i % 3,
                             static_cast<std::uint16_t>(i), i % 10 != 0});
        kavlen::AccountingLinkCalls.walkWarehouseCards = [this](const std::string&,
                                                                const kavlen::CardCountSink& count,
                                                                const kavlen::CardSink& each) {
            count(kCards);
            for (const Nazvy30Card& card : cards) each(card);
        };
    }
    ~Directory() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::vector<Nazvy30Card> cards;
};

Directory& Dir() {
    static Directory d;
    return d;
}

void BM_WriteNazvy30(benchmark::State& state) {
    Dir();
    std::int32_t rows = 0;
    for (auto _ : state) rows = kavlen::WriteNazvy30();
    state.counters["rows"] = rows;
}
BENCHMARK(BM_WriteNazvy30)->Unit(benchmark::kMillisecond);

void BM_SqliteNazvy30(benchmark::State& state) {
    Directory& d = Dir();
    const std::string file = (d.dir / "peer.db").string();
    for (auto _ : state) {
        std::filesystem::remove(file);
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_exec(
            db,
            "CREATE TABLE NAZVY30(ZAV TEXT, STR TEXT, SklPol TEXT, N30 TEXT, MJ TEXT, DSAZ TEXT, REGAL TEXT)",
            nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO NAZVY30 VALUES(?,?,?,?,?,?,?)", -1, &st, nullptr);
        for (int w = 1; w <= kWarehouses; ++w) {
            const std::string centre = IntToStrZero(w, 3);
            for (const Nazvy30Card& card : d.cards) {
                if (!card.active) continue;
                const std::string vat = std::to_string(card.vatCode % 10);
                const std::string shelf = kavlen::IntToStrWidth(card.shelf % 10000, 4);
                sqlite3_bind_text(st, 1, "01", -1, SQLITE_STATIC);
                sqlite3_bind_text(st, 2, centre.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 3, card.itemKeyText.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 4, card.name.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 5, card.unit.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 6, vat.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 7, shelf.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_SqliteNazvy30)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return kavlen::bench::RunWithRatios(argc, argv,
                                        {{"BM_WriteNazvy30", "BM_SqliteNazvy30", "SQLite"}});
}
