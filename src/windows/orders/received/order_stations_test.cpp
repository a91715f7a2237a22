// Stations as real processes on one data directory: order lines entered,
// changed and deleted and document lines posted at once, while the daily
// purge runs, keep every chain whole and every card at what its lines and
// issues leave; a station killed while it holds the line-file lock holds
// nobody up.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "base/numbers/date_num.h"
#include "core/semaphore_file.h"
#include "orders/blocking_cards/order_stock_hooks.h"
#include "orders/received/order_links.h"
#include "orders/received/orders_test_support.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/document_line_posting.h"
#include "testing/child_process.h"
#include "windows/orders/received/order_lines_window.h"

namespace kavlen {
namespace {

using testing::Item;

constexpr int kStations = 8;
constexpr int kLinesPerStation = 10;
constexpr int kItems = 20;
constexpr int kHandCard = 100;  // each customer's hand-entered card of each item

std::string ItemText(int i) {
    return std::to_string(101 + i % kItems);
}

// A station of its own: the semaphore file open, so that nobody is alone.
void StandAsStation() {
    testing::SetUpStation();
    FreeWarehouseList();
    CreateWarehouseList();
    OrderSourceCode = "??";
    OpenSemaphoreFile();
}

// One issue of an item for a customer, posted and booked as the line dialog
// does it: the stock card, then the customer's own blocking card.
bool PostIssue(std::int32_t number, std::string_view item, int customer) {
    DocumentRecord line = testing::CardLine(number, 60, item, 1, 0);
    line.flags |= kDocReprice;
    line.firm = static_cast<std::int16_t>(customer);
    line.ordinal = 1;
    if (!DocumentFile->RegisterDocument(line.number, line.warehouse, 0)) return false;
    std::int32_t recno = -1;
    const bool posted = PostDocumentLine(*CardFile, line, line, recno, -1, true, nullptr);
    DocumentFile->ReleaseDocument(line.number);
    if (posted) BookDocumentLine(line, line, true);
    return posted;
}

// Station n: its own order 100 + n for customer n + 1, lines on shared
// items (the first changed to 3, the second deleted), and one issue per line
// of an item for its customer.
KAVLEN_TEST_CHILD(OrderLineStation) {
    const int n = std::stoi(args.at(0));
    MessageBoxScript script;
    testing::CardStation station;
    OrderSourceCode = "??";
    auto file = OpenOrderFile(26);
    const OrderRecord order = testing::StoreOrder(*file, 100 + n, n + 1);
    testing::TellParent("ready");
    testing::WaitForParent();
    bool posted = true;
    try {
        OpenBlockingCards();
        BlockingCards->OrderFirm = n + 1;
        {
            TPolozkyObj lines(26, order, file.get());
            for (int i = 0; i < kLinesPerStation; ++i) {
                testing::EnterLine(lines, testing::kCardWarehouse, ItemText(n + i), 1);
                posted = PostIssue(10000 * (n + 1) + i, Item(ItemText(3 * n + i)), n + 1) && posted;
            }
            testing::ChangeLine(lines, 0, 3);
            testing::DeleteLine(lines, 1);
        }
        CloseBlockingCards();
    } catch (const ProgramEnded&) {
        testing::TellParent(script.Boxes().empty() ? "ended" : script.Boxes().back().text);
        return 1;
    }
    testing::TellParent(posted ? "done" : "refused");
    return 0;
}

// The daily purge, run again and again while the others book.
KAVLEN_TEST_CHILD(PurgingStation) {
    MessageBoxScript script;
    testing::CardStation station;
    testing::TellParent("ready");
    testing::WaitForParent();
    for (int i = 0; i < 40; ++i) PurgeExpiredBlockingCards();
    testing::TellParent("done");
    return 0;
}

// A station that has just started (its semaphore not open yet): takes one
// piece off customer 1's hand-entered card of the first item, args[0] times,
// each a read-modify-write under the file's update lock.
KAVLEN_TEST_CHILD(StartingBooker) {
    testing::SetUpStation();
    testing::TellParent("ready");
    testing::WaitForParent();
    const std::string key = BlockingCardKey(testing::kCardWarehouse, Item(ItemText(0)), 0, 1);
    for (int i = 0; i < std::stoi(args.at(0)); ++i) {
        BlockingCardFile file;
        file.Open();
        file.LockWhole();
        BlockingCardRecord card{};
        card.key.Assign(key, true);
        bool found = false;
        file.ReadIS(&card, found);
        if (!found) {
            testing::TellParent("card missing");
            return 1;
        }
        card.quantity = static_cast<long double>(card.quantity.ToDouble() - 1);
        file.InsertOrUpdate(&card);
        file.UnlockWhole();
        file.Done();
    }
    testing::TellParent("done");
    return 0;
}

// Takes the line-file lock and keeps it until killed.
KAVLEN_TEST_CHILD(HoldOrderLineLock) {
    StandAsStation();
    ExclusiveFile lock(OrderLockFileName(26));
    testing::TellParent(lock.ok() ? "held" : "failed");
    testing::WaitForParent();
    return 0;
}

class OrderStationsTest : public testing::OrdersTest {};

// Stock cards of 20 items with 1000 each, every customer's hand-entered card
// of 100 on each, and customer 50's cards that expired yesterday.
class OrderDocumentStationsTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        OrderSourceCode = "??";
        testing::UseMovementTypes({{10, 1}, {60, 0}});
        testing::UseWarehouses({{testing::CardWarehouseCode(), EncodeDateNum(1, 3, 2026)}});
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
        {
            TItemIndexFile index;
            ASSERT_TRUE(index.Create());
        }
        for (int i = 0; i < kItems; ++i) {
            DocumentRecord receipt = testing::CardLine(1 + i, 10, ItemText(i), 1000, 10000);
            receipt.ordinal = 1;
            ASSERT_TRUE(DocumentFile->RegisterDocument(receipt.number, receipt.warehouse, 0));
            std::int32_t recno = -1;
            ASSERT_TRUE(PostDocumentLine(*CardFile, receipt, receipt, recno, -1, true, nullptr));
            DocumentFile->ReleaseDocument(receipt.number);
        }
        CloseCardFile();
        CloseMonthDocumentFile();
        { auto file = OpenOrderFile(26); }
        BlockingCardFile cards;
        cards.Open();
        cards.LockWhole();
        for (int i = 0; i < kItems; ++i) {
            const auto add = [&](int customer, double quantity, std::uint16_t validUntil) {
                BlockingCardRecord card{};
                card.key.Assign(
                    BlockingCardKey(testing::kCardWarehouse, Item(ItemText(i)), 0, customer), true);
                card.quantity = static_cast<long double>(quantity);
                card.validUntil = validUntil;
                card.live = 1;
                cards.Store(&card, false);
            };
            for (int c = 1; c <= kStations; ++c) add(c, kHandCard, 0);
            add(50, 5, static_cast<std::uint16_t>(TodayNum() - 1));
        }
        cards.UnlockWhole();
        cards.Done();
        // Last written yesterday: the first opening of today purges.
        std::filesystem::last_write_time(
            HostPath(BlockingCardFileName()),
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(30));
    }
    void TearDown() override {
        CloseOrderLines();
        CloseBlockingCards();
        OrderSourceCode = "00";
        CardTest::TearDown();
    }
};

