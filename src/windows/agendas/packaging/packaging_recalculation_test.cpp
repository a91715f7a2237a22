// Command 343 over the month's documents: the recalculated cards, the
// documents let go after it, and its refusal while another station holds
// the documents.

#include "windows/agendas/packaging/packaging_recalculation.h"

#include <gtest/gtest.h>

#include "agendas/packaging/packaging_test_support.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/working_period.h"
#include "stock/documents/document_file.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

using testing::Card;
using testing::CardFileHost;
using testing::FileBytes;
using testing::PackagingLine;
using testing::PutCards;
using testing::ReadCards;
using testing::WriteDocument;

class PackagingRecalculationTest : public testing::PackagingTest {};

TEST_F(PackagingRecalculationTest, RecalculationAddsTheMonthsLinesOfEveryStationToTheCarriedCards) {
    // The cards of the month before: K1 and K3 are carried into the recalculated month, where
    // their opening pairs must come out unchanged.
    PutCards(
        "02", "26",
        {Card(12, "K1", {3, 30, 1, 10, 0, 0, 0, 0}), Card(12, "K3", {0, 0, 0, 0, 2, 20, 0, 0})});
    // Cards the month held before: gone, the month is built anew.
    PutCards("03", "26", {Card(14, "K1", {9, 9, 9, 9, 9, 9, 9, 9})});
    // Type 10 adds to the second pair and 55 to the fourth. K1 was carried with 1 and 10 in the
    // second, so 5 and 50 make the expected 6 and 60, while 2 and 20 land in the fourth. ZBOZI
    // must leave no card.
    WriteDocument({PackagingLine(10, 12, "K1", 5, 50), PackagingLine(55, 12, "K1", 2, 20, 10),
                   PackagingLine(10, 12, "ZBOZI", 7, 70)});
    DocumentRecord cancelled = PackagingLine(10, 12, "K2", 1, 1);
    // Were this line counted, K2 would show 5 and 41 instead of 4 and 40.
    cancelled.flags = static_cast<std::int16_t>(kDocMovement | kDocCancelled);
    // A line written without posting counts as any line not cancelled.
    DocumentRecord writtenOnly = PackagingLine(10, 12, "K3", 1, 5);
    writtenOnly.flags = static_cast<std::int16_t>(kDocWrittenOnly);
    WriteDocument({PackagingLine(10, 12, "K2", 4, 40), cancelled, writtenOnly}, "B");
    MessageBoxScript script;
    RunPackagingRecalculation();
    // Any message box fails the test and shows its text.
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(
        ReadCards(CardFileHost()),
        (std::vector<std::string>{"001201001f4b31 7 3.00 30.00 6.00 60.00 0.00 0.00 2.00 20.00",
                                  "001201001f4b32 7 0.00 0.00 4.00 40.00 0.00 0.00 0.00 0.00",
                                  "001201001f4b33 7 0.00 0.00 1.00 5.00 2.00 20.00 0.00 0.00"}));
    EXPECT_FALSE(DocumentFile) << "the month's documents are let go";
}

// A station that holds the month's documents keeps the recalculation out.
KAVLEN_TEST_CHILD(HoldMonthDocuments) {
    testing::SetUpStation();
    TDocumentFile file;
    file.Init(WorkingPeriod.MonthText, 0);
    testing::TellParent(file.OK() ? "open" : "failed");
    // The file object lives until the function returns, so the documents stay held until the
    // parent writes its line.
    testing::WaitForParent();
    return 0;
}

TEST_F(PackagingRecalculationTest, RecalculationIsRefusedWhileAnotherStationHoldsTheDocuments) {
    PutCards("02", "26", {Card(12, "K1", {1, 10, 2, 20, 3, 30, 4, 40})});
    PutCards("03", "26", {Card(14, "K1", {9, 9, 9, 9, 9, 9, 9, 9})});
    const std::string before = FileBytes(CardFileHost());
    testing::ChildProcess other("HoldMonthDocuments");
    // Waiting for this answer makes sure the documents are held before the recalculation tries to
    // take them.
    ASSERT_EQ(other.ReadLine(), "open");
    MessageBoxScript script;
    RunPackagingRecalculation();
    // The other station is let go only after the refused run.
    other.WriteLine("end");
    EXPECT_EQ(other.Wait(), 0);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Nelze provést\rdoklady sdíleny jinou stanicí"_win.str());
    // The whole file is compared, so even the outdated card of customer 14 must still be there.
    EXPECT_EQ(FileBytes(CardFileHost()), before);
}

}  // namespace
}  // namespace kavlen
