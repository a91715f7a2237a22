// The line clipboard ("Schránka vět B dokladu") through the main window: a
// document's lines copied from its lines window (101, F2, "&Kopíruj do
// schránky"), pasted with Shift+Insert and looked at in the clipboard window.
// Nothing is lost that was not pasted or deleted one by one.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <functional>

#include "base/messages/message_box.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/material_group_names_test_support.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "main_window_tests/support/document_entry_test_support.h"
#include "main_window_tests/support/stock_receipt_test_support.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/lines/document_line_rules.h"
#include "stock/lines/line_clipboard.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/dialogs/input_field.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_line_list.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"
#include "windows/stock/documents/line_clipboard_window.h"

namespace kavlen {
namespace {

class LineClipboardTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        // Type 10: a received invoice.
        MovementTypeRecord r{};
        r.code = 10;
        r.name = "Nakup";
        r.characteristic = 1;
        std::ofstream(File("FIRMA/KVC01.DAT"), std::ios::binary)
            .write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    void TearDown() override {
        FreeClipboard();
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    // The firm with item 100 in stock (document 1, the first of the list).
    static void StartFirm(THlavni& window) {
        Start(window);
        SingleEntryBookkeeping = true;      // the firm has no posting bindings
        testing::NameEveryMaterialGroup();  // its groups are named
        testing::PostReceiptOfItem100();
    }
    // Document 58 of warehouse 1 stored with `count` received lines of item
    // 100, the n-th named "Radek n" and n pieces.
    static void StoreDocument58(int count) {
        OpenDocumentFile(WorkingPeriod.MonthText);
        ASSERT_TRUE(DocumentFile->RegisterDocument(58, 1001, 0));
        std::int32_t previous = -1;
        for (int n = 1; n <= count; ++n) {
            DocumentRecord line{};
            TDocumentFile::InitRecord(line);
            line.flags = kDocMovement;
            line.ordinal = static_cast<std::int16_t>(n);
            line.number = 58;
            line.warehouse = 1001;
            line.movementType = 10;
            line.dayMonth = 1503;
            line.name = "Radek " + std::to_string(n);
            line.item = TextToItemKey("100", ItemKeyType());
            line.unit = 1;
            line.vatRateCode = 2;
            line.quantity = n;
            line.unitPrice = 100;
            line.amount = 100.0 * n;
            std::int32_t recno = -1;
            DocumentFile->WriteMovementRecord(line, recno, previous, kOpNew, true);
            previous = recno;
        }
        DocumentFile->ReleaseDocument(58);
        CloseMonthDocumentFile();
    }
    static void Trigger(TListBoxDialog* window, int tag) {
        for (QAction* action : window->PopupMenu->findChildren<QAction*>())
            if (action->property("tag").toInt() == tag) action->trigger();
    }
    // 101 with document `index` of the list opened with F2; `work` runs in its
    // lines window, which is then left with Esc.
    static void InLinesOf(int index, const std::function<void(TDialogVetyB*)>& work) {
        bool ran = false;
        testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
            testing::OnNextModalOf<TDialogVetyB>([&](TDialogVetyB* lines) {
                lines->activateWindow();
                (void)QTest::qWaitForWindowActive(lines);
                work(lines);
                ran = true;
                QTest::keyClick(lines->ListBox, Qt::Key_Escape);
            });
            list->SelectItem(index);
            QTest::keyClick(list->ListBox, Qt::Key_F2);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        testing::PostAndWait(101);
        EXPECT_TRUE(ran);
    }
    static std::size_t Entries() { return LineClipboard ? LineClipboard->Entries.size() : 0; }
};

// Copied from a document of 254 lines: the first paste makes the 255th line
// and takes its entry; the next paste is refused before any line dialog and
// keeps its entry.
TEST_F(LineClipboardTest, APasteRefusedBeforeTheLineDialogKeepsItsEntry) {
    MessageBoxScript script;
    THlavni window;
    StartFirm(window);
    StoreDocument58(kMaxDocumentLines - 1);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << "entering: " << box.text;
    std::size_t copied = 0, afterPaste = 0, afterRefusal = 0;
    int dialogs = 0;
    InLinesOf(1, [&](TDialogVetyB* lines) {
        ASSERT_EQ(lines->Lines->Count(), kMaxDocumentLines - 1);
        Trigger(lines, 207);  // "&Kopíruj do schránky"
        copied = Entries();
        testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* d) {
            ++dialogs;
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
            if (d->isVisible()) {
                ADD_FAILURE() << "the pasted line was refused";
                QTest::keyClick(d, Qt::Key_Escape);
            }
        });
        QTest::keyClick(lines->ListBox, Qt::Key_Insert, Qt::ShiftModifier);
        afterPaste = Entries();
        ASSERT_EQ(lines->Lines->Count(), kMaxDocumentLines);
        lines->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(lines));
        script.Answer(kResultOk);  // "Doklad je již plný"
        QTest::keyClick(lines->ListBox, Qt::Key_Insert, Qt::ShiftModifier);
        afterRefusal = Entries();
    });
    EXPECT_EQ(copied, std::size_t{kMaxDocumentLines - 1});
    EXPECT_EQ(dialogs, 1) << "the refused paste opens no line dialog";
    EXPECT_EQ(afterPaste, copied - 1) << "the pasted entry is used up";
    EXPECT_EQ(afterRefusal, afterPaste) << "the refused paste keeps its entry";
    ASSERT_EQ(script.Boxes().size(), 1u) << testing::BoxTexts(script);
}

