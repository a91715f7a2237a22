// A new firm as scripts/run.sh makes it numbers its only warehouse as it
// likes: "Instalace" > "Sklady" renames 000 to 001, and the documents of the
// firm's first day go into warehouse 001, today and after a restart.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files/system_helpers.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/stock_card_record.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "main_window_tests/code_lists/codelist_agenda_test_support.h"
#include "partners/partner_calls.h"
#include "platform/system/program_run.h"
#include "shell/command_dispatcher.h"
#include "shell/main_window.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_registry.h"
#include "stock/lines/document_line_list.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/codelists/code_list_loading.h"
#include "windows/codelists/warehouse_edit_dialog.h"
#include "windows/period/closing/working_period_choice.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace testing {
bool StoredCard(std::string_view warehouse, std::string_view itemText, StockCardRecord& card);
void CloseProgramCardFile();
void CloseProgramPriceList();
void MakePartnerInNextDialog(int number, const char* name);
}  // namespace testing
namespace {

// Enter in the focused field until the cursor is in `field`.
void EnterUntil(QWidget* field) {
    for (int i = 0; i < 12 && !field->hasFocus(); ++i) {
        if (QApplication::focusWidget() == nullptr) {
            field->window()->activateWindow();
            (void)QTest::qWaitForWindowActive(field->window());
            continue;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    EXPECT_TRUE(field->hasFocus());
}

// Typed where the keyboard walk put the cursor, confirmed with Enter.
void Type(TInpStr* field, std::string_view text) {
    EXPECT_TRUE(field->hasFocus()) << text;
    testing::TypeInto(field, text);
}

std::string Trimmed(TInpStr* field) {
    return StripChar('B', ' ', field->ScreenText());
}

class RenamedWarehouseTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        int exitCode = -1;
        ASSERT_EQ(RunProgramAndWait("/bin/bash",
                                    {std::string(KAVLEN_SOURCE_DIR) + "/scripts/new_firm.sh",
                                     File("PRG"), File("FIRMA")},
                                    exitCode),
                  0);
        ASSERT_EQ(exitCode, 0);
        InstallSubsystemHooks();
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(File("FIRMA"));
    }
    void TearDown() override {
        window_.reset();
        testing::CloseProgramCardFile();
        testing::CloseProgramPriceList();
        CloseMonthDocumentFile();
        partner_calls::CloseRegister();
        CodeListLoadingCalls.openPartnerRegister = nullptr;
        FreeAllCodeLists();
        if (!saved_.empty()) std::filesystem::current_path(saved_);
        MainWindowFirmTest::TearDown();
    }
    // The first start chooses December 2026; a later one finds it chosen.
    void StartMainWindow(bool first) {
        window_ = std::make_unique<THlavni>();
        if (first)
            testing::OnNextModalOf<TEditObdobi>([](TEditObdobi* d) {
                d->InpStr1->setText(QStringLiteral("12"));
                d->InpStr2->setText(QStringLiteral("2026"));
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
            });
        Start(*window_);
        ASSERT_EQ(WorkingPeriod.Month, 12);
    }
    void Restart() {
        window_.reset();
        testing::CloseProgramCardFile();
        testing::CloseProgramPriceList();
        CloseMonthDocumentFile();
        FreeAllCodeLists();
        testing::ResetAfterMainWindow();
        StartMainWindow(false);
    }
    // "Instalace" > "Sklady": Enter on the only warehouse, its code typed
    // over, Enter to OK, Esc out of the list. The list's lines as they
    // stood before and after.
    void RenameOnlyWarehouse(const char* code, std::vector<std::string>& lines) {
        testing::OnNextModalOf<TListBoxDialog>([code, &lines](TListBoxDialog* list) {
            auto read = [&] {
                std::string line;
                list->GetItemText(0, line);
                lines.push_back(StripChar('R', ' ', line));
            };
            read();
            testing::OnNextModalOf<TSkladEditDlg>([code](TSkladEditDlg* d) {
                EXPECT_TRUE(d->Sklad->hasFocus());
                Type(d->Sklad, code);
                for (int i = 0; i < 12 && d->isVisible(); ++i)
                    if (QWidget* focus = QApplication::focusWidget())
                        QTest::keyClick(focus, Qt::Key_Return);
                EXPECT_FALSE(d->isVisible()) << "Enter walks the dialog to OK";
            });
            list->SelectItem(0);
            QTest::keyClick(list->ListBox, Qt::Key_Return);
            read();
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        window_->MenuAction("Sklady")->trigger();
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 20000));
    }

    // "Doklady" of the first warehouse, Insert: the header of `type` walked
    // with Enter (the warehouse it proposes noted), one line of `item`, Esc.
    void EnterDocument(const char* number, const char* type, const char* item, const char* name,
                       const char* price, const char* quantity, std::string& warehouse,
                       bool& warehouseEnabled) {
        testing::OnNextModalOf<TDialogVetyA>([&, number, type](TDialogVetyA* list) {
            testing::OnNextModalOf<TPoriVetaA>([&, number, type](TPoriVetaA* d) {
                warehouse = Trimmed(d->dSklad);
                warehouseEnabled = d->dSklad->isEnabled();
                Type(d->dDoklad, number);
                EnterUntil(d->dDP);
                Type(d->dDP, type);
                QPointer<QWidget> alive = d;
                for (int i = 0; i < 16 && alive && alive->isVisible() &&
                                !dynamic_cast<TPoriVetaB*>(QApplication::activeModalWidget());
                     ++i) {
                    QWidget* focus = QApplication::focusWidget();
                    if (focus == nullptr) {  // back from the partner dialog
                        d->activateWindow();
                        (void)QTest::qWaitForWindowActive(d);
                        continue;
                    }
                    if (focus == d->InpStr2) {
                        testing::MakePartnerInNextDialog(1, "Dodavatel s.r.o.");
                        Type(d->InpStr2, "1");
                    } else if (focus == d->InpStr7) {
                        Type(d->InpStr7, "1412");
                    } else {
                        QTest::keyClick(focus, Qt::Key_Return);
                    }
                }
            });
            testing::OnNextModalOf<TPoriVetaB>([=](TPoriVetaB* d) {
                EnterUntil(d->SklPol);
                Type(d->SklPol, item);
                if (*name) {
                    Type(d->Nazev, name);
                    EnterUntil(d->Sazba);
                    Type(d->Sazba, "5");
                }
                if (*price) {
                    EnterUntil(d->CenaJe);
                    Type(d->CenaJe, price);
                }
                EnterUntil(d->Mnoz);
                Type(d->Mnoz, quantity);
                testing::OnNextModalOf<TPoriVetaB>([](TPoriVetaB* next) {
                    QTest::keyClick(next, Qt::Key_Escape);
                    testing::OnNextModalOf<TDialogVetyB>([](TDialogVetyB* window) {
                        EXPECT_EQ(window->Lines->Count(), 1);
                        QTest::keyClick(window->ListBox, Qt::Key_Escape);
                    });
                });
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
            });
            QTest::keyClick(list->ListBox, Qt::Key_Insert);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        LastDispatchedTag = 0;
        PostToMainWindow(101);
        ASSERT_TRUE(QTest::qWaitFor([] { return LastDispatchedTag == 101; }, 20000));
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 30000));
    }

    std::unique_ptr<THlavni> window_;
    std::filesystem::path saved_;
};

TEST_F(RenamedWarehouseTest, TheOnlyWarehouseRenamedTo001TakesAReceiptAndAnIssue) {
    MessageBoxScript script;
    StartMainWindow(true);
    ASSERT_EQ(WarehouseCount(), 1);
    EXPECT_EQ(WarehouseCodeAt(1), "00/000") << "a new firm's warehouse";
    std::vector<std::string> lines;
    RenameOnlyWarehouse("001", lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("000"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("001"), std::string::npos) << lines[1];
    EXPECT_EQ(WarehouseCodeAt(1), "00/001");
    EXPECT_EQ(CurrentWarehouse, "00/001") << "the station's warehouse follows the change";

    std::string warehouse;
    bool enabled = false;
    EnterDocument("1", "42", "1001", "Sroub M8", "10", "5", warehouse, enabled);
    EXPECT_EQ(warehouse, "1") << "the header proposes warehouse 001";
    EXPECT_TRUE(enabled);
    Restart();
    EXPECT_EQ(CurrentWarehouse, "00/001") << "after a restart too";
    EnterDocument("2", "82", "1001", "", "", "2", warehouse, enabled);
    EXPECT_EQ(warehouse, "1");
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;

    StockCardRecord card{};
    ASSERT_TRUE(testing::StoredCard("00/001", "1001", card));
    EXPECT_DOUBLE_EQ(card.balanceQuantity.ToDouble(), 3);
    EXPECT_DOUBLE_EQ(card.averagePrice.ToDouble(), 10);
}

}  // namespace
}  // namespace kavlen
