// Stations as real processes on one data directory: order lines entered,
// changed and deleted at once keep every chain whole and every card at what
// its lines reserve; a station killed while it holds the line-file lock
// holds nobody up.

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sys/wait.h>

#include "orders/orders_test_support.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

using testing::Item;

constexpr int kStations = 4;
constexpr int kLinesPerStation = 10;
constexpr int kItems = 5;

void StandAsStation() {
    testing::SetUpStation();
    FreeWarehouseList();
    CreateWarehouseList();
    OrderSourceCode = "??";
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
    testing::TellParent("ready");
    testing::WaitForParent();
    OpenBlockingCards();
    BlockingCards->OrderFirm = n + 1;
    {
        TPolozkyObj lines(26, order, file.get());
        for (int i = 0; i < kLinesPerStation; ++i) testing::EnterLine(lines, 1001, std::to_string(100 + i % kItems), 1);
        testing::ChangeLine(lines, 0, 3);
        testing::DeleteLine(lines, 1);
    }
    CloseBlockingCards();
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

TEST_F(OrderStationsTest, StationsEnteringLinesAtOnceKeepChainsAndCardsExact) {
    { auto file = OpenOrderFile(26); }
    // One station dies while it holds the lock: the others go on.
    testing::ChildProcess holder("HoldOrderLineLock");
    ASSERT_EQ(holder.ReadLine(), "held");
    std::vector<std::unique_ptr<testing::ChildProcess>> stations;
    for (int n = 0; n < kStations; ++n) {
        stations.push_back(std::make_unique<testing::ChildProcess>("OrderLineStation", std::vector<std::string>{std::to_string(n)}));
        ASSERT_EQ(stations.back()->ReadLine(), "ready");
    }
    for (auto& s : stations) s->WriteLine("go");
    ::kill(holder.Pid(), SIGKILL);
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
        for (std::int32_t r = order.firstLine; r >= 0 && count <= kLinesPerStation;) {
            OrderLineRecord line{};
            ASSERT_TRUE(lines.ReadLine(r, line));
            EXPECT_EQ(static_cast<int>(line.orderNumber), 100 + n);
            EXPECT_EQ(line.flags & kLineDeleted, 0);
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

}  // namespace
}  // namespace kavlen
