/*
 * Exercises the document list and its window against real document, card and invoice files, with
 * message boxes answered by script and modal windows closed by a queued key press. Tests mostly
 * register and write their documents first and build TSeznamA afterwards, because the list
 * collects its rows from the registry. Many behaviours hang on program-wide globals such as
 * options, period, station letter and reserved mode, so a test that changes one has to put it back
 * for the tests that follow.
 */
#include "windows/stock/documents/document_list.h"

#include <gtest/gtest.h>

#include <map>

#include <QListView>
#include <QPushButton>
#include <QTest>

#include "base/messages/message_box_script.h"
#include "codelists/own_lists/cashiers.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/invoice_settings.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/sales_test_support.h"
#include "stock/posting/stock_card_test_support.h"
#include "ui/screen/ui_test_support.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace {

// Document() gives tests a finished one-line document, and Balance() reads the quantity left on
// card "100", the card those lines move. The last argument of CardLine is the value of the whole
// line, so each piece is worth 100.
class DocumentListTest : public testing::CardTest {
protected:
    // A one-line document posted onto its card: registered, written, released.
    std::int32_t Document(std::int32_t number, int type, double quantity,
                          std::int32_t warehouse = testing::kCardWarehouse) {
        // Registration leaves the number held; without the release at the end, the document would
        // look as if another station were working on it.
        EXPECT_TRUE(DocumentFile->RegisterDocument(number, warehouse, 0));
        DocumentRecord line = testing::CardLine(number, type, "100", quantity, quantity * 100);
        line.ordinal = 1;
        line.warehouse = warehouse;
        std::int32_t recno = -1;
        // Only lines of the card's own warehouse are posted to the card. Others are just written
        // to the document file, so they appear in the registry without changing Balance().
        if (warehouse == testing::kCardWarehouse)
            EXPECT_TRUE(PostMovement(*CardFile, line, recno, -1, kOpNew));
        else
            DocumentFile->WriteMovementRecord(line, recno, -1, kOpNew, true);
        DocumentFile->ReleaseDocument(number);
        return recno;
    }
    double Balance() { return Card("100").balanceQuantity.ToDouble(); }
    // Puts the option word back even when a failed assertion left a test early with the
    // per-warehouse bit still set.
    void TearDown() override {
        ProgramOptionsLow = 1;
        testing::CardTest::TearDown();
    }
};

