/*
 * Runs the real working-period dialog on mapped test drives and checks what a choice leaves in
 * memory and on disk. ChooseWorkingPeriod does not return while its dialog is open, so each test
 * first queues the keystrokes, through AnswerPeriodDialog or OnNextModal, and then calls it.
 */
#include "windows/period/closing/working_period_choice.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "core/period_state.h"
#include "core/program/core_test_fixture.h"
#include "ui/screen/ui_test_support.h"
#include "windows/period/closing/working_period_choice_test_support.h"

namespace kavlen {
namespace {

// Starts each test with a blank parameter record, whose month 0 means no period yet, and with the
// data folder in place on the mapped drive.
class PeriodChoiceTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        std::filesystem::create_directories(HostPath("F:\\FIRMA"));
        ParamRecord() = TParamRecord{};
    }
    void TearDown() override {
        ReleaseParamFile();
        CoreTest::TearDown();
    }
    testing::MappedDrives drives;
};

TEST_F(PeriodChoiceTest, MonthsOutsideOneToTwelveAreRefused) {
    for (std::string month : {"0", "13"}) {
        std::vector<std::string> refusals;
        testing::AnswerPeriodDialog(month, "", true, &refusals);
        EXPECT_FALSE(ChooseWorkingPeriod()) << month;
        // Exactly one box is expected for each wrong month; stopping here also keeps the index
        // below from reading an empty list.
        ASSERT_EQ(refusals.size(), 1u) << month;
        EXPECT_EQ(refusals[0], "Měsíc musí být 1 až 12"_win);
    }
    EXPECT_EQ(ParamRecord().currentMonth, 0);
}

TEST_F(PeriodChoiceTest, ANewFirmIsOfferedThisMonthAndTwoEntersTakeIt) {
    // Month 0: no period yet. Enter in the month, Enter in the year: chosen.
    const TodayDate today = TodayParts();
    QString shownMonth, shownYear;
    testing::OnNextModal([&](QWidget* modal) {
        auto* dialog = dynamic_cast<TEditObdobi*>(modal);
        ASSERT_NE(dialog, nullptr);
        modal->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
        shownMonth = dialog->InpStr1->text().trimmed();
        shownYear = dialog->InpStr2->text().trimmed();
        QTest::keyClick(dialog->InpStr1, Qt::Key_Return);
        ASSERT_TRUE(dialog->InpStr2->hasFocus());
        QTest::keyClick(dialog->InpStr2, Qt::Key_Return);
        // A dialog left open would keep ChooseWorkingPeriod from returning, so the failure is
        // recorded and Esc ends the dialog.
        if (modal->isVisible()) {
            ADD_FAILURE() << "still open after Enter in the year";
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    ASSERT_TRUE(ChooseWorkingPeriod());
    EXPECT_EQ(shownMonth, QString::number(today.month));
    EXPECT_EQ(shownYear, QString::number(today.year));
    EXPECT_EQ(ParamRecord().currentMonth, today.month);
    EXPECT_EQ(ParamRecord().currentYear, today.year % 100);
    EXPECT_EQ(WorkingPeriod.Year, today.year);
}

TEST_F(PeriodChoiceTest, ChosenPeriodIsStoredAndItsFilesMade) {
    testing::AnswerPeriodDialog("4", "2008", true);
    ASSERT_TRUE(ChooseWorkingPeriod());
    EXPECT_EQ(ParamRecord().currentMonth, 4);
    EXPECT_EQ(ParamRecord().currentYear, 8);
    EXPECT_EQ(WorkingPeriod.Month, 4);
    EXPECT_EQ(WorkingPeriod.Year, 2008);
    // Month 4 and year 8 in one number: 4 * 100 + 8.
    EXPECT_EQ(WorkingPeriodNumber, 408);
    EXPECT_EQ(PeriodSettings.installationMonth, 4);
    // Stored in the parameter file for the other stations and later runs.
    ParamRecord().currentMonth = 0;
    // The month in memory was just cleared, so a 4 after this can only have come from the file.
    ASSERT_TRUE(LockParamFile());  // reads the file anew
    ReleaseParamFile();
    EXPECT_EQ(ParamRecord().currentMonth, 4);
    EXPECT_TRUE(std::filesystem::exists(HostPath(DocumentFileName("04", "08", UserLetter))));
    EXPECT_TRUE(std::filesystem::is_directory(HostPath(YearDataDir("07"))));

    // Cancel changes nothing.
    testing::AnswerPeriodDialog("", "", false);
    // Esc makes the call return before the lock and the writes, so April from the first choice
    // stays.
    EXPECT_FALSE(ChooseWorkingPeriod());
    EXPECT_EQ(WorkingPeriod.Month, 4);
}

}  // namespace
}  // namespace kavlen
