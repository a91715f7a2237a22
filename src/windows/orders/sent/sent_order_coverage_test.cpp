// Sent orders covered by receipts: the statuses of the links, the order of
// an earlier year, coverage going over 100 % and back, the first of two
// equal lines, and stations as real processes holding an order. Items
// without a card are named when a document is made from an order or from a
// job sheet.

#include <gtest/gtest.h>

#include <signal.h>

#include "agendas/job_sheets/job_sheet_test_support.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/warehouses.h"
#include "core/semaphore_file.h"
#include "orders/sent/sent_order_coverage.h"
#include "orders/sent/sent_orders.h"
#include "orders/sent/sent_orders_test_support.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/agendas/job_sheets/job_sheet_link.h"
#include "windows/orders/sent/sent_order_receipt.h"
#include "windows/orders/sent/sent_orders_window.h"

#include <QTest>

namespace kavlen {

namespace {

using testing::SentLine;
using testing::StoreSentOrder;

// Orders are stored in the firm's files, a link or a window routine works on them, and the records
// are then read back, so the checks rest on what reached the files. The two fixtures build on each
// other: the first frees the shared line list SentOrderLines, the second adds an open month of
// documents and two stock cards. Where stations compete or die, the test starts child processes
// that report a line to the parent and, where timing matters, wait for one back. A child must have
// reported before the parent goes on, or the two would no longer meet at the intended moment.
DocumentRecord ReceiptLine(std::string_view item, double quantity, std::int32_t number = 7,
                           int dayMonth = 1503) {
    DocumentRecord r{};
    r.warehouse = 1001;
    r.number = number;
    // Day times 100 plus month, without the year: 2003 is 20 March, which the coverage test finds
    // again on the order line as 20.3.2026.
    r.dayMonth = static_cast<std::int16_t>(dayMonth);
    r.item = testing::Item(item);
    r.quantity = static_cast<long double>(quantity);
    return r;
}

// Answers a copy of the record, so a check made after a link was released has to call this again;
// a copy taken earlier still shows the old marks.
SentOrderRecord Stored(int yy, std::int32_t number) {
    return testing::StoredSentOrder(yy, number);
}

// Reads the order by its key and writes it back with the whole flags byte replaced, not added to.
// The caller therefore names every mark that is to remain, as with kSentOrderActive beside
// kSentOrderCovered. The order must be stored beforehand.
void SetFlags(std::int32_t number, std::uint8_t flags) {
    auto orders = OpenSentOrderFile(26);
    SentOrderRecord order{};
    order.key.Assign(SentOrderKey(number), true);
    bool found = false;
    orders->ReadIS(&order, found);
    order.flags = flags;
    orders->LockWhole();
    orders->Store(&order, true);
    orders->UnlockWhole();
}

class SentOrderCoverageTest : public testing::OrdersTest {
protected:
    void TearDown() override {
        // The links leave their lines in the global SentOrderLines, which the tests read directly.
        // It is freed before the base class takes the rest down, so that no test starts with the
        // lines of the one before.
        FreeSentOrderLines();
        testing::OrdersTest::TearDown();
    }
};

TEST_F(SentOrderCoverageTest, LinksTellWhyTheyCannotHoldAnOrder) {
    {
        auto orders = OpenSentOrderFile(26);
        StoreSentOrder(*orders, 1, 5, {{1001, "100", 4}});
        StoreSentOrder(*orders, 2, 5, {{1001, "100", 4, 4}});
    }
    SetFlags(2, kSentOrderActive | kSentOrderCovered);
    // One reference and partner with the status expected of either link class; the two classes
    // number some of their refusals differently, hence two columns.
    struct Case {
        std::int32_t reference;
        int partner;
        int lines;    // TSentOrderLink
        int perLine;  // TSentOrderLineLink
    };
    // In turn: order 1 by its bare number and with its year (26 * 1000000 + 1), both held; the
    // wrong partner 6; order 2, fully covered, which gives 1 from one class and 4 from the other;
    // order 3, never stored; and order 1 of year 24, for which this test stores nothing.
    for (const Case& c : {Case{1, 5, 0, 0}, Case{26000001, 5, 0, 0}, Case{1, 6, 2, 2},
                          Case{2, 5, 1, 4}, Case{3, 5, 1, 1}, Case{24000001, 5, -1, 1}}) {
        {
            // Either link lives in a block of its own, so the two never exist together. Two links
            // on one order at the same time would end in kSentLinkHeld, as the last part of this
            // test shows.
            TSentOrderLink link(c.reference, c.partner);
            EXPECT_EQ(link.Status, c.lines) << c.reference;
        }
        {
            TSentOrderLineLink link(c.reference, c.partner);
            EXPECT_EQ(link.Status, c.perLine) << c.reference;
            link.Done();
        }
        EXPECT_EQ(Stored(26, 1).flags & kSentOrderHeld, 0) << "released after " << c.reference;
        EXPECT_EQ(Stored(26, 2).flags & kSentOrderHeld, 0) << "a covered order is released too";
    }
    // A held order is refused to the second link.
    TSentOrderLineLink first(1, 5);
    ASSERT_EQ(first.Status, 0);
    EXPECT_NE(Stored(26, 1).flags & kSentOrderHeld, 0);
    // Both links belong to this one process: an order is refused while it is held, even when the
    // holder is the same station.
    TSentOrderLineLink second(1, 5);
    EXPECT_EQ(second.Status, kSentLinkHeld);
    EXPECT_EQ(TSentOrderLink(1, 5).Status, kSentLinkHeld);
}

TEST_F(SentOrderCoverageTest, AnOrderOfTheYearBeforeIsOpenedFromItsOwnFile) {
    // The directory of year 25 has to be there before the order file in it is opened.
    std::filesystem::create_directories(HostPath(YearDataDir("25")));
    {
        auto orders = OpenSentOrderFile(25);
        SentOrderRecord order{};
        InitSentOrderRecord(order);
        order.key.Assign(SentOrderKey(12), true);
        order.partner = 5;
        order.issued = EncodeDateNum(10, 11, 2025);
        orders->LockWhole();
        orders->InsertOrUpdate(&order);
        orders->UnlockWhole();
    }
    // 25000012 is read as year 25, number 12. The working year is 26, so the link has to open the
    // other year's file, and its held mark is set and cleared there.
    TSentOrderLineLink link(25000012, 5);
    EXPECT_EQ(link.Status, 0);
    EXPECT_EQ(link.Year2, 25);
    EXPECT_TRUE(link.IsSameOrder(25000012, 5));
    // The number 12 alone does not make it the same order; the year in front of it counts too.
    EXPECT_FALSE(link.IsSameOrder(26000012, 5));
    EXPECT_NE(Stored(25, 12).flags & kSentOrderHeld, 0);
    link.Done();
    EXPECT_EQ(Stored(25, 12).flags & kSentOrderHeld, 0);
}

TEST_F(SentOrderCoverageTest, CoverageGoesPastTheOrderAndBackAndTakesTheFirstOfEqualLines) {
    {
        auto orders = OpenSentOrderFile(26);
        // The lines become records 0, 1 and 2, so the two lines of item 100 are records 1 and 2,
        // with 10 and 5 ordered.
        StoreSentOrder(*orders, 1, 5, {{1001, "200", 3}, {1001, "100", 10}, {1001, "100", 5}});
    }
    TSentOrderLineLink link(1, 5);
    ASSERT_EQ(link.Status, 0);
    EXPECT_EQ(link.LineCount(), 3);
    // A new receipt line of 100: the first of the two lines of 100.
    DocumentRecord first = ReceiptLine("100", 10);
    ASSERT_TRUE(link.FindLine(first, true));
    EXPECT_EQ(link.LineRecord, 1);
    EXPECT_DOUBLE_EQ(link.Remaining, 10);
    link.AddCoverage(first, true, 0);
    // A second receipt goes over the ordered 10 and is written on OK.
    DocumentRecord second = ReceiptLine("100", 5, 8, 2003);
    // Record 1 now has 10 of 10 covered and record 2 still has 5 open, yet the search stays with
    // the first line of the item. Further deliveries therefore pile up there instead of spreading
    // over equal lines.
    ASSERT_TRUE(link.FindLine(second, true));
    EXPECT_EQ(link.LineRecord, 1) << "still the first, though covered";
    // The question gives the share that would result: 10 covered plus 5 new is 15 of 10 ordered,
    // which is 150.00 %.
    const std::string question = link.CoverageQuestion(5, 0);
    EXPECT_NE(question.find("150.00"), std::string::npos) << question;
    link.AddCoverage(second, true, 0);
    SentOrderLineRecord line{};
    SentOrderLines->ReadLine(1, line);
    EXPECT_DOUBLE_EQ(line.covered.ToDouble(), 15);
    // The line remembers one covering document only: the 8 has replaced the 7 of the first
    // receipt, and the date went with it.
    EXPECT_EQ(std::int32_t{line.coverDocument}, 8);
    EXPECT_EQ(std::uint16_t{line.coverDate}, EncodeDateNum(20, 3, 2026));
    // Document 8 changed from 5 to 3: its line found by document and month.
    DocumentRecord changed = ReceiptLine("100", 3, 8, 2003);
    ASSERT_TRUE(link.FindLine(changed, false));
    // The last argument is the quantity the receipt line had before the change. It comes off
    // before the new one goes on: 15 - 5 + 3 = 13.
    link.AddCoverage(changed, false, 5);
    SentOrderLines->ReadLine(1, line);
    EXPECT_DOUBLE_EQ(line.covered.ToDouble(), 13);
    // Its deletion takes the 3 off and clears date and document.
    link.RemoveCoverage(changed);
    SentOrderLines->ReadLine(1, line);
    EXPECT_DOUBLE_EQ(line.covered.ToDouble(), 10);
    // The 10 pieces of document 7 are still covered, but its number was overwritten by 8 and is
    // not brought back, so the line now names no document.
    EXPECT_EQ(std::int32_t{line.coverDocument}, 0);
    // Covered lines come back without item; the warehouse is not all covered.
    std::int32_t warehouse = 0;
    std::string item;
    // Record 1 has 10 of 10 covered and gives an empty item; record 2 has 0 of 5 and gives its
    // own.
    link.LineAt(1, warehouse, item);
    EXPECT_TRUE(item.empty());
    link.LineAt(2, warehouse, item);
    EXPECT_EQ(item, testing::Item("100"));
    EXPECT_FALSE(link.WarehouseCovered("01/001"));
    // A warehouse in which the order has no line at all counts as covered.
    EXPECT_TRUE(link.WarehouseCovered("01/002"));
    // A line posted without a look first still finds its order line.
    TSentOrderLineLink fresh(1, 5);
    // The first link has not let the order go yet, so this one is refused. Only after Done() on
    // the first does the next link get it.
    EXPECT_EQ(fresh.Status, kSentLinkHeld);
    link.Done();
    TSentOrderLineLink again(1, 5);
    ASSERT_EQ(again.Status, 0);
    // FindLine was not called on this link: AddCoverage has to look up item 200 itself, and finds
    // record 0.
    again.AddCoverage(ReceiptLine("200", 3, 9), true, 0);
    SentOrderLines->ReadLine(0, line);
    EXPECT_DOUBLE_EQ(line.covered.ToDouble(), 3);
    EXPECT_EQ(std::int32_t{line.coverDocument}, 9);
}

// A station that reaches for the order given in args[0], with partner 5, reports whether it got it
// and then sits on it until the parent writes a line. Killed while it waits, it never reaches
// Done() and leaves its mark in the file.
KAVLEN_TEST_CHILD(HoldSentOrder) {
    testing::SetUpStation();
    FreeWarehouseList();
    CreateWarehouseList();
    OpenSemaphoreFile();
    TSentOrderLineLink link(std::stoi(args.at(0)), 5);
    testing::TellParent(link.Status == 0 ? "held" : "status " + std::to_string(link.Status));
    testing::WaitForParent();
    link.Done();
    return 0;
}

TEST_F(SentOrderCoverageTest, AnOrderHeldByAnotherStationIsRefusedAndAKilledHolderIsForgotten) {
    {
        auto orders = OpenSentOrderFile(26);
        StoreSentOrder(*orders, 12, 5, {{1001, "100", 4}});
    }
    // Two stations reach for order 12 at the same moment: one holds it.
    testing::ChildProcess a("HoldSentOrder", {"12"}), b("HoldSentOrder", {"12"});
    // Both answers are read before either child is told to end, so the loser met the order while
    // the winner still held it. Which of the two wins is open, hence the sorting.
    std::vector<std::string> answers = {a.ReadLine(), b.ReadLine()};
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<std::string>{"held", "status 3"}));
    // The refused child waits for its line as well; without it, its Wait() below would not return.
    b.WriteLine("end");
    a.WriteLine("end");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
    EXPECT_EQ(Stored(26, 12).flags & kSentOrderHeld, 0);

