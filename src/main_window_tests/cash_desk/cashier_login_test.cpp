// The cashier's log-in as the program starts: a wrong password is asked
// again, Esc in the password form ends the program the ordinary way.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/cashiers.h"
#include "core/program/password_hash.h"
#include "core/program/working_period.h"
#include "shell/dialogs/period_dialogs.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

// Starts the program with a cashier list on disk and plays the password forms by keys. SetUp
// writes the firm, one cashier record and its hash before a window exists, because the password is
// asked during the start. AnswerPasswords must likewise come before the window is shown: it stores
// the answers and queues a handler, which answers one form and queues itself again for the next.
// The tests then compare the number of forms and message boxes, the logged cashier's name and the
// trace of the start and the closing.
class CashierLoginStartTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        // One cashier, "Novák", whose password is "tajne".
        const std::string yearDir = File("FIRMA/DATA.R26");
        std::filesystem::create_directories(yearDir);
        CashierRecord cashier;
        // The record holds the name in the _kam code page, while the window captions are compared
        // in _win; the two literals are not interchangeable.
        cashier.name.Assign("Novák"_kam.str(), true);
        cashier.number = 1;
        std::ofstream(yearDir + "/POKLADNY.DAT", std::ios::binary)
            .write(reinterpret_cast<const char*>(&cashier), sizeof cashier);
        std::ofstream(yearDir + "/POKLADNY.HSL", std::ios::binary)
            << MakePasswordHash("tajne", 1000) << "\r\n";
    }
    // Answers the password forms in turn, by keys; "<Esc>" leaves the form.
    void AnswerPasswords(std::vector<std::string> answers) {
        answers_ = std::move(answers);
        asked_ = 0;
        AnswerNext();
    }
    // Handles a single form and queues itself again while answers remain. With {"tajny", "tajne"}
    // asked_ becomes 1, which is below 2, so a second handler is queued; after the second form it
    // is 2 and nothing more waits.
    void AnswerNext() {
        testing::OnNextModalOf<TFormHeslo>([this](TFormHeslo* form) {
            // The caption is taken before the answer is typed, while nobody is logged in yet. The
            // pointer is checked because the form may come up with no main window registered.
            if (MainWindowWidget)
                captions_.push_back(QStringToScreen(MainWindowWidget->windowTitle()));
            // The counter moves on with each form shown, so at the end it says how many times the
            // password was asked.
            const std::string answer = answers_.at(asked_++);
            if (answer == "<Esc>") {
                QTest::keyClick(form->Heslo, Qt::Key_Escape);
            } else {
                testing::TypeScreenText(form->Heslo, answer);
                QTest::keyClick(form->Heslo, Qt::Key_Return);
            }
            if (asked_ < answers_.size()) AnswerNext();
        });
    }
    std::vector<std::string> answers_;
    std::size_t asked_ = 0;
    std::vector<std::string> captions_;  // the main window's while the password is asked
};

TEST_F(CashierLoginStartTest, AWrongPasswordIsAskedAgainAndTheRightOneStartsTheWork) {
    MessageBoxScript script;
    AnswerPasswords({"tajny", "tajne"});
    THlavni window;
    Start(window);
    EXPECT_EQ(asked_, 2u);
    // One wrong password, one message: the right one that follows adds none.
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Nesouhlasí heslo !!!"_win);
    EXPECT_EQ(LoggedCashierName, "Novák"_kam.str());
    EXPECT_TRUE(window.isVisible());
    const std::string caption = QStringToScreen(window.windowTitle());
    EXPECT_NE(caption.find("Novák"_win.str()), std::string::npos) << caption;
    // A caption caught while the password was asked must not name the cashier.
    for (const std::string& asking : captions_)
        EXPECT_EQ(asking.find("Novák"_win.str()), std::string::npos)
            << "her name before her password: " << asking;
}

// Esc, or the third wrong password, ends the program as Alt+X does: the data
// close in order.
TEST_F(CashierLoginStartTest, EscOrTheThirdWrongPasswordEndsTheProgramTheOrdinaryWay) {
    struct Case {
        std::vector<std::string> answers;
        std::size_t boxes;
    };
    // Three wrong passwords bring four boxes: one for each of them and the last one saying that
    // the program ends. Esc brings none.
    for (const Case& c : {Case{{"<Esc>"}, 0}, Case{{"a", "b", "c"}, 4}}) {
        const std::string name = ::testing::PrintToString(c.answers);
        MessageBoxScript script;
        AnswerPasswords(c.answers);
        THlavni window;
        // The window is shown directly and the first paint awaited here, since the start check is
        // expected to fail in both cases.
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.Trace.firstPaintDone; }, 20000)) << name;
        EXPECT_FALSE(window.Trace.startCheckPassed) << name;
        // The window may close only after the first paint is reported, so its hiding is waited for
        // and not just read.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); })) << name;
        EXPECT_EQ(asked_, c.answers.size()) << name;
        EXPECT_EQ(script.Boxes().size(), c.boxes) << name;
        if (c.boxes > 0)  // the end is said
            EXPECT_EQ(script.Boxes().back().text,
                      "Heslo bylo třikrát zadáno chybně, program končí."_win.str());
        ASSERT_FALSE(window.Trace.closeSteps.empty()) << name;
        // The last recorded step shows that the closing ran to its end and did not stop halfway.
        EXPECT_EQ(window.Trace.closeSteps.back(), "DeleteWorkFolder") << name;
        EXPECT_TRUE(LoggedCashierName.empty()) << name;
        // Both cases run in one test, so the fixture's TearDown does not come between them; the
        // reset gives the second case a fresh start.
        testing::ResetAfterMainWindow();
    }
}

}  // namespace
}  // namespace kavlen
