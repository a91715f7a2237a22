// The edit dialogs walked as a user walks them: Enter from the first field
// to OK reaches every field in order, the focus is never lost, and what is
// typed stays where it was typed; a click into a field takes the focus there,
// as Enter would. F1 opens the help in list windows and dialogs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "core/program_ini.h"
#include "main_window_tests/code_lists/codelist_agenda_test_support.h"
#include "shell/main_window.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/dialogs/list_box_dialog.h"
#include "windows/codelists/exchange_rate_sheet.h"
#include "windows/codelists/payment_form_dialog.h"
#include "windows/codelists/performance_link_dialog.h"
#include "windows/codelists/quality_grade_dialogs.h"
#include "windows/partners/price_dialogs.h"
#include "windows/partners/prices/price_list_excel.h"
#include "windows/partners/suppliers_agenda.h"
#include "windows/period/closing/working_period_choice.h"
#include "windows/sales/cash_desk/cashier_list.h"
#include "windows/sales/cash_desk/receipt_settings.h"
#include "windows/sales/invoice_reports/cash_recap_report.h"
#include "windows/sales/invoice_reports/issued_invoice_book.h"
#include "windows/sales/print_blocks/item_order_dialog.h"
#include "windows/sales/prints/invoice_print_command.h"
#include "windows/stock/cards/card_attribute_dialogs.h"
#include "windows/stock/documents/line_price_computation.h"