// Receipt 10 less issue 4 leaves 6; deleting the issue brings the card back to 10. The record
// itself stays in the file with its cancelled flag, and only the index entry goes, which is why it
// is still read by record number afterwards.
TEST_F(DocumentListTest, DeletingADocumentTakesItsLinesOffTheCards) {
    Document(1, 10, 10);
    const std::int32_t issue = Document(2, 60, 4);
    ASSERT_DOUBLE_EQ(Balance(), 6);
    TSeznamA list;
    ASSERT_EQ(list.Count(), 2);
    MessageBoxScript script;
    EXPECT_TRUE(list.DeleteDocument(DocumentFile->PositionOfDocument(2)));
    EXPECT_DOUBLE_EQ(Balance(), 10) << "the issue left the card";
    DocumentRecord r{};
    DocumentFile->ReadRecordInto(issue, r);
    EXPECT_NE(r.flags & kDocCancelled, 0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(DocumentFile->DocumentExists(2));
    EXPECT_TRUE(script.Boxes().empty());
}

// With 10 received and 4 issued, cancelling the receipt would take the card from 6 to -4. The
// refusal must leave everything as it was: line live, index entry present, both rows listed and
// the held mark cleared, and the user must have seen a message.
TEST_F(DocumentListTest, ALineTheCardRefusesKeepsTheDocument) {
    const std::int32_t receipt = Document(1, 10, 10);
    Document(2, 60, 4);
    TSeznamA list;
    MessageBoxScript script;
    EXPECT_FALSE(list.DeleteDocument(DocumentFile->PositionOfDocument(1)))
        << "the balance would go below zero";
    EXPECT_FALSE(script.Boxes().empty());
    EXPECT_DOUBLE_EQ(Balance(), 6);
    DocumentRecord r{};
    DocumentFile->ReadRecordInto(receipt, r);
    EXPECT_EQ(r.flags & kDocCancelled, 0);
    const int p = DocumentFile->PositionOfDocument(1);
    ASSERT_GE(p, 0);
    EXPECT_FALSE(DocumentFile->IsHeldAt(p)) << "released again";
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(DocumentListTest, PerWarehouseListsOnlyTheCurrentWarehouse) {
    Document(1, 10, 10);
    Document(2, 10, 5, 1002);
    Document(3, 60, 1);
    // The option has to be set before the list is built, since a list keeps the mode it was
    // created with. Document 2 lies in warehouse 1002 and is left out, so rows 0 and 1 are
    // documents 1 and 3.
    ProgramOptionsLow |= kOptDocumentListPerWarehouse;
    CurrentWarehouse = "01/001";
    TSeznamA list;
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(DocumentFile->DocumentNumberAt(list.PositionAt(0)), 1);
    EXPECT_EQ(DocumentFile->DocumentNumberAt(list.PositionAt(1)), 3);
    EXPECT_EQ(list.RowOfNumber(2), -1);
    ProgramOptionsLow &= static_cast<std::uint16_t>(~kOptDocumentListPerWarehouse);
    // A second list is needed to see the cleared option; it takes all three documents whatever
    // their warehouse.
    TSeznamA whole;
    EXPECT_EQ(whole.Count(), 3);
}

// Documents of firms 12, 7, 40, 7 (numbers 1..4): the firm search for
// "12,40" from the third row finds 40, then wraps to 12.
TEST_F(DocumentListTest, FirmSearchStopsAtTheNextListedFirmAndWraps) {
    const std::int16_t firms[] = {12, 7, 40, 7};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(DocumentFile->RegisterDocument(i + 1, testing::kCardWarehouse, firms[i]));
        DocumentRecord head = testing::Movement(i + 1, 1, 10, testing::kCardWarehouse);
        head.firm = firms[i];
        // Without card effect, so these documents need no stock cards; the search looks only at
        // firms.
        head.flags = kDocMovement | kDocNoCardEffect;
        std::int32_t n = -1;
        DocumentFile->WriteMovementRecord(head, n, -1, kOpNew, true);
        DocumentFile->ReleaseDocument(i + 1);
    }
    TSeznamA list;
    // The list is declared before the window that points to it, so the window is destroyed first.
    TDialogVetyA window(nullptr, &list);
    // Rows count from 0. Row 1 holds firm 7, which is not asked for, so the search moves on to row
    // 2 with firm 40.
    window.SelectItem(1);
    MessageBoxScript script;
    script.AnswerInput(kResultOk, "12,40");
    window.HandleCommand(504);
    EXPECT_EQ(window.CurrentIndex(), 2);
    // Repeats the search with the firms already entered; the script holds only one answer. Row 3
    // is firm 7, so it wraps to row 0 with firm 12, and the next repeat passes row 1 and returns
    // to row 2.
    window.HandleCommand(801);
    EXPECT_EQ(window.CurrentIndex(), 0) << "past the end the search starts again at the top";
    window.HandleCommand(801);
    EXPECT_EQ(window.CurrentIndex(), 2);
}

// The lines window of an issued-invoice document marks its invoice in use
// and releases it after; when the invoice is held already, the lock is
// refused and the holder's mark is left alone.
TEST_F(DocumentListTest, TheLinesWindowReleasesOnlyTheInvoiceMarkItTook) {
    // Gives movement type 61 the characteristic 4, a sale, so that the document counts as one with
    // an issued invoice.
    testing::UseMovementTypes({{61, 4}});
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    UseInvoiceList(WorkingPeriod.MonthText);
    ASSERT_TRUE(InvoiceList && InvoiceList->MonthFileUsable());
    const std::int32_t invoice = testing::NewInvoice(7, 5);
    ASSERT_TRUE(DocumentFile->RegisterDocument(7, testing::kCardWarehouse, 0));
    DocumentRecord head = testing::Movement(7, 1, 61, testing::kCardWarehouse);
    head.flags = kDocMovement | kDocNoCardEffect;
    head.invoiceNumber = invoice;
    std::int32_t recno = -1;
    DocumentFile->WriteMovementRecord(head, recno, -1, kOpNew, true);
    DocumentFile->ReleaseDocument(7);
    TSeznamA list;
    TDialogVetyA window(nullptr, &list);
    // The first pass opens the lines window while the test itself holds the invoice, the second
    // with the invoice free.
    for (const bool held : {true, false}) {
        if (held) ASSERT_TRUE(InvoiceList->LockInvoice(invoice));
        CurrentDocumentHeader = head;
        // Queued before the window opens, because OpenDocumentLines does not return until the
        // modal lines window is closed.
        testing::OnNextModalOf<TDialogVetyB>(
            [](TDialogVetyB* lines) { QTest::keyClick(lines->ListBox, Qt::Key_Escape); });
        window.OpenDocumentLines(203, 1);
        // Trying the lock is the probe: a refusal means a mark is still there. When the try
        // succeeds it sets a mark itself, so the unlock that follows is needed in both cases and
        // leaves the invoice free for the second pass.
        const bool markedAfter = !InvoiceList->LockInvoice(invoice);
        InvoiceList->UnlockInvoice(invoice);
        EXPECT_EQ(markedAfter, held) << (held ? "the holder's mark stays" : "its own mark goes");
    }
    FreeCurrentInvoiceList();
}

// The same command 1001 is sent twice: ignored at first, then deleting the document in reserved
// mode, which takes its receipt of 10 off the card and leaves 0.
TEST_F(DocumentListTest, ServiceCommandsDoNothingOutsideTheReservedMode) {
    Document(1, 10, 10);
    TSeznamA list;
    TDialogVetyA window(nullptr, &list);
    window.SelectItem(0);
    MessageBoxScript script;
    ReservedMode = false;
    window.HandleCommand(1001);
    window.HandleCommand(1000);
    EXPECT_TRUE(DocumentFile->DocumentExists(1));
    EXPECT_FALSE(window.ReductionRequested);
    ReservedMode = true;
    window.HandleCommand(1001);
    // Reset before the checks, so the global does not stay on for later tests.
    ReservedMode = false;
    EXPECT_FALSE(DocumentFile->DocumentExists(1));
    EXPECT_DOUBLE_EQ(Balance(), 0);
}

// No new document in an old period nor in another station's data.
TEST_F(DocumentListTest, NoNewDocumentInAnOldPeriodOrAnotherStationsData) {
    Document(1, 10, 10);
    const std::string own = UserLetter;
    struct Case {
        bool old;
        std::string letter;
        // The last case needs a letter that differs from the station's own, whichever that is: "4"
        // when the own letter is "3", otherwise "3".
        bool allowed;
    } cases[] = {{false, own, true}, {true, own, false}, {false, own == "3" ? "4" : "3", false}};
    for (const Case& c : cases) {
        OldPeriod = c.old;
        UserLetter = c.letter;
        // List and window are built anew for each case, after both globals are set, because the
        // disabled commands and the button are read straight after construction.
        TSeznamA list;
        TDialogVetyA window(nullptr, &list);
        EXPECT_EQ(!window.DisabledSet.Contains(201), c.allowed) << c.old << " " << c.letter;
        EXPECT_EQ(window.Nova->isEnabled(), c.allowed) << c.old << " " << c.letter;
    }
    OldPeriod = false;
    UserLetter = own;
}

TEST_F(DocumentListTest, AnEditedHeaderGoesIntoEveryRecordWithTheCashPurchaseLink) {
    // Type 14 has characteristic 11, the cash purchase, and type 10 an ordinary receipt's 1; only
    // the first may pass its link on to the lines.
    testing::UseMovementTypes({{10, 1}, {14, 11}});
    for (const int type : {14, 10}) {
        SCOPED_TRACE(type);
        const std::int32_t number = type;
        ASSERT_TRUE(DocumentFile->RegisterDocument(number, testing::kCardWarehouse, 0));
        std::vector<std::int32_t> records;
        std::int32_t previous = -1;
        for (int ordinal = 1; ordinal <= 3; ++ordinal) {
            DocumentRecord line = testing::Movement(number, ordinal, type, testing::kCardWarehouse);
            line.flags = kDocMovement | kDocNoCardEffect;
            // A starting link of 11 tells an untouched record from one that received 4321.
            SetDocumentLinkField(11, line);
            std::int32_t recno = -1;
            DocumentFile->WriteMovementRecord(line, recno, previous, kOpNew, true);
            // Each record number becomes the predecessor of the next line, which chains the three
            // records into one document.
            records.push_back(previous = recno);
        }
        DocumentFile->ReleaseDocument(number);
        TSeznamA list;
        const std::int32_t row = list.RowOfNumber(number);
        ASSERT_GE(row, 0);
        DocumentRecord header{};
        // TakeOut holds the document and fills the header; the matching TakeIn writes the edit and
        // clears the mark again.
        list.TakeOut(row, &header);
        header.firm = 33;
        header.dayMonth = 1503;
        SetDocumentLinkField(4321, header);  // the cash purchase's link
        // IsNew and Accepted stand in for a confirmed header dialog: TakeIn is to treat the record
        // as an edit of an existing document.
        list.IsNew = false;
        list.Accepted = true;
        list.TakeIn(&header);
        for (const std::int32_t recno : records) {
            DocumentRecord r{};
            DocumentFile->ReadRecordInto(recno, r);
            // The unary plus passes the field's value, as the macro would otherwise bind a
            // reference to the field itself.
            EXPECT_EQ(+r.firm, 33) << recno;
            EXPECT_EQ(+r.dayMonth, 1503) << recno;
            EXPECT_EQ(DocumentLinkField(r), type == 14 ? 4321 : 11)
                << "the link goes with a cash purchase only";
        }
    }
}

// A sale's and an uninvoiced receipt's rows show what their live lines are
// worth now, as a walk that reads every record of the document from the file.
TEST_F(DocumentListTest, ARevaluedRowShowsWhatItsLiveLinesAreWorth) {
    testing::UseMovementTypes({{61, 4}, {12, 2}});
    for (const int type : {61, 12}) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(DocumentFile->RegisterDocument(type, testing::kCardWarehouse, 0));
        std::int32_t previous = -1;
        for (int ordinal = 1; ordinal <= 3; ++ordinal) {
            DocumentRecord line =
                testing::CardLine(type, type, std::to_string(ordinal), ordinal, ordinal * 100.0);
            line.ordinal = static_cast<std::uint8_t>(ordinal);
            // The second of the three lines is cancelled and must not count. For the receipt that
            // leaves 1 piece and 3 pieces at 100, so 400 instead of 600.
            line.flags = kDocMovement | kDocNoCardEffect | (ordinal == 2 ? kDocCancelled : 0);
            line.salePrice = ordinal * 121.0;
            std::int32_t recno = -1;
            DocumentFile->WriteMovementRecord(line, recno, previous, kOpNew, true);
            previous = recno;
        }
        DocumentFile->ReleaseDocument(type);
        DocumentRecord header{};
        ASSERT_TRUE(DocumentFile->ReadDocumentHeader(type, header));
        header.invoicedPrice = ComputeHeaderInvoicedPrice(*DocumentFile, header);
        if (type == 12) EXPECT_DOUBLE_EQ(header.invoicedPrice.ToDouble(), 1 * 100 + 3 * 100);
        EXPECT_NE(header.invoicedPrice.ToDouble(), 0);
        TSeznamA list;
        std::string shown;
        list.GetText(list.RowOfNumber(type), shown);
        // The expected text is formatted from a header whose price was just recomputed, so the row
        // matches only if GetText revalues the document in the same way.
        EXPECT_EQ(shown, " " + TDocumentFile::HeaderListLine(header, DocumentNumberLength()));
    }
}

