// The lines of one received order: the chain, the notes, the list order.

#include <gtest/gtest.h>

#include <set>

#include "core/program_ini.h"
#include "orders/received/orders_test_support.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {
namespace {

using testing::DeleteLine;
using testing::EnterLine;
using testing::Item;

// Each test starts with the order file of year 26 open and an order numbered 7 stored in it, still
// without lines. Chain and ItemOf open the line file themselves, so they check what has reached
// the file and not what a TPolozkyObj holds in memory.
class OrderLinesTest : public testing::OrdersTest {
protected:
    void SetUp() override {
        testing::OrdersTest::SetUp();
        orders_ = OpenOrderFile(26);
        order_ = testing::StoreOrder(*orders_, 7, 15);
    }
    void TearDown() override {
        // The order file is let go before the base fixture takes its own setup down.
        orders_.reset();
        testing::OrdersTest::TearDown();
    }
    // The stored order's chain, walked in the file.
    std::vector<std::int32_t> Chain() {
        OrderRecord order{};
        order.key.Assign(order_.key.View(), true);
        bool found = false;
        orders_->ReadIS(&order, found);
        EXPECT_TRUE(found);
        OrderLineFile file(26);
        std::vector<std::int32_t> chain;
        // A negative nextLine ends the chain. The limit of 100 makes a chain that runs in a circle
        // fail the comparison instead of hanging the test.
        for (std::int32_t r = order.firstLine; r >= 0 && chain.size() < 100;) {
            chain.push_back(r);
            OrderLineRecord line{};
            file.ReadLine(r, line);
            r = line.nextLine;
        }
        return chain;
    }
    std::string ItemOf(std::int32_t record) {
        OrderLineFile file(26);
        OrderLineRecord line{};
        file.ReadLine(record, line);
        return StripChar('R', ' ', ItemKeyText(line.item.View()));
    }
    std::unique_ptr<OrderFile> orders_;
    OrderRecord order_{};
};

// The inner block ends the first TPolozkyObj before the file is read. A line without a note takes
// one record and a line with a note takes two, the note first, so these three entries fill records
// 1 to 5; with record 0 the file counts 6.
TEST_F(OrderLinesTest, ANewLineIsAppendedBehindItsNoteAndChainedAtTheEnd) {
    {
        TPolozkyObj lines(26, order_, orders_.get());
        EnterLine(lines, 1001, "100", 1, "  prvni poznamka");
        EnterLine(lines, 1001, "200", 2);
        EnterLine(lines, 1002, "300", 3, "treti");
    }
    // Records: 0 unused (a note link 0 means none), note 1, line 2, line 3,
    // note 4, line 5.
    EXPECT_EQ(Chain(), (std::vector<std::int32_t>{2, 3, 5}));
    OrderLineFile file(26);
    EXPECT_EQ(file.Records(), 6);
    // The note was entered with two leading blanks and is stored without them.
    EXPECT_EQ(file.ReadNote(1), "prvni poznamka");
    OrderLineRecord line{};
    file.ReadLine(5, line);
    EXPECT_EQ(static_cast<int>(line.noteLink), 4);
    EXPECT_EQ(file.ReadNote(4), "treti");
    EXPECT_EQ(static_cast<int>(line.orderNumber), 7);
    EXPECT_EQ(line.flags & kLineNew, kLineNew);
    // This copy serves for its key: ReadIS fetches the stored order again, so the second
    // TPolozkyObj starts from what the file now says.
    OrderRecord stored = order_;
    bool found = false;
    orders_->ReadIS(&stored, found);
    TPolozkyObj lines(26, stored, orders_.get());
    EXPECT_TRUE(lines.HasNote);
    EXPECT_FALSE(lines.HasForeignLine);
}

// List positions and chain positions differ here, so a deletion that took its chain neighbours
// from the list would join the wrong records. In the list "200" follows "150", while in the chain
// it comes before it.
TEST_F(OrderLinesTest, DeletingTheMiddleLineUnderItemOrderKeepsTheOthersChained) {
    GlobalSettings.ordersSortByItem = true;
    TPolozkyObj lines(26, order_, orders_.get());
    for (const char* item : {"300", "100", "200", "150"}) EnterLine(lines, 1001, item, 1);
    // The list in item order; the chain in the order of entry.
    std::vector<std::string> listed;
    for (std::int32_t i = 0; i < lines.Count(); ++i) listed.push_back(ItemOf(lines.RecordAt(i)));
    EXPECT_EQ(listed, (std::vector<std::string>{testing::Shown("100"), testing::Shown("150"),
                                                testing::Shown("200"), testing::Shown("300")}));
    // "150" is second in the list, fourth in the chain; "200" is third in both.
    DeleteLine(lines, 2);
    std::vector<std::string> chained;
    for (std::int32_t r : Chain()) chained.push_back(ItemOf(r));
    EXPECT_EQ(chained, (std::vector<std::string>{testing::Shown("300"), testing::Shown("100"),
                                                 testing::Shown("150")}));
    // The list is now 100, 150, 300, so position 0 is "100", the middle of the chain. "300" must
    // then point to "150" and stay the head.
    DeleteLine(lines, 0);
    chained.clear();
    for (std::int32_t r : Chain()) chained.push_back(ItemOf(r));
    EXPECT_EQ(chained, (std::vector<std::string>{testing::Shown("300"), testing::Shown("150")}));
}

// Without notes the three lines take records 0, 1 and 2. Pointing record 2 back at 1 gives 0, 1,
// 2, 1 and so on. Loading must stop after three lines, report it in one message box and write the
// end mark -1 into record 2.
TEST_F(OrderLinesTest, LoadingCutsACycleAndMarksForeignLines) {
    {
        TPolozkyObj lines(26, order_, orders_.get());
        EnterLine(lines, 1001, "100", 1);
        EnterLine(lines, 1001, "200", 1);
        EnterLine(lines, 1001, "300", 1);
    }
    OrderLineFile file(26);
    OrderLineRecord last{};
    file.ReadLine(2, last);
    last.nextLine = 1;  // back to the second line
    last.orderNumber = 8;
    file.WriteLine(2, last);
    // The answer has to be ready before the TPolozkyObj is built, because the box comes up while
    // it loads.
    MessageBoxScript script;
    script.Answer(kResultOk);
    OrderRecord order = order_;
    order.firstLine = 0;
    TPolozkyObj lines(26, order);
    EXPECT_EQ(lines.Count(), 3);
    EXPECT_TRUE(lines.HasForeignLine);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].text.find("Zjištěna chyba"_win.str()), std::string::npos);
    file.ReadLine(2, last);
    EXPECT_EQ(static_cast<int>(last.nextLine), -1);
    std::string text;
    lines.GetText(2, text);
    EXPECT_EQ(text.substr(0, 3), "  &");
}