    testing::ChildProcess holder("HoldSentOrder", {"12"});
    ASSERT_EQ(holder.ReadLine(), "held");
    EXPECT_EQ(TSentOrderLineLink(12, 5).Status, kSentLinkHeld);
    {
        MessageBoxScript script;
        // The orders are opened while the holder is alive, and its mark survives that: opening the
        // lines of the order at index 0, the only one stored, brings up the box. The same opening
        // after the holder's death clears the mark.
        TObjednavkyO orders(26);
        OpenSentOrderLinesOf(orders, 0);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(CodePageToUtf8(kWin1250, script.Boxes()[0].text),
                  "Tato objednávka je otevřena jinou stanicí!");
    }
    ::kill(holder.Pid(), SIGKILL);
    // A child ended by a signal answers 128 plus the signal's number, 137 for SIGKILL. The signal
    // cannot be caught, so nothing in the child could release the order.
    EXPECT_EQ(holder.Wait(), 128 + SIGKILL);
    EXPECT_NE(Stored(26, 12).flags & kSentOrderHeld, 0) << "the dead station's mark stays";
    { TObjednavkyO orders(26); }  // a lone station's opening
    EXPECT_EQ(Stored(26, 12).flags & kSentOrderHeld, 0);
    EXPECT_EQ(TSentOrderLineLink(12, 5).Status, 0);
}

