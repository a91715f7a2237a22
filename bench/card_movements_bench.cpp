// The year view of a card and the contract list of a partner, against SQLite.
//
// Ours: the year view (kind 206) of one card with 1,200 movements over 12
// months, copied month by month from the card chains of the month document
// files into the station's work file and read back for the running balances;
// and the contract window's list of a partner with 50 annual contracts, each
// contract's remaining quantity from its item's cards and sales of the whole
// year (the lines carry their running balances from the loading). SQLite: the same movements in one
// indexed table; the year view selects the card's movements in month and chain order and sums the
// running balances and copies each movement into a work table (as ours copies it into the work
// file), the contract list reads the 50 contracts and sums each one's sales within its dates.
// Nothing is flushed on either side.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/text/text_routines.h"
#include "bench_ratio.h"
#include "bench_stock.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/prices/customer_prices.h"
#include "platform/host_path.h"
#include "stock/cards/card_movements.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "windows/partners/partners_agenda.h"
#include "windows/stock/cards/contract_movements.h"

namespace {

namespace fs = std::filesystem;
using namespace kavlen;

// Runs two workloads, the year view of one card and the contract list of one partner, through the
// program's own classes and through SQLite, and pairs the timings in main. A single fixture, built
// on first use, posts the movements into the program's month files and keeps a copy of each in a
// vector, from which the SQLite tables are then filled, so both sides hold the same rows. Loading
// the fixture changes program globals such as the working period and the open document file, and
// the benchmarks rely on the state it leaves behind. Each benchmark checks its row count and
// aborts on a mismatch.
constexpr int kMonths = 12, kPerMonth = 100, kContracts = 50, kPartner = 5;
const std::string kWarehouse = "01/001";

// Item numbers 0 to 49 become the texts 100 to 149 before they are turned into keys. SQLite stores
// the plain number instead, so the two sides are matched by number and not by key.
std::string Item(int n) {
    return TextToItemKey(std::to_string(100 + n), 1);
}

// Number and text have to change together, because the fixture opens the month's files by
// MonthText: 3 gives "03".
void SetMonth(int m) {
    WorkingPeriod.Month = m;
    WorkingPeriod.MonthText = IntToStrZero(m, 2);
}

// One posted movement in plain form, kept so that the SQLite table can be filled after the
// posting. The sequence number restarts at 1 each month, so only month and seq together give the
// order.
struct Movement {
    int item, month, seq, type, partner, day;
    double quantity, amount;
};

struct Data {
    Data() {
        // mkdtemp replaces the six X characters in place, so the name must be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/kavlen-card-movements-bench-XXXXXX";
        path = mkdtemp(name);
        // Drives C and F both lead to the temporary directory, so that the program's drive paths
        // stay inside it. The variable has to be set before the map is reloaded.
        setenv("KAVLEN_DRIVES", ("C=" + path + ";F=" + path).c_str(), 1);
        ReloadDriveMap();
        DataDirectory = "F:\\FIRMA";
        UserLetter = "A";
        WorkingPeriod.Year = 2026;
        WorkingPeriod.Year2 = 26;
        WorkingPeriod.YearText2 = "26";
        WorkingPeriod.YearText4 = "2026";
        WorkingPeriod.YearDataDir = YearDataDir("26");
        LockRetryDelay = 0;
        fs::create_directories(HostPath(WorkingPeriod.YearDataDir));
        // Only the two movement types posted below are set up, 10 for receipts and 61 for sales.
        bench::UseMovementTypes({{10, 1}, {61, 4}});
        std::ofstream warehouses(HostPath(DataDirectory + "\\KVC04.DAT"),
                                 std::ios::binary | std::ios::trunc);
        WarehouseFileRecord w{};
        w.code.Assign(kWarehouse, true);
        warehouses.write(reinterpret_cast<const char*>(&w), sizeof w);
        // Closing flushes the buffered record to disk before the warehouse list is created.
        warehouses.close();
        CreateWarehouseList();
        // A message box would wait for an answer during the run; this one prints its text to
        // stderr and answers OK.
        MessageBoxCalls.messageBox = [](const MessageBoxRequest& box) -> std::int16_t {
            std::fprintf(stderr, "%s\n", box.text.c_str());
            return kResultOk;
        };
        // Month by month: item 0 gets 100 movements a month, the other 49
        // items a receipt and a sale to the partner.
        for (int m = 1; m <= kMonths; ++m) {
            SetMonth(m);
            CreateDocumentFile();
            // The lambda below posts while this month's document file and card file are open, so
            // both are created and opened before the first movement and closed at the end of the
            // month.
            DocumentFile = TDocumentFile::InitNoIndex(WorkingPeriod.MonthText);
            CreateStockCardFile(kWarehouse, WorkingPeriod.MonthText, "26");
            OpenCardFile(kWarehouse);
            int seq = 0;
            // Posts one movement and, only once that has succeeded, notes it for SQLite, so
            // neither side can hold a row that the other lacks. A failed posting ends the run.
            auto post = [&](int item, int type, double quantity, int day) {
                DocumentRecord r{};
                TDocumentFile::InitRecord(r);
                r.flags = kDocMovement;
                r.ordinal = 2;
                r.number = ++seq;
                r.warehouse = 1001;
                r.movementType = static_cast<std::uint8_t>(type);
                // Sales go to partner 5 and receipts to firm 9, so a sum over the partner's
                // movements takes in sales only.
                r.firm = static_cast<std::int16_t>(type == 61 ? kPartner : 9);
                // Day and month share one number: day 20 in month 3 is stored as 2003.
                r.dayMonth = static_cast<std::int16_t>(day * 100 + m);
                r.item = Item(item);
                r.unit = 1;
                r.vatRateCode = 2;
                r.quantity = quantity;
                r.unitPrice = 10;
                r.salePrice = 15;
                r.amount = quantity * 10;
                r.cardLink = r.documentLink = -1;
                std::int32_t recno = -1;
                if (!PostMovement(*CardFile, r, recno, -1, kOpNew)) std::abort();
                movements.push_back({item, m, seq, type, r.firm, day, quantity, quantity * 10});
            };
            // Receipts of 4 alternate with sales of 2, so item 0 gains 50 * 4 - 50 * 2 = 100 each
            // month and 1,200 over the year. The day runs from 1 to 28, which exists in every
            // month, February included.
            for (int i = 0; i < kPerMonth; ++i)
                post(0, i % 2 == 0 ? 10 : 61, i % 2 == 0 ? 4 : 2, 1 + i % 28);
            // kContracts serves as the number of items too, since each item has one contract.
            // Items 1 to 49 sell 3 a month, 36 over the year.
            for (int item = 1; item < kContracts; ++item) {
                post(item, 10, 10, 2);
                post(item, 61, 3, 20);
            }
            // The card is read after the month's last posting and before its file closes. The year
            // view starts from these copies.
            CardFile->ReadCard(Item(0));
            monthCards.push_back(CardFile->Card);
            CloseCardFile();
            DocumentFile.reset();
        }
        // The loop leaves no document file open, so the last month's is opened again for the
        // benchmarks.
        SetMonth(kMonths);
        DocumentFile = TDocumentFile::InitNoIndex(WorkingPeriod.MonthText);
        OpenCustomerPriceList();
        // One contract per item, for 1,000 units and the whole of 2026. The same figures go into
        // table c further down and must stay equal to these.
        for (int item = 0; item < kContracts; ++item) {
            CustomerPriceRecord r{};
            r.key.Assign(CustomerPriceRecordKey(kPartner, 1001, Item(item), '1'), true);
            r.contracted = 1000;
            r.start = EncodeDateNum(1, 1, 2026);
            r.end = EncodeDateNum(31, 12, 2026);
            StoreCustomerPrice(*CustomerPriceFile, r);
        }
        Check(sqlite3_open((path + "/peer.db").c_str(), &db));
        // Each index matches one query: m_card gives a card's rows already in month and seq order,
        // and m_partner finds partner and item by equality and then the dates as a range.
        Exec(
            "PRAGMA synchronous=OFF; PRAGMA journal_mode=WAL;"
            "CREATE TABLE m(item INT, month INT, seq INT, type INT, partner INT, date INT, quantity REAL, amount REAL);"
            "CREATE INDEX m_card ON m(item, month, seq); CREATE INDEX m_partner ON m(partner, item, date);"
            "CREATE TABLE c(partner INT, item INT, kind INT, contracted REAL, start INT, finish INT, PRIMARY KEY(partner, item, kind));");
        // One transaction around all the inserts spares SQLite a commit for every row.
        Exec("BEGIN");
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO m VALUES(?,?,?,?,?,?,?,?)", -1, &s, nullptr);
        for (const Movement& v : movements) {
            sqlite3_bind_int(s, 1, v.item);
            sqlite3_bind_int(s, 2, v.month);
            sqlite3_bind_int(s, 3, v.seq);
            sqlite3_bind_int(s, 4, v.type);
            sqlite3_bind_int(s, 5, v.partner);
            // Dates are stored as the day numbers that also bound the contracts, so BETWEEN
            // compares plain integers.
            sqlite3_bind_int(s, 6,
                             EncodeDateNum(static_cast<std::uint16_t>(v.day),
                                           static_cast<std::uint16_t>(v.month), 2026));
            sqlite3_bind_double(s, 7, v.quantity);
            sqlite3_bind_double(s, 8, v.amount);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        // The literals 5 and 1000 repeat kPartner and the contracted quantity stored above, and
        // the peer's queries contain the 5 as well. Change them together.
        for (int item = 0; item < kContracts; ++item)
            Exec("INSERT INTO c VALUES(5," + std::to_string(item) + ",1,1000," +
                 std::to_string(EncodeDateNum(1, 1, 2026)) + "," +
                 std::to_string(EncodeDateNum(31, 12, 2026)) + ")");
        Exec("COMMIT");
    }
    // The files and the database are closed before their directory is deleted.
    ~Data() {
        sqlite3_close(db);
        CloseCustomerPriceList();
        DocumentFile.reset();
        fs::remove_all(path);
    }
    // Aborts in release builds too, where an assert would vanish, so a failed setup can't yield
    // timings.
    void Check(int rc) {
        if (rc != SQLITE_OK) std::abort();
    }
    void Exec(const std::string& sql) {
        Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr));
    }

