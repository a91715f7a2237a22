// The card list of a warehouse of 32,000 cards, against SQLite holding the
// same cards (a table keyed by the item number, an index on the name, each
// row as long as our card).
//
// Ours: opening the list in number order and in name order (the count and
// the first screen of 30 lines, each card read on demand), against the
// count and the first 30 rows in number order through the key and in name
// order through the name index; a find by name in number order that finds
// nothing (the whole file walked, every name converted to plain upper case),
// against LIKE '%text%' in number order, and against a floor: the card file
// read start to end in whole slots with stdio, the least any walk of the
// cards costs; and the data of the issue-period report over three months
// (every card, one issue a month in each month's document file), against
// that read and every card's movements read with plain preads as the report
// visits them.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/text/text_routines.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "sqlite_statement.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"
#include "windows/stock/cards/period_issues_report.h"
#include "windows/stock/cards/stock_card_list.h"

namespace {

namespace fs = std::filesystem;
using namespace kavlen;

constexpr int kCards = 32000;
const std::string kWarehouse = "01/001";

std::string Item(int n) {
    return TextToItemKey(std::to_string(100000 + n), 1);
}

std::string Name(int n) {
    return "Zbozi cislo " + std::to_string(n);
}

// Card n, its movements of January to March at the same place in each
// month's document file.
StockCardRecord Card(int n) {
    StockCardRecord card{};
    card.item = Item(n);
    card.flags = 1;
    card.name = Name(n);
    card.balanceQuantity = 100.0;
    card.tail = -1;
    for (int m = 0; m < 12; ++m) card.monthLinks[m] = m < 3 ? n : -1;
    return card;
}

struct Data {
    Data() {
        std::ofstream out(HostPath(DataDirectory + "\\KVC01.DAT"),
                          std::ios::binary | std::ios::trunc);
        MovementTypeRecord type{};
        type.code = 60;
        type.name = "Vydej";
        out.write(reinterpret_cast<const char*>(&type), sizeof type);
        out.close();
        std::ofstream warehouses(HostPath(DataDirectory + "\\KVC04.DAT"),
                                 std::ios::binary | std::ios::trunc);
        WarehouseFileRecord w{};
        w.code.Assign(kWarehouse, true);
        warehouses.write(reinterpret_cast<const char*>(&w), sizeof w);
        warehouses.close();
        LoadMovementTypes();
        CreateWarehouseList();
        MessageBoxCalls.messageBox = [](const MessageBoxRequest& box) -> std::int16_t {
            std::fprintf(stderr, "%s\n", box.text.c_str());
            return kResultOk;
        };
        // One issue of every card in each of January to March, in card order.
        for (int m = 1; m <= 3; ++m) {
            std::ofstream documents(
                HostPath(DocumentFileName(IntToStrZero(m, 2), "26", UserLetter)),
                std::ios::binary | std::ios::trunc);
            for (int i = 0; i < kCards; ++i) {
                DocumentRecord r{};
                TDocumentFile::InitRecord(r);
                r.flags = kDocMovement;
                r.ordinal = 2;
                r.number = 1 + i / 250;
                r.warehouse = 1001;
                r.movementType = 60;
                r.dayMonth = static_cast<std::int16_t>(1500 + m);
                r.item = Item(i);
                r.quantity = 1.0;
                r.cardLink = -1;
                r.documentLink = -1;
                documents.write(reinterpret_cast<const char*>(&r), sizeof r);
            }
        }
        TIndexedFile cards;
        StockCardFileHeader header{};
        header.month = 3;
        header.year = 26;
        cards.InitRewrite(HostPath(StockCardFileName(kWarehouse, "03", "26")), kCardRecLen,
                          kCardBlockFactor, &header);
        for (int i = 0; i < kCards; ++i) {
            StockCardRecord card = Card(i);
            cards.WriteSE(&card);
        }
        cards.CloseIS();
        WriteCardDatabase();
        if (!OpenCardFile(kWarehouse)) std::abort();
        CardFile->EnsureNameIndex();
        cardFile = HostPath(CardFile->FileNameText());
    }
    ~Data() {
        CloseCardFile();
        sqlite3_close(db);
    }
    // The same cards in SQLite, kept open as a user's program keeps its
    // database.
    void WriteCardDatabase() {
        const std::string name = HostPath(DataDirectory + "\\cards.db");
        std::remove(name.c_str());
        sqlite3_open(name.c_str(), &db);
        bench::Exec(
            db, "CREATE TABLE cards(item TEXT PRIMARY KEY, name TEXT, card BLOB) WITHOUT ROWID");
        bench::Exec(db, "BEGIN");
        {
            bench::Statement insert(db, "INSERT INTO cards VALUES(?, ?, ?)");
            for (int i = 0; i < kCards; ++i) {
                const StockCardRecord card = Card(i);
                insert.Text(1, Item(i)).Text(2, Name(i)).Blob(3, &card, sizeof card).Run();
            }
        }
        bench::Exec(db, "CREATE INDEX cards_name ON cards(name)");
        bench::Exec(db, "COMMIT");
    }
    sqlite3* db = nullptr;
    bench::BenchFirm firm{"card-list"};
    std::string cardFile;
};

Data& Firm() {
    static Data data;
    return data;
}

void OpenList(benchmark::State& state, bool byName) {
    Firm();
    for (auto _ : state) {
        SetProgramOption(kOptItemsByName, byName ? 1 : 0);
        TSeznamKaret list(*CardFile, 1001);
        std::string line;
        for (std::int32_t i = 0; i < 30; ++i) list.CachedText(i, line, 255);
        benchmark::DoNotOptimize(line);
        if (list.Count() != kCards) state.SkipWithError("count");
    }
}
void BM_CardListByNumber(benchmark::State& state) {
    OpenList(state, false);
}
void BM_CardListByName(benchmark::State& state) {
    OpenList(state, true);
}

// The count and the first 30 rows in the order, as a list window over the
// database opens.
void SqliteOpenList(benchmark::State& state, const char* firstRows) {
    sqlite3* db = Firm().db;
    for (auto _ : state) {
        bench::Statement count(db, "SELECT count(*) FROM cards");
        if (!count.Row() || sqlite3_column_int(count.s, 0) != kCards) state.SkipWithError("count");
        bench::Statement rows(db, firstRows);
        int n = 0;
        while (rows.Row()) {
            benchmark::DoNotOptimize(sqlite3_column_text(rows.s, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(rows.s, 1));
            benchmark::DoNotOptimize(sqlite3_column_blob(rows.s, 2));
            ++n;
        }
        if (n != 30) state.SkipWithError("rows");
    }
}
void BM_SqliteCardListByNumber(benchmark::State& state) {
    SqliteOpenList(state, "SELECT item, name, card FROM cards ORDER BY item LIMIT 30");
}
void BM_SqliteCardListByName(benchmark::State& state) {
    SqliteOpenList(state, "SELECT item, name, card FROM cards ORDER BY name LIMIT 30");
}

void BM_FindByNameInNumberOrder(benchmark::State& state) {
    Firm();
    SetProgramOption(kOptItemsByName, 0);
    TSeznamKaret list(*CardFile, 1001);
    for (auto _ : state) {
        if (list.FindNameFrom(0, "NENI TAKOVE") != -1) state.SkipWithError("found");
    }
}

void BM_SqliteFindByNameInNumberOrder(benchmark::State& state) {
    bench::Statement find(Firm().db,
                          "SELECT item FROM cards WHERE name LIKE '%NENI TAKOVE%' "
                          "ORDER BY item LIMIT 1");
    for (auto _ : state) {
        if (find.Row()) state.SkipWithError("found");
        find.Done();
    }
}

void BM_IssuePeriodReport(benchmark::State& state) {
    Firm();
    for (auto _ : state) {
        PrivateWorkFolder folder;
        const auto rows = PrepareIssuePeriodRows(EncodeDateNum(1, 1, 2026),
                                                 EncodeDateNum(31, 3, 2026), folder.Path());
        if (rows.size() != static_cast<std::size_t>(kCards) || rows[0].issued.ToDouble() != 3)
            state.SkipWithError("rows");
    }
}

void BM_PlainCardFileRead(benchmark::State& state) {
    const std::string name = Firm().cardFile;
    std::vector<char> slot(kCardRecLen + 4);
    for (auto _ : state) {
        std::FILE* f = std::fopen(name.c_str(), "rb");
        long n = 0;
        while (std::fread(slot.data(), slot.size(), 1, f) == 1) ++n;
        std::fclose(f);
        benchmark::DoNotOptimize(n);
    }
}

// The issue-period report's reads without our file layer: the card file
// read whole, and for every card its movement of each month read from that
// month's document file with one pread at the card's chain start (the same
// records the report visits, in the same order), the issues summed.
void BM_PlainIssuePeriodReads(benchmark::State& state) {
    const std::string name = Firm().cardFile;
    std::vector<int> months;
    for (int m = 1; m <= 3; ++m) {
        months.push_back(::open(
            HostPath(DocumentFileName(IntToStrZero(m, 2), "26", UserLetter)).c_str(), O_RDONLY));
        if (months.back() < 0) std::abort();
    }
    std::vector<char> slot(kCardRecLen + 4);
    for (auto _ : state) {
        std::FILE* f = std::fopen(name.c_str(), "rb");
        long card = 0;
        double issued = 0;
        while (std::fread(slot.data(), slot.size(), 1, f) == 1 && card < kCards) {
            for (int fd : months) {
                DocumentRecord r{};
                if (::pread(fd, &r, sizeof r, static_cast<off_t>(card * sizeof r)) != sizeof r)
                    std::abort();
                if (r.movementType == 60) issued += static_cast<double>(r.quantity);
            }
            ++card;
        }
        std::fclose(f);
        benchmark::DoNotOptimize(issued);
    }
    for (int fd : months) ::close(fd);
}

BENCHMARK(BM_CardListByNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardListByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindByNameInNumberOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IssuePeriodReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteCardListByNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteCardListByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteFindByNameInNumberOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCardFileRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainIssuePeriodReads)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_CardListByNumber", "BM_SqliteCardListByNumber", "SQLite with index"},
         {"BM_CardListByName", "BM_SqliteCardListByName", "SQLite with index"},
         {"BM_FindByNameInNumberOrder", "BM_SqliteFindByNameInNumberOrder", "SQLite"},
         {"BM_FindByNameInNumberOrder", "BM_PlainCardFileRead", "floor"},
         {"BM_IssuePeriodReport", "BM_PlainIssuePeriodReads", "plain C++"}});
}
