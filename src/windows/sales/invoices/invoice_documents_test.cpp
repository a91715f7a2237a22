// The documents of an invoice: slots kept in memory, applied together on OK.

#include "windows/sales/invoices/invoice_documents.h"

#include <gtest/gtest.h>

#include "codelists/own_lists/cashiers.h"
#include "core/program/invoice_settings.h"
#include "core/program_ini.h"
#include "sales/invoices/cashier_ownership.h"

#include <QTest>

#include "base/text/code_page_literal.h"
#include "core/program/working_period.h"
#include "ui/screen/ui_test_support.h"
#include "windows/sales/invoices/invoice_agenda_test_support.h"
#include "windows/sales/invoices/invoice_posting_marks.h"

namespace kavlen {
namespace {

using testing::Numbers;
using testing::StoredLine;
using testing::V;

// The fixture supplies the invoice number and the record numbers of the lines of documents 101 to
// 103, so the tests can read the stored lines back.
class InvoiceDocumentsTest : public testing::InvoiceAgendaFixture {};

TEST_F(InvoiceDocumentsTest, AttachingStampsTheLinesAndRecalculates) {
    TInvoiceDoc doc;
    Attach(doc, Numbers({101}));
    for (std::int32_t recno : doc101) {
        const DocumentRecord r = StoredLine(recno);
        EXPECT_EQ(V(r.invoiceNumber), invoice);
        EXPECT_EQ(V(r.firm), 7);
        EXPECT_EQ(r.flags & kDocInvoiceBlocked, 0);
    }
    EXPECT_EQ(V(doc.Header.links[0]), 101);
    EXPECT_DOUBLE_EQ(doc.Header.total.ToDouble(), 10.0) << "the live line only";
    // A second object opened by number reads the stored invoice, so this link cannot come from
    // what doc holds in memory.
    TInvoiceDoc again;
    again.Open(invoice);
    EXPECT_EQ(V(again.Header.links[0]), 101) << "saved";
}

// Going from 101, 102 to 102 alone clears the invoice number on 101 but leaves its firm, and 102
// moves up into the first link.
TEST_F(InvoiceDocumentsTest, ReleasingClearsTheInvoiceAndKeepsTheDocumentsFirm) {
    TInvoiceDoc doc;
    Attach(doc, Numbers({101, 102}));
    ApplyInvoiceDocuments(doc, doc.Documents(), Numbers({102}), false);
    const DocumentRecord r = StoredLine(doc101[0]);
    EXPECT_EQ(V(r.invoiceNumber), 0);
    EXPECT_EQ(V(r.firm), 7) << "the firm it had";
    EXPECT_EQ(V(StoredLine(doc102[0]).invoiceNumber), invoice);
    EXPECT_EQ(V(doc.Header.links[0]), 102);
}

TEST_F(InvoiceDocumentsTest, CancelLeavesBothDocumentsAsTheyWere) {
    TInvoiceDoc doc;
    Attach(doc, Numbers({101}));
    // The document file is compared byte for byte, so a change to a line of some other document
    // would show as well.
    const std::string before = testing::DocumentFileBytes();
    // Registered before EditInvoiceDocuments because that call blocks in the modal dialog; the
    // handler does its work while the dialog is open.
    testing::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TEditDokl*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->activateWindow();
        // Focus and key handling depend on the active window, so the test waits for it before
        // touching a field.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        dialog->Inputs[0]->setFocus();
        // Selected first so that typing 102 replaces the number in the field instead of being
        // inserted into it.
        dialog->Inputs[0]->selectAll();
        testing::TypeScreenText(dialog->Inputs[0], "102");
        QTest::keyClick(dialog->Inputs[0], Qt::Key_Return);
        EXPECT_EQ(dialog->Slots()[0], 102) << "taken in memory";
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EditInvoiceDocuments(doc);
    EXPECT_EQ(testing::DocumentFileBytes(), before);
    EXPECT_EQ(V(doc.Header.links[0]), 101);
}

// With the middle field cleared, 101, 102, 103 become 101, 103, 0. The move happens in the
// dialog's slots as soon as the field is left; OK then writes the list to the header and releases
// 102.
TEST_F(InvoiceDocumentsTest, ClearingAFieldMovesTheNextDocumentsUp) {
    TInvoiceDoc doc;
    Attach(doc, Numbers({101, 102, 103}));
    testing::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TEditDokl*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        dialog->Inputs[1]->setFocus();
        dialog->Inputs[1]->selectAll();
        QTest::keyClick(dialog->Inputs[1], Qt::Key_Delete);
        QTest::keyClick(dialog->Inputs[1], Qt::Key_Return);
        EXPECT_EQ(dialog->Count, 2);
        EXPECT_EQ(dialog->Slots()[1], 103);
        EXPECT_TRUE(dialog->Inputs[1]->hasFocus()) << "the focus stays";
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    EditInvoiceDocuments(doc);
    EXPECT_EQ(V(doc.Header.links[0]), 101);
    EXPECT_EQ(V(doc.Header.links[1]), 103);
    EXPECT_EQ(V(doc.Header.links[2]), 0);
    EXPECT_EQ(V(StoredLine(doc102[0]).invoiceNumber), 0);
}

TEST_F(InvoiceDocumentsTest, RefusedNumbersSayWhy) {
    TInvoiceDoc doc;
    Attach(doc, Numbers({101}));
    const std::int32_t other = testing::NewInvoice(8);
    TInvoiceDoc second;
    second.Open(other);
    // Puts 103 on the second invoice so that the check below finds it taken.
    ApplyInvoiceDocuments(second, second.Documents(), Numbers({103}), false);
    struct Case {
        std::int32_t document;
        std::string text;
    } cases[] = {
        {104, "Doklad má DP 01, což není faktura !"_kam.str()},
        {103, "Doklad    103 patří na fakturu "_kam.str() + IntToStrWidth(other, 6)},
        {555, "Doklad    555 neexistuje!"_kam.str()},
        {101, "Doklad již na faktuře existuje!"_kam.str()},
        {102, ""},
    };
    // Slot 1 is the field being checked and 101 stands in slot 0, so 101 is refused as a
    // duplicate; being on this very invoice, it is not refused as another invoice's. 102 is on no
    // invoice and gives the empty text.
    for (const Case& c : cases)
        EXPECT_EQ(CheckInvoiceDocument(c.document, invoice, Numbers({101, 0}), 1), c.text)
            << c.document;
}

// The block is read back from the stored lines three times: set by the first toggle, still set
// after a view-only OK, and gone after the second toggle.
TEST_F(InvoiceDocumentsTest, LockingBlocksEveryLineAndTheViewOnlyOkKeepsTheBlock) {
    TInvoiceDoc doc;
    Attach(doc, Numbers({101, 102}));
    ToggleInvoiceLock(doc);
    EXPECT_NE(doc.Header.flags & kInvLocked, 0);
    for (std::int32_t recno : {doc101[0], doc101[1], doc102[0]})
        EXPECT_NE(StoredLine(recno).flags & kDocInvoiceBlocked, 0)
            << "record " << recno << ", cancelled ones too";

    testing::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TEditDokl*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->ViewOnly);
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    EditInvoiceDocuments(doc);
    for (std::int32_t recno : {doc101[0], doc101[1], doc102[0]}) {
        EXPECT_NE(StoredLine(recno).flags & kDocInvoiceBlocked, 0) << "record " << recno;
        EXPECT_EQ(V(StoredLine(recno).invoiceNumber), invoice);
    }
    ToggleInvoiceLock(doc);
    for (std::int32_t recno : {doc101[0], doc101[1], doc102[0]})
        EXPECT_EQ(StoredLine(recno).flags & kDocInvoiceBlocked, 0) << "record " << recno;
}

// The dialog opens view-only because its flags hold kInvLocked. Alt+F8 enables the fields and
// leaves a trace line only with ReservedMode on, so the two rounds give one line, which names the
// invoice.
TEST_F(InvoiceDocumentsTest, AltF8LiftsTheViewOnlyStateOnlyInTheReservedMode) {
    const testing::InvoiceTraceFile trace;
    for (const bool reserved : {false, true}) {
        ReservedMode = reserved;
        TEditDokl dialog(nullptr, invoice, 5, kInvLocked, 7);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // The fields are disabled in the view-only state, so the key is sent to the OK button.
        dialog.OKButton->setFocus();
        QTest::keyClick(dialog.OKButton, Qt::Key_F8, Qt::AltModifier);
        EXPECT_EQ(dialog.ViewOnly, !reserved);
        EXPECT_EQ(dialog.Inputs[0]->isEnabled(), reserved);
    }
    // A global, put back so that later tests do not inherit it.
    ReservedMode = false;
    const std::vector<std::string> traced = trace.Lines();
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_NE(traced[0].find(std::to_string(invoice)), std::string::npos);
}

TEST_F(InvoiceDocumentsTest, APostedInvoiceAppliesNothing) {
    TInvoiceDoc doc;
    Attach(doc, Numbers({101}));
    // Without this flag the call below would release 101 and stamp 102, and the file bytes would
    // differ.
    doc.Header.flags |= kInvPosted;
    const std::string before = testing::DocumentFileBytes();
    ApplyInvoiceDocuments(doc, doc.Documents(), Numbers({102}), false);
    EXPECT_EQ(testing::DocumentFileBytes(), before);
}

TEST_F(InvoiceDocumentsTest, InCashierModeAnotherCashiersDocumentAndInvoiceAreRefused) {
    testing::CashierMode cashiers;
    DocumentRecord first = StoredLine(doc102[0]);
    // The value decides the outcome: 2 makes the document Petr's and refuses it by his name, while
    // 1 below is the logged-in cashier and is accepted. The list passed is empty, so a duplicate
    // cannot be the reason.
    first.kindWord130 = 2;
    DocumentFile->WriteRecordFrom(doc102[0], first);
    EXPECT_EQ(CheckInvoiceDocument(102, invoice, Numbers({}), 0),
              "Doklad    102 patří: Petr"_kam.str());
    DocumentRecord own = StoredLine(doc103[0]);
    own.kindWord130 = 1;
    DocumentFile->WriteRecordFrom(doc103[0], own);
    EXPECT_EQ(CheckInvoiceDocument(103, invoice, Numbers({}), 0), "")
        << "the logged-in cashier's document";

    InvoiceHeaderRecord h{};
    h.cashier = 2;
    EXPECT_TRUE(InvoiceOfOtherCashier(h));
    // Lifting the test accepts the very document refused above. It is put back at once, so the
    // last check depends on cashierLoginBits alone.
    InvoiceConfig.cashierTestLifted = true;
    EXPECT_EQ(CheckInvoiceDocument(102, invoice, Numbers({}), 0), "") << "the test lifted";
    InvoiceConfig.cashierTestLifted = false;
    GlobalSettings.cashierLoginBits = 0;
    EXPECT_FALSE(InvoiceOfOtherCashier(h)) << "cashier mode off";
}

}  // namespace
}  // namespace kavlen
