// The movements of a card: running balances by view kind, the screen lines,
// cancelling from the card, date order, the work files of two stations and a
// document held by another station.

#include "stock/cards/card_movements.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "platform/file_system.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

using testing::CardLine;

// Posts movements to a test card and reads them back through lists of different kinds. List loads
// what is in the files at the time of the call, so a test posts its movements first and asks for
// the list afterwards.
class CardMovementsTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        testing::UseMovementTypes(
            {{1, 0}, {2, 0}, {6, 0}, {10, 1}, {52, 5}, {60, 0}, {61, 4}, {80, 0}, {98, 0}});
    }
    // The line is taken by value, so the caller's record keeps its own date. The date is packed as
    // day times 100 plus month: day 15 in month 3 becomes 1503.
    std::int32_t PostLine(DocumentRecord line, int day = 1) {
        line.dayMonth = static_cast<std::int16_t>(day * 100 + WorkingPeriod.Month);
        std::int32_t n = -1;
        EXPECT_TRUE(Post(line, n));
        return n;
    }
    // The list of kind `kind` over the card of item "100" in the working month.
    std::unique_ptr<TSeznamPoh> List(int kind) {
        // AddMonthMovements takes no card argument and uses the program-wide card, so the card has
        // to be read before any month is loaded.
        CardFile->ReadCard(TextToItemKey("100", ItemKeyType()));
        auto list = std::make_unique<TSeznamPoh>(kind, 0, 0);
        if (list->UsesWorkFile()) {
            // Work-file kinds cover the year, so the months are added one by one in ascending
            // order; the running balances then build up from January.
            for (int m = 1; m <= WorkingPeriod.Month; ++m) list->AddMonthMovements(m, 0, false);
        } else {
            list->AddMonthMovements(WorkingPeriod.Month, 0, false);
        }
        list->EndLoad();
        return list;
    }
    // Pairs of running quantity and running value in list order. The totals entry is left out
    // because it is no movement and would add a pair of its own.
    static std::vector<std::pair<double, double>> Balances(const TSeznamPoh& list) {
        std::vector<std::pair<double, double>> out;
        for (std::int32_t i = 0; i < list.Count(); ++i)
            if (!list.ItemOf(i).totals)
                out.emplace_back(list.ItemOf(i).runningQuantity, list.ItemOf(i).runningValue);
        return out;
    }
};

TEST_F(CardMovementsTest, RunningBalancesOfTheMonthAndOfItsSales) {
    PostLine(CardLine(1, 10, "100", 10, 1000));
    PostLine(CardLine(2, 60, "100", 4, 400));
    auto month = List(kCardViewMonth);
    EXPECT_EQ(Balances(*month), (std::vector<std::pair<double, double>>{{10, 1000}, {6, 600}}));

    DocumentRecord sale = CardLine(3, 52, "100", 4, 400);
    // The sale price of 150 differs from the stock price of 400 / 4 = 100, so the balances show
    // which of the two a view uses.
    sale.salePrice = 150;
    PostLine(sale);
    auto sales = List(kCardViewSales);
    ASSERT_EQ(sales->Count(), 2) << "the cash sale and the totals line";
    // The sales view counts up what was sold at sale prices: 4 pieces at 150 give 600, not the 400
    // of stock value.
    EXPECT_EQ(Balances(*sales), (std::vector<std::pair<double, double>>{{4, 600}}));
    std::string totals;
    sales->GetText(1, totals);
    EXPECT_EQ(totals.size(), static_cast<std::size_t>(DocumentNumberLength() + 67));
    EXPECT_NE(totals.find("     150.00"), std::string::npos) << totals;

    // The year so far through the work file gives the same balances.
    auto year = List(kCardViewYear);
    // Receipt less issue less sale, at stock value: 10 - 4 - 4 = 2 pieces and 1000 - 400 - 400 =
    // 200.
    EXPECT_EQ(Balances(*year).back(), (std::pair<double, double>{2, 200}));
    EXPECT_TRUE(year->ItemOf(0).editLocked) << "movements of a work file are only shown";
}

TEST_F(CardMovementsTest, TypeWithoutQuantityShowsSevenBlanksAndZero) {
    PostLine(CardLine(1, 10, "100", 10, 1000));
    PostLine(CardLine(2, 98, "100", 0, 0));
    auto list = List(kCardViewMonth);
    std::string line;
    list->GetText(1, line);
    // The text looked for is the line's own quantity followed directly by the running quantity,
    // which stays at the 10 of the receipt before it.
    EXPECT_NE(line.find(std::string(7, ' ') + "0.00" + RealToStr(10, 13, QuantityDecimals())),
              std::string::npos)
        << line;
}