// A cash sale's row takes off the discount its header names (the invoiced
// price field of a cash sale), as its lines window reckons it.
TEST_F(DocumentListTest, ACashSalesRowShowsItsTotalAfterItsDiscount) {
    testing::UseMovementTypes({{6, 5}});
    std::map<int, double> totals;
    for (const int discount : {0, 10}) {
        const std::int32_t number = 70 + discount;
        ASSERT_TRUE(DocumentFile->RegisterDocument(number, testing::kCardWarehouse, 0));
        DocumentRecord line = testing::CardLine(number, 6, "1", 4, 400.0);
        line.ordinal = 1;
        line.flags = kDocMovement | kDocNoCardEffect;
        line.salePrice = 250.0;
        // On a cash sale this field holds the discount in percent, not a price.
        line.invoicedPrice = discount;
        std::int32_t recno = -1;
        DocumentFile->WriteMovementRecord(line, recno, -1, kOpNew, true);
        DocumentFile->ReleaseDocument(number);
        DocumentRecord header{};
        ASSERT_TRUE(DocumentFile->ReadDocumentHeader(number, header));
        totals[discount] = ComputeHeaderInvoicedPrice(*DocumentFile, header);
    }
    // With a zero total the comparison below would hold without any discount being applied.
    ASSERT_GT(totals[0], 0);
    // The tolerance leaves room for rounding of the totals: were the full total 1000, the
    // discounted one would have to lie between 899.49 and 900.51.
    EXPECT_NEAR(totals[10], 0.9 * totals[0], 0.51) << totals[0];
}

