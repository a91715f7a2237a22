// The received orders against SQLite: a year of 20,000 orders of 5 lines
// each (KVO01A.IND and KVO01A.POL, each order's lines chained one after the
// other), 300 customers, 2,000 stock cards in warehouse 01/001 of which the
// lines order 2,500 items (so some lines have no card).
//
//   BM_OrdersWindowScreen: what the received-orders window does to show
//     itself: open the year's list (every order key loaded), then a screen
//     of the last 30 orders, each its list line (coverage state) and its
//     value and stock state with a card read per line. SQLite loads the
//     keys in order and computes the 30 lines with an indexed join of the
//     lines and the cards.
//   BM_OpenOrderLookup: the pick list of every open order (TLookupObjD for
//     customer 0), against SQLite selecting the same orders in key order.
//
//   ratio BM_OrdersWindowScreen / BM_SqliteOrdersWindowScreen,
//         BM_OpenOrderLookup / BM_SqliteOrderLookup

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/text/text_routines.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "bench_stock.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "orders/received/order_line_file.h"
#include "orders/received/order_lines.h"
#include "orders/received/received_order_file.h"
#include "orders/received/received_orders.h"
#include "platform/host_path.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "windows/orders/received/order_lookup.h"

namespace kavlen::bench {
namespace {

// Builds one data set twice, in the program's own files and in a SQLite database, and times the
// same reads on both. Small pure functions of the order, line or card number supply the field
// values, so the two copies agree without one being read back from the other. Fixture fills the
// cards, then the orders, then the SQLite peer, and keeps the peer's prepared statements for the
// whole run. Each benchmark reaches it through Shared(), outside the timed loop, so the building
// is not measured.
constexpr int kOrders = 20000;
constexpr int kLinesPerOrder = 5;
constexpr int kCustomers = 300;
constexpr int kCards = 2000;
// More items than cards: numbers 2000 to 2499 never get a card, and neither do those BalanceOf
// gives zero.
constexpr int kItems = 2500;
constexpr int kScreen = 30;
// Warehouse 01/001 as the order lines and the SQLite tables hold it; MakeCards opens the same
// warehouse by its text form.
constexpr std::int32_t kWarehouse = 1001;

int ItemNumberOf(int order, int line) {
    return (order * 7 + line * 131) % kItems;
}
std::string ItemOf(int n) {
    // Adding 100000 keeps each number at six digits, so the texts sort as the numbers do.
    return TextToItemKey(std::to_string(100000 + n), 1);
}
int CustomerOf(int order) {
    // Runs from 1 to 300 and is never 0, which leaves 0 free for the lookup over all customers.
    return 1 + order % kCustomers;
}
DateNum ReceivedOf(int order) {
    // Days stop at 28, so the date exists in every month. The month rises with the order number:
    // order 1667 gives 1 + 19992 / 20000 = 1, order 1668 gives 1 + 20004 / 20000 = 2, and order
    // 20000 gives 12.
    return EncodeDateNum(static_cast<std::uint16_t>(1 + order % 28),
                         static_cast<std::uint16_t>(1 + (order - 1) * 12 / kOrders), 2026);
}
// Every tenth order is covered, every fiftieth deleted.
std::int16_t FlagsOf(int order) {
    // Tested first, because every multiple of 50 is also a multiple of 10 and would otherwise come
    // out as covered.
    if (order % 50 == 0) return 0;
    return order % 10 == 0 ? kOrderActive | kOrderCovered : kOrderActive;
}
double QuantityOf(int line) {
    return 1 + line;
}
double CoveredOf(int order, int line) {
    return order % 10 == 0 || line % 3 == 0 ? QuantityOf(line) : 0;
}
double PriceOf(int line) {
    return 12.5 + line;
}
double BalanceOf(int card) {
    return card % 7;
}

struct Fixture {
    Fixture() : firm("received-orders") {
        // Answers each message box at once and sends its text to stderr, so that a message cannot
        // halt the run waiting for a key.
        MessageBoxCalls.messageBox = [](const MessageBoxRequest& box) -> std::int16_t {
            std::fprintf(stderr, "%s\n", box.text.c_str());
            return kResultOk;
        };
        MakeCards();
        MakeOrders();
        BuildPeer();
    }
    ~Fixture() {
        // The statements go before the connection, as sqlite3_close refuses to close while any of
        // them is still open.
        sqlite3_finalize(keys);
        sqlite3_finalize(lines);
        sqlite3_finalize(lookup);
        sqlite3_close(db);
    }

