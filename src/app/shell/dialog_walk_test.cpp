// The edit dialogs walked as a user walks them, opened through the main
// window's menu: Enter from the first field to OK reaches every field in
// order, the focus is never lost, and what is typed stays where it was typed;
// a click into a field takes the focus there, as Enter would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QListView>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "app/core/param_files.h"
#include "app/shell/codelist_agenda_test_support.h"
#include "app/shell/main_window.h"
#include "base/code_page_literal.h"
#include "base/message_box_script.h"
#include "codelists/accounting_tables.h"
#include "codelists/code_list_loading.h"
#include "codelists/movement_types.h"
#include "codelists/posting_bindings.h"
#include "codelists/posting_rules.h"
#include "codelists/rda_fixture_test_support.h"
#include "codelists/exchange_rate_sheet.h"
#include "codelists/payment_form_dialog.h"
#include "codelists/performance_link_dialog.h"
#include "codelists/quality_grade_dialogs.h"
#include "partners/price_dialogs.h"
#include "partners/suppliers_agenda.h"
#include "sales/cashier_list.h"
#include "sales/item_order_dialog.h"
#include "sales/receipt_settings.h"
#include "stock/card_attribute_dialogs.h"
#include "stock/working_period_choice.h"
#include "ui/dialog_walk_test_support.h"
#include "ui/list_box_dialog.h"