// Inserts a line before the first line of order 1, killed at write `nth`.
KAVLEN_TEST_CHILD(InsertBeforeFirst) {
    testing::SetUpStation();
    FreeWarehouseList();
    CreateWarehouseList();
    OpenSemaphoreFile();
    auto orders = OpenSentOrderFile(26);
    sent::TPolozkyObj lines(3, Stored(26, 1), 26, orders.get());
    // Armed only once the order and its lines are open, so that `nth` counts from the insert's own
    // writes.
    testing::ArmWriteFault("kill", args.at(0));
    testing::AddSentLine(lines, 0, 1001, "400", 1);
    testing::ArmWriteFault("count", "0");
    // Reached only when the insert returned; the parent tells a finished insert from a killed one
    // by this word.
    testing::TellParent("stored");
    return 0;
}

TEST_F(SentOrderCoverageTest, AStationKilledAtAnyWriteOfAnInsertLeavesTheChainClosed) {
    // Each round lets the insert get one write further. The first round in which the child reports
    // "stored" ends the loop, since the fault then lay beyond the last write.
    for (int nth = 1;; ++nth) {
        // Every round begins without the order and line files, so nothing a killed insert left
        // behind can reach the next one.
        std::filesystem::remove(HostPath(OrderIndexFileName(26, 2)));
        std::filesystem::remove(HostPath(SentOrderLineFileName(3, 26, "A")));
        {
            auto orders = OpenSentOrderFile(26);
            StoreSentOrder(*orders, 1, 5, {{1001, "100", 1}, {1001, "200", 2}, {1001, "300", 3}});
        }
        testing::ChildProcess station("InsertBeforeFirst", {std::to_string(nth)});
        const bool stored = station.ReadLine() == "stored";
        const int code = station.Wait();
        // Report and exit code must agree: a child that did not say "stored" has to have died of
        // the kill and not of some other failure.
        EXPECT_EQ(code, stored ? 0 : 128 + SIGKILL) << nth;
        // The chain ends, holds the three lines in their order, and the new
        // line first only when its store returned (or its last write was done).
        SentOrderLineFile file(3, 26);
        // The chain is followed from the firstLine now in the stored order, as any other station
        // would find it after the stop.
        const std::vector<std::int32_t> chain = file.Chain(Stored(26, 1).firstLine);
        std::vector<std::string> items;
        SentOrderLineRecord line{};
        for (std::int32_t record : chain) {
            file.ReadLine(record, line);
            // The key's text is stripped of its trailing blanks and cut to three characters,
            // enough to tell 100, 200, 300 and 400 apart.
            items.push_back(StripChar('R', ' ', ItemKeyText(line.item.View())).substr(0, 3));
        }
        const std::vector<std::string> before = {"100", "200", "300"};
        std::vector<std::string> after = {"400"};
        after.insert(after.end(), before.begin(), before.end());
        if (stored)
            EXPECT_EQ(items, after) << nth;
        else
            EXPECT_TRUE(items == before || items == after) << nth;
        EXPECT_EQ(Stored(26, 1).flags & kSentOrderHeld, 0) << nth;
        if (stored) {
            EXPECT_GE(nth, 2) << "an insert writes more than once";
            break;
        }
        // Keeps the test from running for ever should the insert never get through.
        ASSERT_LT(nth, 50);
    }
}

