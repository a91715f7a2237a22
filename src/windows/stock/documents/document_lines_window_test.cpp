// The lines window of a stock document driven with keys: lines entered in
// the line dialog are posted on OK, refused ones write nothing, an edit
// moves the card by the difference only.

#include "windows/stock/documents/document_lines_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "agendas/packaging/goods_packaging.h"
#include "base/files/program_values.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/posting_rules_test_support.h"
#include "codelists/own_lists/cashiers.h"
#include "core/param_files.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/host_path.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/lines/line_clipboard.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/stock_card_test_support.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_line_list.h"
#include "windows/stock/documents/line_clipboard_window.h"

namespace kavlen {
namespace {

using testing::CardLine;
using testing::FileBytes;

// Used by itself, this passes a field without changing it, as the tests do with a name or price
// already filled from the card.
void Enter(QWidget* w) {
    QTest::keyClick(w, Qt::Key_Return);
}

// Types into the field that holds the cursor and leaves it with Enter.
void Type(TInpStr* field, std::string_view screenText) {
    QWidget* f = QApplication::focusWidget();
    // The focus check makes each call also a test of the field order: the Enter that left the
    // previous field must have brought the cursor here. The message names the widget that has the
    // focus instead.
    EXPECT_TRUE(field->hasFocus()) << (f ? f->metaObject()->className() : "none") << " "
                                   << (f ? f->y() : -1) << " wanted " << field->y();
    // Selecting everything first makes the typed text replace the old value instead of joining it.
    field->selectAll();
    testing::TypeScreenText(field, screenText);
    Enter(field);
}

// Common ground for the window tests. OpenDocument registers a document and keeps its header,
// RunWindow opens the lines window over it, and InDialog drives a line dialog inside that window.
// Both runners hang their work on the next modal window of the given type, because the calls that
// open them do not return until it closes.
class DocumentLinesWindowTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        // Tests that need other types call this again with their own list and name type 10 again,
        // since their stock comes from receipts.
        testing::UseMovementTypes({{10, 1}, {50, 0}, {40, 0}, {80, 0}, {81, 0}, {41, 0}});
        // Every material group has its revenue account, as invoiced sales need.
        for (int group = 1; group < 100; ++group)
            ParamRecord().groupRevenueAccounts[group] = 604000 + group;
    }
    testing::PostingRulesScope rules_;  // the firm posts every movement type
    // Registers document `number` of `type` and makes it the agenda's current one.
    int OpenDocument(std::int32_t number, int type) {
        EXPECT_TRUE(DocumentFile->RegisterDocument(number, testing::kCardWarehouse, 12));
        header_ = testing::Movement(number, 1, type, testing::kCardWarehouse);
        // A date that the source lines do not set themselves, so the paste test can tell that a
        // line took it from the document.
        header_.dayMonth = 1503;
        // The file counts positions from zero, while the window expects them from one.
        return DocumentFile->PositionOfDocument(number) + 1;
    }
    // RunWindow passes this header, and each OpenDocument overwrites it. A test that opens several
    // documents first must therefore set the type and number again before each run.
    DocumentRecord header_{};  // of the agenda's current document
    // Joins the document file and the card file, so comparing two results shows whether a step
    // wrote to either of them.
    std::string Bytes() {
        return FileBytes(testing::DocumentHost()) + FileBytes(testing::CardFileHost());
    }
    // Posts `line` as the first line of its document; its record number.
    std::int32_t PostFirstLine(DocumentRecord line) {
        // Posting goes straight to the files without a window, so a test can start from a stored
        // line. The record number comes back through `recno`, which starts at -1 for a record not
        // yet written.
        line.ordinal = 1;
        std::int32_t recno = -1;
        EXPECT_TRUE(PostMovement(*CardFile, line, recno, -1, kOpNew));
        return recno;
    }
    // Runs the window; `work` drives it and closes it.
    void RunWindow(int position, std::function<void(TDialogVetyB*)> work) {
        // The flag proves that the window really opened; without it a test whose work was skipped
        // would pass unnoticed.
        bool ran = false;
        testing::OnNextModalOf<TDialogVetyB>([&](TDialogVetyB* w) {
            work(w);
            ran = true;
            // Esc is pressed after the work, so whatever a test checks after RunWindow is the
            // state with the window closed, including what its closing did.
            QTest::keyClick(w->ListBox, Qt::Key_Escape);
        });
        RunDocumentLinesWindow(nullptr, header_, position);
        EXPECT_TRUE(ran);
    }
    // Opens the next line dialog with `open`, runs `fill` in it.
    static void InDialog(const std::function<void()>& open,
                         const std::function<void(TPoriVetaB*)>& fill) {
        // An empty `open` stands for a dialog that comes up by itself, such as the next new line
        // after an accepted one. A failed ASSERT inside `fill` ends just that function, so `done`
        // is still set and the test goes on.
        bool done = false;
        testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* d) {
            fill(d);
            done = true;
        });
        if (open) open();
        // Events must be processed for a posted command to open its dialog. The wait ends as soon
        // as the dialog has been handled and gives up after 400 rounds of 5 ms, about two seconds.
        for (int i = 0; i < 400 && !done; ++i) QTest::qWait(5);
        EXPECT_TRUE(done);
    }
};