    std::string path;
    std::vector<Movement> movements;
    // One card for each month, in order: month m is at index m - 1.
    std::vector<StockCardRecord> monthCards;
    sqlite3* db = nullptr;
};

// Built on the first call and shared by all four benchmarks. They call it ahead of their timing
// loops, so the loading isn't measured.
Data& Fixture() {
    static Data data;
    return data;
}

void BM_Ours_YearView(benchmark::State& state) {
    Data& d = Fixture();
    double last = 0;
    // The view's close (its work file deleted, the folder C:\WORK removed)
    // timed apart as well: the counter close_ms gives its share of the time.
    std::chrono::steady_clock::duration closing{};
    for (auto _ : state) {
        auto list = std::make_unique<TSeznamPoh>(kCardViewYear, 0, 0);
        // Months are added in ascending order, because the balances run on from one month to the
        // next.
        for (int m = 1; m <= kMonths; ++m)
            list->AddCardMonthMovements(d.monthCards[static_cast<std::size_t>(m - 1)], m, 0, false);
        list->EndLoad();
        last = list->FinalQuantity();
        if (list->Count() != kMonths * kPerMonth) std::abort();
        const auto start = std::chrono::steady_clock::now();
        list.reset();
        closing += std::chrono::steady_clock::now() - start;
    }
    benchmark::DoNotOptimize(last);
    // Average closing time per iteration in milliseconds: 50 ms over 200 iterations gives 0.25.
    // The maximum with 1 keeps the divisor above zero.
    state.counters["close_ms"] =
        std::chrono::duration<double, std::milli>(closing).count() /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_Peer_YearView(benchmark::State& state) {
    Data& d = Fixture();
    sqlite3_stmt* s = nullptr;
    sqlite3_stmt* copy = nullptr;
    sqlite3_prepare_v2(d.db,
                       "SELECT type, quantity, amount FROM m WHERE item=0 ORDER BY month, seq", -1,
                       &s, nullptr);
    // The table lives on the shared connection. It is dropped at the end, since a second call of
    // this function would otherwise fail here and abort.
    d.Exec("CREATE TEMP TABLE work(line BLOB)");
    // Our view copies every movement (a whole document record) into the
    // station's work file as it goes: the peer copies each row into a work table.
    sqlite3_prepare_v2(d.db, "INSERT INTO work VALUES(?)", -1, &copy, nullptr);
    // The content doesn't matter, only the size. The buffer outlives each insert, which is what
    // SQLITE_STATIC requires.
    const std::vector<char> record(sizeof(DocumentRecord), '\0');
    double last = 0;
    for (auto _ : state) {
        // The work table is emptied for each pass so that it doesn't grow, and one transaction
        // covers its 1,200 inserts.
        d.Exec("BEGIN; DELETE FROM work");
        double q = 0, v = 0;
        int rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            // Receipts add and sales subtract. Over the year q reaches 1,200 and v, at a price of
            // 10, reaches 12,000.
            const double sign = sqlite3_column_int(s, 0) == 10 ? 1 : -1;
            q += sign * sqlite3_column_double(s, 1);
            v += sign * sqlite3_column_double(s, 2);
            sqlite3_bind_blob(copy, 1, record.data(), static_cast<int>(record.size()),
                              SQLITE_STATIC);
            sqlite3_step(copy);
            sqlite3_reset(copy);
            ++rows;
        }
        sqlite3_reset(s);
        d.Exec("COMMIT");
        if (rows != kMonths * kPerMonth) std::abort();
        last = q + v;
    }
    sqlite3_finalize(s);
    sqlite3_finalize(copy);
    d.Exec("DROP TABLE work");
    benchmark::DoNotOptimize(last);
}