namespace kavlen {
namespace {

using codelist_test::RdaColumn;
using codelist_test::WriteRdaTable;

std::string Boxes(const MessageBoxScript& script) {
    std::string out;
    for (const auto& box : script.Boxes()) out += "[" + box.text + "]";
    return out;
}

// A firm whose accounting system has posting bindings and group names but no
// chart of accounts yet, as a new firm has.
class PostingDialogWalkTest : public testing::CodeListShellTest {
protected:
    void SetUp() override {
        CodeListShellTest::SetUp();
        std::string types;
        for (int code : {20, 49, 60}) {
            MovementTypeRecord r;
            r.code = static_cast<std::uint16_t>(code);
            r.name.Assign("Pohyb " + std::to_string(code), true);
            types.append(reinterpret_cast<const char*>(&r), sizeof r);
        }
        testing::WriteFileBytes(File("FIRMA/KVC01.DAT"), types);
        std::filesystem::create_directories(File("QD"));
        std::filesystem::create_directories(File("VJ"));
        const std::vector<RdaColumn> vazby03 = {
            {"DP", kRdaText, 2},   {"MS1", kRdaText, 2}, {"MS2", kRdaText, 2},    {"VYK1", kRdaText, 3},
            {"VYK2", kRdaText, 3}, {"VYK", kRdaText, 3}, {"PPS", kRdaText, 1},    {"ZSUAU1", kRdaText, 6},
            {"ZSUAU2", kRdaText, 6}, {"ZSUAU", kRdaText, 6}};
        ASSERT_TRUE(WriteRdaTable("F:\\QD\\", "F:\\VJ\\", "VAZBY03", vazby03,
                                  {{"20", " 7", " 7", "  0", "  0", "  0", "0", "000000", "000000", "504000"}}));
        ASSERT_TRUE(WriteRdaTable("F:\\QD\\", "F:\\VJ\\", "VAZBY05",
                                  {{"MS1", kRdaText, 2}, {"MS2", kRdaText, 2}, {"SUAU", kRdaText, 6}, {"VYPOCT", kRdaText, 1}},
                                  {{" 7", " 7", "132000", "0"}}));
        ASSERT_TRUE(WriteRdaTable("F:\\QD\\", "F:\\VJ\\", "NAZVY03", {{"MS", kRdaText, 2}, {"N03", kRdaText, 30}},
                                  {{" 7", "Material"}}));
        StartMainWindow();
        ProductFolder = "F:\\QD\\";
        VjDataDirectory = "F:\\VJ\\";
        SetAccountingPaths(ProductFolder, VjDataDirectory);
        SingleEntryBookkeeping = false;
        FreeAllCodeLists();
        RunCodeListLoading(nullptr);
        ASSERT_TRUE(PostingBindings && MSAccountMap && MSNames);
    }
    void TearDown() override {
        SetAccountingPaths("\\QD\\", "");
        CodeListShellTest::TearDown();
    }
    // Opens "Zúčtovací předpis" by material groups and runs `inList` in the group list.
    void InGroupList(std::function<void(TListBoxDialog*)> inList) {
        testing::OnNextModalOf<THlavniDialogUP>([inList](THlavniDialogUP* d) {
            d->DleMS->setChecked(true);
            testing::OnNextModalOf<TListBoxDialog>([inList](TListBoxDialog* list) {
                inList(list);
                if (list->isVisible()) QTest::keyClick(list->ListBox, Qt::Key_Escape);
            });
            d->Volba->click();
            d->Konec->click();
        });
        window_->MenuAction("ZuctPredpis")->trigger();
        QApplication::processEvents();
    }
};

// Enter walks the material-group dialog through every field; an account
// typed stays, and an account left 0 is refused with its message.
TEST_F(PostingDialogWalkTest, TheMaterialGroupDialogTakesItsAccounts) {
    testing::DialogWalk walk;
    std::string boxes;
    InGroupList([&](TListBoxDialog* groups) {
        testing::OnNextModalOf<TEditDialogC05>([&](TEditDialogC05* d) {
            MessageBoxScript script;
            const std::map<int, std::string> typed = {{1, "3"}, {2, "Zbozi"}, {3, "131000"}, {5, "604000"}};
            walk = testing::WalkWithEnter(*d, [&](int n) { return typed.count(n) ? typed.at(n) : std::string(); });
            boxes = Boxes(script);
            QTest::keyClick(d->OKButton, Qt::Key_Return);
        });
        QTest::keyClick(groups->ListBox, Qt::Key_Insert);
    });
    EXPECT_EQ(walk.fault, "") << boxes;
    EXPECT_EQ(walk.visited, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(walk.reachedOk);
    EXPECT_EQ(MSAccountMap->AccountOf(3), 131000);

    // The account left 0: refused at the field, with the message.
    InGroupList([&](TListBoxDialog* groups) {
        testing::OnNextModalOf<TEditDialogC05>([&](TEditDialogC05* d) {
            MessageBoxScript script;
            const std::map<int, std::string> typed = {{1, "4"}, {2, "Obaly"}, {3, "0"}};
            walk = testing::WalkWithEnter(*d, [&](int n) { return typed.count(n) ? typed.at(n) : std::string(); });
            boxes = Boxes(script);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        QTest::keyClick(groups->ListBox, Qt::Key_Insert);
    });
    EXPECT_EQ(walk.visited, (std::vector<int>{1, 2, 3}));
    EXPECT_NE(boxes.find("Účet nutno vyplnit."_win.str()), std::string::npos) << boxes;
}

// F2 in the group list opens the group's rules; Enter walks the rule dialog
// from the key through both postings to the revenue account.
TEST_F(PostingDialogWalkTest, TheRuleDialogIsWalkedFromTheKeyToTheRevenueAccount) {
    testing::DialogWalk walk;
    std::string boxes;
    bool rulesOpened = false;
    InGroupList([&](TListBoxDialog* groups) {
        groups->SelectItem(testing::LineStartingWith(groups, "  7"));
        testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* rules) {
            rulesOpened = rules != groups;
            testing::OnNextModalOf<TEditWindow03>([&](TEditWindow03* d) {
                MessageBoxScript script;
                const std::map<int, std::string> typed = {{1, "49"}, {4, "311000"}, {5, "0"}, {8, "604000"}};
                walk = testing::WalkWithEnter(*d, [&](int n) { return typed.count(n) ? typed.at(n) : std::string(); });
                boxes = Boxes(script);
                QTest::keyClick(d->OKButton, Qt::Key_Return);
            });
            QTest::keyClick(rules->ListBox, Qt::Key_Insert);
            if (rules->isVisible()) QTest::keyClick(rules->ListBox, Qt::Key_Escape);
        });
        QTest::keyClick(groups->ListBox, Qt::Key_F2);
    });
    ASSERT_TRUE(rulesOpened) << "F2 opens the rules of the group";
    EXPECT_EQ(walk.fault, "") << boxes;
    // The performances (2, 3 and 7) are hidden with a single plant.
    const std::vector<int> fields =
        SinglePlantMode ? std::vector<int>{1, 4, 5, 6, 8} : std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(walk.visited, fields);
}

}  // namespace
}  // namespace kavlen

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
        EXPECT_EQ(box.text.rfind("Nápověda není k dispozici"_win.str(), 0), 0u) << box.text;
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
        std::string boxes;
        for (const auto& box : script.Boxes()) boxes += "[" + box.text + "]";
        EXPECT_EQ(walk.fault, "") << c.name << " " << boxes;
        EXPECT_TRUE(walk.reachedOk) << c.name;
        // The mouse: each field reached, clicked from the first on, takes what is typed.
        std::string clickFault;
        for (int n : walk.visited) {
            if (!dialog->isVisible() || !dynamic_cast<TInpStr*>(dialog->InputAt(n))) continue;
            if (!testing::ClickAndType(*dialog, n, c.typed.count(n) ? c.typed.at(n) : std::string(), clickFault)) break;
        }
        EXPECT_EQ(clickFault, "") << c.name;
        if (dialog->isVisible()) dialog->reject();
        TDialogSet::ReleaseDialog(dialog);
    }
}

}  // namespace
}  // namespace kavlen
