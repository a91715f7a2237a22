// The month's close and rebuild through the production code against peers
// doing the same work in the same run, no fsync anywhere:
//  - the new month's carry-over of the card files (one warehouse of 65,000
//    cards, 40 warehouses of 1,600) against SQLite carrying the same cards
//    by the same rules in one transaction, against `cp` of the card files,
//    and against plain C++ reading, carrying and writing the same card files;
//  - the recalculation of a month of 40 warehouses over 60,000 lines (a
//    month's document file takes at most 64,000 records), of 10 warehouses,
//    and of 30,000 lines, to see what it grows with,
//    against GNU sort of the same selection plus one merge pass over it.
// Peers run as processes with argument vectors, never through a shell.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/messages/message_box.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "bench_stock.h"
#include "codelists/own_lists/warehouses.h"
#include "core/period_state.h"
#include "core/program/item_keys.h"
#include "period/closing/passing_card_file.h"
#include "period/closing/warehouse_carry_over.h"
#include "run_program.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/month_document_file.h"
#include "stock/posting/stock_card_file.h"
#include "windows/period/closing/month_recalculation.h"

namespace kavlen {
namespace {

std::string WarehouseCode(int n) {
    return "01/" + std::string(n < 10 ? "00" : "0") + std::to_string(n);
}

StockCardRecord BenchCard(int n) {
    StockCardRecord c{};
    c.item = TextToItemKey(std::to_string(100000 + n), 1);
    c.flags = 1;
    c.name.Assign("Polozka " + std::to_string(n), true);
    c.balanceQuantity = n % 7;  // every seventh card without stock
    c.balanceValue = (n % 7) * 12.5;
    c.yearOpeningQuantity = c.balanceQuantity;
    c.yearOpeningValue = c.balanceValue;
    c.averagePrice = 12.5;
    for (int k = 0; k < 12; ++k) c.monthLinks[k] = -1;
    c.tail = -1;
    return c;
}

void WriteCardFile(const std::string& warehouse, int month,
                   const std::vector<StockCardRecord>& cards) {
    TPassingCardFile file;
    if (!file.Begin(warehouse, month, 26)) std::abort();
    for (const StockCardRecord& c : cards) file.Append(c);
    if (!file.Commit()) std::abort();
}

void Sql(sqlite3* db, const char* text) {
    if (sqlite3_exec(db, text, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

// A firm whose warehouses hold `cards` March cards each, with the same cards
// in an SQLite table.
struct CarryFirm {
    CarryFirm(int warehouses, int cards) : firm("month-close"), count(warehouses) {
        std::vector<StockCardRecord> all;
        for (int n = 0; n < cards; ++n) all.push_back(BenchCard(n));
        SortCardsByKey(all, 1);
        for (int w = 1; w <= warehouses; ++w) {
            WriteCardFile(WarehouseCode(w), 3, all);
            march.push_back(HostPath(CardFileNameOf(WarehouseCode(w), 3, 26)));
        }
        copies = firm.path + "/copies";
        std::filesystem::create_directories(copies);
        if (sqlite3_open((firm.path + "/cards.db").c_str(), &db) != SQLITE_OK) std::abort();
        Sql(db,
            "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;"
            "CREATE TABLE march(warehouse INT, item BLOB, name TEXT, balq REAL, balv REAL, yq REAL, yv REAL,"
            " recq REAL, recv REAL, issq REAL, issv REAL, avgq REAL, avgv REAL, price REAL, link INT,"
            " PRIMARY KEY(warehouse, item));"
            "CREATE TABLE april(warehouse INT, item BLOB, name TEXT, balq REAL, balv REAL, yq REAL, yv REAL,"
            " monq REAL, monv REAL, recq REAL, recv REAL, issq REAL, issv REAL, avgq REAL, avgv REAL,"
            " price REAL, link INT, PRIMARY KEY(warehouse, item));");
        Sql(db, "BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO march VALUES(?,?,?,?,?,?,?,0,0,0,0,0,0,?,-1)", -1,
                           &insert, nullptr);
        for (int w = 1; w <= warehouses; ++w)
            for (const StockCardRecord& c : all) {
                sqlite3_bind_int(insert, 1, w);
                sqlite3_bind_blob(insert, 2, c.item.View().data(),
                                  static_cast<int>(c.item.View().size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 3, std::string(c.name.View()).c_str(), -1,
                                  SQLITE_TRANSIENT);
                sqlite3_bind_double(insert, 4, c.balanceQuantity.ToDouble());
                sqlite3_bind_double(insert, 5, c.balanceValue.ToDouble());
                sqlite3_bind_double(insert, 6, c.yearOpeningQuantity.ToDouble());
                sqlite3_bind_double(insert, 7, c.yearOpeningValue.ToDouble());
                sqlite3_bind_double(insert, 8, c.averagePrice.ToDouble());
                if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
                sqlite3_reset(insert);
            }
        sqlite3_finalize(insert);
        Sql(db, "COMMIT");
    }
    ~CarryFirm() { sqlite3_close(db); }

    bench::BenchFirm firm;
    int count;
    std::vector<std::string> march;
    std::string copies;
    sqlite3* db = nullptr;
};

// Keep-all carry of every warehouse into April through TReorgSkladu.
void BM_NewMonthCarry(benchmark::State& state) {
    CarryFirm f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        for (int w = 1; w <= f.count; ++w) {
            TReorgSkladu carry;
            bool negative = false;
            if (!carry.Init(kKeepAllCards, WarehouseCode(w), 4, 26) || !carry.CarryCards(negative))
                std::abort();
            carry.Done();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// The same rules in SQL: month opening := balance, issues at average and
// the month's links cleared, in one transaction.
void BM_NewMonthSqlite(benchmark::State& state) {
    CarryFirm f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        Sql(f.db,
            "BEGIN; DELETE FROM april;"
            "INSERT INTO april SELECT warehouse, item, name, balq, balv, yq, yv, balq, balv, recq, recv,"
            " issq, balv - yv - recv, 0, 0, price, -1 FROM march; COMMIT;");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// `cp` of the month's card files.
void BM_NewMonthCp(benchmark::State& state) {
    CarryFirm f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<std::string> args{"cp"};
    args.insert(args.end(), f.march.begin(), f.march.end());
    args.push_back(f.copies);
    for (auto _ : state) bench::RunProgram(args);
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// The carry in plain C++ over the same files: each March card file read
// whole, every card's slot given the month's opening from its balance, the
// issues at the rest of the value and the month's links cleared, the whole
// file written to a passing name and renamed over its target, no fsync, as
// ours. `cp` above copies inside the kernel (copy_file_range): no card comes
// into memory and none is written from it, so it is the floor, not the same
// work.
void BM_NewMonthPlain(benchmark::State& state) {
    CarryFirm f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    constexpr std::size_t kSlot = kCardRecLen + 4;  // a record and its chain word
    std::vector<char> file;
    for (auto _ : state) {
        for (const std::string& march : f.march) {
            std::FILE* in = std::fopen(march.c_str(), "rb");
            if (in == nullptr) std::abort();
            std::fseek(in, 0, SEEK_END);
            file.resize(static_cast<std::size_t>(std::ftell(in)));
            std::fseek(in, 0, SEEK_SET);
            if (std::fread(file.data(), 1, file.size(), in) != file.size()) std::abort();
            std::fclose(in);
            for (std::size_t at = kSlot; at + kSlot <= file.size(); at += kSlot) {
                StockCardRecord c;
                std::memcpy(&c, file.data() + at, sizeof c);
                c.monthOpeningQuantity = c.balanceQuantity;
                c.monthOpeningValue = c.balanceValue;
                c.settledIssueValue = static_cast<long double>(c.balanceValue) -
                                      static_cast<long double>(c.yearOpeningValue) -
                                      static_cast<long double>(c.receiptsValue);
                c.averageIssueQuantity = c.averageIssueValue = 0.0L;
                c.monthLinks[3] = c.tail = -1;
                std::memcpy(file.data() + at, &c, sizeof c);
            }
            const std::string target =
                f.copies + "/" + std::filesystem::path(march).filename().string();
            const std::string passing = target + ".~";
            std::FILE* out = std::fopen(passing.c_str(), "wb");
            if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size())
                std::abort();
            std::fclose(out);
            if (std::rename(passing.c_str(), target.c_str()) != 0) std::abort();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// February's cards of `warehouses` warehouses (100 items each) and March's
// documents of `lines` lines spread over them, written as they stand.
struct RecalculationFirm {
    RecalculationFirm(int warehouses, int lines) : firm("month-recalc") {
        bench::UseMovementTypes({{2, 0}, {10, 1}, {60, 0}});
        std::ofstream out(HostPath(WarehouseFileName()), std::ios::binary | std::ios::trunc);
        for (int w = 1; w <= warehouses; ++w) {
            WarehouseFileRecord r{};
            r.code.Assign(WarehouseCode(w), true);
            out.write(reinterpret_cast<const char*>(&r), sizeof r);
        }
        out.close();
        CreateWarehouseList();
        std::vector<StockCardRecord> february;
        for (int n = 0; n < 100; ++n) february.push_back(BenchCard(n));
        SortCardsByKey(february, 1);
        for (int w = 1; w <= warehouses; ++w) {
            WriteCardFile(WarehouseCode(w), 2, february);
            CreateStockCardFile(WarehouseCode(w), "03", "26");
        }
        CreateDocumentFile();
        auto documents = TDocumentFile::InitNoIndex("03");
        std::FILE* selection = std::fopen((firm.path + "/selection").c_str(), "wb");
        for (int n = 0; n < lines; ++n) {
            const int w = 1 + n % warehouses, card = (n / warehouses) % 100;
            DocumentRecord r =
                bench::StockLine(card, n % 3 == 0 ? 60 : 10, 1 + n % 5, 10 + n % 11, 1 + n / 10);
            r.warehouse = 1000 + w;
            documents->WriteRecordFrom(n, r);
            std::fprintf(selection, "%05d %-15s %02d %08d\n", r.warehouse,
                         ItemKeyText(r.item.View()).c_str(), static_cast<int>(r.movementType), n);
        }
        std::fclose(selection);
        documents->Done();
    }
    bench::BenchFirm firm;
};

void BM_RecalculateMonth(benchmark::State& state) {
    RecalculationFirm f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        if (RecalculateMonth(kRecalculateQuiet, kAllWarehouses) != kRecalculationDone) std::abort();
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

// GNU sort of the selection by warehouse, item and record, then one pass
// over the sorted lines that reads each one's document record.
void BM_SortAndMerge(benchmark::State& state) {
    RecalculationFirm f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::string in = f.firm.path + "/selection", out = f.firm.path + "/sorted";
    const std::string documents = HostPath(DocumentFileName("03", "26", UserLetter));
    setenv("LC_ALL", "C", 1);
    for (auto _ : state) {
        bench::RunProgram({"sort", "-k1,1", "-k2,2", "-k4,4", "-o", out, in});
        std::FILE* sorted = std::fopen(out.c_str(), "rb");
        std::FILE* records = std::fopen(documents.c_str(), "rb");
        char line[64];
        DocumentRecord r{};
        double sum = 0;
        while (std::fgets(line, sizeof line, sorted)) {
            const long recno = std::strtol(line + 28, nullptr, 10);
            std::fseek(records, recno * static_cast<long>(sizeof r), SEEK_SET);
            if (std::fread(&r, sizeof r, 1, records) == 1) sum += r.amount.ToDouble();
        }
        benchmark::DoNotOptimize(sum);
        std::fclose(records);
        std::fclose(sorted);
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

BENCHMARK(BM_NewMonthCarry)->Args({1, 65000})->Args({40, 1600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewMonthSqlite)->Args({1, 65000})->Args({40, 1600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewMonthCp)->Args({1, 65000})->Args({40, 1600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewMonthPlain)->Args({1, 65000})->Args({40, 1600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalculateMonth)
    ->Args({40, 60000})
    ->Args({10, 60000})
    ->Args({40, 30000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAndMerge)
    ->Args({40, 60000})
    ->Args({10, 60000})
    ->Args({40, 30000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavlen

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kavlen::MessageBoxCalls.messageBox = [](const kavlen::MessageBoxRequest& box) -> std::int16_t {
        std::fprintf(stderr, "%s\n", box.text.c_str());
        return kavlen::kResultOk;
    };
    return kavlen::bench::RunWithRatios(argc, argv,
                                        {{"BM_NewMonthCarry", "BM_NewMonthSqlite", "SQLite"},
                                         {"BM_NewMonthCarry", "BM_NewMonthCp", "floor"},
                                         {"BM_NewMonthCarry", "BM_NewMonthPlain", "plain C++"},
                                         {"BM_RecalculateMonth", "BM_SortAndMerge", "plain C++"}});
}