void BM_Ours_ContractList(benchmark::State& state) {
    Fixture();
    for (auto _ : state) {
        // A new list for each pass, so the loading, the calculation of what remains and the
        // release are all timed.
        TPolozky list(kPartner, kModeContracts);
        list.Load();
        if (list.Count() != kContracts) std::abort();
        benchmark::DoNotOptimize(list.ItemOf(0).remaining);
    }
}

void BM_Peer_ContractList(benchmark::State& state) {
    Data& d = Fixture();
    sqlite3_stmt* c = nullptr;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(
        d.db, "SELECT item, contracted, start, finish FROM c WHERE partner=5 ORDER BY item, kind",
        -1, &c, nullptr);
    // total() returns 0.0 where sum() would return NULL, so a contract without sales keeps its
    // full quantity.
    sqlite3_prepare_v2(
        d.db, "SELECT total(quantity) FROM m WHERE partner=5 AND item=? AND date BETWEEN ? AND ?",
        -1, &s, nullptr);
    for (auto _ : state) {
        int contracts = 0;
        double remaining = 0;
        while (sqlite3_step(c) == SQLITE_ROW) {
            sqlite3_bind_int(s, 1, sqlite3_column_int(c, 0));
            sqlite3_bind_int(s, 2, sqlite3_column_int(c, 2));
            sqlite3_bind_int(s, 3, sqlite3_column_int(c, 3));
            sqlite3_step(s);
            // Item 0 sold 1,200 and ends at 1,000 - 1,200 = -200; each other item ends at 1,000 -
            // 36 = 964. The sum must be read before the statement is reset.
            remaining = sqlite3_column_double(c, 1) - sqlite3_column_double(s, 0);
            sqlite3_reset(s);
            ++contracts;
        }
        sqlite3_reset(c);
        if (contracts != kContracts) std::abort();
        benchmark::DoNotOptimize(remaining);
    }
    sqlite3_finalize(c);
    sqlite3_finalize(s);
}

BENCHMARK(BM_Ours_YearView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Peer_YearView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_ContractList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Peer_ContractList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The names are plain strings and must match the registered function names, ours first and the
    // peer second.
    return kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_Ours_YearView", "BM_Peer_YearView", "SQLite with index"},
         {"BM_Ours_ContractList", "BM_Peer_ContractList", "SQLite with index"}});
}