// In the clipboard window Enter and a double-click delete the selected entry
// after "Opravdu zrušit ?", as the default button "&Rušení" does; only
// "&Výmaz" empties the whole clipboard.
TEST_F(LineClipboardTest, EnterAndDoubleClickDeleteOneEntryAfterTheQuestion) {
    MessageBoxScript script;
    THlavni window;
    StartFirm(window);
    StoreDocument58(3);
    struct Seen {
        bool ruseniDefault = false;
        std::size_t afterNo = 0, afterEnter = 0, afterDoubleClick = 0, afterVymaz = 9;
        std::string secondLeft;
    } seen;
    InLinesOf(1, [&](TDialogVetyB* lines) {
        Trigger(lines, 207);
        ASSERT_EQ(Entries(), 3u);
        testing::OnNextModalOf<TViewShranka>([&](TViewShranka* v) {
            v->activateWindow();
            (void)QTest::qWaitForWindowActive(v);
            seen.ruseniDefault = v->Ruseni->isDefault();
            v->SelectItem(0);
            script.Answer(kResultNo);
            QTest::keyClick(v->ListBox, Qt::Key_Return);
            seen.afterNo = Entries();
            script.Answer(kResultYes);
            QTest::keyClick(v->ListBox, Qt::Key_Return);
            seen.afterEnter = Entries();
            if (Entries() >= 2) seen.secondLeft = LineClipboard->Entries[1].name;
            v->SelectItem(0);
            script.Answer(kResultYes);
            QListView* rows = v->ListBox;
            const QRect first = rows->visualRect(rows->model()->index(0, 0));
            // A double-click as the system delivers it: press, release, double-click.
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
            QTest::mouseDClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
            QTest::mouseRelease(rows->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
            seen.afterDoubleClick = Entries();
            QTest::mouseClick(v->Oprava, Qt::LeftButton);  // "&Výmaz"
            seen.afterVymaz = Entries();
            QTest::keyClick(v->ListBox, Qt::Key_Escape);
        });
        Trigger(lines, 209);  // "&Prohlížej shránku"
    });
    EXPECT_TRUE(seen.ruseniDefault);
    EXPECT_EQ(seen.afterNo, 3u) << "\"Ne\" keeps every entry";
    EXPECT_EQ(seen.afterEnter, 2u) << "Enter deletes the one entry";
    EXPECT_EQ(seen.secondLeft.substr(0, 7), "Radek 3") << "the selected first entry went";
    EXPECT_EQ(seen.afterDoubleClick, 1u) << "a double-click deletes one entry";
    EXPECT_EQ(seen.afterVymaz, 0u) << "\"&Výmaz\" empties it all";
    EXPECT_FALSE(LineClipboard) << "the emptied clipboard is freed with its window";
    ASSERT_EQ(script.Boxes().size(), 3u) << testing::BoxTexts(script);
    for (const auto& box : script.Boxes()) EXPECT_EQ(box.text, std::string("Opravdu zrušit ?"_win));
}

}  // namespace
}  // namespace kavlen