// Enters a receipt for an item without a card and follows it from the fields to the files: 10
// pieces at 100 must give 1000 in the dialog, on the new card and in the stored line.
TEST_F(DocumentLinesWindowTest, AReceiptEnteredInTheDialogIsPostedOnOk) {
    const int position = OpenDocument(7, 10);
    RunWindow(position, [&](TDialogVetyB* w) {
        InDialog([&] { QTest::keyClick(w->ListBox, Qt::Key_Insert); },
                 [&](TPoriVetaB* d) {
                     Type(d->SklPol, "100");
                     Type(d->Nazev, "Sroub M6");
                     Type(d->MJ, "1");  // a new card takes its unit and VAT class here
                     Type(d->Sazba, "2");
                     Type(d->CenaJe, "100");
                     Type(d->Mnoz, "10");
                     EXPECT_EQ(d->KC->text().trimmed(), QStringLiteral("1000.00"));
                     // The card as the line leaves it; a received invoice (type 10)
                     // shows what was received so far against its invoiced price.
                     EXPECT_EQ(d->RastrZust->text(),
                               QStringLiteral("       100.00 \n        10.00 "));
                     EXPECT_EQ(d->NoteCenRo->text(), QStringLiteral("     1000.00\n    -1000.00"));
                     QTest::mouseClick(d->OKButton, Qt::LeftButton);
                     // A hidden dialog means that OK accepted the line; a refused one would keep
                     // it open.
                     EXPECT_FALSE(d->isVisible());
                 });
        EXPECT_EQ(w->Lines->Count(), 1);
        // The next new line opens by itself; Esc leaves it.
        InDialog({}, [](TPoriVetaB* d) { QTest::keyClick(d, Qt::Key_Escape); });
    });
    const StockCardRecord c = Card("100");
    EXPECT_DOUBLE_EQ(c.balanceQuantity.ToDouble(), 10);
    EXPECT_DOUBLE_EQ(c.balanceValue.ToDouble(), 1000);
    EXPECT_DOUBLE_EQ(c.averagePrice.ToDouble(), 100);
    EXPECT_EQ(c.name.View().substr(0, 8), "Sroub M6");
    DocumentRecord stored{};
    // The card's tail leads to the line just posted, which is how the test finds the record
    // without knowing its number.
    DocumentFile->ReadRecordInto(+c.tail, stored);
    // The unary plus turns the record field into a plain integer value before EXPECT_EQ takes it
    // by reference.
    EXPECT_EQ(+stored.number, 7);
    EXPECT_EQ(+stored.ordinal, 1);
    EXPECT_DOUBLE_EQ(stored.amount.ToDouble(), 1000);
}

// Walks one stock of 10 pieces through three steps: an issue of 11 is refused, an issue of 10
// empties the card, and changing that issue to 8 gives 2 pieces back.
TEST_F(DocumentLinesWindowTest, AnIssueBeyondTheBalanceIsRefusedAndAnEditMovesOnlyTheDifference) {
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "100", 10, 1000), n));
    const int position = OpenDocument(8, 50);
    // Taken after OpenDocument, because registering the document may itself write to the files.
    const std::string before = Bytes();
    RunWindow(position, [&](TDialogVetyB* w) {
        // The script takes the message boxes that come up while it exists, so they do not stop the
        // test and their texts can be checked.
        MessageBoxScript script;
        InDialog([&] { QTest::keyClick(w->ListBox, Qt::Key_Insert); },
                 [&](TPoriVetaB* d) {
                     Type(d->SklPol, "100");
                     EXPECT_EQ(d->Nazev->ScreenText().substr(0, 5), "Zbozi")
                         << "the name comes from the card";
                     Enter(d->Nazev);
                     Enter(d->CenaJe);
                     // The refusal comes when the quantity field is left, before OK is pressed, so
                     // the box is expected right after this line.
                     Type(d->Mnoz, "11");
                     ASSERT_EQ(script.Boxes().size(), 1u);
                     EXPECT_EQ(script.Boxes()[0].text,
                               std::string("Zůstatek nesmí být záporný!"_win));
                     EXPECT_TRUE(d->Mnoz->hasFocus()) << "the cursor stays in the quantity";
                     QTest::keyClick(d, Qt::Key_Escape);
                 });
        EXPECT_EQ(w->Lines->Count(), 0);
        EXPECT_EQ(Bytes(), before) << "a refused line writes nothing";

        InDialog([&] { QTest::keyClick(w->ListBox, Qt::Key_Insert); },
                 [&](TPoriVetaB* d) {
                     Type(d->SklPol, "100");
                     Enter(d->Nazev);
                     Enter(d->CenaJe);
                     Type(d->Mnoz, "10");
                     QTest::mouseClick(d->OKButton, Qt::LeftButton);
                 });
        // The accepted line makes the next new one open, and it has to be left before the test can
        // go on with the list.
        InDialog({}, [](TPoriVetaB* d) { QTest::keyClick(d, Qt::Key_Escape); });
        EXPECT_DOUBLE_EQ(Card("100").balanceQuantity.ToDouble(), 0);

        w->SelectItem(0);
        InDialog([&] { QTest::keyClick(w->ListBox, Qt::Key_Return); },
                 [&](TPoriVetaB* d) {
                     EXPECT_FALSE(d->NewRecord);
                     // Enter passes the unchanged item, name and price, so that the quantity is
                     // the one value that differs from the stored line.
                     Enter(d->SklPol);
                     Enter(d->Nazev);
                     Enter(d->CenaJe);
                     Type(d->Mnoz, "8");
                     QTest::mouseClick(d->OKButton, Qt::LeftButton);
                     EXPECT_FALSE(d->isVisible());
                 });
        EXPECT_EQ(w->Lines->Count(), 1);
    });
    // The balance was 0 after issuing 10; the edit to 8 returns the difference, so 2 remain.
    // Posting the 8 on top of the old line would have needed stock that is not there.
    EXPECT_DOUBLE_EQ(Card("100").balanceQuantity.ToDouble(), 2);
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// The heading: "  č.d. 60" in front for a single-centre sale, two blanks
// for the country of origin, two at the end (and the list window's two).
TEST_F(DocumentLinesWindowTest, TheHeadingMakesRoomForTheCountryAndNamesTheSingleCentreSale) {
    // These settings are global and outlive the test, so the old mode is kept and put back before
    // the checks.
    const bool plants = SinglePlantMode;
    SinglePlantMode = true;
    GlobalSettings.intrastatRecords = true;
    DocumentEntryRecord.flags = static_cast<std::int16_t>(DocumentEntryRecord.flags | kDocMarkB);
    const int position = OpenDocument(9, 10);
    header_.costPlant = 2001;  // a country of origin in the plant part
    QString heading;
    // The heading is copied while the window exists; the label is not touched after RunWindow has
    // returned.
    RunWindow(position, [&](TDialogVetyB* w) { heading = w->Nadpis->text(); });
    SinglePlantMode = plants;
    GlobalSettings.intrastatRecords = false;
    DocumentEntryRecord = DocumentRecord{};
    // The two blanks before "střed" are its padding to seven characters, which shows that the
    // prefix was put before the first column and not over it.
    EXPECT_TRUE(heading.startsWith(QString::fromUtf8("  č.d. 60  střed"))) << heading.toStdString();
    // Three blanks are expected: two make room for the country and one pads "cena/jedn" from nine
    // letters to ten.
    EXPECT_TRUE(
        heading.contains(ScreenToQString(ItemCodeHeading()) + QStringLiteral("   cena/jedn")))
        << heading.toStdString();
    EXPECT_TRUE(heading.endsWith(QString::fromUtf8("množství    "))) << heading.toStdString();
}

