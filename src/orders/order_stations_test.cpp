// Stations as real processes on one data directory: order lines entered,
// changed and deleted at once keep every chain whole and every card at what
// its lines reserve; a station killed while it holds the line-file lock
// holds nobody up.

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <sys/wait.h>

#include "app/core/semaphore_file.h"
#include "orders/orders_test_support.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

using testing::Item;

constexpr int kStations = 4;
constexpr int kLinesPerStation = 10;
// Fewer items than lines, so each station enters every item twice and its card has to add up two
// lines.
constexpr int kItems = 5;

// A station of its own: the semaphore file open, so that nobody is alone.
void StandAsStation() {
    testing::SetUpStation();
    FreeWarehouseList();
    CreateWarehouseList();
    OrderSourceCode = "??";
    OpenSemaphoreFile();
}

// Station n: its own order 100 + n for customer n + 1, lines on shared
// items; the first line changed to 3, the second deleted.
KAVLEN_TEST_CHILD(OrderLineStation) {
    const int n = std::stoi(args.at(0));
    StandAsStation();
    MessageBoxScript script;
    script.Answer(kResultYes);
    auto file = OpenOrderFile(26);
    const OrderRecord order = testing::StoreOrder(*file, 100 + n, n + 1);
    // The order is stored before the station reports; the lines wait for the parent's word, so
    // that all stations enter theirs at the same time.
    testing::TellParent("ready");
    testing::WaitForParent();
    try {
        OpenBlockingCards();
        // The customer is part of the card key, so this must match the customer of the order
        // stored above for the parent to find the cards.
        BlockingCards->OrderFirm = n + 1;
        {
            TPolozkyObj lines(26, order, file.get());
            // Items 100 to 104 come round twice. Deleting the second line afterwards leaves item
            // 101 with one line and the order with nine.
            for (int i = 0; i < kLinesPerStation; ++i)
                testing::EnterLine(lines, 1001, std::to_string(100 + i % kItems), 1);
            testing::ChangeLine(lines, 0, 3);
            testing::DeleteLine(lines, 1);
        }
        CloseBlockingCards();
    } catch (const ProgramEnded&) {
        // The text of the last message box goes to the parent in place of "done", so a failed
        // comparison there shows why the station ended.
        testing::TellParent(script.Boxes().empty() ? "ended" : script.Boxes().back().text);
        return 1;
    }
    testing::TellParent("done");
    return 0;
}

// Takes the line-file lock and keeps it until killed.
KAVLEN_TEST_CHILD(HoldOrderLineLock) {
    StandAsStation();
    ExclusiveFile lock(OrderLockFileName(26));
    testing::TellParent(lock.ok() ? "held" : "failed");
    // The parent never writes to this child, so it keeps the lock here until the signal ends it.
    testing::WaitForParent();
    return 0;
}

class OrderStationsTest : public testing::OrdersTest {};

TEST_F(OrderStationsTest, StationsEnteringLinesAtOnceKeepChainsAndCardsExact) {
    { auto file = OpenOrderFile(26); }
    // One station dies while it holds the lock: the others go on.
    testing::ChildProcess holder("HoldOrderLineLock");
    // The lock must be held before any station starts, or the stations might never meet it.
    ASSERT_EQ(holder.ReadLine(), "held");
    std::vector<std::unique_ptr<testing::ChildProcess>> stations;
    for (int n = 0; n < kStations; ++n) {
        stations.push_back(std::make_unique<testing::ChildProcess>("OrderLineStation", std::vector<std::string>{std::to_string(n)}));
        ASSERT_EQ(stations.back()->ReadLine(), "ready");
    }
    // The stations are let go while the holder is still alive, and only then is it killed, so they
    // can run into a lock whose owner dies.
    for (auto& s : stations) s->WriteLine("go");
    ::kill(holder.Pid(), SIGKILL);
    // Wait reports a child ended by a signal as 128 plus the signal's number.
    EXPECT_EQ(holder.Wait(), 128 + SIGKILL);
    for (auto& s : stations) {
        EXPECT_EQ(s->ReadLine(), "done");
        EXPECT_EQ(s->Wait(), 0);
    }

    // Every chain holds exactly its live lines; every card what they reserve.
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
        // The bound on the count ends the walk if a chain has become a ring; the count is then 11
        // and fails the comparison with 9 below.
        for (std::int32_t r = order.firstLine; r >= 0 && count <= kLinesPerStation;) {
            OrderLineRecord line{};
            ASSERT_TRUE(lines.ReadLine(r, line));
            EXPECT_EQ(static_cast<int>(line.orderNumber), 100 + n);
            EXPECT_EQ(line.flags & kLineDeleted, 0);
            // Lines of the same item add up under one key. The ordered quantity alone is summed,
            // as no line here has been delivered.
            reserved[BlockingCardKey(line.warehouse, line.item.View(), OrderReference(26, 100 + n), n + 1)] +=
                line.quantity.ToDouble();
            ++count;
            r = line.nextLine;
        }
        EXPECT_EQ(count, kLinesPerStation - 1) << "order " << 100 + n;
    }
    for (int n = 0; n < kStations; ++n)
        for (int i = 0; i < kItems; ++i) {
            const std::string key = BlockingCardKey(1001, Item(std::to_string(100 + i)), OrderReference(26, 100 + n), n + 1);
            EXPECT_DOUBLE_EQ(testing::CardQuantity(key), reserved[key]) << key;
        }
}


