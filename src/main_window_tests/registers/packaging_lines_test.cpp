// A packaging line's road from the line dialog to its partner's packaging
// card, as a user enters it: command 101 through the main window, Insert,
// the header with partner 12, the line dialog; then the line changed and
// deleted in the lines window. The card file is read back by a reader of its
// bytes after each step.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <filesystem>

#include "agendas/packaging/packaging_cards.h"
#include "base/messages/message_box_script.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/material_group_names_test_support.h"
#include "codelists/accounting/posting_bindings.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "main_window_tests/support/packaging_probe_test_support.h"
#include "partners/nazvy11_fixture.h"
#include "partners/partner_calls.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_registry.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/screen/ui_test_support.h"
#include "windows/agendas/packaging/packaging_goods.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_line_list.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {

namespace {

// Replaces the field's content the way a user would. Selecting all first makes the typed text
// overwrite a value the dialog has filled in, and Return then hands the entry to the field's own
// handling.
void Type(TInpStr* field, std::string_view text) {
    field->setFocus();
    field->selectAll();
    testing::TypeScreenText(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Both tests drive modal windows through handlers armed in advance, then compare the card file
// with lines built by Card(). EnterHeader, Run101 and Cards hold the steps they share; partner 12,
// warehouse 1001 and item 500 are fixed in the key helper, so a test that enters others needs its
// own key.
class PackagingLinesEntryTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        // Type 42: a receipt of packaging (characteristic 9) naming its
        // partner; type 61: an issued invoice's sale (characteristic 4).
        MovementTypeRecord r[2]{};
        r[0].code = 42;
        r[0].name = "Prijem obalu";
        r[0].characteristic = 9;
        r[0].headerMask = kHeaderPartner;
        r[1].code = 61;
        r[1].name = "Prodej";
        r[1].characteristic = 4;
        r[1].headerMask = kHeaderPartner;
        // The file is the two records' bytes one after the other, with no header, so the test
        // depends on the memory layout of MovementTypeRecord.
        testing::WriteFileBytes(File("FIRMA/KVC01.DAT"),
                                std::string(reinterpret_cast<const char*>(r), sizeof r));
        // The partner number has to match the one EnterHeader types and the one in
        // PackagingCardKeyOf500.
        testing::WritePartnerRegister(File("."), 12);
    }
    // The files the program opened are closed before the base fixture takes its turn.
    // BusinessConfig is global and both tests change it, so it goes back to its defaults or the
    // packaging settings would carry over into the next test.
    void TearDown() override {
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        partner_calls::CloseRegister();
        BusinessConfig = BusinessSettings{};
        MainWindowFirmTest::TearDown();
    }
    // The cards of March as the reader prints them.
    static std::vector<std::string> Cards() {
        const std::string host =
            HostPath(PackagingCardFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2));
        // A card file that does not exist yet reads as no cards, so a comparison with an expected
        // card fails plainly instead of through the reader's exit code.
        if (!std::filesystem::exists(host)) return {};
        int exitCode = -1;
        const std::string out = testing::ProgramOutput(
            {"python3", KAVLEN_SOURCE_DIR "/src/agendas/testdata/read_packaging_cards.py", host},
            &exitCode);
        EXPECT_EQ(exitCode, 0) << out;
        std::vector<std::string> lines;
        // The reader's first line is skipped. Were there no newline at all, npos + 1 wraps to 0
        // and the whole output is kept as one line, so an unexpected message still shows up in the
        // comparison.
        for (std::size_t start = out.find('\n') + 1; start < out.size();) {
            std::size_t end = out.find('\n', start);
            // A last line without a newline still counts.
            if (end == std::string::npos) end = out.size();
            lines.push_back(out.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
    // Header of document `number` of type `type` for partner 12 in the open
    // header dialog, then OK.
    static void EnterHeader(TPoriVetaA* d, const char* number, const char* type,
                            MessageBoxScript& script) {
        Type(d->dDoklad, number);
        // Return on the number does not have to move the focus at once, so the type is typed after
        // its field has the focus, within five seconds.
        EXPECT_TRUE(QTest::qWaitFor([d] { return d->dDP->hasFocus(); }, 5000));
        Type(d->dDP, type);
        Type(d->InpStr2, "12");
        Type(d->InpStr7, "1503");
        // The dialog may be destroyed while keys are still being sent; the QPointer turns null
        // then, where the plain pointer would dangle.
        QPointer<QWidget> alive = d;
        // Return walks through the remaining fields up to OK, with at most 12 presses so that a
        // field refusing its value cannot loop forever. It stops once the header is gone or
        // hidden, or once a line dialog is the active modal window, because the next Return would
        // otherwise land in that dialog.
        for (int i = 0; i < 12 && alive && alive->isVisible() &&
                        !dynamic_cast<TPoriVetaB*>(QApplication::activeModalWidget());
             ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(!alive || !alive->isVisible()) << "OK closes the header dialog";
        // A header that stays open is reported with its active field and the boxes shown so far,
        // then left with Escape so that its modal loop can end and the test fails instead of
        // hanging.
        if (alive && alive->isVisible()) {
            ADD_FAILURE() << "field " << d->ActiveFieldNumber();
            for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
            QTest::keyClick(d, Qt::Key_Escape);
        }
    }
    static void Run101() {
        // The tag is cleared first, so that a 101 dispatched earlier cannot satisfy the wait
        // below.
        LastDispatchedTag = 0;
        PostToMainWindow(101);
        // The waits process events, which lets the posted command and the armed modal handlers
        // run. Handlers must therefore be in place before this call. A failed ASSERT here leaves
        // this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitFor([] { return LastDispatchedTag == 101; }, 20000));
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 30000));
    }
    static std::string Card(const char* values) {
        std::string hex;
        // The bytes are taken as unsigned: a key byte of 0x80 as a signed char would be widened to
        // ffffff80 and no longer fit the two digits.
        for (unsigned char c : PackagingCardKeyOf500()) {
            char h[3];
            std::snprintf(h, sizeof h, "%02x", c);
            hex += h;
        }
        // The expected line is the key in hex, the key's length in bytes, and the card's eight
        // values as the caller gives them.
        return hex + " " + std::to_string(PackagingCardKeyOf500().size()) + " " + values;
    }
    static std::string PackagingCardKeyOf500() {
        return PackagingCardKey(12, 1001, TextToItemKey("500", ItemKeyType()));
    }
};

// Takes a snapshot of the card after the insert, the change and the deletion, while the windows
// are still open, so each step has to reach the file by itself and not when the document is
// closed.
TEST_F(PackagingLinesEntryTest, ALinePostedChangedAndDeletedReachesThePartnersCard) {
    THlavni window;
    Start(window);
    partner_calls::OpenRegister();
    BusinessConfig.receivedPackagingGroup = 90;
    // The setting is made from the same key conversion as the expected card key, so the item typed
    // as 500 is the one registered as packaging.
    BusinessConfig.packagingItems = ItemKeyText(TextToItemKey("500", ItemKeyType()));
    // The firm's material groups have their stock account, which every
    // line's accounts start from,
    ASSERT_TRUE(MSAccountMap && PostingBindings);
    MSAccountMap->Append({1, 99, 131000, 0});
    PostingRule receipt;  // and the receipt of group 50 its rule
    receipt.counterAccount = "321000";
    PostingBindings->Insert(42, 50, receipt);
    // The month's document file lies in this directory, so the directory comes first.
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    testing::CreateWarehouseCards("01/001");

    MessageBoxScript script;
    std::vector<std::vector<std::string>> seen;
    // Each handler is armed before the key or click that leads to its window, since a modal window
    // holds up the code that opened it. The lambdas capture script and seen by reference, so both
    // must outlive Run101.
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        testing::OnNextModalOf<TPoriVetaA>(
            [&script](TPoriVetaA* d) { EnterHeader(d, "57", "42", script); });
        // A new line (201).
        testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* d) {
            Type(d->SklPol, "500");
            Type(d->Nazev, "Bedna");
            Type(d->MJ, "1");
            Type(d->Sazba, "2");
            Type(d->CenaJe, "10");
            Type(d->Mnoz, "5");
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
            // Five pieces at 10 have been confirmed, and the card is read before the next line
            // dialog comes up.
            seen.push_back(Cards());
            testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* next) {
                // Leaving the next, still empty line with Escape ends the entry and leads to the
                // lines window.
                QTest::keyClick(next, Qt::Key_Escape);
                testing::OnNextModalOf<TDialogVetyB>([&](TDialogVetyB* lines) {
                    // The line changed (200).
                    testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* edit) {
                        // The price stays as entered, so the new quantity alone must bring the
                        // value to 8 x 10 = 80.
                        Type(edit->Mnoz, "8");
                        QTest::mouseClick(edit->OKButton, Qt::LeftButton);
                    });
                    lines->SelectItem(0);
                    QTest::keyClick(lines->ListBox, Qt::Key_Return);
                    seen.push_back(Cards());
                    // The line deleted (202).
                    script.Answer(kResultYes);
                    lines->SelectItem(0);
                    // The answer is queued before the key because the confirmation box appears
                    // while the key is being handled.
                    QTest::keyClick(lines->ListBox, Qt::Key_Delete);
                    seen.push_back(Cards());
                    QTest::keyClick(lines->ListBox, Qt::Key_Escape);
                });
            });
        });
        // The header, the line dialogs and the lines window all run inside this key press; the
        // Escape after it closes the list itself.
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    Run101();
    // A window that did not appear leaves fewer snapshots, and the indexing below would then run
    // past the end.
    ASSERT_EQ(seen.size(), 3u);
    // The third and fourth values are the received quantity and its worth: 5 x 10 = 50.
    EXPECT_EQ(seen[0], std::vector<std::string>{Card("0.00 0.00 5.00 50.00 0.00 0.00 0.00 0.00")});
    EXPECT_EQ(seen[1], std::vector<std::string>{Card("0.00 0.00 8.00 80.00 0.00 0.00 0.00 0.00")});
    // Deleting the line takes its amounts back to zero but leaves the card in the file.
    EXPECT_EQ(seen[2], std::vector<std::string>{Card("0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00")});
    // The question about the deletion is the one box expected; another text is reported as a
    // failure.
    for (const auto& box : script.Boxes())
        if (box.text != "Opravdu zrušit ?"_win.str()) ADD_FAILURE() << box.text;
}

