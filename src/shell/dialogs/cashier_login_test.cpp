/*
 * Logs cashiers in from list files written by each test, with the pop-up and the password form
 * answered by code. MakeCashiers writes the files and loads the list,
 * CashierLoginCalls.cashierMenu stands in for showing the menu, and OnNextModal answers the next
 * password form. These hooks must be set before CashierLogin, which returns only when the whole
 * login is over. The tests then compare the result with the message boxes, LoggedCashierName and
 * the number in CurrentIndex.
 */
#include "shell/dialogs/cashier_login.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/cashiers.h"
#include "core/cash_desk_ini.h"
#include "core/period_state.h"
#include "core/program/core_test_fixture.h"
#include "core/program_ini.h"
#include "shell/dialogs/period_dialogs.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

// Starts each test with an empty data directory for the year, both cashierLoginBits at 0 and
// nobody logged in. A test sets the bits itself when it wants to show that they do not change the
// outcome.
class CashierLoginTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        GlobalSettings.cashierLoginBits = 0;
        CashDeskConfig.cashierLoginBits = 0;
        LoggedCashierName.clear();
        window.resize(400, 300);
        window.show();
    }
    void TearDown() override {
        // The hooks are global and hold lambdas that refer to locals of the finished test, so they
        // must not outlive it.
        CashierLoginCalls.cashierMenu = nullptr;
        PeriodDialogCalls.mainCaption = nullptr;
        FreeCashierList();
        CoreTest::TearDown();
    }
    // Cashiers "Pokladní 1".. with numbers 101.., the given passwords.
    void MakeCashiers(int n, std::vector<std::string> passwords = {}) {
        // Builds two files in step: the cashier records and one password line for each record. A
        // cashier beyond the end of passwords gets an empty line, which means no password, so line
        // i still belongs to record i. MakeCashiers(2, {"", "Tajne7"}) makes 101 without a
        // password and 102 with one.
        std::string records, lines;
        for (int i = 1; i <= n; ++i) {
            CashierRecord r;
            r.name.Assign("Pokladní "_kam.str() + std::to_string(i), true);
            r.number = static_cast<std::uint16_t>(100 + i);
            records.append(reinterpret_cast<const char*>(&r), sizeof r);
            lines += (static_cast<std::size_t>(i - 1) < passwords.size()
                          ? passwords[static_cast<std::size_t>(i - 1)]
                          : "") +
                     "\r\n";
        }
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete before CreateCashierList reads them.
        std::ofstream(HostPath(WorkingPeriod.YearDataDir + "POKLADNY.DAT"), std::ios::binary)
            << records;
        std::ofstream(HostPath(WorkingPeriod.YearDataDir + "POKLADNY.HSL"), std::ios::binary)
            << lines;
        CreateCashierList();
    }
    // Answers the password form with the text.
    static void AnswerPassword(const std::string& typed) {
        testing::OnNextModal([typed](QWidget* modal) {
            auto* form = dynamic_cast<TFormHeslo*>(modal);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->Heslo->echoMode(), QLineEdit::Password);
            testing::TypeScreenText(form->Heslo, typed);
            QTest::keyClick(form->Heslo, Qt::Key_Return);
        });
    }

    testing::MappedDrives drives;
    QMainWindow window;
};

TEST_F(CashierLoginTest, OneCashierWithoutPasswordLogsInSilently) {
    MakeCashiers(1);
    // Even with this setting, a cashier without a password logs in with no question.
    GlobalSettings.cashierLoginBits = 2;
    int captions = 0;
    PeriodDialogCalls.mainCaption = [&captions] { ++captions; };
    // With one cashier the position stays 0 and the menu must not be opened.
    CashierLoginCalls.cashierMenu = [](QMenu*) { FAIL() << "no pop-up for one cashier"; };
    MessageBoxScript script;
    EXPECT_EQ(CashierLogin(&window), CashierLoginResult::LoggedIn);
    EXPECT_TRUE(script.Boxes().empty());
    EXPECT_EQ(LoggedCashierName, "Pokladní 1"_kam.str());
    EXPECT_EQ(Pokladnici->CurrentIndex, 101) << "the cashier's number, not the position";
    EXPECT_TRUE(Pokladnici->HasCurrent());
    // The caption is refreshed exactly once, at the successful end.
    EXPECT_EQ(captions, 1);
}