    void MakeCards() {
        UseMovementTypes({{10, 1}});
        UseWarehouse01001();
        CreateDocumentFile();
        DocumentFile = TDocumentFile::InitNoIndex(WorkingPeriod.MonthText);
        CreateStockCardFile("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        OpenCardFile("01/001");
        for (int c = 0; c < kCards; ++c) {
            if (BalanceOf(c) == 0) continue;  // no card: a line of it is not in stock
            DocumentRecord r = StockLine(c, 10, BalanceOf(c), 10, c + 1);  // item ItemOf(c)
            std::int32_t recno = -1;
            // Each card arises from a posted movement. A failed posting ends the run, because the
            // peer's cards table is filled from the same formulas and the two sides would then
            // differ.
            if (!PostMovement(*CardFile, r, recno, -1, kOpNew)) std::abort();
        }
    }

    void MakeOrders() {
        OrderFile orders;
        // Year 26 must be the same here, in the index file name, in the line file and in the list
        // that BM_OrdersWindowScreen opens.
        orders.Year2 = 26;
        orders.RewriteSE(OrderIndexFileName(26, 1), kOrderRecLen, kOrderBlockFactor, orders.Header);
        OrderLineFile file(26);
        // Number of the next line record, running on across orders. Order 1 takes records 0 to 4,
        // so order 2 gets firstLine 5.
        std::int32_t at = 0;
        for (int o = 1; o <= kOrders; ++o) {
            OrderRecord order{};
            orders.InitRecord(&order);
            order.key.Assign(OrderKeyOf(OrderKeyPrefix(), o), true);
            order.received = order.delivery = ReceivedOf(o);
            order.customer = static_cast<std::int16_t>(CustomerOf(o));
            order.flags = FlagsOf(o);
            order.firstLine = at;
            orders.WriteSE(&order);
            for (int l = 0; l < kLinesPerOrder; ++l) {
                OrderLineRecord line{};
                line.warehouse = kWarehouse;
                line.item.Assign(ItemOf(ItemNumberOf(o, l)), true);
                line.quantity = static_cast<long double>(QuantityOf(l));
                line.price = static_cast<long double>(PriceOf(l));
                line.covered = static_cast<long double>(CoveredOf(o, l));
                line.orderNumber = o;
                // Reads the number before WriteLine below advances it. The records 5 to 9 of order
                // 2 link to 6, 7, 8, 9 and -1, which ends the chain.
                line.nextLine = l + 1 < kLinesPerOrder ? at + 1 : -1;
                file.WriteLine(at++, line);
            }
        }
        orders.CloseIS();
    }

    void BuildPeer() {
        sqlite3_open(firm.File("orders.db").c_str(), &db);
        sqlite3_exec(
            db,
            "PRAGMA synchronous=OFF; PRAGMA journal_mode=WAL;"
            "CREATE TABLE orders(key TEXT PRIMARY KEY, number INTEGER, received INTEGER, customer INTEGER,"
            " flags INTEGER, delivery_note INTEGER);"
            "CREATE TABLE lines(number INTEGER, seq INTEGER, warehouse INTEGER, item TEXT, quantity REAL,"
            " price REAL, discount REAL, covered REAL);"
            "CREATE TABLE cards(warehouse INTEGER, item TEXT, balance REAL, PRIMARY KEY(warehouse, item));",
            nullptr, nullptr, nullptr);
        sqlite3_stmt* order = nullptr;
        sqlite3_stmt* line = nullptr;
        sqlite3_stmt* card = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO orders VALUES(?, ?, ?, ?, ?, 0)", -1, &order, nullptr);
        // The discount is a literal 0, so the seventh parameter fills the covered column, the
        // eighth one.
        sqlite3_prepare_v2(db, "INSERT INTO lines VALUES(?, ?, ?, ?, ?, ?, 0, ?)", -1, &line,
                           nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO cards VALUES(?, ?, ?)", -1, &card, nullptr);
        // One transaction around all the inserts; without it each of some 120,000 rows would be
        // committed on its own.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int c = 0; c < kCards; ++c) {
            if (BalanceOf(c) == 0) continue;
            const std::string item = ItemOf(c);
            sqlite3_bind_int(card, 1, kWarehouse);
            // SQLITE_TRANSIENT makes SQLite take its own copy, as the item text lives only for
            // this pass of the loop.
            sqlite3_bind_text(card, 2, item.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(card, 3, BalanceOf(c));
            sqlite3_step(card);
            sqlite3_reset(card);
        }
        for (int o = 1; o <= kOrders; ++o) {
            const std::string key = OrderKeyOf(OrderKeyPrefix(), o);
            sqlite3_bind_text(order, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(order, 2, o);
            sqlite3_bind_int(order, 3, ReceivedOf(o));
            sqlite3_bind_int(order, 4, CustomerOf(o));
            sqlite3_bind_int(order, 5, FlagsOf(o));
            sqlite3_step(order);
            sqlite3_reset(order);
            for (int l = 0; l < kLinesPerOrder; ++l) {
                const std::string item = ItemOf(ItemNumberOf(o, l));
                sqlite3_bind_int(line, 1, o);
                sqlite3_bind_int(line, 2, l);
                sqlite3_bind_int(line, 3, kWarehouse);
                sqlite3_bind_text(line, 4, item.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(line, 5, QuantityOf(l));
                sqlite3_bind_double(line, 6, PriceOf(l));
                sqlite3_bind_double(line, 7, CoveredOf(o, l));
                sqlite3_step(line);
                sqlite3_reset(line);
            }
        }
        // The index is built once over the finished table instead of being updated with each
        // inserted line.
        sqlite3_exec(db, "COMMIT; CREATE INDEX bynumber ON lines(number, seq);", nullptr, nullptr,
                     nullptr);
        sqlite3_finalize(order);
        sqlite3_finalize(line);
        sqlite3_finalize(card);
        sqlite3_prepare_v2(db, "SELECT key FROM orders ORDER BY key", -1, &keys, nullptr);
        // The left join keeps a line whose item has no card and gives it a NULL balance.
        // PeerScreen reads the columns by position, so their order here matters.
        sqlite3_prepare_v2(
            db,
            "SELECT o.received, o.customer, o.delivery_note, l.quantity, l.price, l.discount, l.covered,"
            " c.balance FROM orders o JOIN lines l ON l.number = o.number"
            " LEFT JOIN cards c ON c.warehouse = l.warehouse AND c.item = l.item"
            " WHERE o.key = ? ORDER BY l.seq",
            -1, &lines, nullptr);
        // In SQLite & binds tighter than NOT, so the second test means NOT (flags & 4). The masks
        // 1 and 4 have to match the bits FlagsOf sets.
        sqlite3_prepare_v2(
            db,
            "SELECT key, received, customer FROM orders WHERE flags & 1 AND NOT flags & 4 ORDER BY key",
            -1, &lookup, nullptr);
    }

    // The keys, then the last screen: each order's list line with its value
    // and coverage and stock state.
    std::int64_t PeerScreen() {
        std::vector<std::string> loaded;
        while (sqlite3_step(keys) == SQLITE_ROW)
            loaded.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(keys, 0)));
        sqlite3_reset(keys);
        std::int64_t shown = 0;
        // Needs at least kScreen keys, since the unsigned subtraction would wrap on a shorter
        // list.
        for (std::size_t i = loaded.size() - kScreen; i < loaded.size(); ++i) {
            // SQLITE_STATIC avoids a copy: the loaded keys stay unchanged while the statement is
            // stepped, and a new key is bound before the next use.
            sqlite3_bind_text(lines, 1, loaded[i].c_str(), -1, SQLITE_STATIC);
            double value = 0, coveredSum = 0;
            bool allCovered = true, allInStock = true;
            std::string line;
            while (sqlite3_step(lines) == SQLITE_ROW) {
                const double quantity = sqlite3_column_double(lines, 3),
                             covered = sqlite3_column_double(lines, 6);
                // The discount is a percentage. With no discount an order comes to 12.5 + 27 +
                // 43.5 + 62 + 82.5 = 227.5.
                value += quantity * sqlite3_column_double(lines, 4) *
                         (100 - sqlite3_column_double(lines, 5)) / 100;
                coveredSum += covered;
                allCovered = allCovered && quantity <= covered;
                // NULL is tested apart from the quantity, because a missing card means not in
                // stock whatever is ordered.
                allInStock = allInStock && sqlite3_column_type(lines, 7) != SQLITE_NULL &&
                             quantity <= sqlite3_column_double(lines, 7);
                // The order's own columns repeat in each joined row, so the text is made from the
                // first row only.
                if (line.empty())
                    line = OrderKeyShown(loaded[i], false) + " " +
                           DateNumToShortText(static_cast<DateNum>(sqlite3_column_int(lines, 0))) +
                           PadLeft(5, std::to_string(sqlite3_column_int(lines, 1))) + "  " +
                           PadLeft(6, std::to_string(sqlite3_column_int(lines, 2)));
            }
            // Needed before the next order's key, as SQLite rejects a bind on a statement that has
            // been stepped and not reset.
            sqlite3_reset(lines);
            // Known only after the last line, hence inserted in front afterwards. It comes from
            // the quantities and not from the flags: order 19999 covers 5 of 15 and gets \x01,
            // while order 20000 gets \x05 although its flags are 0.
            const char state = coveredSum < 0.009 ? ' ' : allCovered ? '\x05' : '\x01';
            line.insert(line.begin(), state);
            benchmark::DoNotOptimize(line);
            benchmark::DoNotOptimize(value);
            benchmark::DoNotOptimize(allInStock);
            ++shown;
        }
        return shown;
    }

    std::int64_t PeerLookup() {
        std::int64_t rows = 0;
        while (sqlite3_step(lookup) == SQLITE_ROW) {
            // Formats the whole entry, so that the peer pays for making the text and not just for
            // fetching the row.
            const std::string text =
                " " + PadRight(8, reinterpret_cast<const char*>(sqlite3_column_text(lookup, 0))) +
                " " + DateNumToText(static_cast<DateNum>(sqlite3_column_int(lookup, 1)), 3) + " (" +
                std::to_string(sqlite3_column_int(lookup, 2)) + ") ";
            benchmark::DoNotOptimize(text);
            ++rows;
        }
        sqlite3_reset(lookup);
        return rows;
    }

    // Declared first, so it is ready before the files are made and is destroyed only after the
    // destructor has closed the database inside it.
    BenchFirm firm;
    sqlite3* db = nullptr;
    sqlite3_stmt* keys = nullptr;
    sqlite3_stmt* lines = nullptr;
    sqlite3_stmt* lookup = nullptr;
};

Fixture& Shared() {
    // Built on the first call and then shared by all the benchmarks, including repeated runs of
    // the same one.
    static Fixture fixture;
    return fixture;
}

void BM_OrdersWindowScreen(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        // Constructed inside the loop, so that loading the list counts in each pass.
        TObjednavky orders(26, false);
        for (std::int32_t i = orders.Count() - kScreen; i < orders.Count(); ++i) {
            std::string line;
            // Has to precede the lines: they are taken from CurrentOrder, and nothing else in this
            // loop selects an order.
            orders.GetText(i, line);
            TPolozkyObj lines(orders.LineFile(), orders.CurrentOrder);
            int stock = 0;
            benchmark::DoNotOptimize(lines.OrderValueAndState(stock));
            benchmark::DoNotOptimize(line);
        }
    }
}

void BM_SqliteOrdersWindowScreen(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(f.PeerScreen());
}

void BM_OpenOrderLookup(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        // Customer 0 restricts nothing here, as CustomerOf starts at 1, and the peer's query has
        // no customer condition either.
        TLookupObjD orders(0, true);
        benchmark::DoNotOptimize(orders.Count());
    }
}

void BM_SqliteOrderLookup(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(f.PeerLookup());
}

BENCHMARK(BM_OrdersWindowScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteOrdersWindowScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenOrderLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteOrderLookup)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavlen::bench

int main(int argc, char** argv) {
    // The names are plain strings and must stay equal to those of the registered functions; each
    // pair sets the program's own time against the SQLite one.
    return kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_OrdersWindowScreen", "BM_SqliteOrdersWindowScreen", "SQLite"},
         {"BM_OpenOrderLookup", "BM_SqliteOrderLookup", "SQLite"}});
}