// Adds 40 lines to order `args[0]`, alternately at the end and before the
// first, once the parent says go.
KAVLEN_TEST_CHILD(AddSentLines) {
    testing::SetUpStation();
    FreeWarehouseList();
    CreateWarehouseList();
    OpenSemaphoreFile();
    const std::int32_t number = std::stoi(args.at(0));
    auto orders = OpenSentOrderFile(26);
    // The order's number is also used as the quantity of its lines below, so a record shows by
    // itself which order wrote it.
    sent::TPolozkyObj lines(3, Stored(26, number), 26, orders.get());
    testing::TellParent("ready");
    testing::WaitForParent();
    // Even rounds append, odd ones insert before the first line, so both ends of the chain change
    // while the other station adds records to the same month's file.
    for (int i = 0; i < 40; ++i)
        testing::AddSentLine(lines, i % 2 == 0 ? lines.LineCount() : 0, 1001,
                             std::to_string(100 + i), number);
    testing::TellParent("done");
    return 0;
}

TEST_F(SentOrderCoverageTest,
       TwoStationsAddingLinesToTwoOrdersOfAMonthWriteEachRecordOnceAndCloseBothChains) {
    {
        auto orders = OpenSentOrderFile(26);
        StoreSentOrder(*orders, 1, 5, {{1001, "900", 1}});
        StoreSentOrder(*orders, 2, 5, {{1001, "900", 2}});
    }
    testing::ChildProcess a("AddSentLines", {"1"}), b("AddSentLines", {"2"});
    // Both stations have their files open before either gets its "go"; otherwise one could be done
    // before the other has started.
    ASSERT_EQ(a.ReadLine(), "ready");
    ASSERT_EQ(b.ReadLine(), "ready");
    a.WriteLine("go");
    b.WriteLine("go");
    EXPECT_EQ(a.ReadLine(), "done");
    EXPECT_EQ(b.ReadLine(), "done");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
    SentOrderLineFile file(3, 26);
    std::vector<std::int32_t> seen;
    for (std::int32_t number : {1, 2}) {
        const std::vector<std::int32_t> chain = file.Chain(Stored(26, number).firstLine);
        // The stored line and the 40 added ones. A chain cut short by the other station's writes
        // would give fewer.
        ASSERT_EQ(chain.size(), 41u)
            << "order " << number << ": every line, the chain ending in -1";
        SentOrderLineRecord line{};
        file.ReadLine(chain.back(), line);
        EXPECT_EQ(std::int32_t{line.nextLine}, -1) << number;
        for (std::int32_t record : chain) {
            file.ReadLine(record, line);
            EXPECT_DOUBLE_EQ(line.baseQuantity.ToDouble(), number)
                << "record " << record << " of the other order";
        }
        seen.insert(seen.end(), chain.begin(), chain.end());
    }
    // Sorting brings equal record numbers together, which is what adjacent_find needs to notice a
    // record reached from both orders.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end())
        << "a record in both chains";
    // Twice 41 lines: had both stations taken the same free record, the file would be shorter than
    // the two chains together.
    EXPECT_EQ(file.Records(), 82) << "no record written twice over another";
}