// Fills the clipboard by way of the three answers, then pastes its entries into another document
// and checks that they arrive in order and are used up.
TEST_F(DocumentLinesWindowTest, CopiedLinesArePastedOneByOneIntoAnotherDocument) {
    std::int32_t n = -1;
    // Each item gets 10 pieces first, because the pasted lines are issues and would be refused
    // without stock.
    for (const char* item : {"1", "2", "3"}) ASSERT_TRUE(Post(CardLine(1, 10, item, 10, 100), n));
    // The clipboard is global, so it is emptied to keep an earlier test's entries from bringing up
    // the question at the first copy.
    FreeClipboard();
    // A document of three lines copied; a second copy appended after "Ne".
    const std::vector<DocumentRecord> source = {CardLine(1, 50, "1", 1, 10, "Prvni"),
                                                CardLine(1, 50, "2", 2, 20, "Druha"),
                                                CardLine(1, 50, "3", 3, 30, "Treti")};
    ASSERT_TRUE(CopyLinesToClipboard({source[0]}));
    // The form's three answers: leave, empty first, append.
    const struct {
        // A pointer to member names the button to press, so one loop can go through all three
        // answers.
        QPushButton* TShrankaExist::*button;
        bool copied;
        std::size_t entries;
    } answers[] = {{&TShrankaExist::Opustit, false, 1},
                   {&TShrankaExist::Vymazat, true, 2},
                   {&TShrankaExist::Pridat, true, 3}};
    // The cases build on one another, starting from one entry: leaving keeps 1, emptying first and
    // copying two lines gives 2, and appending one more gives 3.
    for (const auto& a : answers) {
        bool asked = false;
        testing::OnNextModalOf<TShrankaExist>([&](TShrankaExist* form) {
            asked = true;
            EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Schránka není prázdná"));
            EXPECT_EQ(form->Vymazat->text(), QString::fromUtf8("&Vymazat"));
            EXPECT_EQ(form->Pridat->text(), QString::fromUtf8("&Přidat"));
            EXPECT_EQ(form->Opustit->text(), QString::fromUtf8("&Opustit"));
            QTest::mouseClick(form->*a.button, Qt::LeftButton);
        });
        // Two lines are copied for the emptying case so that the count shows the difference: 2 if
        // the old entry went away, 3 if it stayed.
        const std::vector<DocumentRecord> copy =
            a.entries == 2 ? std::vector<DocumentRecord>{source[0], source[1]}
                           : std::vector<DocumentRecord>{source[2]};
        EXPECT_EQ(CopyLinesToClipboard(copy), a.copied);
        EXPECT_TRUE(asked);
        ASSERT_EQ(LineClipboard->Entries.size(), a.entries);
    }
    ASSERT_EQ(LineClipboard->Entries.size(), 3u);
    // The entry that was put in first must still be the first one. In the clipboard's text the
    // name starts at column 16.
    EXPECT_EQ(LineClipboard->Text(0).substr(16, 5), "Prvni");

    const int position = OpenDocument(9, 50);
    RunWindow(position, [&](TDialogVetyB* w) {
        // Cancel keeps the entry.
        InDialog([&] { w->HandleCommand(208); },
                 [](TPoriVetaB* d) { QTest::keyClick(d, Qt::Key_Escape); });
        ASSERT_TRUE(LineClipboard);
        // Esc left the dialog without an accepted line, so PasteLine must not have dropped the
        // entry.
        EXPECT_EQ(LineClipboard->Entries.size(), 3u);
        // Each OK removes the first entry, so the same command brings the next name every time. No
        // dialog has to be dismissed in between, because a pasted line does not open a further
        // one.
        for (int i = 0; i < 3; ++i) {
            InDialog([&] { w->HandleCommand(208); },
                     [&](TPoriVetaB* d) {
                         EXPECT_EQ(d->Nazev->ScreenText().substr(0, 5), i == 0   ? "Prvni"
                                                                        : i == 1 ? "Druha"
                                                                                 : "Treti");
                         QTest::mouseClick(d->OKButton, Qt::LeftButton);
                         EXPECT_FALSE(d->isVisible());
                     });
        }
        ASSERT_EQ(w->Lines->Count(), 3);
        for (int i = 0; i < 3; ++i) {
            // The source lines belonged to document 1. Number, type and date must now be those of
            // the target, while the quantities 1, 2 and 3 come from the entries.
            const DocumentRecord& r = w->Lines->Line(i)->Record;
            EXPECT_EQ(+r.number, 9) << "the target's document";
            EXPECT_EQ(+r.movementType, 50);
            EXPECT_EQ(+r.dayMonth, 1503);
            EXPECT_DOUBLE_EQ(r.quantity.ToDouble(), i + 1);
        }
    });
    // Dropping the last entry frees the clipboard object itself, so the pointer is checked and not
    // the count.
    EXPECT_FALSE(LineClipboard) << "three pastes used it up";
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// Moves stock from the card warehouse to warehouse 1002 with one entered line, deletes it again,
// and then repeats the transfer onto the card that the first one created.
TEST_F(DocumentLinesWindowTest, ATransferWritesItsReceiptAndItsDeleteRestoresBothCards) {
    testing::UseWarehouses({{testing::CardWarehouseCode(), 0}, {WarehouseNumberText(1002), 0}});
    CreateStockCardFile(WarehouseNumberText(1002), WorkingPeriod.MonthText,
                        WorkingPeriod.YearText2);
    // The receipt below must go to the issuing warehouse, so its card file is made the current one
    // after the second file has been created.
    ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "100", 10, 100), n));
    // Opens the target warehouse's file in an object of its own, so the global CardFile stays on
    // the issuing warehouse, and reads the card afresh at each call.
    const auto targetCard = [] {
        TStockCardFile target;
        EXPECT_TRUE(target.InitKeyed(WarehouseNumberText(1002), WorkingPeriod.MonthText,
                                     WorkingPeriod.YearText2));
        target.ReadCard(TextToItemKey("100", ItemKeyType()));
        return target.Card;
    };
    const int position = OpenDocument(10, 80);
    RunWindow(position, [&](TDialogVetyB* w) {
        {
            MessageBoxScript script;
            InDialog([&] { QTest::keyClick(w->ListBox, Qt::Key_Insert); },
                     [&](TPoriVetaB* d) {
                         // Plant 1 and centre 1 are the issuing side itself, so the transfer would
                         // end where it started and must be refused.
                         Type(d->Zavod, "1");
                         Type(d->Stred, "1");
                         ASSERT_EQ(script.Boxes().size(), 1u);
                         EXPECT_EQ(script.Boxes()[0].text,
                                   std::string("Převod sám na sebe je nesmysl!"_win));
                         // The centre is typed again without moving the cursor, which also shows
                         // that the refusal kept it in this field.
                         Type(d->Stred, "2");
                         Type(d->SklPol, "100");
                         Enter(d->Nazev);
                         Enter(d->CenaJe);
                         Type(d->Mnoz, "5");
                         QTest::mouseClick(d->OKButton, Qt::LeftButton);
                         EXPECT_FALSE(d->isVisible());
                     });
            InDialog({}, [](TPoriVetaB* d) { QTest::keyClick(d, Qt::Key_Escape); });
        }
        ASSERT_EQ(w->Lines->Count(), 1);
        const std::int32_t recno = w->Lines->Line(0)->RecordNumber;
        DocumentRecord receipt{};
        // The receiving record is written directly behind the issue, so it is read at the next
        // record number. It does not appear in the window, where the count stays at one.
        DocumentFile->ReadRecordInto(recno + 1, receipt);
        EXPECT_EQ(+receipt.movementType, 40);
        // Plant 1 and centre 2 from the dialog make warehouse 1002; the receipt in turn names
        // plant 1 and centre 1, from where the goods came.
        EXPECT_EQ(+receipt.warehouse, 1002);
        EXPECT_EQ(+receipt.costPlant, 1);
        EXPECT_EQ(+receipt.costCentre, 1);
        // Five of the ten pieces have moved, so both cards show 5.
        EXPECT_DOUBLE_EQ(Card("100").balanceQuantity.ToDouble(), 5);
        EXPECT_DOUBLE_EQ(targetCard().balanceQuantity.ToDouble(), 5);

        MessageBoxScript script;
        // Yes answers the question asked before a line is deleted.
        script.Answer(kResultYes);
        w->SelectItem(0);
        QTest::keyClick(w->ListBox, Qt::Key_Delete);
        EXPECT_EQ(w->Lines->Count(), 0);
        // The delete must undo both records: the issuing card is back at 10 and the target card at
        // 0.
        EXPECT_DOUBLE_EQ(Card("100").balanceQuantity.ToDouble(), 10);
        EXPECT_DOUBLE_EQ(targetCard().balanceQuantity.ToDouble(), 0);

        // The target's card exists now: the transfer asks before it goes on it.
        MessageBoxScript answers;
        // Answers are given in this order: Cancel for the first time the quantity is left, OK for
        // the second.
        answers.Answer(kResultCancel).Answer(kResultOk);
        InDialog([&] { QTest::keyClick(w->ListBox, Qt::Key_Insert); },
                 [&](TPoriVetaB* d) {
                     Type(d->Zavod, "1");
                     Type(d->Stred, "2");
                     Type(d->SklPol, "100");
                     Enter(d->Nazev);
                     Enter(d->CenaJe);
                     Type(d->Mnoz, "4");
                     ASSERT_EQ(answers.Boxes().size(), 1u);
                     const std::string& text = answers.Boxes()[0].text;
                     EXPECT_EQ(text.rfind(std::string("Převod na položku:\r\r"_win), 0), 0u)
                         << text;
                     EXPECT_NE(text.find(" / "), std::string::npos) << text;
                     EXPECT_TRUE(d->Mnoz->hasFocus()) << "Cancel refuses";
                     // The same quantity is entered again to bring the question back; this time it
                     // is agreed to and the dialog can go on.
                     Type(d->Mnoz, "4");
                     QTest::mouseClick(d->OKButton, Qt::LeftButton);
                     EXPECT_FALSE(d->isVisible());
                     // Two boxes in all: pressing the button must not add a third question after
                     // the one already answered.
                     EXPECT_EQ(answers.Boxes().size(), 2u) << "OK does not ask again";
                 });
        InDialog({}, [](TPoriVetaB* d) { QTest::keyClick(d, Qt::Key_Escape); });
    });
    // Of the ten restored pieces four were transferred, leaving 6 here and 4 in the target.
    EXPECT_DOUBLE_EQ(Card("100").balanceQuantity.ToDouble(), 6);
    EXPECT_DOUBLE_EQ(targetCard().balanceQuantity.ToDouble(), 4);
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// Type 81 needs a second line for its receiving item. The test leaves just the first one and
// expects closing to take it back.
TEST_F(DocumentLinesWindowTest, AnItemTransferLeftWithOneLineLosesItAtClosing) {
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "100", 10, 100), n));
    const int position = OpenDocument(11, 81);
    DocumentRecord line = CardLine(11, 81, "100", 4, 40);
    line.ordinal = 1;
    std::int32_t recno = -1;
    // The line is posted directly, since entering it in the window would at once open the dialog
    // for the second one.
    ASSERT_TRUE(PostMovement(*CardFile, line, recno, -1, kOpNew));
    ASSERT_DOUBLE_EQ(Card("100").balanceQuantity.ToDouble(), 6);
    // Nothing is done inside the window, so the change checked below can come only from its
    // closing.
    RunWindow(position, [](TDialogVetyB* w) { EXPECT_EQ(w->Lines->Count(), 1); });
    // The issue of 4 had lowered the balance from 10 to 6; its cancellation brings back the 10.
    EXPECT_DOUBLE_EQ(Card("100").balanceQuantity.ToDouble(), 10);
    DocumentRecord stored{};
    DocumentFile->ReadRecordInto(recno, stored);
    // Cancelling marks the record and leaves it in the file, so it can still be read at its old
    // number.
    EXPECT_TRUE(stored.flags & kDocCancelled);
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