// An empty order and an order whose lines ask for nothing both count as nothing covered. One line
// at 4 of 4 beside one at 1 of 4 makes the order partly covered.
TEST_F(OrderLinesTest, NotesAndCoverageStates) {
    TPolozkyObj lines(26, order_, orders_.get());
    EXPECT_EQ(lines.CoverageState(), kOrderNothingCovered);
    EnterLine(lines, 1001, "100", 0, "poznamka");
    EnterLine(lines, 1001, "200", 0);
    // Every line covered, but nothing delivered: nothing covered.
    EXPECT_EQ(lines.CoverageState(), kOrderNothingCovered);
    OrderLineRecord line{};
    lines.ReadLine(0, line);
    line.quantity = 4.0L;
    line.covered = 4.0L;
    lines.WriteLineAt(0, line);
    lines.ReadLine(1, line);
    line.quantity = 4.0L;
    line.covered = 1.0L;
    lines.WriteLineAt(1, line);
    EXPECT_EQ(lines.CoverageState(), kOrderPartlyCovered);
    // The note of a kept line emptied: its link becomes 0, its record stays.
    OrderLineBuffer buffer{};
    lines.IsNew = false;
    lines.TakeOut(0, &buffer);
    EXPECT_EQ(buffer.note.Str(), "poznamka");
    // The record number is kept aside, since after TakeIn the line's link is 0 and no longer leads
    // to the note.
    const std::int32_t noteRecord = buffer.line.noteLink;
    buffer.note.Assign("", true);
    lines.Accepted = true;
    lines.TakeIn(&buffer);
    EXPECT_EQ(static_cast<int>(lines.Line.noteLink), 0);
    EXPECT_EQ(lines.File().ReadNote(noteRecord), "poznamka");
}

// Without VAT the value is 40 + 10 = 50. With it only the line that has a card is raised: 40 ×
// 1.21 + 10 = 58.40.
TEST_F(OrderLinesTest, TheValueTakesVatOfTheCardsKindOnlyWithTheSettingAndStockDecidesInStock) {
    // Item 100 has a card with 5 on it, VAT kind 5 (21 %); item 200 has none.
    CreateStockCardFile("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    ASSERT_TRUE(OpenCardFile("01/001"));
    StockCardRecord card{};
    card.item.Assign(Item("100"), true);
    card.flags = 1;
    card.vatCode = 5;
    card.balanceQuantity = 5.0L;
    CardFile->LockWhole();
    CardFile->Store(&card, false);
    CardFile->UnlockWhole();
    TPolozkyObj lines(26, order_, orders_.get());
    EnterLine(lines, 1001, "100", 4);  // 4 × 10
    EnterLine(lines, 1001, "200", 1);  // 1 × 10, no card: no VAT
    int state = 0;
    EXPECT_DOUBLE_EQ(lines.OrderValueAndState(state), 50);
    EXPECT_EQ(state, kOrderNothingCovered | kOrderNotInStock);
    GlobalSettings.ordersValuesWithVat = true;
    EXPECT_NEAR(lines.OrderValueAndState(state), 58.40, 0.005);
    GlobalSettings.ordersValuesWithVat = false;
    EXPECT_FALSE(lines.AllInStock()) << "a line without a card";
    // With "200" gone, 4 pieces of "100" stand against 5 on the card, so the stock is enough.
    DeleteLine(lines, 1);
    EXPECT_TRUE(lines.AllInStock());
    lines.OrderValueAndState(state);
    EXPECT_EQ(state, kOrderNothingCovered | kOrderAllInStock);
    testing::ChangeLine(lines, 0, 6);
    EXPECT_FALSE(lines.AllInStock()) << "6 ordered, 5 on the card";
    CloseCardFile();
}

}  // namespace
}  // namespace kavlen