TEST_F(OrderDocumentStationsTest, StationsPostingLinesAndAPurgeKeepEveryCardExact) {
    // One station dies while it holds the line-file lock: the others go on.
    testing::ChildProcess holder("HoldOrderLineLock");
    ASSERT_EQ(holder.ReadLine(), "held");
    std::vector<std::unique_ptr<testing::ChildProcess>> stations;
    for (int n = 0; n < kStations; ++n) {
        stations.push_back(std::make_unique<testing::ChildProcess>(
            "OrderLineStation", std::vector<std::string>{std::to_string(n)}));
        ASSERT_EQ(stations.back()->ReadLine(), "ready");
    }
    testing::ChildProcess purger("PurgingStation");
    ASSERT_EQ(purger.ReadLine(), "ready");
    for (auto& s : stations) s->WriteLine("go");
    purger.WriteLine("go");
    ::kill(holder.Pid(), SIGKILL);
    EXPECT_EQ(holder.Wait(), 128 + SIGKILL);
    for (auto& s : stations) {
        EXPECT_EQ(s->ReadLine(), "done");
        EXPECT_EQ(s->Wait(), 0);
    }
    EXPECT_EQ(purger.ReadLine(), "done");
    EXPECT_EQ(purger.Wait(), 0);

    // Every chain holds exactly its live lines; every order card what they
    // reserve; every hand-entered card its 100 less the customer's issues.
    auto file = OpenOrderFile(26);
    OrderLineFile lines(26);
    std::map<std::string, double> reserved;
    for (int n = 0; n < kStations; ++n) {
        OrderRecord order{};
        order.key.Assign(OrderKeyOf(OrderKeyPrefix(), 100 + n), true);
        bool found = false;
        file->ReadIS(&order, found);
        ASSERT_TRUE(found);
        int count = 0;
        for (std::int32_t r = order.firstLine; r >= 0 && count <= kLinesPerStation;) {
            OrderLineRecord line{};
            ASSERT_TRUE(lines.ReadLine(r, line));
            EXPECT_EQ(static_cast<int>(line.orderNumber), 100 + n);
            EXPECT_EQ(line.flags & kLineDeleted, 0);
            reserved[BlockingCardKey(line.warehouse, line.item.View(), OrderReference(26, 100 + n),
                                     n + 1)] += line.quantity.ToDouble();
            ++count;
            r = line.nextLine;
        }
        EXPECT_EQ(count, kLinesPerStation - 1) << "order " << 100 + n;
    }
    for (int n = 0; n < kStations; ++n)
        for (int i = 0; i < kItems; ++i) {
            const std::string item = Item(ItemText(i));
            const std::string key =
                BlockingCardKey(testing::kCardWarehouse, item, OrderReference(26, 100 + n), n + 1);
            EXPECT_DOUBLE_EQ(testing::CardQuantity(key), reserved[key]) << key;
            int issued = 0;
            for (int k = 0; k < kLinesPerStation; ++k)
                issued += ItemText(3 * n + k) == ItemText(i) ? 1 : 0;
            EXPECT_DOUBLE_EQ(
                testing::CardQuantity(BlockingCardKey(testing::kCardWarehouse, item, 0, n + 1)),
                kHandCard - issued)
                << "customer " << n + 1 << " item " << ItemText(i);
            EXPECT_EQ(testing::CardQuantity(BlockingCardKey(testing::kCardWarehouse, item, 0, 50)),
                      0)
                << "expired";
        }
}

