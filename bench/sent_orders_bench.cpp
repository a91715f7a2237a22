// The sent orders against SQLite: a year of 20,000 orders of 8 lines each
// (numbered through the year, so each month's line file holds the lines of
// its 1,667 orders, chained one after the other), 200 suppliers.
//
//   BM_OpenOrderExtract: ObjPol.$$$ in mode 2, every item line of every live
//     order as a 60-byte record; SQLite joins the orders with their lines
//     on an index and writes the same records to a file.
//   BM_SupplierOrderLookup: the pick list of one supplier's open orders
//     (TLookupObjO). The order file is keyed by order number only, so ours
//     reads every order. Twice against SQLite: once held to the same work,
//     a scan of the whole table (NOT INDEXED), and once as a firm on SQLite
//     would have it, through an index on the supplier, which our file's
//     format cannot carry.
//
//   ratio BM_OpenOrderExtract / BM_SqliteOrderExtract,
//         BM_SupplierOrderLookup / BM_SqliteOrderLookup (a scan),
//         BM_SupplierOrderLookup / BM_SqliteOrderLookupIndexed

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/files/work_folder.h"
#include "base/numbers/date_num.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "orders/sent/sent_order_file.h"
#include "orders/sent/sent_orders.h"

namespace kavlen::bench {
namespace {

// Times two readings of a year of sent orders, the full line extract and one supplier's pick list,
// against SQLite. The small functions below derive each order's month, supplier, items and flags
// from its number alone, so the order files and the database are filled in separate loops and
// still agree. Fixture writes and closes the files, then builds the database and prepares its
// three queries. It is made once, on first use, and shared by the benchmarks, which leave the
// orders unchanged.
constexpr int kOrders = 20000;
constexpr int kLinesPerOrder = 8;
constexpr int kSuppliers = 200;
constexpr int kWanted = 17;  // the supplier whose pick list is made

// The division rounds down, so orders 1 to 1667 fall in month 1, order 1668 opens month 2 and
// order 20000 ends in month 12. The month never falls as the number grows.
int MonthOf(int order) {
    return 1 + (order - 1) * 12 / kOrders;
}
// Supplier 17 gets the orders 16, 216, 416 and so on up to 19816, 100 in total. None is a multiple
// of 10, so all of them are active and uncovered and belong in the pick list.
int SupplierOf(int order) {
    return 1 + order % kSuppliers;
}
std::string ItemOf(int order, int line) {
    return TextToItemKey(std::to_string(100 + (order * 7 + line * 131) % 5000), ItemKeyType());
}
// Every tenth order is covered, every fiftieth deleted.
std::uint8_t FlagsOf(int order) {
    // Tested first because multiples of 50 are also multiples of 10. Order 100 gets 0, order 30 is
    // active and covered, order 7 only active. That makes 400, 1,600 and 18,000 orders.
    if (order % 50 == 0) return 0;
    return order % 10 == 0 ? kSentOrderActive | kSentOrderCovered : kSentOrderActive;
}

// The constructor writes the order files first and the database second. Changing a value in one of
// the two loops means changing it in the other, or the two sides no longer do the same work.
struct Fixture {
    Fixture() : firm("sent-orders") {
        WorkFolder = "F:\\WORK";
        // Indexed by month from 1 to 12, so element 0 stays empty.
        std::array<std::unique_ptr<SentOrderLineFile>, 13> lineFiles;
        for (int m = 1; m <= 12; ++m)
            lineFiles[static_cast<std::size_t>(m)] = OpenSentOrderLines(m, 26);
        // The next free record number in each month's line file, starting at 0.
        std::array<std::int32_t, 13> next{};
        {
            SentOrderFile orders;
            orders.Year2 = 26;
            orders.RewriteSE(OrderIndexFileName(26, 2), kSentOrderRecLen, kSentOrderBlockFactor,
                             orders.Header);
            for (int o = 1; o <= kOrders; ++o) {
                const int month = MonthOf(o);
                SentOrderLineFile& lines = *lineFiles[static_cast<std::size_t>(month)];
                std::int32_t& at = next[static_cast<std::size_t>(month)];
                SentOrderRecord order{};
                order.key.Assign(SentOrderKey(o), true);
                order.issued = EncodeDateNum(static_cast<std::uint16_t>(1 + o % 28),
                                             static_cast<std::uint16_t>(month), 2026);
                order.delivery = order.issued;
                order.partner = static_cast<std::int16_t>(SupplierOf(o));
                order.flags = FlagsOf(o);
                // Read before the inner loop moves the counter on, so it is the record number of
                // the order's first line. Order 1 starts at 0 and order 2 at 8, while order 1668
                // starts at 0 again in the file of month 2.
                order.firstLine = at;
                orders.WriteSE(&order);
                for (int l = 0; l < kLinesPerOrder; ++l) {
                    SentOrderLineRecord line{};
                    line.warehouse = 1001;
                    line.item.Assign(ItemOf(o, l), true);
                    line.price = 12.5L;
                    line.quantity = line.baseQuantity = static_cast<long double>(1 + l);
                    line.covered = static_cast<long double>(l % 3 == 0 ? 1 + l : 0);
                    line.orderNumber = o;
                    // Uses the counter before WriteLine advances it, so at + 1 is the record of
                    // the following line. The last line of an order ends the chain with -1.
                    line.nextLine = l + 1 < kLinesPerOrder ? at + 1 : -1;
                    lines.WriteLine(at++, line);
                }
            }
            orders.CloseIS();
        }
        // Destroys the line file objects now that they are written, before the benchmarks read the
        // orders.
        lineFiles = {};
        BuildPeer();
    }
    // Statements are finalized first, because sqlite3_close refuses to close a connection that
    // still has some. Finalizing a null statement does nothing.
    ~Fixture() {
        sqlite3_finalize(lookup);
        sqlite3_finalize(indexedLookup);
        sqlite3_finalize(extract);
        sqlite3_close(db);
    }