TEST_F(DocumentListTest, ANewSaleCarriesTheLoggedInCashierWhenCashiersAreBlocked) {
    Pokladnici = new TPokladnici();
    Pokladnici->CurrentRecord.name = "Eva";
    Pokladnici->CurrentRecord.number = 7;
    Pokladnici->AddCurrent(0);
    Pokladnici->Select(0);
    // Set after AddCurrent and Select, so neither call can leave another value in its place.
    Pokladnici->CurrentIndex = 7;  // as the login leaves it
    // Bits 2 alone must leave the cashier out; 6, which adds bit 4, must bring in number 7.
    for (int bits : {2, 6}) {
        GlobalSettings.cashierLoginBits = bits;
        const std::int32_t number = 10 + bits;
        ASSERT_TRUE(DocumentFile->RegisterDocument(number, testing::kCardWarehouse, 0));
        DocumentRecord header = testing::Movement(number, 1, 61);
        // Cleared first, so a 7 found later can only have come from TakeIn.
        header.kindWord130 = 0;
        TSeznamA list;
        list.IsNew = list.Accepted = true;
        list.TakeIn(&header);
        EXPECT_EQ(+CurrentDocumentHeader.kindWord130, bits == 6 ? 7 : 0) << bits;
    }
    GlobalSettings.cashierLoginBits = 0;
    FreeCashierList();
}

// A station with a preset cash desk proposes it in every new header.
TEST_F(DocumentListTest, ANewHeaderTakesThePresetCashDesk) {
    // A preset of -1 means no cash desk and leaves the field at 0; 3 must appear in the new
    // header, whose invoice number field carries the desk.
    for (const int preset : {-1, 3}) {
        InvoiceConfig.defaultCashDesk = preset;
        TSeznamA list;
        DocumentRecord header{};
        list.SetNew(&header);
        EXPECT_EQ(header.invoiceNumber, preset < 0 ? 0 : preset) << preset;
    }
    InvoiceConfig.defaultCashDesk = -1;
}

}  // namespace
}  // namespace kavlen