// A purge that finds its station alone rewrites the file while stations
// that start meanwhile book: none of their bookings is lost.
TEST_F(OrderDocumentStationsTest, APurgeAloneLosesNoBookingOfStationsStartingMeanwhile) {
    constexpr int kBookings = 40;
    std::vector<std::unique_ptr<testing::ChildProcess>> bookers;
    for (int n = 0; n < 2; ++n) {
        bookers.push_back(std::make_unique<testing::ChildProcess>(
            "StartingBooker", std::vector<std::string>{std::to_string(kBookings)}));
        ASSERT_EQ(bookers.back()->ReadLine(), "ready");
    }
    for (auto& b : bookers) b->WriteLine("go");
    for (int i = 0; i < 100; ++i) PurgeExpiredBlockingCards();
    for (auto& b : bookers) {
        EXPECT_EQ(b->ReadLine(), "done");
        EXPECT_EQ(b->Wait(), 0);
    }
    EXPECT_DOUBLE_EQ(
        testing::CardQuantity(BlockingCardKey(testing::kCardWarehouse, Item(ItemText(0)), 0, 1)),
        kHandCard - 2 * kBookings);
    EXPECT_EQ(
        testing::CardQuantity(BlockingCardKey(testing::kCardWarehouse, Item(ItemText(0)), 0, 50)),
        0)
        << "expired";
}

// Opens the year's order list, answering the batch question with OK.
KAVLEN_TEST_CHILD(OpenOrderList) {
    StandAsStation();
    OpenBlockingCards();
    testing::TellParent("ready");
    testing::WaitForParent();
    MessageBoxScript script;
    script.Answer(kResultOk);
    { TObjednavky orders(26); }
    CloseBlockingCards();
    testing::TellParent("done");
    return 0;
}

