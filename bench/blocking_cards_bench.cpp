// The blocked quantities of the stock lists against SQLite: 30,000 items of
// one warehouse, 60,000 blocking cards spread over them (the card file, an
// indexed file, holds at most 65,534), the sum of an
// item's live cards per shown line (StockListLine). A screen is 30 lines, a
// full scroll every item. SQLite sums by warehouse and item over a table
// with an index on both, one prepared statement per line.
//
//   ratio BM_StockListScreen / BM_SqliteScreen, BM_StockListScroll / BM_SqliteScroll

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_firm.h"
#include "bench_ratio.h"
#include "core/program/item_keys.h"
#include "orders/blocking_cards/blocking_card_file.h"
#include "orders/blocking_cards/blocking_card_list.h"
#include "windows/orders/blocking_cards/goods_offer.h"

namespace kavlen::bench {
namespace {

// Times the formatting of stock list lines that show a balance, the blocked quantity and what is
// left. Fixture writes one set of blocking cards twice, to the program's card file and to an
// SQLite table, and keeps a stock card for every item in memory. OurLine and PeerLine each produce
// the line of one item, and the four benchmarks call them for a moving screen or for the whole
// list. The fixture is shared, so both sides work on the same items in the same order.
constexpr int kItems = 30000;
constexpr int kCards = 60000;  // an indexed file holds at most 65,534 records
constexpr int kScreen = 30;
constexpr std::int32_t kWarehouse = 1001;

// Item 5 becomes the key of 100005. With 30,000 items the numbers end at 129999, so all have six
// digits.
std::string ItemOf(int n) {
    return TextToItemKey(std::to_string(100000 + n), ItemKeyType());
}

// firm is declared first, so it is set up before any file name is used and goes last, after the
// destructor body has closed the database and the cards.
struct Fixture {
    Fixture() : firm("blocking-cards") {
        ItemKeyConfig.stationItemNames = false;
        // The cards in key order, two on each item.
        std::vector<std::pair<std::string, double>> cards;
        cards.reserve(kCards);
        for (int c = 0; c < kCards; ++c) {
            // Card numbers wrap round the items, so item 1 gets cards 1 and 30001. Their
            // references 26000001 and 26030001 keep the keys distinct, and each has quantity 1 + 1
            // = 2, which blocks 4 in total.
            const int item = c % kItems;
            cards.emplace_back(BlockingCardKey(kWarehouse, ItemOf(item), 26000000 + c, 1 + c % 50),
                               1 + c % 3);
        }
        // The loop above meets an item's second card 30,000 steps after its first; sorting by key
        // brings the two together before they are written.
        std::sort(cards.begin(), cards.end());
        {
            BlockingCardFile file;
            file.RewriteSE(BlockingCardFileName(), kBlockingCardRecLen, kBlockingCardBlockFactor,
                           &file.Header);
            for (const auto& [key, quantity] : cards) {
                BlockingCardRecord r{};
                r.key.Assign(key, true);
                r.quantity = static_cast<long double>(quantity);
                r.live = 1;
                file.WriteSE(&r);
            }
            file.CloseIS();
        }
        // The writing object has closed the file and gone out of scope by now. This opens the
        // cards that OurLine passes on as BlockingCards.
        OpenBlockingCards();
        sqlite3_open(firm.File("cards.db").c_str(), &db);
        sqlite3_exec(
            db,
            "PRAGMA synchronous=OFF; PRAGMA journal_mode=WAL;"
            "CREATE TABLE cards(warehouse INTEGER, item TEXT, ref INTEGER, customer INTEGER, quantity REAL);",
            nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO cards VALUES(?, ?, ?, ?, ?)", -1, &insert, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int c = 0; c < kCards; ++c) {
            const std::string item = ItemKeyText(ItemOf(c % kItems));
            sqlite3_bind_int(insert, 1, kWarehouse);
            // The text is a local of this pass, so SQLite is told to take its own copy.
            sqlite3_bind_text(insert, 2, item.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, 26000000 + c);
            sqlite3_bind_int(insert, 4, 1 + c % 50);
            sqlite3_bind_double(insert, 5, 1 + c % 3);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        // Building the index once after the load is cheaper than updating it on each of the 60,000
        // inserts.
        sqlite3_exec(db, "COMMIT; CREATE INDEX byitem ON cards(warehouse, item);", nullptr, nullptr,
                     nullptr);
        sqlite3_finalize(insert);
        sqlite3_prepare_v2(db, "SELECT SUM(quantity) FROM cards WHERE warehouse = ? AND item = ?",
                           -1, &sum, nullptr);
        for (int n = 0; n < kItems; ++n) {
            StockCardRecord card{};
            card.item.Assign(ItemOf(n), true);
            card.flags = 1;
            card.balanceQuantity = 10.0L;
            stock.push_back(card);
            // The text takes the same way through ItemKeyText as the one stored in the table, so
            // the lookup by equality finds it.
            texts.push_back(ItemKeyText(ItemOf(n)));
        }
    }
    ~Fixture() {
        // sqlite3_close refuses to close a connection that still has an unfinalised statement, so
        // the statement goes first.
        sqlite3_finalize(sum);
        sqlite3_close(db);
        CloseBlockingCards();
    }
    std::string OurLine(int n) {
        return StockListLine(stock[static_cast<std::size_t>(n)], 30, false, ' ', kWarehouse,
                             BlockingCards);
    }
    // Runs the prepared sum for one item and formats the result. Item 1 has a balance of 10 and 4
    // blocked, so 6 is left. The texts stay unchanged as long as the fixture lives, so they can be
    // bound without a copy.
    std::string PeerLine(int n) {
        sqlite3_bind_int(sum, 1, kWarehouse);
        sqlite3_bind_text(sum, 2, texts[static_cast<std::size_t>(n)].c_str(), -1, SQLITE_STATIC);
        double blocked = 0;
        if (sqlite3_step(sum) == SQLITE_ROW) blocked = sqlite3_column_double(sum, 0);
        // The sum has to be read before this reset, and the reset has to come before the next call
        // binds new values.
        sqlite3_reset(sum);
        const StockCardRecord& card = stock[static_cast<std::size_t>(n)];
        const double balance = card.balanceQuantity.ToDouble();
        char line[80];
        std::snprintf(line, sizeof line, "%13.2f %11.2f%12.2f", balance, blocked,
                      balance - blocked);
        return line;
    }

    BenchFirm firm;
    sqlite3* db = nullptr;
    sqlite3_stmt* sum = nullptr;
    std::vector<StockCardRecord> stock;
    std::vector<std::string> texts;
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_StockListScreen(benchmark::State& state) {
    Fixture& f = Shared();
    int first = 0;
    for (auto _ : state) {
        for (int n = 0; n < kScreen; ++n) benchmark::DoNotOptimize(f.OurLine((first + n) % kItems));
        // 997 shares no factor with 30,000, so the start visits every item before it repeats. A
        // screen starting at 29990 wraps and shows items 29990 to 29999 and then 0 to 19. The
        // SQLite benchmark uses the same step.
        first = (first + 997) % kItems;
    }
}

void BM_SqliteScreen(benchmark::State& state) {
    Fixture& f = Shared();
    int first = 0;
    for (auto _ : state) {
        for (int n = 0; n < kScreen; ++n)
            benchmark::DoNotOptimize(f.PeerLine((first + n) % kItems));
        first = (first + 997) % kItems;
    }
}

void BM_StockListScroll(benchmark::State& state) {
    Fixture& f = Shared();
    // One iteration is the whole list; DoNotOptimize keeps the compiler from dropping lines nobody
    // reads.
    for (auto _ : state)
        for (int n = 0; n < kItems; ++n) benchmark::DoNotOptimize(f.OurLine(n));
}

void BM_SqliteScroll(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state)
        for (int n = 0; n < kItems; ++n) benchmark::DoNotOptimize(f.PeerLine(n));
}

BENCHMARK(BM_StockListScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteScreen)->Unit(benchmark::kMicrosecond);
// A fixed iteration count becomes part of the reported name, so both scroll benchmarks must set
// the same one or the ratio finds no partner.
BENCHMARK(BM_StockListScroll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kavlen::bench

// The fixture is a local static, so its files are removed after main has returned.
int main(int argc, char** argv) {
    return kavlen::bench::RunWithRatios(argc, argv,
                                        {{"BM_StockListScreen", "BM_SqliteScreen", "SQLite"},
                                         {"BM_StockListScroll", "BM_SqliteScroll", "SQLite"}});
}