TEST_F(DocumentLinesWindowTest, AFrozenLineOpensReadOnlyAndItsOkWritesNothing) {
    const int position = OpenDocument(12, 10);
    DocumentRecord line = CardLine(12, 10, "100", 4, 40);
    line.ordinal = 1;
    // The flag is set before posting, so the line is already frozen when the window loads it.
    line.flags = static_cast<std::int16_t>(line.flags | kDocTransferred);
    std::int32_t recno = -1;
    ASSERT_TRUE(PostMovement(*CardFile, line, recno, -1, kOpNew));
    const std::string before = Bytes();
    RunWindow(position, [&](TDialogVetyB* w) {
        w->SelectItem(0);
        InDialog([&] { QTest::keyClick(w->ListBox, Qt::Key_Return); },
                 [](TPoriVetaB* d) {
                     EXPECT_FALSE(d->SklPol->isEnabled());
                     EXPECT_FALSE(d->Mnoz->isEnabled());
                     // OK on a read-only line closes the dialog like any other, but must not
                     // report a posting; the file comparison below confirms it.
                     QTest::mouseClick(d->OKButton, Qt::LeftButton);
                     EXPECT_FALSE(d->Posted);
                 });
    });
    EXPECT_EQ(Bytes(), before);
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// Works on the clipboard from inside its own view: first one chosen entry goes, then all the rest
// with one button.
TEST_F(DocumentLinesWindowTest, TheClipboardViewDeletesOneEntryOrEmptiesItAll) {
    FreeClipboard();
    ASSERT_TRUE(CopyLinesToClipboard({CardLine(1, 50, "1", 1, 10, "Prvni"),
                                      CardLine(1, 50, "2", 2, 20, "Druha"),
                                      CardLine(1, 50, "3", 3, 30, "Treti")}));
    const int position = OpenDocument(9, 50);
    RunWindow(position, [&](TDialogVetyB* w) {
        bool viewed = false;
        testing::OnNextModalOf<TViewShranka>([&](TViewShranka* v) {
            EXPECT_EQ(v->ItemCount(), 3);
            EXPECT_FALSE(v->Nova->isVisible());
            MessageBoxScript script;
            script.Answer(kResultYes);
            // The middle entry is deleted, so the next one must move up: "Treti" goes from index 2
            // to index 1.
            v->SelectItem(1);
            QTest::keyClick(v->ListBox, Qt::Key_Delete);  // "Opravdu zrušit ?"
            ASSERT_EQ(LineClipboard->Entries.size(), 2u);
            EXPECT_EQ(LineClipboard->Entries[1].name, "Treti");
            EXPECT_EQ(v->ItemCount(), 2);
            QTest::mouseClick(v->Oprava, Qt::LeftButton);  // "&Výmaz"
            EXPECT_EQ(v->ItemCount(), 0);
            viewed = true;
            // The view stays open even when it is empty and has to be closed by key.
            QTest::keyClick(v->ListBox, Qt::Key_Escape);
        });
        // The command returns only after the view has closed, so `viewed` is final on the next
        // line.
        w->HandleCommand(209);
        EXPECT_TRUE(viewed);
    });
    EXPECT_FALSE(LineClipboard) << "an emptied clipboard is freed with its window";
}

TEST_F(DocumentLinesWindowTest, AnOldPeriodTakesNoNewLineAndDeletesNone) {
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "100", 10, 1000), n));
    const int position = OpenDocument(8, 50);
    // Set after the stock and the document are prepared, so the old period affects the window
    // alone. It is a global and is reset at the end.
    OldPeriod = true;
    RunWindow(position, [&](TDialogVetyB* w) {
        // 201 is the command for a new line and 202 the one for deleting; the button must follow
        // the set as well.
        EXPECT_TRUE(w->DisabledSet.Contains(201));
        EXPECT_TRUE(w->DisabledSet.Contains(202));
        EXPECT_FALSE(w->Nova->isEnabled());
    });
    OldPeriod = false;
}