TEST_F(OrderStationsTest, TwoStationsOverOneBatchTakeEachOrderInOnce) {
    { auto file = OpenOrderFile(26); }
    std::string bytes;
    for (int order = 1; order <= 20; ++order) {
        OrderBatchRecord r{};
        r.type = 1;
        OrderRecord o{};
        o.key.Assign(OrderKeyOf("  ", order), true);
        o.customer = 7;
        o.flags = kOrderActive;
        std::memcpy(r.payload, &o, sizeof o);
        bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
        for (int i = 0; i < 3; ++i) {
            OrderBatchRecord l{};
            l.type = 2;
            OrderLineRecord line{};
            line.warehouse = 1001;
            line.item.Assign(Item(std::to_string(100 + i)), true);
            line.quantity = 2.0L;
            std::memcpy(l.payload, &line, sizeof line);
            bytes.append(reinterpret_cast<const char*>(&l), sizeof l);
        }
    }
    std::ofstream(HostPath(WorkingPeriod.YearDataDir + "NOVEOB00.DAT"), std::ios::binary) << bytes;
    testing::ChildProcess a("OpenOrderList"), b("OpenOrderList");
    ASSERT_EQ(a.ReadLine(), "ready");
    ASSERT_EQ(b.ReadLine(), "ready");
    a.WriteLine("go");
    b.WriteLine("go");
    EXPECT_EQ(a.ReadLine(), "done");
    EXPECT_EQ(b.ReadLine(), "done");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);

    auto file = OpenOrderFile(26);
    EXPECT_EQ(file->TotalRecords(), 20);
    OrderLineFile lines(26);
    int live = 0;
    for (std::int32_t r = 0; r < lines.Records(); ++r) {
        OrderLineRecord line{};
        lines.ReadLine(r, line);
        if (line.orderNumber != 0 && !(line.flags & kLineDeleted)) ++live;
    }
    EXPECT_EQ(live, 60);
    for (int i = 0; i < 3; ++i)
        for (int order = 1; order <= 20; ++order)
            EXPECT_DOUBLE_EQ(
                testing::CardQuantity(BlockingCardKey(1001, Item(std::to_string(100 + i)),
                                                      OrderReference(26, order), 7)),
                2);
}

// A line dialog's link on order 12 of customer 5, held until killed.
KAVLEN_TEST_CHILD(HoldOrderForALine) {
    StandAsStation();
    TReceivedOrderLineLink link(26000012, false, 5);
    testing::TellParent(std::to_string(link.Status));
    testing::WaitForParent();
    return 0;
}

TEST_F(OrderStationsTest, AnOrderHeldByAnotherStationIsRefusedUntilALoneStationClearsItsDeadMark) {
    {
        auto file = OpenOrderFile(26);
        testing::StoreOrder(*file, 12, 5);
    }
    OpenSemaphoreFile();
    testing::ChildProcess other("HoldOrderForALine");
    ASSERT_EQ(other.ReadLine(), "0");
    MessageBoxScript script;
    {
        // F2 of the orders window: the order cannot be held, no window opens.
        TObjednavky orders(26, false);
        ASSERT_EQ(orders.Count(), 1);
        EditOrderLines(orders, 0);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].text, "Objednávku uzamkla jiná stanice"_win.str());
        // A document line naming it.
        TReceivedOrderLineLink link(26000012, false, 5);
        EXPECT_EQ(link.Status, 3);
    }
    ASSERT_EQ(kill(other.Pid(), SIGKILL), 0);
    EXPECT_EQ(other.Wait(), 128 + SIGKILL);
    {
        // Alone in the network, the list's opening clears the dead station's mark.
        TObjednavky orders(26, false);
        OrderRecord order{};
        ASSERT_TRUE(orders.FindRecord(0, &order));
        EXPECT_EQ(order.flags & kOrderHeld, 0);
        TReceivedOrderLineLink link(26000012, false, 5);
        EXPECT_EQ(link.Status, 0);
        link.Done();
    }
    CloseSemaphoreFile();
}

KAVLEN_TEST_CHILD(TakeOrderLineLock) {
    StandAsStation();
    testing::TellParent("waiting");
    ExclusiveFile lock(OrderLockFileName(26));
    testing::TellParent(lock.ok() ? "got" : "failed");
    return 0;
}

TEST_F(OrderStationsTest, TheLineFileLockWaitsForItsHolder) {
    auto lock = std::make_unique<ExclusiveFile>(OrderLockFileName(26));
    ASSERT_TRUE(lock->ok()) << lock->error();
    testing::ChildProcess other("TakeOrderLineLock");
    ASSERT_EQ(other.ReadLine(), "waiting");
    EXPECT_EQ(other.ReadLine(500), "") << "taken while held";
    lock.reset();
    EXPECT_EQ(other.ReadLine(), "got");
    EXPECT_EQ(other.Wait(), 0);
}

}  // namespace
}  // namespace kavlen
