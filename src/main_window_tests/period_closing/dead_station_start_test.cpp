// A station that starts after another died: what the dead one left cut in
// the working month's documents is whole before the new station reads
// anything. Here a whole-item transfer killed between its halves (the 83
// posted, its 43 not): the program's start completes it, and a card read
// right after, which opens no documents, finds the source card whole.

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "base/messages/message_box_script.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/period_closing_test_support.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/stock_card_file.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

const char* const kSource = "600";

// A station of letter args[0] issues item 600 whole (83, the first line of
// document 70) and says "issued"; the parent kills it before its 43.
KAVLEN_TEST_CHILD(WholeItemIssuer) {
    testing::PrepareSecondStation();
    UserLetter = args.at(0);  // the parent's documents
    MessageBoxScript script;
    script.Answer(kResultYes);  // the parent's start was here before: started again
    THlavni window;
    if (!testing::ShowStarted(window)) return 3;
    OpenDocumentFile(WorkingPeriod.MonthText);
    auto cards = NewKeyedCardFileObject("01/001");
    DocumentRecord issue = testing::CardLine(70, 83, kSource, 5, 50);
    issue.ordinal = 1;
    std::int32_t recno = -1;
    const bool issued = DocumentFile->RegisterDocument(70, 1001, 0) &&
                        PostDocumentLine(*cards, issue, issue, recno, -1, true, nullptr);
    testing::TellParent(issued ? "issued" : "refused");
    testing::WaitForParent();  // killed here
    return 0;
}

class DeadStationStartTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm(1);
        {
            THlavni window;
            Start(window);
            CloseMonthDocumentFile();
        }
        testing::ResetAfterMainWindow();
        testing::UseMovementTypes({{10, 1}, {43, 0}, {83, 0}});
        CreateDocumentFile();
        testing::PutBalance(kSource, 5, 50, 10);
        CloseCardFile();
    }

    // The source card as a card window reads it, without the documents.
    StockCardRecord SourceCard() {
        TStockCardFile cards;
        EXPECT_TRUE(cards.InitKeyed("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2));
        cards.ReadCard(TextToItemKey(kSource, ItemKeyType()));
        EXPECT_TRUE(cards.Found);
        return cards.Card;
    }
};

TEST_F(DeadStationStartTest, AWholeItemTransferCutByADeadStationIsWholeOnceTheNextStationStarts) {
    {
        testing::ChildProcess station("WholeItemIssuer", {UserLetter});
        ASSERT_EQ(station.ReadLine(), "issued");
        kill(station.Pid(), SIGKILL);
        ASSERT_EQ(station.Wait(), 128 + SIGKILL);
    }
    ASSERT_EQ(SourceCard().balanceQuantity.ToDouble(), 0);  // emptied by the dead 83
    MessageBoxScript script;
    script.Answer(kResultYes);  // the dead station's start: started again
    THlavni window;
    Start(window);
    const StockCardRecord card = SourceCard();
    EXPECT_EQ(card.balanceQuantity.ToDouble(), 5);
    EXPECT_EQ(card.balanceValue.ToDouble(), 50);
    EXPECT_NE(card.flags & 1, 0) << "the card is live again";
    CloseMonthDocumentFile();
    CloseCardFile();
    testing::ResetAfterMainWindow();
}

}  // namespace
}  // namespace kavlen