// Tries to open a new line both by key and by direct command, since a disabled button alone would
// not show that HandleCommand refuses it.
TEST_F(DocumentLinesWindowTest, InALockedPeriodOnlyEditPasses) {
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "100", 10, 1000), n));
    const int position = OpenDocument(8, 50);
    PeriodSettings.periodLockSwitch = 1;
    RunWindow(position, [&](TDialogVetyB* w) {
        EXPECT_FALSE(w->Nabidka->isEnabled());
        EXPECT_FALSE(w->Nova->isEnabled());
        // A line dialog that opened anyway is closed once, so the test ends.
        bool opened = false;
        // The timer has to be started before the key press: an opened dialog would run its own
        // loop and hold the test there until something closed it.
        QTimer::singleShot(150, [&opened] {
            if (auto* d = dynamic_cast<TPoriVetaB*>(QApplication::activeModalWidget())) {
                opened = true;
                d->reject();
            }
        });
        QTest::keyClick(w->ListBox, Qt::Key_Insert);
        w->HandleCommand(201);
        // Waiting 300 ms leaves time for the 150 ms timer to fire, so `opened` is meaningful when
        // it is checked.
        QTest::qWait(300);
        EXPECT_FALSE(opened);
        EXPECT_EQ(w->Lines->Count(), 0);
    });
    PeriodSettings.periodLockSwitch = 0;
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// Selling goods that have a packaging entry must add a line for the full packages by itself, and
// no line when the quantity does not fill one.
TEST_F(DocumentLinesWindowTest, ASalesLineInPackagesAddsItsPackagingLine) {
    testing::UseMovementTypes({{10, 1}, {61, 4}});
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "100", 100, 1000), n));
    // The packaging item costs 250 / 50 = 5 a piece, the unit price expected on the added line.
    ASSERT_TRUE(Post(CardLine(1, 10, "900", 50, 250, "Bedna"), n));
    // The goods-packaging register: 12 pieces of 100 to a package of 900,
    // then 11.
    const auto packOf = [](double contents) {
        // Writes the one register entry for item 100. The first call adds it and a later one
        // overwrites it, decided by whether the search found the key.
        TGoodsPackagingFile goods;
        goods.Init();
        FindGoodsPackaging(goods, TextToItemKey("100", ItemKeyType()), testing::kCardWarehouse);
        const bool stored = goods.Found;
        GoodsPackagingRecord& r = goods.Record;
        r.key.Assign(
            GoodsPackagingKey(testing::kCardWarehouse, TextToItemKey("100", ItemKeyType())), true);
        r.packaging.Assign(TextToItemKey("900", ItemKeyType()), true);
        r.contents = contents;
        r.active = 1;
        // The whole file is locked for the write and unlocked before it is closed.
        goods.LockWhole();
        goods.Store(&r, stored);
        goods.UnlockWhole();
        goods.CloseIS();
    };
    packOf(12);
    const auto sell = [&](TDialogVetyB* w, const char* quantity) {
        InDialog([&] { QTest::keyClick(w->ListBox, Qt::Key_Insert); },
                 [&](TPoriVetaB* d) {
                     Type(d->SklPol, "100");
                     Type(d->CenaPro, "15");
                     Type(d->Mnoz, quantity);
                     QTest::mouseClick(d->OKButton, Qt::LeftButton);
                     EXPECT_FALSE(d->isVisible());
                 });
        InDialog({}, [](TPoriVetaB* d) { QTest::keyClick(d, Qt::Key_Escape); });
    };
    RunWindow(OpenDocument(11, 61), [&](TDialogVetyB* w) {
        // 25 pieces fill two packages of 12 and the odd piece gets none, so the second line
        // carries quantity 2.
        sell(w, "25");
        ASSERT_EQ(w->Lines->Count(), 2);
        const DocumentRecord& packaging = w->Lines->Line(1)->Record;
        EXPECT_EQ(packaging.item.View(), TextToItemKey("900", ItemKeyType()));
        EXPECT_DOUBLE_EQ(packaging.quantity.ToDouble(), 2);  // 25 div 12
        EXPECT_DOUBLE_EQ(packaging.unitPrice.ToDouble(), 5);
        // The register changes while the window is open, so the next line must be worked out from
        // the new contents and not from those used before.
        packOf(11);
        sell(w, "10");
        EXPECT_EQ(w->Lines->Count(), 3) << "10 pieces fill no package of 11";
    });
    // Two of the 50 packages left with the first sale and none with the second, which leaves 48.
    EXPECT_DOUBLE_EQ(Card("900").balanceQuantity.ToDouble(), 48);
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// What the settings and a line's cashier refuse, seen on the window's
// buttons and keys: line 21 of the parameter file forbids deleting; in
// cashier mode the line of another cashier is neither edited nor deleted
// and no line is added beside it.
TEST_F(DocumentLinesWindowTest, TheLineRefusesWhatLine21AndItsCashierForbid) {
    testing::UseMovementTypes({{10, 1}, {65, 5}});
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "100", 10, 1000), n));
    // Cashiers 101 and 102; 101 is logged in.
    std::string records;
    // The file is built from the raw bytes of the records, one after another, as the list reads
    // them.
    for (std::uint16_t number : {101, 102}) {
        CashierRecord r;
        r.name.Assign("Pokladni " + std::to_string(number), true);
        r.number = number;
        records.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    // Binary mode keeps the bytes unchanged. The stream is a temporary and closes at the end of
    // the statement, so the file is complete before the list is created from it.
    std::ofstream(HostPath(WorkingPeriod.YearDataDir + "POKLADNY.DAT"), std::ios::binary)
        << records;
    CreateCashierList();
    Pokladnici->CurrentIndex = 101;
    const int position = OpenDocument(20, 65);
    DocumentRecord line = CardLine(20, 65, "100", 1, 100);
    // The line belongs to cashier 102 while 101 is logged in, which matters only in the case that
    // switches the cashier mode on.
    line.kindWord130 = 102;
    PostFirstLine(line);
    // All cases use the same stored line; what differs is the setting, and the last three columns
    // give the expected state of the buttons.
    const struct {
        const char* name;
        bool line21;
        int loginBits;
        bool edit, add, remove;
    } cases[] = {{"nothing forbidden", false, 0, true, true, true},
                 {"line 21 forbids deleting", true, 0, true, true, false},
                 {"another cashier's line", false, 4, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParamValues.lineEntrySwitch = c.line21;
        GlobalSettings.cashierLoginBits = c.loginBits;
        RunWindow(position, [&](TDialogVetyB* w) {
            w->SelectItem(0);
            EXPECT_EQ(w->Oprava->isEnabled(), c.edit);
            EXPECT_EQ(w->Nova->isEnabled(), c.add);
            EXPECT_EQ(w->Ruseni->isEnabled(), c.remove);
            // Where deleting is allowed the key would really start it, so the rest is left to the
            // two cases that forbid it.
            if (c.remove) return;
            MessageBoxScript script;
            QTest::keyClick(w->ListBox, Qt::Key_Delete);
            // A refused delete must stop before the confirmation, not after it.
            EXPECT_TRUE(script.Boxes().empty()) << "no question is asked";
            EXPECT_EQ(w->Lines->Count(), 1);
        });
    }
    ParamValues.lineEntrySwitch = false;
    GlobalSettings.cashierLoginBits = 0;
    FreeCashierList();
    // One piece of ten was sold by the line; 9 shows that none of the runs cancelled it.
    EXPECT_DOUBLE_EQ(Card("100").balanceQuantity.ToDouble(), 9) << "the line stayed posted";
}

// Line 21 keeps stored lines as they are (a new line is still entered);
// the read-only mode keeps every line.
TEST_F(DocumentLinesWindowTest, Line21AndTheReadOnlyModeOpenAStoredLineReadOnly) {
    const int position = OpenDocument(12, 10);
    PostFirstLine(CardLine(12, 10, "100", 4, 40));
    // One snapshot serves both cases, because neither of them may write anything.
    const std::string before = Bytes();
    const struct {
        const char* name;
        bool line21;
        std::uint8_t readOnly;
        bool newLineOpen;
    } cases[] = {{"line 21", true, 0, true}, {"read-only mode", false, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParamValues.lineEntrySwitch = c.line21;
        ReadOnlyMode = c.readOnly;
        RunWindow(position, [&](TDialogVetyB* w) {
            w->SelectItem(0);
            InDialog([&] { QTest::keyClick(w->ListBox, Qt::Key_Return); },
                     [](TPoriVetaB* d) {
                         EXPECT_FALSE(d->CenaJe->isEnabled());
                         EXPECT_FALSE(d->Mnoz->isEnabled());
                         QTest::mouseClick(d->OKButton, Qt::LeftButton);
                         EXPECT_FALSE(d->Posted);
                     });
            // The dialog for a new line opens in both cases; whether it can be used shows in its
            // item field.
            InDialog([&] { QTest::keyClick(w->ListBox, Qt::Key_Insert); },
                     [&](TPoriVetaB* d) {
                         EXPECT_EQ(d->SklPol->isEnabled(), c.newLineOpen);
                         QTest::keyClick(d, Qt::Key_Escape);
                     });
        });
    }
    ParamValues.lineEntrySwitch = false;
    ReadOnlyMode = 0;
    EXPECT_EQ(Bytes(), before);
}

// Another station's data: its lines are locked, except at site 201 the unit
// price of a receipt, which OK posts.
TEST_F(DocumentLinesWindowTest, AtSite201AReceiptOfAnotherStationsDataTakesANewUnitPrice) {
    testing::UseMovementTypes({{10, 1}, {50, 0}, {43, 0}});
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "100", 10, 1000), n));
    // All three documents are posted before the station letter changes, so preparing them is not
    // affected by the locks under test.
    const int receipt = OpenDocument(12, 10);
    const std::int32_t receiptRecord = PostFirstLine(CardLine(12, 10, "100", 4, 400));
    const int issue = OpenDocument(13, 50);
    PostFirstLine(CardLine(13, 50, "100", 2, 200));
    // A receipt that moves a whole card keeps the card's price.
    const int wholeCard = OpenDocument(14, 43);
    PostFirstLine(CardLine(14, 43, "200", 3, 300));
    // Remembered after the posting, so the later comparison measures nothing but the edit of the
    // price.
    const long double receiptsBefore = Card("100").receiptsValue;
    // Any letter other than the station's own will do, so one of two is picked that surely
    // differs.
    PeriodSettings.storedUserLetter = UserLetter == "B" ? "C" : "B";
    const struct {
        const char* name;
        const char* site;
        int position;
        int type;
        int number;
        bool priceOpen;
    } cases[] = {{"a receipt elsewhere", "207", receipt, 10, 12, false},
                 {"an issue at 201", "201", issue, 50, 13, false},
                 {"a whole-card receipt at 201", "201", wholeCard, 43, 14, false},
                 {"a receipt at 201", "201", receipt, 10, 12, true}};
    // The case that posts comes last; the ones before it must leave the receipt as it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SiteCode = c.site;
        // The header still describes the document opened last, so its type and number are set to
        // match the position of each case.
        header_.movementType = static_cast<std::uint8_t>(c.type);
        header_.number = c.number;
        RunWindow(c.position, [&](TDialogVetyB* w) {
            w->SelectItem(0);
            InDialog([&] { QTest::keyClick(w->ListBox, Qt::Key_Return); },
                     [&](TPoriVetaB* d) {
                         EXPECT_FALSE(d->SklPol->isEnabled());
                         EXPECT_FALSE(d->Mnoz->isEnabled());
                         EXPECT_EQ(d->CenaJe->isEnabled(), c.priceOpen);
                         if (c.priceOpen) {
                             // The fields before the price are disabled, so the cursor is put here
                             // directly; Type checks the focus.
                             d->CenaJe->setFocus();
                             Type(d->CenaJe, "150");
                         }
                         // Enter in the price may already have finished the dialog, so the button
                         // is clicked only while it is still shown.
                         if (d->isVisible()) QTest::mouseClick(d->OKButton, Qt::LeftButton);
                         EXPECT_EQ(d->Posted, c.priceOpen);
                     });
        });
    }
    SiteCode = "";
    PeriodSettings.storedUserLetter = UserLetter;
    DocumentRecord stored{};
    DocumentFile->ReadRecordInto(receiptRecord, stored);
    EXPECT_DOUBLE_EQ(stored.unitPrice.ToDouble(), 150);
    // Four pieces at 150 make 600 where there were 400, which is the 200 by which the card's
    // receipts must rise.
    EXPECT_DOUBLE_EQ(stored.amount.ToDouble(), 600);
    const StockCardRecord c = Card("100");
    // A change of price moves no goods: 10 and 4 received less 2 issued stay 12.
    EXPECT_DOUBLE_EQ(c.balanceQuantity.ToDouble(), 12);
    EXPECT_NEAR(static_cast<double>(static_cast<long double>(c.receiptsValue) - receiptsBefore),
                200, 0.005)
        << "the receipt's value moved by 200";
}