    // Fills the tables, adds the indexes and then prepares the queries. These stay prepared as
    // long as the fixture lives, so the benchmarks time their execution and not their preparation.
    void BuildPeer() {
        sqlite3_open(firm.File("orders.db").c_str(), &db);
        sqlite3_exec(
            db,
            "PRAGMA synchronous=OFF; PRAGMA journal_mode=WAL;"
            "CREATE TABLE orders(number INTEGER PRIMARY KEY, issued INTEGER, delivery INTEGER,"
            " partner INTEGER, flags INTEGER, lines INTEGER);"
            "CREATE TABLE lines(number INTEGER, seq INTEGER, warehouse INTEGER, item TEXT,"
            " base REAL, covered REAL, coverdate INTEGER, coverdoc INTEGER);",
            nullptr, nullptr, nullptr);
        sqlite3_stmt* order = nullptr;
        sqlite3_stmt* line = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO orders VALUES(?, ?, ?, ?, ?, ?)", -1, &order, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO lines VALUES(?, ?, ?, ?, ?, ?, 0, 0)", -1, &line,
                           nullptr);
        // A single transaction for all 180,000 rows, instead of a commit for each insert.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int o = 1; o <= kOrders; ++o) {
            const int month = MonthOf(o);
            sqlite3_bind_int(order, 1, o);
            sqlite3_bind_int(order, 2,
                             EncodeDateNum(static_cast<std::uint16_t>(1 + o % 28),
                                           static_cast<std::uint16_t>(month), 2026));
            sqlite3_bind_int(order, 3,
                             EncodeDateNum(static_cast<std::uint16_t>(1 + o % 28),
                                           static_cast<std::uint16_t>(month), 2026));
            sqlite3_bind_int(order, 4, SupplierOf(o));
            sqlite3_bind_int(order, 5, FlagsOf(o));
            sqlite3_bind_int(order, 6, kLinesPerOrder);
            sqlite3_step(order);
            sqlite3_reset(order);
            for (int l = 0; l < kLinesPerOrder; ++l) {
                const std::string item = ItemKeyText(ItemOf(o, l));
                sqlite3_bind_int(line, 1, o);
                sqlite3_bind_int(line, 2, l);
                sqlite3_bind_int(line, 3, 1001);
                // SQLITE_TRANSIENT makes SQLite take its own copy of the text, as the string ends
                // with this pass of the loop.
                sqlite3_bind_text(line, 4, item.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(line, 5, 1 + l);
                sqlite3_bind_double(line, 6, l % 3 == 0 ? 1 + l : 0);
                sqlite3_step(line);
                sqlite3_reset(line);
            }
        }
        // Indexes built after the rows need no upkeep during the inserts. They also have to exist
        // before the queries are prepared, since INDEXED BY fails without the index it names.
        sqlite3_exec(db,
                     "COMMIT; CREATE INDEX bynumber ON lines(number, seq);"
                     " CREATE INDEX bypartner ON orders(partner);",
                     nullptr, nullptr, nullptr);
        sqlite3_finalize(order);
        sqlite3_finalize(line);
        // The index on number and seq serves both the join and the order of the lines. The flags
        // are tested here as the plain numbers 1 and 4, which must agree with the bits that
        // FlagsOf stores.
        sqlite3_prepare_v2(
            db,
            "SELECT o.number, o.issued, o.delivery, o.partner, l.warehouse, l.item, l.base, l.covered,"
            " l.coverdate, l.coverdoc FROM orders o JOIN lines l ON l.number = o.number"
            " WHERE o.flags & 1 AND l.warehouse >= 0 ORDER BY o.number, l.seq",
            -1, &extract, nullptr);
        // NOT binds more loosely than &, so the condition reads NOT (flags & 4). NOT INDEXED keeps
        // SQLite from using the index on the supplier, which holds it to a pass over the table.
        sqlite3_prepare_v2(
            db,
            "SELECT number, issued FROM orders NOT INDEXED WHERE partner = ? AND flags & 1"
            " AND NOT flags & 4"
            " AND lines > 0 ORDER BY number",
            -1, &lookup, nullptr);
        sqlite3_prepare_v2(
            db,
            "SELECT number, issued FROM orders INDEXED BY bypartner WHERE partner = ?"
            " AND flags & 1 AND NOT flags & 4 AND lines > 0 ORDER BY number",
            -1, &indexedLookup, nullptr);
    }

