// NAZVY30 written from the card files of 40 warehouses of 2,000 cards each
// (one in ten cancelled), read as the program reads them, against SQLite inserting the same rows in
// one transaction into a fresh table. Neither forces the data to the disk (SQLite with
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
#include "base/messages/message_box.h"
#include "base/numbers/stock_card_record.h"
#include "base/storage/indexed_file.h"
#include "base/text/text_routines.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "stock/cards/nazvy30_cards.h"
#include "stock/posting/stock_card_file.h"

namespace {

using kavlen::HostPath;
using kavlen::IntToStrZero;
using kavlen::kRdaText;
using kavlen::codelist_test::RdaColumn;

// Builds one set of warehouses and cards, then times two ways of turning it into table rows.
// Directory writes the warehouse file and the card files to disk for kavlen::WriteNazvy30, and
// keeps the same cards in memory for the SQLite side, which inserts them without reading a card
// file. Dir creates that data on its first call and both benchmarks share it, so each calls Dir
// before its timed loop. A change to a card's fields has to reach both copies, or the two sides no
// longer write the same rows.
constexpr int kWarehouses = 40;
constexpr int kCards = 2000;

// What NAZVY30 takes from a card, for the SQLite peer.
struct BenchCard {
    std::string itemKeyText, name, unit;
    int vatCode = 0;
    std::uint16_t shelf = 0;
    bool active = false;
};

struct Directory {
    Directory() : firm("nazvy30") {
        const std::string folder = kavlen::DataDirectory + "\\";
        kavlen::ProductFolder = folder;
        kavlen::VjDataDirectory = folder;
        // A box raised during the run is printed to stderr and answered with OK, so nobody has to
        // be there to answer it.
        kavlen::MessageBoxCalls.messageBox = [](const kavlen::MessageBoxRequest& box) {
            std::fprintf(stderr, "%s\n", box.text.c_str());
            return std::int16_t{kavlen::kResultOk};
        };
        auto text = [](const char* n, int len) { return RdaColumn{n, kRdaText, len}; };
        kavlen::codelist_test::WriteRdaTable(
            folder, folder, "NAZVY30",
            {text("ZAV", 2), text("STR", 3), text("SklPol", 15), text("N30", 30), text("MJ", 2),
             text("DSAZ", 1), text("REGAL", 4)},
            {});
        std::ofstream out(HostPath(folder + "KVC04.DAT"), std::ios::binary);
        for (int n = 1; n <= kWarehouses; ++n) {
            kavlen::WarehouseFileRecord record{};
            // The card files below are named from this same code, "01/001" to "01/040", so both
            // loops must form it alike.
            record.code = "01/" + IntToStrZero(n, 3);
            record.name = "Sklad " + std::to_string(n);
            record.plant = 1;
            record.centre = static_cast<std::int16_t>(n);
            out.write(reinterpret_cast<const char*>(&record), sizeof record);
        }
        // Closing flushes the stream's buffer, so all the records are in the file before
        // CreateWarehouseList runs.
        out.close();
        kavlen::CreateWarehouseList();
        // Every warehouse's card file of the working month: the same cards,
        // one in ten cancelled.
        std::vector<kavlen::StockCardRecord> records;
        for (int i = 0; i < kCards; ++i) {
            kavlen::StockCardRecord card{};
            card.item = kavlen::TextToItemKey(std::to_string(100000 + i), 1);
            card.name = "Polozka skladu cislo " + std::to_string(i);
            card.unit = 1;
            // The codes run 1, 2, 3 and round again: card 0 gets 1, card 2 gets 3, card 3 gets 1.
            card.vatCode = static_cast<std::uint8_t>(1 + i % 3);
            card.weight = static_cast<std::int16_t>(i);
            // Cards 0, 10, 20 and so on get flag 0 and count as cancelled, which leaves 1,800 of
            // the 2,000 active.
            card.flags = static_cast<std::uint8_t>(i % 10 != 0 ? 1 : 0);
            records.push_back(card);
            // The peer's copy repeats the rule for the flag and takes the shelf from the same i
            // that went into the card's weight field.
            cards.push_back({kavlen::ItemKeyText(card.item.View()), card.name.Str(), "1",
                             card.vatCode, static_cast<std::uint16_t>(i), i % 10 != 0});
        }
        for (int n = 1; n <= kWarehouses; ++n) {
            kavlen::TIndexedFile file;
            kavlen::StockCardFileHeader header{};
            // Month and year agree with the "03" and "26" that form the file name below.
            header.month = 3;
            header.year = 26;
            file.InitRewrite(
                HostPath(kavlen::StockCardFileName("01/" + IntToStrZero(n, 3), "03", "26")),
                kavlen::kCardRecLen, kavlen::kCardBlockFactor, &header);
            for (kavlen::StockCardRecord& card : records) file.WriteSE(&card);
            file.CloseIS();
        }
    }
    kavlen::bench::BenchFirm firm;
    std::vector<BenchCard> cards;
    std::string Peer() const { return firm.File("peer.db"); }
};

Directory& Dir() {
    // Built on the first call and kept until the program ends, so the 40 card files are written
    // only once.
    static Directory d;
    return d;
}

void BM_WriteNazvy30(benchmark::State& state) {
    Dir();
    std::int32_t rows = 0;
    // Each pass overwrites rows, so the counter shows the result of the last pass and not a sum.
    for (auto _ : state) rows = kavlen::WriteNazvy30();
    state.counters["rows"] = rows;
}
BENCHMARK(BM_WriteNazvy30)->Unit(benchmark::kMillisecond);

void BM_SqliteNazvy30(benchmark::State& state) {
    Directory& d = Dir();
    const std::string file = d.Peer();
    for (auto _ : state) {
        // Without the removal the second pass would find the table already there and add its rows
        // to the old ones. Removing, opening and creating all count in the measured time.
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
            for (const BenchCard& card : d.cards) {
                // With the cancelled cards left out, 40 warehouses of 1,800 cards give 72,000
                // inserted rows.
                if (!card.active) continue;
                const std::string vat = std::to_string(card.vatCode % 10);
                // The remainder keeps the number within the four places of the column; with 2,000
                // cards the highest shelf is 1999, so nothing is cut here.
                const std::string shelf = kavlen::IntToStrWidth(card.shelf % 10000, 4);
                // The literal outlives the statement, so SQLite may use it in place; the strings
                // below are bound as copies.
                sqlite3_bind_text(st, 1, "01", -1, SQLITE_STATIC);
                sqlite3_bind_text(st, 2, centre.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 3, card.itemKeyText.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 4, card.name.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 5, card.unit.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 6, vat.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 7, shelf.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(st);
                // A stepped statement must be reset before it can be bound again. Old bindings
                // survive the reset, but all seven are replaced for the next card.
                sqlite3_reset(st);
            }
        }
        // The statement has to be finalized before sqlite3_close, which refuses to close a
        // connection that still has one.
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