TEST_F(CardMovementsTest, CancellingFromTheCard) {
    PostLine(CardLine(1, 10, "100", 10, 1000));
    PostLine(CardLine(2, 80, "100", 1, 100));
    DocumentRecord settled = CardLine(3, 60, "100", 1, 100);
    settled.flags |= kDocTransferred;
    PostLine(settled);
    PostLine(CardLine(4, 60, "100", 2, 200));
    auto list = List(kCardViewMonth);
    ASSERT_EQ(list->Count(), 4);
    struct Case {
        std::int32_t line;
        std::string text;
    } refused[] = {{1, "Rušení nutno provést na dokladu!"_win},
                   {2, "Vyúčtováno do tržeb;\rnelze zrušit!"_win}};
    for (const Case& c : refused) {
        // Each case gets a new script, so exactly one box means that the refusal came without a
        // confirmation question before it.
        MessageBoxScript script;
        RunListCommand(*list, kCmDelete, c.line);
        ASSERT_EQ(script.Boxes().size(), 1u) << c.line;
        EXPECT_EQ(script.Boxes()[0].text, c.text);
        EXPECT_EQ(list->Count(), 4) << "the line is back";
    }
    MessageBoxScript script;
    // The answer is set before the command runs, because the question is put and answered inside
    // RunListCommand.
    script.Answer(kResultYes);
    RunListCommand(*list, kCmDelete, 3);
    EXPECT_EQ(script.Boxes().back().text, std::string("Opravdu zrušit ?"_win));
    EXPECT_EQ(list->Count(), 3);
    // What remains is 10 - 1 - 1 = 8; the cancelled issue of 2 no longer counts, neither on the
    // card nor in the list.
    EXPECT_DOUBLE_EQ(Card("100").balanceQuantity.ToDouble(), 8)
        << "the card follows the cancellation";
    EXPECT_DOUBLE_EQ(list->FinalQuantity(), 8);
}

TEST_F(CardMovementsTest, DateOrderMovesTheThirdBeforeTheFifteenth) {
    PostLine(CardLine(1, 10, "100", 10, 1000), 15);
    PostLine(CardLine(2, 10, "100", 5, 500), 3);
    auto list = List(kCardViewMonth);
    // Before sorting, the lines stand in posting order, so the receipt of the 15th comes first
    // with a balance of 10.
    EXPECT_EQ(Balances(*list), (std::vector<std::pair<double, double>>{{10, 1000}, {15, 1500}}));
    list->SetDateOrder(true);
    EXPECT_EQ(list->ItemOf(0).date, DayMonthToDate(300 + WorkingPeriod.Month));
    // The balances are worked out again for the new order: 5 comes first and then 5 + 10 = 15. The
    // closing balance is the same in both orders, so the first pair is what proves the change.
    EXPECT_EQ(Balances(*list), (std::vector<std::pair<double, double>>{{5, 500}, {15, 1500}}));
}

TEST_F(CardMovementsTest, AnEditOfAWorkFileMovementLeavesTheDocumentFileAsItWas) {
    PostLine(CardLine(1, 10, "100", 10, 1000));
    auto list = List(kCardViewYear);
    // The bytes are taken after the list is loaded, so a difference could come only from the edit
    // command.
    const std::string before = testing::FileBytes(testing::DocumentHost());
    RunListCommand(*list, kCmEdit, 0);
    EXPECT_TRUE(list->TakenOutLocked());
    EXPECT_EQ(testing::FileBytes(testing::DocumentHost()), before);
    EXPECT_EQ(list->Count(), 1);
}

// A second station: a year view of its own while the parent asks, or the
// document it holds.
KAVLEN_TEST_CHILD(CardViewStation) {
    // The child is a process of its own and shares no globals with the parent, so it sets up its
    // station, movement types, warehouses and document file itself.
    testing::SetUpStation();
    testing::UseCardMovementTypes();
    testing::UseWarehouses({{testing::CardWarehouseCode(), 0}});
    OpenDocumentFile(WorkingPeriod.MonthText);
    if (args.at(0) == "hold") {
        DocumentFile->HoldDocument(std::stoi(args.at(1)));
        // Told only after HoldDocument has returned, so the parent cannot run its command before
        // the hold is attempted.
        testing::TellParent("held");
        testing::WaitForParent();
        return 0;
    }
    // Nothing is loaded: constructing the list is enough to take a work file, which stays until
    // the list is destroyed on return.
    TSeznamPoh list(kCardViewYear, 0, 0);
    testing::TellParent(list.WorkFileName());
    testing::WaitForParent();
    return 0;
}

TEST_F(CardMovementsTest, TwoStationsTakeTheirOwnWorkFiles) {
    testing::ChildProcess child("CardViewStation", {"view"});
    // Reading the child's answer first fixes the order: the child already has Karta.001 when the
    // parent's list looks for a name.
    const std::string theirs = child.ReadLine();
    {
        TSeznamPoh mine(kCardViewYear, 0, 0);
        EXPECT_EQ(theirs, "C:\\WORK\\Karta.001");
        EXPECT_EQ(mine.WorkFileName(), "C:\\WORK\\Karta.002");
        EXPECT_TRUE(FileOrFolderExists(mine.WorkFileName()));
    }
    child.WriteLine("end");
    // The child deletes its work file while ending, so its exit is awaited before the file is
    // looked for.
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_FALSE(FileOrFolderExists("C:\\WORK\\Karta.001"));
    EXPECT_FALSE(FileOrFolderExists("C:\\WORK\\Karta.002"));
}

TEST_F(CardMovementsTest, AMovementOfADocumentHeldElsewhereIsRefused) {
    ASSERT_TRUE(DocumentFile->RegisterDocument(7, 1001, 12));
    // The document stays registered but is released here, leaving the child free to hold it.
    DocumentFile->ReleaseDocument(7);
    PostLine(CardLine(7, 10, "100", 10, 1000));
    testing::ChildProcess child("CardViewStation", {"hold", "7"});
    ASSERT_EQ(child.ReadLine(), "held");
    auto list = List(kCardViewMonth);
    MessageBoxScript script;
    RunListCommand(*list, kCmEdit, 0);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, std::string("Doklad 7 je zabrán jinou stanicí!"_win));
    EXPECT_EQ(list->Count(), 1);
    // The child is let go only after the command and its checks, so the document stays held
    // throughout the edit.
    child.WriteLine("end");
    EXPECT_EQ(child.Wait(), 0);
}

}  // namespace
}  // namespace kavlen
