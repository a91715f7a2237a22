/*
 * Checks job completion against small real tables written to a test directory, with scripted
 * answers in place of the input box. The fixture seeds one job and one combination, and the tests
 * compare the live table rows, the loaded cost structure and the number of boxes shown. Later
 * steps of the first test build on the rows and box counts left by earlier ones, so their order
 * matters.
 */
#include "stock/lines/line_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "core/program/data_file_names.h"
#include "platform/host_path.h"
#include "stock/documents/document_test_support.h"

namespace kavlen {
namespace {

class LineJobTest : public testing::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // Definitions and data go to separate folders below the test's data directory; the code
        // under test finds its tables through these two globals.
        ProductFolder = DataDirectory + "\\QD\\";
        VjDataDirectory = DataDirectory + "\\VJ\\";
        ASSERT_TRUE(codelist_test::WriteRdaTable(ProductFolder, VjDataDirectory, "NAZVY07",
                                                 {{"ZAK", kRdaText, 4}, {"N07", kRdaText, 20}},
                                                 {{"0012", "Dilna"}}));
        ASSERT_TRUE(codelist_test::WriteRdaTable(ProductFolder, VjDataDirectory, "VAZBY19",
                                                 {{"ZAV", kRdaText, 2},
                                                  {"STR", kRdaText, 3},
                                                  {"VYK", kRdaText, 3},
                                                  {"ZAK", kRdaText, 4}},
                                                 {{"00", "000", "000", "0012"}}));
        // Loaded once the folders and tables are in place. EnsureCombination leaves out the
        // in-memory list while CostStructure is null, so the check on Combinations depends on this
        // call.
        LoadCostStructure();
    }
    void TearDown() override {
        FreeCostStructure();
        DocumentTest::TearDown();
    }
    // Rows come back as field texts joined by a bar, such as 0012|Dilna.
    static std::vector<std::string> Jobs() {
        return codelist_test::LiveRowTexts(ProductFolder + "NAZVY07", VjDataDirectory + "NAZVY07",
                                           {"ZAK", "N07"});
    }
    static std::vector<std::string> Bindings() {
        return codelist_test::LiveRowTexts(ProductFolder + "VAZBY19", VjDataDirectory + "VAZBY19",
                                           {"ZAV", "STR", "VYK", "ZAK"});
    }
};

TEST_F(LineJobTest, AMissingJobIsCreatedOnceWithItsNameAndEachCombinationOnce) {
    MessageBoxScript boxes;
    // Job 0 returns before any table is looked at, so 1, 5, 10 leaves no combination behind.
    EXPECT_TRUE(CompleteLineJob(1, 5, 10, 0)) << "no job";
    // Job 12 is looked up as 0012, and 0, 0, 0 formats to the seeded row 00, 000, 000, so nothing
    // is appended.
    EXPECT_TRUE(CompleteLineJob(0, 0, 0, 12)) << "a job of the list";
    EXPECT_TRUE(boxes.InputBoxes().empty());
    EXPECT_EQ(Bindings(), (std::vector<std::string>{"00|000|000|0012"}));

    // No name: the job is refused and nothing is written.
    boxes.AnswerInput(kResultCancel, "Lakovani");
    EXPECT_FALSE(CompleteLineJob(1, 5, 10, 55));
    boxes.AnswerInput(kResultOk, "");
    EXPECT_FALSE(CompleteLineJob(1, 5, 10, 55));
    EXPECT_EQ(Jobs(), (std::vector<std::string>{"0012|Dilna"}));
    EXPECT_EQ(Bindings().size(), 1u);

    // The name in KOI8-CS, the combination in 2, 3, 3 and 4 digits.
    boxes.AnswerInput(kResultOk, FileToScreen("Lakování"_kam));
    EXPECT_TRUE(CompleteLineJob(1, 5, 10, 55));
    // Two refused boxes came before this one, so the accepted box has index 2.
    ASSERT_EQ(boxes.InputBoxes().size(), 3u);
    EXPECT_EQ(boxes.InputBoxes()[2].prompt, FileToScreen("Název zakázky 55"_kam));
    EXPECT_EQ(Jobs(),
              (std::vector<std::string>{"0012|Dilna", "0055|" + InputToKoi8("Lakování"_kam)}));
    EXPECT_EQ(Bindings(), (std::vector<std::string>{"00|000|000|0012", "01|005|010|0055"}));
    ASSERT_NE(CostStructure, nullptr);
    const auto& keys = CostStructure->Combinations;
    // The key is 01, 005, 010 and 0055 run together without separators.
    EXPECT_NE(std::find(keys.begin(), keys.end(), "010050100055"), keys.end());

    // The job is there now; an existing job under another combination adds
    // only that combination.
    EXPECT_TRUE(CompleteLineJob(1, 5, 10, 55));
    EXPECT_TRUE(CompleteLineJob(1, 7, 10, 12));
    // Still three boxes: both calls found their job, and only the second brought a new
    // combination.
    EXPECT_EQ(boxes.InputBoxes().size(), 3u);
    EXPECT_EQ(Jobs().size(), 2u);
    EXPECT_EQ(Bindings(),
              (std::vector<std::string>{"00|000|000|0012", "01|005|010|0055", "01|007|010|0012"}));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(LineJobTest, AFirmWithoutAJobListTakesEveryJob) {
    // Removing the data file is enough, since CompleteLineJob tests for NAZVY07.RDA alone.
    std::filesystem::remove(HostPath(VjDataDirectory + "NAZVY07.RDA"));
    MessageBoxScript boxes;
    EXPECT_TRUE(CompleteLineJob(1, 5, 10, 55));
    EXPECT_TRUE(boxes.InputBoxes().empty());
    // The early return also skips EnsureCombination, so the seeded row stays the only one although
    // VAZBY19 exists.
    EXPECT_EQ(Bindings().size(), 1u);
}

}  // namespace
}  // namespace kavlen