TEST_F(CashierLoginTest, NoListOrAnEmptyOneAsksNothing) {
    // The first call comes before any list is made, the second finds a list with no records; both
    // must end before a menu or password form opens.
    EXPECT_EQ(CashierLogin(&window), CashierLoginResult::NoCashiers);
    MakeCashiers(0);
    EXPECT_EQ(CashierLogin(&window), CashierLoginResult::NoCashiers);
    EXPECT_TRUE(LoggedCashierName.empty());
}

TEST_F(CashierLoginTest, PopUpOffersTheFirstTenAndRepeatsUntilACashierIsChosen) {
    // One cashier more than the menu has entries, so the eleventh must be missing from the offer.
    MakeCashiers(11);
    int shown = 0;
    QStringList offered;
    CashierLoginCalls.cashierMenu = [&](QMenu* menu) {
        EXPECT_EQ(menu->objectName(), QStringLiteral("MPokladnici"));
        EXPECT_EQ(menu->parent(), &window);
        // Emptied at each showing, so offered holds just the last one and its size of 10 is not
        // the sum of two.
        offered.clear();
        for (QAction* item : menu->actions())
            if (item->isVisible()) offered << item->text();
        // The first showing triggers nothing and returns 0, which brings up the message. The
        // second triggers index 6, which stores 1007, gives position 6 and so selects "Pokladní 7"
        // with number 107.
        if (++shown == 2)
            menu->actions()[6]->trigger();  // the first showing is closed without a choice
    };
    MessageBoxScript script;
    EXPECT_EQ(CashierLogin(&window), CashierLoginResult::LoggedIn);
    EXPECT_EQ(shown, 2);
    // One box for the one showing closed without a choice.
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Je nutno vybrat pokladníka!"_win);
    ASSERT_EQ(offered.size(), 10);
    EXPECT_EQ(offered.first(), QString::fromUtf8("Pokladní 1"));
    EXPECT_EQ(offered.last(), QString::fromUtf8("Pokladní 10"));
    EXPECT_EQ(LoggedCashierName, "Pokladní 7"_kam.str());
    EXPECT_EQ(Pokladnici->CurrentIndex, 107);
}

TEST_F(CashierLoginTest, ACashierWithAPasswordIsAlwaysAskedForIt) {
    MakeCashiers(2, {"", "Tajne7"});
    // The first cashier has no password: no question.
    CashierLoginCalls.cashierMenu = [](QMenu* menu) { menu->actions()[0]->trigger(); };
    EXPECT_EQ(CashierLogin(&window), CashierLoginResult::LoggedIn);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The second has one: asked even without [Global] POKLADNIK HESLO.
    CashierLoginCalls.cashierMenu = [](QMenu* menu) { menu->actions()[1]->trigger(); };
    // The password must be asked for with the bits at 0 as well as at 2.
    for (int bits : {0, 2}) {
        CashDeskConfig.cashierLoginBits = bits;
        bool asked = false;
        // Set before the login, as the password form is modal and CashierLogin waits for it. The
        // cast tells the password form from another modal window, so asked stays false if
        // something else opens.
        testing::OnNextModal([&asked](QWidget* modal) {
            asked = dynamic_cast<TFormHeslo*>(modal) != nullptr;
            if (asked) {
                auto* form = static_cast<TFormHeslo*>(modal);
                testing::TypeScreenText(form->Heslo, "Tajne7");
                QTest::keyClick(form->Heslo, Qt::Key_Return);
            }
        });
        MessageBoxScript script;
        EXPECT_EQ(CashierLogin(&window), CashierLoginResult::LoggedIn);
        EXPECT_TRUE(asked) << bits;
        // The right password at the first attempt brings no message.
        EXPECT_TRUE(script.Boxes().empty());
        EXPECT_EQ(LoggedCashierName, "Pokladní 2"_kam.str());
    }
}

