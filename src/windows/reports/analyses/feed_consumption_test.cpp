// The feed consumption over this station's document files of the year: what
// counts, the month and year columns, and the by-stables layout.

#include "windows/reports/analyses/feed_consumption.h"

#include <gtest/gtest.h>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "core/program/working_period.h"
#include "reports/analyses/stock_supplier_test_support.h"
#include "ui/dialogs/input_field.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen {
namespace {

using testing::ReportLine;
using testing::WriteStationDocument;

// Builds a document line with the cost fields the report groups by. The plant defaults to 1, so a
// test has to pass another one to show what happens to plants.
DocumentRecord FeedLine(std::int32_t number, int type, std::string_view item, double quantity,
                        double amount, int performance, int centre, int stable, int plant = 1) {
    DocumentRecord r = ReportLine(number, type, 1001, item, quantity, amount, 1003, "Seno");
    r.performance = static_cast<std::int16_t>(performance);
    r.costCentre = static_cast<std::int16_t>(centre);
    r.costPlant = static_cast<std::int16_t>(plant);
    r.plotOrCategory = stable;
    return r;
}

class FeedConsumptionTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        testing::UseTextItemKeys();
        // The list "10,20/25" used by Run takes types 20 and 22, the latter through the range, and
        // leaves out 30. The lines with performances 699 and 800 lie just outside the accepted
        // range on either side.
        testing::UseMovementTypes({{10, 1}, {20, 0}, {22, 0}, {30, 0}});
        // March (the working month) of this station "A".
        WriteStationDocument(
            "A", "03",
            {FeedLine(1, 20, "100", 10, 100, 700, 5, 11), FeedLine(1, 20, "100", 1, 10, 699, 5, 11),
             FeedLine(1, 20, "100", 1, 10, 800, 5, 11),
             FeedLine(1, 20, "200", 4, 40, 750, 6, 12, 2)});
        WriteStationDocument("A", "03",
                             {FeedLine(2, 30, "100", 50, 500, 700, 5, 11)});  // type not chosen
        // January of this station: the year columns only.
        WriteStationDocument("A", "01", {FeedLine(3, 22, "100", 3, 30, 700, 5, 11)});
        // Another station's March is never read.
        WriteStationDocument("4", "03", {FeedLine(4, 20, "100", 70, 700, 700, 5, 11)});
    }
    // Each call builds a new report, so no read position or page state carries over from one
    // layout to the other.
    static std::vector<std::string> Run(bool byStables) {
        TFeedConsumptionReport report("10,20/25", byStables);
        return testing::RunToLines(report);
    }
};

TEST_F(FeedConsumptionTest, ByAnimalsCountsThisStationsChosenTypesOfPerformances700To799) {
    const std::vector<std::string> lines = Run(false);
    const std::string all = testing::Joined(lines);
    // Item 100 of 700: March 10 for 100, from January 13 for 130.
    const std::string item = testing::LineOf(lines, "  700 100");
    // The January line has type 22 and adds 3 for 30 to the year columns only: 10 + 3 = 13 and 100
    // + 30 = 130.
    EXPECT_NE(item.find("10.00       100.00      13.00       130.00"), std::string::npos) << all;
    EXPECT_NE(testing::LineOf(lines, "  750 200").find("4.00        40.00       4.00        40.00"),
              std::string::npos)
        << all;
    // The amount 700.00 would come from the other station's file and 500.00 from the type 30 line.
    // The stable labels belong to the other layout.
    for (const char* absent : {"  699", "  800", "700.00", "500.00", "Stáj", "CELKEM za stáj"})
        EXPECT_EQ(all.find(absent), std::string::npos) << absent << "\n" << all;
    EXPECT_NE(all.find(std::string("Spotřeba krmiv dle zvířat")), std::string::npos) << all;
    // The month adds items 100 and 200, 10 + 4 = 14 and 100 + 40 = 140; January brings the year to
    // 17 and 170.
    EXPECT_NE(testing::LineOf(lines, std::string("CELKEM za podnik"))
                  .find("14.00       140.00      17.00       170.00"),
              std::string::npos)
        << all;
}

TEST_F(FeedConsumptionTest, ByStablesEachCentreStartsAPageAndThePlantShowsAs00) {
    const std::vector<std::string> lines = Run(true);
    const std::string all = testing::Joined(lines);
    // The lines carry plants 1 and 2, yet both headings show 00, because the plant is cleared
    // before the sort.
    const std::size_t centre5 = testing::IndexOf(lines, std::string("Středisko: 00/005"));
    const std::size_t centre6 = testing::IndexOf(lines, std::string("Středisko: 00/006"));
    // These have to be assertions that stop the test, since centre6 is used as an index right
    // below.
    ASSERT_LT(centre5, lines.size()) << all;
    ASSERT_LT(centre6, lines.size()) << all;
    EXPECT_NE(lines[centre6 - 2].find("list:  2"), std::string::npos)
        << "the second centre on a page of its own\n"
        << all;
    // The stable number is padded to five characters, hence the four blanks before 11, and the row
    // of asterisks follows directly.
    EXPECT_NE(all.find(std::string("Stáj:    11\n*")), std::string::npos) << all;
    // Plants are cleared before sorting: one plant total, just before the firm's.
    std::size_t plants = 0, at = 0;
    while ((at = all.find(std::string("CELKEM za závod"), at)) != std::string::npos) ++plants, ++at;
    // Had the plants been kept, the two centres would lie in different plants and give two plant
    // totals.
    EXPECT_EQ(plants, 1u) << all;
    EXPECT_LT(testing::IndexOf(lines, std::string("CELKEM za závod")),
              testing::IndexOf(lines, std::string("CELKEM za podnik")));
    // The first centre's total has to be printed before the page of the second centre begins.
    EXPECT_EQ(testing::IndexOf(lines, std::string("CELKEM za středisko")) < centre6, true) << all;
}

TEST_F(FeedConsumptionTest, TheSelectionIsCheckedOnLeavingAndStoredInTheParameterRecord) {
    MessageBoxScript script;
    EXPECT_FALSE(CheckValueListText("1x", 2));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].text.find(FileToScreen("Špatně vyplněná podmínka"_kam)),
              std::string::npos);
    auto* dialog = new TRozbKrmivDlg(nullptr);
    // The controls together have to cover the record exactly; a control added without its field in
    // FeedChoice, or the reverse, fails here.
    EXPECT_EQ(dialog->WalkedSize(), sizeof(FeedChoice));
    ASSERT_TRUE(dialog->InpStr1->CheckProc);
    EXPECT_TRUE(dialog->InpStr1->CheckProc("10,20/25"));
    EXPECT_FALSE(dialog->InpStr1->CheckProc("1x"));
    // The dialog is never executed in this test, so the test deletes it itself.
    delete dialog;
}

}  // namespace
}  // namespace kavlen
