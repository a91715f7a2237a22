/*
 * Tests the access code, the administrator password, the reserved mode, the start-up check of the
 * period and the month dialog of the reports. Much of the state involved is global (parameter
 * record, attempt counter, ReservedMode, caption callback), so the fixture or the test itself puts
 * it back. Message and input boxes are answered through MessageBoxScript; real Qt forms are
 * answered by a handler that must be registered before the call that opens them, because that call
 * blocks until the form closes.
 */
#include "shell/dialogs/period_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "core/period_state.h"
#include "core/program/core_test_fixture.h"
#include "core/program/password_hash.h"
#include "core/program_ini.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/month_choice.h"
#include "ui/screen/ui_test_support.h"
#include "windows/period/closing/working_period_choice_test_support.h"

namespace kavlen {
namespace {

class PeriodDialogTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        std::filesystem::create_directories(HostPath("F:\\FIRMA"));
        // An empty record has month 0, the state in which CheckOpenPeriod opens its dialog; a test
        // that needs a period sets one itself.
        ParamRecord() = TParamRecord{};
        ResetAccessAttempts();
    }
    void TearDown() override {
        ReleaseParamFile();
        ResetAccessAttempts();
        // A test may have installed a lambda that refers to its own local variables, so it must
        // not outlive that test.
        PeriodDialogCalls.mainCaption = nullptr;
        CoreTest::TearDown();
    }
    // Worked out by the same function that AskAccessCode uses, so the tests hold on whatever day
    // they run.
    static std::string TodayCode() { return AccessCodeForDate(TodayNum()); }

    testing::MappedDrives drives;
};

TEST_F(PeriodDialogTest, AccessCodeIsFourDigitsThatChangeWithTheDate) {
    std::set<std::string> codes;
    for (int day = 1; day <= 28; ++day) {
        std::string code =
            AccessCodeForDate(EncodeDateNum(static_cast<std::uint16_t>(day), 5, 2026));
        EXPECT_EQ(code.size(), 4u);
        EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
        codes.insert(code);
    }
    // All 28 codes differ because the day is multiplied by 37, which shares no factor with 100:
    // the first two digits alone do not repeat within a month.
    EXPECT_EQ(codes.size(), 28u);
    // The year enters the second pair only: 1 May gives "9230" in 2026 and "9237" in 2027.
    EXPECT_NE(AccessCodeForDate(EncodeDateNum(1, 5, 2026)),
              AccessCodeForDate(EncodeDateNum(1, 5, 2027)));
}

TEST_F(PeriodDialogTest, AccessCodeIsPaddedWithZerosOnTheLeftAndAWrongOneIsRefused) {
    std::string code = TodayCode();
    // Cuts the leading zeros, so "0042" is typed as "42". For "0000" the search finds nothing and
    // returns npos; the minimum turns that into the length, which gives an empty text instead of
    // an out_of_range exception from substr.
    std::string typed = code.substr(std::min(code.find_first_not_of('0'), code.size()));
    MessageBoxScript script;
    script.AnswerInput(kResultOk, typed);
    EXPECT_TRUE(AskAccessCode("Přístupový kód"_kam)) << typed;
    ASSERT_EQ(script.InputBoxes().size(), 1u);
    EXPECT_EQ(script.InputBoxes()[0].prompt, "Zadejte přístupový kód"_win);
    EXPECT_EQ(script.InputBoxes()[0].maxLength, 4);
    EXPECT_TRUE(script.Boxes().empty());

    // Two candidates are enough to have one that differs from today's code.
    std::string wrong = code == "1234" ? "4321" : "1234";
    script.AnswerInput(kResultOk, wrong);
    EXPECT_FALSE(AskAccessCode("Přístupový kód"_kam));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Špatný přístupový kód"_win);

    // The right code goes with the cancelled box, so the refusal can come only from the result of
    // the box and not from the text.
    script.AnswerInput(kResultCancel, code);
    EXPECT_FALSE(AskAccessCode("Přístupový kód"_kam)) << "not confirmed";
    EXPECT_EQ(script.Boxes().size(), 1u) << "and nothing shown";
}

TEST_F(PeriodDialogTest, WrongAttemptsAreLimitedForTheRun) {
    std::string wrong = TodayCode() == "1234" ? "4321" : "1234";
    MessageBoxScript script;
    for (int i = 0; i < kMaxAccessAttempts; ++i) {
        script.AnswerInput(kResultOk, wrong);
        EXPECT_FALSE(AskAccessCode("Přístupový kód"_kam));
    }
    // From here on the answer must not matter: the attempts are used up, so the call returns
    // before it opens an input box.
    script.AnswerInput(kResultOk, TodayCode());
    EXPECT_FALSE(AskAccessCode("Přístupový kód"_kam)) << "even the right code";
    EXPECT_EQ(script.InputBoxes().size(), static_cast<std::size_t>(kMaxAccessAttempts))
        << "no more questions";
    EXPECT_EQ(script.Boxes().back().text,
              "Příliš mnoho chybných pokusů, přístup je do konce běhu programu zablokován"_win);
    EXPECT_EQ(FailedAccessAttempts(), kMaxAccessAttempts);
}