// A wrong password is asked again; the third wrong one or Esc leaves nobody
// logged in, and the caller ends the program.
TEST_F(CashierLoginTest, AWrongPasswordIsAskedAgainUntilTheThirdOrEsc) {
    MakeCashiers(2, {"", "Tajne7"});
    GlobalSettings.cashierLoginBits = 2;
    CashierLoginCalls.cashierMenu = [](QMenu* menu) { menu->actions()[1]->trigger(); };
    struct Case {
        std::vector<std::string> answers;  // "<Esc>" leaves the form
        CashierLoginResult result;
        std::size_t boxes;
    };
    // "tajne7" differs from the password only in case and "Tajne" lacks its last character; both
    // must fail, and so must an empty answer, which counts as an attempt. Three wrong answers give
    // three messages and the closing one, hence 4 boxes. Esc adds none, so {"x", "<Esc>"} gives 1.
    const std::vector<Case> cases = {
        {{"tajne7", "Tajne7"}, CashierLoginResult::LoggedIn, 1},
        {{"", "Tajne", "Tajne7"}, CashierLoginResult::LoggedIn, 2},
        {{"tajne7", "Tajne", ""}, CashierLoginResult::Refused, 4},  // and the end said
        {{"<Esc>"}, CashierLoginResult::Refused, 0},
        {{"x", "<Esc>"}, CashierLoginResult::Refused, 1},
    };
    for (const Case& c : cases) {
        const std::string name = ::testing::PrintToString(c.answers);
        std::size_t asked = 0;
        // One hook serves one form, so each handler sets the next while answers remain. It is a
        // std::function captured by reference so that it can call itself; asked counts the forms
        // and picks the answer.
        std::function<void()> answerNext = [&] {
            testing::OnNextModal([&](QWidget* modal) {
                auto* form = dynamic_cast<TFormHeslo*>(modal);
                ASSERT_NE(form, nullptr) << name;
                // Taken and counted before the key is sent, so asked is already right when the
                // form closes.
                const std::string answer = c.answers.at(asked++);
                if (answer == "<Esc>") {
                    QTest::keyClick(form->Heslo, Qt::Key_Escape);
                } else {
                    testing::TypeScreenText(form->Heslo, answer);
                    QTest::keyClick(form->Heslo, Qt::Key_Return);
                }
                // Set before this handler returns, so the hook is ready when a wrong answer brings
                // up the next form.
                if (asked < c.answers.size()) answerNext();
            });
        };
        answerNext();
        // A new script for each case, so its boxes are counted from zero.
        MessageBoxScript script;
        EXPECT_EQ(CashierLogin(&window), c.result) << name;
        // Fewer forms than answers would mean that the login ended too early.
        EXPECT_EQ(asked, c.answers.size()) << name;
        ASSERT_EQ(script.Boxes().size(), c.boxes) << name;
        // Only a third wrong password leads to a fourth box, so index 3 must be the closing
        // message and the earlier ones report a wrong password.
        for (std::size_t i = 0; i < script.Boxes().size(); ++i)
            EXPECT_EQ(script.Boxes()[i].text,
                      i == 3 ? "Heslo bylo třikrát zadáno chybně, program končí."_win.str()
                             : "Nesouhlasí heslo !!!"_win.str())
                << name;
        // The name must be empty exactly when the login was refused, even though the case before
        // may have left one.
        EXPECT_EQ(LoggedCashierName.empty(), c.result == CashierLoginResult::Refused) << name;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << name;
    }
}

}  // namespace
}  // namespace kavlen