    // The peer's ObjPol.$$$: the same 60-byte records, written to a file.
    std::int64_t PeerExtract() {
        std::FILE* out = std::fopen(firm.File("peer.$$$").c_str(), "wb");
        std::int64_t rows = 0;
        while (sqlite3_step(extract) == SQLITE_ROW) {
            // Starts from an empty record for each row, so nothing is carried over from the row
            // before.
            SentOrderLineExtract r{};
            r.order.Assign(SentOrderKey(sqlite3_column_int(extract, 0)), true);
            r.issued = static_cast<std::uint16_t>(sqlite3_column_int(extract, 1));
            r.delivery = static_cast<std::uint16_t>(sqlite3_column_int(extract, 2));
            r.partner = sqlite3_column_int(extract, 3);
            r.warehouse = sqlite3_column_int(extract, 4);
            r.item.Assign(reinterpret_cast<const char*>(sqlite3_column_text(extract, 5)), true);
            r.quantity = static_cast<long double>(sqlite3_column_double(extract, 6));
            r.covered = static_cast<long double>(sqlite3_column_double(extract, 7));
            r.coverDate = static_cast<std::uint16_t>(sqlite3_column_int(extract, 8));
            r.coverDocument = sqlite3_column_int(extract, 9);
            std::fwrite(&r, sizeof r, 1, out);
            ++rows;
        }
        // Returns the statement to its start, so that the next iteration reads the rows again.
        sqlite3_reset(extract);
        std::fclose(out);
        return rows;
    }

    // The pick list's lines, through the scan or through the index.
    static std::int64_t PeerLookup(sqlite3_stmt* query) {
        std::int64_t rows = 0;
        sqlite3_bind_int(query, 1, kWanted);
        while (sqlite3_step(query) == SQLITE_ROW) {
            std::string key = SentOrderKey(sqlite3_column_int(query, 0));
            // Blanks in the key are shown as zeros in the list's text.
            std::replace(key.begin(), key.end(), ' ', '0');
            const std::string text =
                " " + key + "   " +
                DateNumToShortText(static_cast<DateNum>(sqlite3_column_int(query, 1)));
            // Keeps the compiler from dropping the text, which nothing else uses.
            benchmark::DoNotOptimize(text);
            ++rows;
        }
        sqlite3_reset(query);
        return rows;
    }

    BenchFirm firm;
    sqlite3* db = nullptr;
    sqlite3_stmt* extract = nullptr;
    sqlite3_stmt* lookup = nullptr;         // a scan of the table
    sqlite3_stmt* indexedLookup = nullptr;  // through the index on the supplier
};

// The first benchmark to run builds the fixture, ahead of its timed loop.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_OpenOrderExtract(benchmark::State& state) {
    // Called for its effect alone: the order files must exist and WorkFolder must be set before
    // the extract is built.
    Shared();
    for (auto _ : state) benchmark::DoNotOptimize(BuildSentOrderExtractFile(2));
}

void BM_SqliteOrderExtract(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(f.PeerExtract());
}

void BM_SupplierOrderLookup(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        // A new object in each pass, so the list is made afresh every time and its destruction is
        // timed too.
        TLookupObjO orders(kWanted);
        benchmark::DoNotOptimize(orders.Count());
    }
}

void BM_SqliteOrderLookup(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(Fixture::PeerLookup(f.lookup));
}

void BM_SqliteOrderLookupIndexed(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(Fixture::PeerLookup(f.indexedLookup));
}

// The two extracts run a fixed three passes; for the lookups the library chooses the number
// itself.
BENCHMARK(BM_OpenOrderExtract)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteOrderExtract)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SupplierOrderLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteOrderLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteOrderLookupIndexed)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavlen::bench

// The supplier lookup appears in two pairs, so its one measurement is set against both the scan
// and the index.
int main(int argc, char** argv) {
    return kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_OpenOrderExtract", "BM_SqliteOrderExtract", "SQLite with index"},
         {"BM_SupplierOrderLookup", "BM_SqliteOrderLookup", "SQLite scan"},
         {"BM_SupplierOrderLookup", "BM_SqliteOrderLookupIndexed", "SQLite with index"}});
}
