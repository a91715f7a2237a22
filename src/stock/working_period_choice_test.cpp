/*
 * Drives the working period dialog with prepared answers and checks what ChooseWorkingPeriod
 * returns, keeps in memory, writes to the parameter file and creates on disk.
 */
#include "stock/working_period_choice.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "app/core/core_test_fixture.h"
#include "app/core/param_files.h"
#include "app/core/period_state.h"
#include "base/code_page_literal.h"
#include "base/message_box_script.h"
#include "stock/working_period_choice_test_support.h"

namespace kavlen {
namespace {

class PeriodChoiceTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        std::filesystem::create_directories(HostPath("F:\\FIRMA"));
        // The parameter record is global, so a month left by an earlier test would spoil the check
        // for 0.
        ParamRecord() = TParamRecord{};
    }
    void TearDown() override {
        ReleaseParamFile();
        CoreTest::TearDown();
    }
    testing::MappedDrives drives;
};

TEST_F(PeriodChoiceTest, MonthsOutsideOneToTwelveAreRefused) {
    // 0 and 13 lie just outside the range on either side.
    for (std::string month : {"0", "13"}) {
        std::vector<std::string> refusals;
        // The answer is arranged before the call, since ChooseWorkingPeriod runs the dialog
        // itself.
        testing::AnswerPeriodDialog(month, "", true, &refusals);
        EXPECT_FALSE(ChooseWorkingPeriod()) << month;
        ASSERT_EQ(refusals.size(), 1u) << month;
        EXPECT_EQ(refusals[0], "Měsíc musí být 1 až 12"_win);
    }
    EXPECT_EQ(ParamRecord().currentMonth, 0);
}

TEST_F(PeriodChoiceTest, ChosenPeriodIsStoredAndItsFilesMade) {
    testing::AnswerPeriodDialog("4", "2008", true);
    ASSERT_TRUE(ChooseWorkingPeriod());
    EXPECT_EQ(ParamRecord().currentMonth, 4);
    // The record keeps 2008 as 8, without the century, and the period number is month times 100
    // plus that short year: 4 * 100 + 8 = 408.
    EXPECT_EQ(ParamRecord().currentYear, 8);
    EXPECT_EQ(WorkingPeriod.Month, 4);
    EXPECT_EQ(WorkingPeriod.Year, 2008);
    EXPECT_EQ(WorkingPeriodNumber, 408);
    EXPECT_EQ(PeriodSettings.installationMonth, 4);
    // Stored in the parameter file for the other stations and later runs.
    ParamRecord().currentMonth = 0;
    ASSERT_TRUE(LockParamFile());  // reads the file anew
    ReleaseParamFile();
    EXPECT_EQ(ParamRecord().currentMonth, 4);
    EXPECT_TRUE(std::filesystem::exists(HostPath(DocumentFileName("04", "08", UserLetter))));
    // The directory of the year before the chosen one is made too.
    EXPECT_TRUE(std::filesystem::is_directory(HostPath(YearDataDir("07"))));

    // Cancel changes nothing.
    testing::AnswerPeriodDialog("", "", false);
    EXPECT_FALSE(ChooseWorkingPeriod());
    EXPECT_EQ(WorkingPeriod.Month, 4);
}

}  // namespace
}  // namespace kavlen
