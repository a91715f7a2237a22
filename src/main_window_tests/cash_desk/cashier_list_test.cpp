// "Seznam pokladníků" (381) through the main window: the password of
// "Definice pokladníka" is masked, kept when left blank, hashed when typed.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/cashiers.h"
#include "core/program/password_hash.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/host_path.h"
#include "shell/dialogs/period_dialogs.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "testing/program_output.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/sales/cash_desk/cashier_list.h"

namespace kavlen {
namespace {

// Drives the cashier list from its menu action and checks the result both in the global Pokladnici
// and in the bytes of its hash file. The fixture writes a firm before each test and frees the
// cashier list before the base fixture takes the firm away. A modal dialog runs inside the click,
// key or trigger() that opens it, so the handler that will answer it is queued first and the
// checks follow once the call returns. One test edits and adds a cashier, the other goes through
// the access code asked before the list opens.
class CashierListEntryTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    void TearDown() override {
        FreeCashierList();
        MainWindowFirmTest::TearDown();
    }
};

TEST_F(CashierListEntryTest, PasswordMaskedKeptWhenBlankHashedWhenTyped) {
    THlavni window;
    Start(window);
    // An ofstream does not create directories, so without this both files below would silently
    // stay unwritten.
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CashierRecord r;
    r.name.Assign("Novak", true);
    r.number = 1;
    // The file is the plain bytes of the record, one after another, so its size is one sizeof per
    // cashier. The stream is a temporary and closes at the end of the statement, before the list
    // is read.
    std::ofstream(HostPath(WorkingPeriod.YearDataDir + "POKLADNY.DAT"), std::ios::binary)
        .write(reinterpret_cast<const char*>(&r), sizeof r);
    // The hashes stand in a file of their own, one line for each cashier in the order of the
    // records.
    std::ofstream(HostPath(WorkingPeriod.YearDataDir + "POKLADNY.HSL"), std::ios::binary)
        << MakePasswordHash("tajne", 1000) << "\r\n";
    // The list is built anew from the two files just written; one made earlier would not know
    // Novak.
    FreeCashierList();
    CreateCashierList();
    ASSERT_EQ(Pokladnici->Count(), 1);

    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
        // Edit: the field is masked and blank; left blank the password stays.
        testing::OnNextModalOf<TPoklEdi>([](TPoklEdi* d) {
            EXPECT_EQ(d->Heslo->echoMode(), QLineEdit::Password);
            EXPECT_TRUE(d->Heslo->text().trimmed().isEmpty()) << "the password is never shown";
            d->Jmeno->setText(QStringLiteral("Novakova"));
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(list->Oprava, Qt::LeftButton);
        // New: a typed password is stored hashed.
        testing::OnNextModalOf<TPoklEdi>([](TPoklEdi* d) {
            d->Jmeno->setText(QStringLiteral("Dvorak"));
            // Checked before setText, which would cut a longer number to this length.
            EXPECT_EQ(d->Cislo->maxLength(), 1) << "a cashier's number is one digit";
            d->Cislo->setText(QStringLiteral("2"));
            d->Heslo->setText(QStringLiteral("nove"));
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        // Esc ends the list's own loop; until then trigger() below does not return.
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    window.MenuAction("SeznamPokladniku")->trigger();

    ASSERT_EQ(Pokladnici->Count(), 2);
    // The name is padded with blanks: eight letters and one blank show that nothing follows
    // "Novakova".
    EXPECT_EQ(Pokladnici->Entry(0)->record.name.Str().substr(0, 9), "Novakova ");
    EXPECT_TRUE(Pokladnici->CheckPassword(0, "tajne")) << "kept on a blank field";
    // The braces make a copy of the field, so the macro does not bind a reference to the record
    // itself.
    EXPECT_EQ(static_cast<int>(std::uint16_t{Pokladnici->Entry(1)->record.number}), 2);
    EXPECT_TRUE(IsPasswordHash(Pokladnici->Entry(1)->password));
    EXPECT_TRUE(Pokladnici->CheckPassword(1, "nove"));
    const std::string stored =
        testing::ReadFileBytes(HostPath(WorkingPeriod.YearDataDir + "POKLADNY.HSL"));
    EXPECT_EQ(stored.find("nove"), std::string::npos) << "never in the clear";
    // Two line ends mean one hash for each of the two cashiers: the edit replaced no line by two
    // and the new cashier added one.
    EXPECT_EQ(std::count(stored.begin(), stored.end(), '\n'), 2);
}

TEST_F(CashierListEntryTest, WithCashierPasswordsTheListIsKeptBehindTheAccessCode) {
    THlavni window;
    Start(window);
    GlobalSettings.cashierLoginBits |= 2;  // [Global] POKLADNIK=HESLO
    const std::string code = AccessCodeForDate(TodayNum());
    {
        MessageBoxScript script;
        // The wrong code must differ from today's. It is "0000", unless that happens to be the
        // right one, and then "1111". The second answer closes the message about the wrong code.
        script.AnswerInput(kResultOk, code == "0000" ? "1111" : "0000").Answer(kResultOk);
        window.MenuAction("SeznamPokladniku")->trigger();
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].text, "Špatný přístupový kód"_win.str()) << "and no list";
        ASSERT_EQ(script.InputBoxes().size(), 1u);
        EXPECT_EQ(script.InputBoxes()[0].caption, "Zadejte přístupový kód"_win.str());
        EXPECT_EQ(script.InputBoxes()[0].prompt, "Hodnota kódu"_win.str());
        // The refusal must not give the right code away.
        EXPECT_EQ(script.Boxes()[0].text.find(code), std::string::npos);
    }
    // The first script has left its scope by now. This one has no answer for a message box, as the
    // right code should bring none.
    MessageBoxScript script;
    script.AnswerInput(kResultOk, code);
    bool opened = false;
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
        opened = true;
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    window.MenuAction("SeznamPokladniku")->trigger();
    EXPECT_TRUE(opened);
    // The settings are global and outlive the test. Only this bit is cleared, the others stay as
    // they were.
    GlobalSettings.cashierLoginBits &= ~2;
}

}  // namespace
}  // namespace kavlen
