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
#include "ui/input_field.h"
#include "ui/ui_test_support.h"

namespace kavlen {
namespace {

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
    // Answers the period dialog: month and year typed, then OK or Esc.
    static void AnswerPeriod(std::string month, std::string year, bool ok, std::vector<std::string>* refusals = nullptr) {
        testing::OnNextModal([=](QWidget* modal) {
            auto* dialog = dynamic_cast<TEditObdobi*>(modal);
            ASSERT_NE(dialog, nullptr);
            if (!ok) {
                QTest::keyClick(modal, Qt::Key_Escape);
                return;
            }
            MessageBoxScript script;
            modal->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
            EXPECT_TRUE(dialog->InpStr1->hasFocus());
            dialog->InpStr1->selectAll();
            testing::TypeScreenText(dialog->InpStr1, month);
            QTest::keyClick(dialog->InpStr1, Qt::Key_Return);
            if (refusals) {
                for (const auto& box : script.Boxes()) refusals->push_back(box.text);
                QTest::keyClick(modal, Qt::Key_Escape);
                return;
            }
            dialog->InpStr2->selectAll();
            testing::TypeScreenText(dialog->InpStr2, year);
            QTest::keyClick(dialog->InpStr2, Qt::Key_Return);
            QTest::keyClick(dialog->OKButton, Qt::Key_Return);
        });
    }

    testing::MappedDrives drives;
};

TEST_F(PeriodChoiceTest, MonthsOutsideOneToTwelveAreRefused) {
    for (std::string month : {"0", "13"}) {
        std::vector<std::string> refusals;
        AnswerPeriod(month, "", true, &refusals);
        EXPECT_FALSE(ChooseWorkingPeriod()) << month;
        ASSERT_EQ(refusals.size(), 1u) << month;
        EXPECT_EQ(refusals[0], "Měsíc musí být 1 až 12"_win);
    }
    EXPECT_EQ(ParamRecord().currentMonth, 0);
}

TEST_F(PeriodChoiceTest, ChosenPeriodIsStoredAndItsFilesMade) {
    AnswerPeriod("4", "2008", true);
    ASSERT_TRUE(ChooseWorkingPeriod());
    EXPECT_EQ(ParamRecord().currentMonth, 4);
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
    EXPECT_TRUE(std::filesystem::is_directory(HostPath(YearDataDir("07"))));

    // Cancel changes nothing.
    AnswerPeriod("", "", false);
    EXPECT_FALSE(ChooseWorkingPeriod());
    EXPECT_EQ(WorkingPeriod.Month, 4);
}

}  // namespace
}  // namespace kavlen
