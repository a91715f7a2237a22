// Order-line writes that stop at every write point: a station is killed (or
// its write fails, which ends it) at the first write of its line stores, the
// second, ... until they run through, while another station enters lines of
// its own order on the same items. After each stop every chain walks to its
// end over live lines only, and every blocking card equals what the live
// lines of its order reserve; the same for a batch take-in, which the next
// opening of the list finishes with each order, line and card once.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/files/file_helpers.h"
#include "base/text/text_routines.h"
#include "core/semaphore_file.h"
#include "orders/received/orders_test_support.h"
#include "platform/write_faults.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"
#include "windows/orders/received/order_lines_window.h"

namespace kavlen {
namespace {

using testing::Item;

constexpr int kYear = 26;

void StandAsStation() {
    testing::SetUpStation();
    FreeWarehouseList();
    CreateWarehouseList();
    OrderSourceCode = "??";
}

// "101" to "104" as the tests name them.
std::string NameOf(std::string_view item) {
    for (int n = 101; n <= 104; ++n)
        if (Item(std::to_string(n)) == item) return std::to_string(n);
    return "?";
}

OrderRecord ReadOrder(OrderFile& file, std::int32_t number) {
    OrderRecord order{};
    order.key.Assign(OrderKeyOf(OrderKeyPrefix(), number), true);
    bool found = false;
    file.ReadIS(&order, found);
    EXPECT_TRUE(found) << "order " << number;
    return order;
}

// The chain of an order as "item:quantity" in chain order; fails the test on
// a chain that repeats, leaves the file, or holds a dead or foreign line.
std::vector<std::string> ChainOf(OrderFile& file, std::int32_t number, const std::string& context) {
    const OrderRecord order = ReadOrder(file, number);
    OrderLineFile lines(kYear);
    std::vector<std::string> chain;
    std::set<std::int32_t> seen;
    for (std::int32_t r = order.firstLine; r != -1;) {
        EXPECT_TRUE(r >= 0 && r < lines.Records())
            << context << ": link " << r << " of order " << number;
        EXPECT_TRUE(seen.insert(r).second) << context << ": cycle at " << r;
        if (!(r >= 0 && r < lines.Records()) || seen.size() > 50) break;
        OrderLineRecord line{};
        lines.ReadLine(r, line);
        EXPECT_EQ(line.flags & kLineDeleted, 0) << context << ": deleted line " << r << " in chain";
        EXPECT_EQ(static_cast<int>(line.orderNumber), number) << context;
        chain.push_back(NameOf(line.item.View()) + ":" +
                        std::to_string(static_cast<int>(line.quantity.ToDouble())));
        r = line.nextLine;
    }
    return chain;
}

// Every card of the order's items equals its chain's sum.
void ExpectCardsMatch(OrderFile& file, std::int32_t number, int customer,
                      const std::vector<std::string>& items, const std::string& context) {
    std::map<std::string, double> sums;
    for (const std::string& entry : ChainOf(file, number, context)) {
        const std::size_t colon = entry.find(':');
        sums[entry.substr(0, colon)] += std::stod(entry.substr(colon + 1));
    }
    for (const std::string& item : items)
        EXPECT_DOUBLE_EQ(testing::CardQuantity(BlockingCardKey(
                             1001, Item(item), OrderReference(kYear, number), customer)),
                         sums[item])
            << context << ": order " << number << " item " << item;
}

void RemoveOrderData() {
    for (const std::string& name : {OrderIndexFileName(kYear, 1), OrderLineFileName(kYear),
                                    OrderLockFileName(kYear), BlockingCardFileName()})
        std::filesystem::remove(HostPath(name));
}

// Order 1 of customer 1 with lines 101:5, 102:6, 103:7; order 2 of customer
// 2 without lines.
void SetUpOrders() {
    RemoveOrderData();
    auto file = OpenOrderFile(kYear);
    const OrderRecord first = testing::StoreOrder(*file, 1, 1);
    testing::StoreOrder(*file, 2, 2);
    BlockingCardsScope cards;
    BlockingCards->OrderFirm = 1;
    TPolozkyObj lines(kYear, first, file.get());
    testing::EnterLine(lines, 1001, "101", 5);
    testing::EnterLine(lines, 1001, "102", 6);
    testing::EnterLine(lines, 1001, "103", 7);
}

// Order 1: a line 104:4 with a note, the first line changed to 3, the middle
// one deleted; the fault armed once the files are open.
KAVLEN_TEST_CHILD(StoppedOrderLines) {
    StandAsStation();
    MessageBoxScript script;
    auto file = OpenOrderFile(kYear);
    OpenBlockingCards();
    BlockingCards->OrderFirm = 1;
    TPolozkyObj lines(kYear, ReadOrder(*file, 1), file.get());
    testing::TellParent("open");
    testing::WaitForParent();
    testing::ArmWriteFault(args.at(0), args.at(1));
    try {
        testing::EnterLine(lines, 1001, "104", 4, "volat předem");
        testing::ChangeLine(lines, 0, 3);
        testing::DeleteLine(lines, 1);
    } catch (const ProgramEnded& end) {
        return end.exitCode;
    }
    testing::TellParent(WritesCounted() < std::stoll(args.at(1)) ? "done" : "stopped");
    return 0;
}

// Order 2 (or the order and customer given): lines on the same items, half
// of them after the parent's "more".
KAVLEN_TEST_CHILD(BusyOrderLines) {
    StandAsStation();
    MessageBoxScript script;
    auto file = OpenOrderFile(kYear);
    const int number = args.empty() ? 2 : std::stoi(args.at(0));
    OpenBlockingCards();
    BlockingCards->OrderFirm = number;
    testing::TellParent("open");
    testing::WaitForParent();
    try {
        for (int i = 0; i < 6; ++i) {
            if (i == 3) testing::WaitForParent();
            TPolozkyObj lines(kYear, ReadOrder(*file, number), file.get());
            testing::EnterLine(lines, 1001, std::to_string(101 + i % 4), 1);
        }
    } catch (const ProgramEnded&) {
        testing::TellParent("ended");
        return 1;
    }
    CloseBlockingCards();
    testing::TellParent("ok");
    return 0;
}

class OrderLineCrashTest : public testing::OrdersTest {};

TEST_F(OrderLineCrashTest, LineWritesStoppedAnywhereLeaveWholeChainsAndExactCards) {
    // The states the stopped station's order may show: before, after each step.
    const std::set<std::vector<std::string>> states = {
        {"101:5", "102:6", "103:7"},
        {"101:5", "102:6", "103:7", "104:4"},
        {"101:3", "102:6", "103:7", "104:4"},
        {"101:3", "103:7", "104:4"},
    };
    const std::vector<std::string> items = {"101", "102", "103", "104"};
    for (const char* kind : {"kill", "fail"}) {
        bool completed = false;
        for (int nth = 1; nth < 200 && !completed; ++nth) {
            const std::string context = std::string(kind) + " at write " + std::to_string(nth);
            SetUpOrders();
            const testing::StoppedStation stopped = testing::RunStations(
                "StoppedOrderLines", {kind, std::to_string(nth)}, "BusyOrderLines", {{}}, context);
            completed = stopped.answer == "done";
            auto file = OpenOrderFile(kYear);
            const std::vector<std::string> chain = ChainOf(*file, 1, context);
            EXPECT_TRUE(states.count(chain)) << context << ": " << ::testing::PrintToString(chain);
            if (completed) {
                EXPECT_EQ(chain, (std::vector<std::string>{"101:3", "103:7", "104:4"})) << context;
            }
            ExpectCardsMatch(*file, 1, 1, items, context);
            EXPECT_EQ(ChainOf(*file, 2, context).size(), 6u) << context;
            ExpectCardsMatch(*file, 2, 2, items, context);
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_TRUE(completed) << kind;
    }
}

// "Př&enos" of order 1's line 102:6 to order 2 (both held by the mover, as
// the lines window holds them) while another station fills order 3.
KAVLEN_TEST_CHILD(StoppedLineMove) {
    StandAsStation();
    MessageBoxScript script;
    auto file = OpenOrderFile(kYear);
    OpenBlockingCards();
    BlockingCards->OrderFirm = 1;
    OrderRecord source = ReadOrder(*file, 1);
    TPolozkyObj lines(kYear, source, file.get());
    testing::TellParent("open");
    testing::WaitForParent();
    testing::ArmWriteFault(args.at(0), args.at(1));
    try {
        if (!MoveLineToOrder(source, lines, 1, "2")) return 3;
    } catch (const ProgramEnded& end) {
        return end.exitCode;
    }
    testing::TellParent(WritesCounted() < std::stoll(args.at(1)) ? "done" : "stopped");
    return 0;
}

TEST_F(OrderLineCrashTest, AMoveStoppedAnywhereLeavesTheLineInOneChainAndExactCards) {
    const std::vector<std::string> items = {"101", "102", "103", "104"};
    bool completed = false;
    for (int nth = 1; nth < 200 && !completed; ++nth) {
        const std::string context = "kill at write " + std::to_string(nth);
        SetUpOrders();
        {
            auto file = OpenOrderFile(kYear);
            testing::StoreOrder(*file, 3, 3);
        }
        const testing::StoppedStation stopped = testing::RunStations(
            "StoppedLineMove", {"kill", std::to_string(nth)}, "BusyOrderLines", {{"3"}}, context);
        completed = stopped.answer == "done";
        {
            // The next holder of the line-file lock completes what is left.
            OrderLineFile lines(kYear);
            lines.Lock();
            lines.Unlock();
        }
        auto file = OpenOrderFile(kYear);
        const std::vector<std::string> source = ChainOf(*file, 1, context);
        const std::vector<std::string> target = ChainOf(*file, 2, context);
        const bool moved = std::count(target.begin(), target.end(), "102:6") == 1;
        EXPECT_EQ(source, moved ? (std::vector<std::string>{"101:5", "103:7"})
                                : (std::vector<std::string>{"101:5", "102:6", "103:7"}))
            << context;
        EXPECT_EQ(target.size(), moved ? 1u : 0u) << context;
        if (completed) EXPECT_TRUE(moved) << context;
        EXPECT_EQ(ChainOf(*file, 3, context).size(), 6u) << context;
        for (int number : {1, 2, 3}) ExpectCardsMatch(*file, number, number, items, context);
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_TRUE(completed);
}

// Command 321 on order 1 (the list's first), whose first line ends its chain.
KAVLEN_TEST_CHILD(StoppedLineRepair) {
    StandAsStation();
    MessageBoxScript script;
    TObjednavky orders(kYear, false);
    testing::TellParent("open");
    testing::WaitForParent();
    testing::ArmWriteFault(args.at(0), args.at(1));
    try {
        if (!RestoreLostLines(orders, 0)) return 3;
    } catch (const ProgramEnded& end) {
        return end.exitCode;
    }
    testing::TellParent(WritesCounted() < std::stoll(args.at(1)) ? "done" : "stopped");
    return 0;
}

TEST_F(OrderLineCrashTest, ALineRepairStoppedAnywhereLeavesAWholeChainThatARepeatCompletes) {
    const std::vector<std::string> whole = {"101:5", "102:6", "103:7"};
    bool completed = false;
    for (int nth = 1; nth < 100 && !completed; ++nth) {
        const std::string context = "kill at write " + std::to_string(nth);
        SetUpOrders();
        {
            auto file = OpenOrderFile(kYear);
            OrderLineFile lines(kYear);
            OrderLineRecord line{};
            const std::int32_t first = ReadOrder(*file, 1).firstLine;
            lines.ReadLine(first, line);
            line.nextLine = -1;
            lines.WriteLine(first, line);
        }
        const testing::StoppedStation stopped = testing::RunStations(
            "StoppedLineRepair", {"kill", std::to_string(nth)}, "BusyOrderLines", {{}}, context);
        completed = stopped.answer == "done";
        {
            auto file = OpenOrderFile(kYear);
            const std::vector<std::string> chain = ChainOf(*file, 1, context);
            EXPECT_TRUE(chain == whole || chain == std::vector<std::string>{"101:5"})
                << context << ": " << ::testing::PrintToString(chain);
            if (completed) {
                EXPECT_EQ(chain, whole) << context;
                EXPECT_EQ(ReadOrder(*file, 1).flags & kOrderHeld, 0) << context;
            }
        }
        {
            // Run again by a lone station (the stopped one's mark is stale).
            MessageBoxScript script;
            TObjednavky orders(kYear, false);
            EXPECT_TRUE(RestoreLostLines(orders, 0)) << context;
        }
        auto file = OpenOrderFile(kYear);
        EXPECT_EQ(ChainOf(*file, 1, context), whole) << context;
        EXPECT_EQ(ReadOrder(*file, 1).flags & kOrderHeld, 0) << context;
        EXPECT_EQ(ChainOf(*file, 2, context).size(), 6u) << context;
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_TRUE(completed);
}

// Opens the list over the waiting batch, answering the question with OK.
KAVLEN_TEST_CHILD(StoppedBatchTakeIn) {
    StandAsStation();
    OpenSemaphoreFile();
    MessageBoxScript script;
    script.Answer(kResultOk);
    OpenBlockingCards();
    testing::TellParent("open");
    testing::WaitForParent();
    testing::ArmWriteFault(args.at(0), args.at(1));
    try {
        TObjednavky orders(kYear);
    } catch (const ProgramEnded& end) {
        return end.exitCode;
    }
    testing::TellParent(WritesCounted() < std::stoll(args.at(1)) ? "done" : "stopped");
    return 0;
}

TEST_F(OrderLineCrashTest, BatchTakeInStoppedAnywhereIsFinishedOnceByTheNextOpening) {
    const std::vector<std::string> items = {"101", "102", "103", "104"};
    for (const char* kind : {"kill"}) {
        bool completed = false;
        for (int nth = 1; nth < 400 && !completed; ++nth) {
            const std::string context = std::string(kind) + " at write " + std::to_string(nth);
            SetUpOrders();
            std::filesystem::remove_all(HostPath(WorkingPeriod.YearDataDir + "Archiv.Obj"));
            testing::Batch()
                .Order("  000010", 3)
                .Line(1001, "101", 2)
                .Note("rychle")
                .Line(1001, "102", 3)
                .Order("  000011", 3)
                .Line(1001, "101", 4)
                .Order("  000012", 4)
                .Line(1001, "103", 1)
                .Line(1001, "103", 2)
                .Write(WorkingPeriod.YearDataDir + "NOVEOB00.DAT");
            const testing::StoppedStation stopped = testing::RunStations(
                "StoppedBatchTakeIn", {kind, std::to_string(nth)}, "BusyOrderLines", {{}}, context);
            completed = stopped.answer == "done";
            {
                // The next opening, alone, finishes what is left.
                MessageBoxScript script;
                script.Answer(kResultOk);
                TObjednavky orders(kYear);
            }
            auto file = OpenOrderFile(kYear);
            EXPECT_EQ(file->TotalRecords(), 5) << context;
            EXPECT_EQ(ChainOf(*file, 10, context), (std::vector<std::string>{"101:2", "102:3"}))
                << context;
            EXPECT_EQ(ChainOf(*file, 11, context), (std::vector<std::string>{"101:4"})) << context;
            EXPECT_EQ(ChainOf(*file, 12, context), (std::vector<std::string>{"103:1", "103:2"}))
                << context;
            for (int number : {10, 11, 12})
                EXPECT_EQ(ReadOrder(*file, number).flags & kOrderTakingIn, 0) << context;
            ExpectCardsMatch(*file, 10, 3, items, context);
            ExpectCardsMatch(*file, 11, 3, items, context);
            ExpectCardsMatch(*file, 12, 4, items, context);
            ExpectCardsMatch(*file, 2, 2, items, context);
            EXPECT_FALSE(FileFound(WorkingPeriod.YearDataDir + "NOVEOB00.DAT")) << context;
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_TRUE(completed) << kind;
    }
}

}  // namespace
}  // namespace kavlen