namespace kavlen {
namespace {

class HelpKeyTest : public testing::CodeListShellTest {};

// F1 opens the help at the window's context in a list window and in an edit
// dialog (here the help file is missing, which is said).
TEST_F(HelpKeyTest, FOneOpensTheHelpInTheWarehouseListAndItsDialog) {
    StartMainWindow();
    int listBoxes = -1, dialogBoxes = -1;
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
        QTest::keyClick(list->ListBox, Qt::Key_F1);
        listBoxes = static_cast<int>(script_.Boxes().size());
        testing::OnNextModal([&](QWidget* dialog) {
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_F1);
            dialogBoxes = static_cast<int>(script_.Boxes().size());
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Return);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    window_->MenuAction("Sklady")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(listBoxes, 1);
    EXPECT_EQ(dialogBoxes, 2);
    for (const auto& box : script_.Boxes())
        EXPECT_EQ(box.text.rfind("Nápověda není nainstalována"_win.str(), 0), 0u) << box.text;
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// Dialogs of the code lists, partners, stock and sales walked with Enter
// from their first field to OK, then field by field with the mouse, on a
// firm as the main window opens it.
class EditDialogWalkTest : public testing::CodeListShellTest {};

TEST_F(EditDialogWalkTest, EnterAndTheMouseReachEveryFieldInOrder) {
    StartMainWindow();
    struct Case {
        const char* name;
        std::function<TDialogSet*()> make;
        std::map<int, std::string> typed;
    };
    std::map<int, std::string> partners;
    for (int n = 1; n <= 20; ++n) partners[n] = std::to_string(n);
    const Case cases[] = {
        {"TJakostEdit", [] { return new TJakostEdit(nullptr); }, {{1, "1"}}},
        {"TKodJakostPar", [] { return new TKodJakostPar(nullptr); }},
        {"TKursListekEdi", [] { return new TKursListekEdi(nullptr); }},
        {"TEditVykSP", [] { return new TEditVykSP(nullptr); }},
        {"TUhradaEdi", [] { return new TUhradaEdi(nullptr); }},
        {"TEdiMarze", [] { return new TEdiMarze(nullptr); }},
        {"TKalkCenaEdi", [] { return new TKalkCenaEdi(nullptr); }},
        {"TEditObdobi", [] { return new TEditObdobi(nullptr); }, {{1, "3"}, {2, "2026"}}},
        {"TVlastnostiEdi", [] { return new TVlastnostiEdi(nullptr); }},
        {"TVelkoodbEdi", [] { return new TVelkoodbEdi(nullptr); }, partners},
        {"TPoklEdi", [] { return new TPoklEdi(nullptr); }},
        {"TEditParParagon", [] { return new TEditParParagon(nullptr); }},
        {"THlaviParagon", [] { return new THlaviParagon(nullptr); }},
        {"TPatiParagon", [] { return new TPatiParagon(nullptr); }},
        {"TInst204", [] { return new TInst204(nullptr); }},
        {"TInstInvent", [] { return new TInstInvent(nullptr); }},
        {"TTrideniEdi", [] { return new TTrideniEdi(nullptr); }},
        {"TProCenyEdi",
         [] { return new TProCenyEdi(nullptr, 0, 0, 100.0); },
         {{1, "120"}, {2, "130"}}},
        {"TVypocetEdi", [] { return new TVypocetEdi(nullptr, true, 21.0); }, {{1, "100"}}},
        {"TEdiCenaComp", [] { return new TEdiCenaComp(nullptr, 0); }, {{1, "121"}}},
        {"TCeniExEdi", [] { return new TCeniExEdi(nullptr, 1); }},
        {"TNastavVzhledDlg", [] { return new TNastavVzhledDlg(nullptr); }},
        {"TVystaFak 1", [] { return new TVystaFak(nullptr, 1, 0); }},
        {"TVystaFak 2", [] { return new TVystaFak(nullptr, 2, 0); }},
        {"TMenaProTiskEdit",
         [] {
             // Both ways offered, as an invoice setting for prints in a foreign currency gives.
             const auto saved = GlobalSettings;
             GlobalSettings.totalInForeign = GlobalSettings.linePricesInForeign = true;
             auto* dialog = new TMenaProTiskEdit(nullptr, EncodeDateNum(1, 3, 2026));
             GlobalSettings = saved;
             return dialog;
         }},
    };
    for (const Case& c : cases) {
        MessageBoxScript script;
        TDialogSet* dialog = c.make();
        std::vector<std::uint8_t> record(kDialogBufferSize, 0);
        dialog->SetData(record.data(), record.size());
        ASSERT_TRUE(testing::ShowActive(dialog)) << c.name;
        QTest::qWait(10);
        const testing::DialogWalk walk = testing::WalkWithEnter(
            *dialog, [&c](int n) { return c.typed.count(n) ? c.typed.at(n) : std::string(); });
        const std::string boxes = testing::BoxTexts(script);
        EXPECT_EQ(walk.fault, "") << c.name << " " << boxes;
        EXPECT_TRUE(walk.reachedOk) << c.name;
        // The mouse: each field reached, clicked from the first on, takes what is typed.
        std::string clickFault;
        for (int n : walk.visited) {
            if (!dialog->isVisible() || !dynamic_cast<TInpStr*>(dialog->InputAt(n))) continue;
            if (!testing::ClickAndType(*dialog, n, c.typed.count(n) ? c.typed.at(n) : std::string(),
                                       clickFault))
                break;
        }
        EXPECT_EQ(clickFault, "") << c.name;
        if (dialog->isVisible()) dialog->reject();
        TDialogSet::ReleaseDialog(dialog);
    }
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// The code-list dialogs as the main window's menu opens them: the command's
// list window, Insert or Enter on its first line, then both walks.
TEST_F(EditDialogWalkTest, TheCodeListDialogsOfTheMenuAreWalkedWithEnterAndTheMouse) {
    std::filesystem::create_directories(File("FIRMA/DATA.R26"));
    StartMainWindow();
    struct Case {
        const char* menu;
        Qt::Key key;
        std::map<int, std::string> typed;
    };
    const Case cases[] = {
        {"DruhyPohybu", Qt::Key_Insert, {{1, "77"}, {2, "Pokus"}}},
        {"Sklady", Qt::Key_Return, {}},
        {"Sklady", Qt::Key_Insert, {{1, "002"}, {2, "002"}, {3, "Druhy sklad"}}},
        {"CislovaniDokladu", Qt::Key_Insert, {{1, "88"}, {2, "1"}, {3, "1"}, {4, "100"}, {5, "1"}}},
        {"UctovaniTrzeb", Qt::Key_Insert, {}},
        {"CislovaniFaktur",
         Qt::Key_Insert,
         {{1, "Velkoobchod"}, {2, "89"}, {4, "1"}, {5, "5000"}, {6, "1"}}},
    };
    for (const Case& c : cases) {
        std::string fault = "no dialog";
        std::vector<int> visited;
        testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
            testing::OnNextModalOf<TDialogSet>([&](TDialogSet* dialog) {
                fault = testing::WalkWithEnterAndTheMouse(*dialog, c.typed, &visited);
                if (dialog->isVisible()) dialog->reject();
            });
            QTest::keyClick(list->ListBox, c.key);
            if (list->isVisible()) QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        window_->MenuAction(c.menu)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(fault, "") << c.menu << " " << ::testing::PrintToString(visited)
                             << testing::BoxTexts(script_);
    }
}

}  // namespace
}  // namespace kavlen