TEST_F(PeriodDialogTest, AdministratorPasswordReplacesTheDateCode) {
    // Binary mode keeps the line ends exactly as written here.
    std::ofstream(HostPath(ProgramIniFileName()), std::ios::binary)
        << "[Global]\r\nHESLOSPRAVCE=" << MakePasswordHash("Správce 1", 1000) << "\r\n";
    ASSERT_FALSE(AdministratorPasswordHash().empty());
    // The two passwords differ only in the case of the first letter. The wrong one comes second
    // and uses one attempt, which stays below the limit.
    for (auto [typed, right] : {std::pair{"Správce 1", true}, std::pair{"správce 1", false}}) {
        std::string text = typed;
        // The handler runs later, inside the exec of the form that EnterReservedMode opens, and
        // therefore holds its own copy of the text.
        testing::OnNextModal([text](QWidget* modal) {
            auto* form = dynamic_cast<TFormHeslo*>(modal);
            ASSERT_NE(form, nullptr);
            form->Heslo->setText(QString::fromUtf8(text.c_str()));
            QTest::keyClick(form->Heslo, Qt::Key_Return);
        });
        // A new script in each round makes the box counts below apply to that round alone.
        MessageBoxScript script;
        ReservedMode = false;
        EnterReservedMode();
        EXPECT_EQ(ReservedMode, right) << typed;
        EXPECT_TRUE(script.InputBoxes().empty()) << "the date code is not asked";
        EXPECT_EQ(script.Boxes().size(), right ? 0u : 1u);
    }
    ReservedMode = false;
}

TEST_F(PeriodDialogTest, AdministratorPasswordKeyIsFoundWhateverItsCase) {
    const std::string hash = MakePasswordHash("x", 1000);
    // Section and key are written in another case than the one AdministratorPasswordHash compares
    // with, so the test depends on ReadIniEntries evening out the case.
    std::ofstream(HostPath(ProgramIniFileName()), std::ios::binary)
        << "[global]\r\nHesloSpravce=" << hash << "\r\n";
    EXPECT_EQ(AdministratorPasswordHash(), hash);
}

TEST_F(PeriodDialogTest, ReservedModeFollowsTheAccessCode) {
    MessageBoxScript script;
    script.AnswerInput(kResultOk, TodayCode());
    // Cleared first, so that a true value afterwards can come only from the call below; cleared
    // again at the end for the tests that follow.
    ReservedMode = false;
    EnterReservedMode();
    EXPECT_TRUE(ReservedMode);
    ASSERT_EQ(script.InputBoxes().size(), 1u);
    EXPECT_EQ(script.InputBoxes()[0].caption, "Přechod do vyhrazeného režimu"_win);
    ReservedMode = false;
}

TEST_F(PeriodDialogTest, OpenPeriodNeedsNoDialog) {
    ParamRecord().currentMonth = 5;
    EXPECT_TRUE(CheckOpenPeriod());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(PeriodDialogTest, WithoutPeriodTheDialogOpensAndItsChoiceIsStored) {
    // The refused dialog has to come first: it leaves the month at zero, which the second round
    // needs for the dialog to open again.
    for (bool choose : {false, true}) {
        testing::AnswerPeriodDialog("6", "2009", choose);
        int captions = 0;
        PeriodDialogCalls.mainCaption = [&captions] { ++captions; };
        EXPECT_EQ(CheckOpenPeriod(), choose);
        // The caption is refreshed once after a choice and not at all after a cancel.
        EXPECT_EQ(captions, choose ? 1 : 0);
    }
    EXPECT_EQ(ParamRecord().currentMonth, 6);
    // The record holds the year 2009 as 9, while the first day below is compared as a full date.
    EXPECT_EQ(ParamRecord().currentYear, 9);
    ASSERT_TRUE(LockParamFile());
    ReleaseParamFile();
    EXPECT_EQ(ParamRecord().currentPeriodFirstDay, EncodeDateNum(1, 6, 2009));
}

TEST_F(PeriodDialogTest, MonthDialogOffersJanuaryToTheWorkingMonth) {
    // The number of boxes equals the working month; with month 0 one box is still offered.
    for (auto [month, boxes] : {std::pair{3, 3}, std::pair{12, 12}, std::pair{0, 1}}) {
        testing::SetPeriod(month, 2007);
        TMesiceDlg dialog(false, "Sestava za měsíce"_kam, month);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Sestava za měsíce"));
        EXPECT_EQ(static_cast<int>(dialog.Mesice->Boxes().size()), boxes) << month;
        EXPECT_EQ(dialog.Mesice->title(), QString::fromUtf8("Výběr dat v měsících:"));
    }
    testing::SetPeriod(3, 2007);
    TMesiceDlg dialog(false, "Měsíce"_kam, 3);
    EXPECT_EQ(dialog.Mesice->Boxes()[0]->text(), QString::fromUtf8("leden"));
    // Bit 0 stands for January, so 0b101 checks January and March. Checking the second box by hand
    // adds bit 1 and gives 0b111.
    dialog.SetMonthSet(0b101);
    EXPECT_TRUE(dialog.Mesice->Boxes()[2]->isChecked());
    dialog.Mesice->Boxes()[1]->setChecked(true);
    EXPECT_EQ(dialog.MonthSet(), 0b111);
    // Focus can be tested only in a shown and active window.
    ASSERT_TRUE(testing::ShowActive(&dialog));
    EXPECT_TRUE(dialog.Mesice->Boxes()[2]->hasFocus()) << "the working month takes the focus";
    dialog.Mesice->Boxes()[0]->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(dialog.Mesice->Boxes()[0]->hasFocus()) << "moving inside the group";
    dialog.OKButton->setFocus(Qt::TabFocusReason);
    // Coming back from the OK button, the focus is meant for February but lands on March, the
    // working month. The move to January above stayed put because it began inside the group.
    dialog.Mesice->Boxes()[1]->setFocus(Qt::BacktabFocusReason);
    EXPECT_TRUE(dialog.Mesice->Boxes()[2]->hasFocus()) << "entering again";
}

}  // namespace
}  // namespace kavlen