class SentOrderReceiptTest : public SentOrderCoverageTest {
protected:
    void SetUp() override {
        SentOrderCoverageTest::SetUp();
        // A global switch, so TearDown sets it back for the tests that follow.
        SingleEntryBookkeeping = true;  // the firm has no posting bindings
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        CreateStockCardFile("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        ASSERT_TRUE(OpenCardFile("01/001"));
        // Only 100 and 200 get a card; the tests of items without a card rely on 300 having none.
        // 50 pieces for 100 make a card price of 2.
        for (const char* item : {"100", "200"}) {
            DocumentRecord r =
                testing::CardLine(1, 10, item, 50, 100, std::string("Zbozi ") + item);
            std::int32_t n = -1;
            ASSERT_TRUE(PostMovement(*CardFile, r, n, -1, 201));
        }
    }
    void TearDown() override {
        // The card and document files are closed while the firm's data still stands, before the
        // base classes take it down.
        CloseCardFile();
        CloseMonthDocumentFile();
        SingleEntryBookkeeping = false;
        SentOrderCoverageTest::TearDown();
    }
    // A new document's header in warehouse 01001 on 15 March, registered
    // as the header dialog does.
    static DocumentRecord NewHeader(std::int32_t number, int type, std::int32_t firm) {
        DocumentRecord header{};
        header.warehouse = 1001;
        header.number = number;
        header.movementType = static_cast<std::uint8_t>(type);
        header.firm = static_cast<std::int16_t>(firm);
        header.dayMonth = 1503;
        EXPECT_TRUE(DocumentFile->RegisterDocument(number, 1001, firm));
        return header;
    }
    // The boxes naming the items left out for want of a card.
    static std::vector<std::string> WithoutCardBoxes(const MessageBoxScript& script) {
        std::vector<std::string> texts;
        // Other boxes may come up as well, such as those about accounts, so only the ones with
        // this heading are gathered and counted.
        for (const auto& box : script.Boxes())
            if (box.text.find("Položky bez skladové karty"_win.str()) != std::string::npos)
                texts.push_back(box.text);
        return texts;
    }
    // The items of the document's lines in the month's file.
    static std::vector<std::string> ItemsOf(std::int32_t number) {
        std::vector<std::string> items;
        for (std::int32_t n = 0; n < DocumentFile->RecordCount(); ++n) {
            DocumentRecord r{};
            DocumentFile->ReadRecordInto(n, r);
            // Records without an item are passed over, so what is compared is the document's goods
            // lines in file order.
            if (r.number == number && !r.item.View().empty()) items.emplace_back(r.item.View());
        }
        return items;
    }
    // "Objednávky došlé" answered with the number.
    static void AnswerOrderNumber(const std::string& number) {
        // Has to be called before the routine that opens the dialog, since that routine returns
        // only after the dialog is closed. It serves one dialog, so it is called anew for each
        // attempt.
        testing::OnNextModal([number](QWidget* modal) {
            auto* dialog = dynamic_cast<TEditDialog*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            auto* field = dialog->findChild<TInpStr*>(QStringLiteral("Cislo"));
            ASSERT_NE(field, nullptr);
            field->setFocus();
            // Whatever the field holds is removed first, or the typed number would be added to it.
            field->clear();
            testing::TypeScreenText(field, number);
            QTest::keyClick(field, Qt::Key_Return);
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
    }
};

TEST_F(SentOrderReceiptTest, AReceiptTakesTheOpenLinesOfItsSupplierOrderAndCoversThem) {
    {
        auto orders = OpenSentOrderFile(26);
        // A line of 100 without a price, a text line with warehouse -1, and a line of 200 with 2
        // of 6 already covered at price 3. The text line takes record 1, so the 200 is record 2.
        StoreSentOrder(*orders, 1, 5,
                       {{1001, "100", 4, 0, 0}, {-1, "pozn"}, {1001, "200", 6, 2, 3}});
    }
    DocumentRecord header = NewHeader(7, 10, 5);
    MessageBoxScript script;  // the firm has no material-group names: the accounts stay empty
    // Another supplier's receipt makes nothing.
    DocumentRecord other = header;
    other.firm = 6;
    AnswerOrderNumber("1");
    EXPECT_EQ(CreateFromPurchaseOrder(other), 208);
    AnswerOrderNumber("1");
    ASSERT_EQ(CreateFromPurchaseOrder(header), 211);
    // The user typed 1; the header gets 26 * 1000000 + 1, and so do the posted lines.
    EXPECT_EQ(std::int32_t{header.inventoryNumber}, 26000001) << "the year completes the number";
    // Two posted lines: 4 of 100 at the card's price (the line has none), 4 of 200 at 3.
    std::vector<DocumentRecord> lines;
    for (std::int32_t n = 0; n < DocumentFile->RecordCount(); ++n) {
        DocumentRecord r{};
        DocumentFile->ReadRecordInto(n, r);
        // The file also holds the lines that made the cards, under number 1.
        if (r.number == 7) lines.push_back(r);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].item.View(), testing::Item("100"));
    EXPECT_DOUBLE_EQ(lines[0].quantity.ToDouble(), 4);
    // The order line's price is 0, so the card's is taken: 100 / 50 = 2.
    EXPECT_DOUBLE_EQ(lines[0].unitPrice.ToDouble(), 2);
    // Only the open part comes in, 6 ordered less 2 covered.
    EXPECT_DOUBLE_EQ(lines[1].quantity.ToDouble(), 4);
    EXPECT_DOUBLE_EQ(lines[1].unitPrice.ToDouble(), 3);
    EXPECT_EQ(std::int32_t{lines[1].inventoryNumber}, 26000001);
    // The order is covered and let go; its extract shows what came.
    const SentOrderRecord order = Stored(26, 1);
    // Masking both marks and expecting just one checks two things at once: covered is set and held
    // is gone.
    EXPECT_EQ(order.flags & (kSentOrderCovered | kSentOrderHeld), kSentOrderCovered);
    LoadSentOrderLines(order);
    SentOrderLineRecord line{};
    SentOrderLines->ReadLine(2, line);
    // 2 from before and the 4 of this receipt.
    EXPECT_DOUBLE_EQ(line.covered.ToDouble(), 6);
    EXPECT_EQ(std::int32_t{line.coverDocument}, 7);
    FreeSentOrderLines();
    // A covered order gives nothing more.
    AnswerOrderNumber("1");
    EXPECT_EQ(CreateFromPurchaseOrder(header), 208);
}

// An ordered item without a card in its warehouse makes no line: the user
// is told which one stayed out, and the other lines come.
TEST_F(SentOrderReceiptTest, AnOrderedItemWithoutACardIsNamed) {
    {
        auto orders = OpenSentOrderFile(26);
        StoreSentOrder(*orders, 2, 5, {{1001, "100", 4, 0, 0}, {1001, "300", 2, 0, 5}});
    }
    DocumentRecord header = NewHeader(8, 10, 5);
    MessageBoxScript script;
    AnswerOrderNumber("2");
    // The missing card does not make the whole document fail: the answer is the same 211 as for a
    // complete receipt.
    ASSERT_EQ(CreateFromPurchaseOrder(header), 211);
    const auto boxes = WithoutCardBoxes(script);
    ASSERT_EQ(boxes.size(), 1u) << testing::BoxTexts(script);
    EXPECT_NE(boxes[0].find("300"), std::string::npos) << boxes[0];
    EXPECT_EQ(ItemsOf(8), std::vector<std::string>{testing::Item("100")});
}

// The same for a document made from a job sheet: the part without a card
// is named, the part with one is posted, and the sheet is invoiced.
TEST_F(SentOrderReceiptTest, AJobSheetPartWithoutACardIsNamed) {
    {
        TJobSheetFile sheets(WorkingPeriod.Year2);
        testing::AddSheet(sheets, 1, kJobSheetActive, {"100", "300"});
    }
    DocumentRecord header = NewHeader(9, 61, 12);
    MessageBoxScript script;
    // CreateFromJobSheet gets only the header and takes the sheet from this global, so it must be
    // set before the call; the link's partner 12 is the header's firm.
    HeaderJobSheet = std::make_unique<TJobSheetLink>(1, 12);  // as "&Zakáz.list" holds it
    CreateFromJobSheet(header);
    EXPECT_EQ(HeaderJobSheet, nullptr) << "the sheet is let go";
    const auto boxes = WithoutCardBoxes(script);
    ASSERT_EQ(boxes.size(), 1u) << testing::BoxTexts(script);
    EXPECT_NE(boxes[0].find("300"), std::string::npos) << boxes[0];
    // The posted part must not appear in the box, or the user would look for a card that exists.
    EXPECT_EQ(boxes[0].find("100"), std::string::npos) << boxes[0];
    EXPECT_EQ(ItemsOf(9), std::vector<std::string>{testing::Item("100")});
    // Invoiced is added to the sheet's active mark and does not replace it, even though one part
    // stayed out.
    EXPECT_EQ(static_cast<int>(testing::StoredSheet(WorkingPeriod.Year2, 1).flags),
              static_cast<int>(kJobSheetActive | kJobSheetInvoiced));
}

}  // namespace
}  // namespace kavlen