// Opens the year's order list, answering the batch question with OK.
KAVLEN_TEST_CHILD(OpenOrderList) {
    StandAsStation();
    OpenBlockingCards();
    testing::TellParent("ready");
    testing::WaitForParent();
    // The script has to stand before the order list is built, since opening the list is what asks
    // about the batch.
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
    // Each order is one record of type 1 followed by its three lines of type 2, so the batch has
    // 20 × 4 = 80 records of 150 bytes.
    for (int order = 1; order <= 20; ++order) {
        OrderBatchRecord r{};
        r.type = 1;
        OrderRecord o{};
        o.key.Assign(OrderKeyOf("  ", order), true);
        o.customer = 7;
        o.flags = kOrderActive;
        // The order takes 132 of the 149 payload bytes; the rest stays zero from the
        // initialisation.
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
    // The stream is a temporary, so the batch is flushed and closed at the end of this statement,
    // before any child starts.
    std::ofstream(HostPath(WorkingPeriod.YearDataDir + "NOVEOB00.DAT"), std::ios::binary) << bytes;
    testing::ChildProcess a("OpenOrderList"), b("OpenOrderList");
    ASSERT_EQ(a.ReadLine(), "ready");
    ASSERT_EQ(b.ReadLine(), "ready");
    // Both stations are ready by now, so they go for the same batch at nearly the same moment.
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
    // The whole file is searched rather than the chains, so that lines taken in twice would be
    // counted even if no order linked to them.
    for (std::int32_t r = 0; r < lines.Records(); ++r) {
        OrderLineRecord line{};
        lines.ReadLine(r, line);
        if (line.orderNumber != 0 && !(line.flags & kLineDeleted)) ++live;
    }
    // 20 orders of three lines each; a batch taken in twice would give more.
    EXPECT_EQ(live, 60);
    // Each item occurs once per order with quantity 2, so a card booked twice would show 4.
    for (int i = 0; i < 3; ++i)
        for (int order = 1; order <= 20; ++order)
            EXPECT_DOUBLE_EQ(testing::CardQuantity(BlockingCardKey(1001, Item(std::to_string(100 + i)),
                                                                   OrderReference(26, order), 7)),
                             2);
}


KAVLEN_TEST_CHILD(TakeOrderLineLock) {
    StandAsStation();
    // Sent before the lock is asked for, so the parent knows that the next message depends on the
    // lock alone.
    testing::TellParent("waiting");
    ExclusiveFile lock(OrderLockFileName(26));
    testing::TellParent(lock.ok() ? "got" : "failed");
    return 0;
}

TEST_F(OrderStationsTest, TheLineFileLockWaitsForItsHolder) {
    // Held through a pointer so that the test can let go of the lock midway.
    auto lock = std::make_unique<ExclusiveFile>(OrderLockFileName(26));
    ASSERT_TRUE(lock->ok()) << lock->error();
    testing::ChildProcess other("TakeOrderLineLock");
    ASSERT_EQ(other.ReadLine(), "waiting");
    // An empty answer means that nothing came within the time limit: the other process is still
    // waiting.
    EXPECT_EQ(other.ReadLine(500), "") << "taken while held";
    lock.reset();
    EXPECT_EQ(other.ReadLine(), "got");
    EXPECT_EQ(other.Wait(), 0);
}

}  // namespace
}  // namespace kavlen