// A transfer's receiving side (type 40 in the target warehouse) posts by the
// receipt's own rule, not with the issue's accounts; a target whose rules
// do not post the receipt refuses the line.
TEST_F(DocumentLinesWindowTest, ATransfersReceivingSidePostsByTheReceiptsRule) {
    CreateStockCardFile(WarehouseNumberText(1002), WorkingPeriod.MonthText,
                        WorkingPeriod.YearText2);
    ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "100", 10, 100), n));
    const int position = OpenDocument(10, 80);
    // Fills the dialog up to the quantity. Leaving that field runs the checks, so a refusal is
    // already visible when this returns.
    const auto transfer = [](TPoriVetaB* d, const char* quantity) {
        Type(d->Zavod, "1");
        Type(d->Stred, "2");
        Type(d->SklPol, "100");
        Enter(d->Nazev);
        Enter(d->CenaJe);
        Type(d->Mnoz, quantity);
    };
    RunWindow(position, [&](TDialogVetyB* w) {
        InDialog([&] { QTest::keyClick(w->ListBox, Qt::Key_Insert); },
                 [&](TPoriVetaB* d) {
                     transfer(d, "5");
                     QTest::mouseClick(d->OKButton, Qt::LeftButton);
                     EXPECT_FALSE(d->isVisible());
                 });
        InDialog({}, [](TPoriVetaB* d) { QTest::keyClick(d, Qt::Key_Escape); });
        ASSERT_EQ(w->Lines->Count(), 1);
        const std::int32_t recno = w->Lines->Line(0)->RecordNumber;
        DocumentRecord issue{}, receipt{};
        DocumentFile->ReadRecordInto(recno, issue);
        DocumentFile->ReadRecordInto(recno + 1, receipt);
        // The two records mirror each other: the issue has the stock account on the accountDal1
        // side, the receipt on accountMd1, and each takes the counter account of its own type.
        EXPECT_EQ(+issue.accountMd1, testing::RulesCounterAccount(80));
        EXPECT_EQ(+issue.accountDal1, testing::kRulesStockAccount);
        ASSERT_EQ(+receipt.movementType, 40);
        EXPECT_EQ(+receipt.accountMd1, testing::kRulesStockAccount);
        EXPECT_EQ(+receipt.accountDal1, testing::RulesCounterAccount(40));

        // Taking away the rules of type 40 while the window is open leaves type 80 in order, so a
        // refusal can come only from the receiving side.
        PostingBindings->Rules(40).clear();
        MessageBoxScript script;
        InDialog([&] { QTest::keyClick(w->ListBox, Qt::Key_Insert); },
                 [&](TPoriVetaB* d) {
                     transfer(d, "2");
                     EXPECT_TRUE(d->Mnoz->hasFocus()) << "refused";
                     ASSERT_EQ(script.Boxes().size(), 1u);
                     // Just the part naming the movement is compared, so the test does not depend
                     // on the rest of the message.
                     EXPECT_NE(script.Boxes()[0].text.find("nezná pohyb 40"_win.str()),
                               std::string::npos)
                         << script.Boxes()[0].text;
                     QTest::keyClick(d, Qt::Key_Escape);
                 });
        EXPECT_EQ(w->Lines->Count(), 1) << "nothing posted";
    });
    // The first transfer took 5 of the 10 pieces; the refused one must not have touched the
    // issuing card either.
    EXPECT_DOUBLE_EQ(Card("100").balanceQuantity.ToDouble(), 5);
}

}  // namespace
}  // namespace kavlen