// A sale of goods registered in packaging: the lines add the packaging line,
// which reaches the partner's card on the provided side.
TEST_F(PackagingLinesEntryTest, ASaleOfGoodsInPackagingAddsItsPackagingLineToTheCard) {
    THlavni window;
    Start(window);
    partner_calls::OpenRegister();
    SingleEntryBookkeeping = true;      // the firm has no posting bindings
    testing::NameEveryMaterialGroup();  // its groups are named
    BusinessConfig.receivedPackagingGroup = 90;
    BusinessConfig.packagingItems = ItemKeyText(TextToItemKey("500", ItemKeyType()));
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    // Stock of the goods (100) and of their crates (500, at 10.00).
    testing::OpenPackagingStock({"100", "500"});
    testing::PostPackagingDocument(1, 42, 0, "100", 50, 1);
    testing::PostPackagingDocument(2, 42, 0, "500", 20, 1);
    testing::ClosePackagingStock();
    {
        // Ten pieces of 100 to a crate of 500 in warehouse 01001.
        TGoodsPackagingFile goods;
        goods.Init();
        GoodsPackagingRecord r{};
        r.key.Assign(GoodsPackagingKey(1001, TextToItemKey("100", ItemKeyType())), true);
        r.packaging.Assign(TextToItemKey("500", ItemKeyType()), true);
        r.contents = 10.0L;
        r.active = 1;
        // The record is stored under a lock on the whole file, and the file is closed at the end
        // of the block, before the program's own run needs it.
        goods.LockWhole();
        goods.Store(&r, false);
        goods.UnlockWhole();
        goods.CloseIS();
    }
    MessageBoxScript script;
    // Stays 0 if the lines window does not appear, so the check at the end fails in that case too.
    std::int32_t lineCount = 0;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        testing::OnNextModalOf<TPoriVetaA>(
            [&script](TPoriVetaA* d) { EnterHeader(d, "58", "61", script); });
        testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* d) {
            Type(d->SklPol, "100");
            Type(d->CenaPro, "15");
            // At ten pieces to a crate, 25 pieces make 2.5 crates, of which the two full ones
            // count: 2 x 10.00 = 20.00 on the card.
            Type(d->Mnoz, "25");
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
            testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* next) {
                QTest::keyClick(next, Qt::Key_Escape);
                testing::OnNextModalOf<TDialogVetyB>([&](TDialogVetyB* lines) {
                    lineCount = lines->Lines->Count();
                    QTest::keyClick(lines->ListBox, Qt::Key_Escape);
                });
            });
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    Run101();
    // One line was typed, so the second one is the packaging line the program added.
    EXPECT_EQ(lineCount, 2) << "the goods and their packaging";
    // 25 pieces fill two crates, valued at the crate's price.
    EXPECT_EQ(Cards(), std::vector<std::string>{Card("0.00 0.00 0.00 0.00 0.00 0.00 2.00 20.00")});
    // The firm keeps no material groups: the packaging line's accounts say so.
    for (const auto& box : script.Boxes())
        if (box.text.rfind("Materiálová skupina"_win.str(), 0) != 0) ADD_FAILURE() << box.text;
}

}  // namespace
}  // namespace kavlen
