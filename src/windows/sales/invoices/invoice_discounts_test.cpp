// Total discounts, the VAT rate of the whole invoice and its change lock.

#include "windows/sales/invoices/invoice_discounts.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <QCheckBox>
#include "core/program/business_predicates.h"
#include "core/program/working_period.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/books/accounting_test_support.h"
#include "windows/sales/invoices/invoice_agenda_test_support.h"
#include "windows/sales/invoices/vat_discount_dialog.h"

namespace kavlen {
namespace {

using testing::Numbers;
using testing::StoredLine;
using testing::V;

// Each test starts with the invoice open and documents 102 and 103 attached to it through the same
// routine the program uses. TearDown closes the invoice before the base fixture cleans up and
// resets the program-wide switches that single tests turn on.
class InvoiceDiscountsTest : public testing::InvoiceAgendaFixture {
protected:
    void SetUp() override {
        InvoiceAgendaFixture::SetUp();
        doc.Open(invoice);
        ApplyInvoiceDocuments(doc, doc.Documents(), Numbers({102, 103}), false);
    }
    void TearDown() override {
        doc.Done();
        BusinessConfig.par52Method = BusinessConfig.par52Range = 0;
        ReservedMode = false;
        InvoiceAgendaFixture::TearDown();
    }
    TInvoiceDoc doc;
};

TEST_F(InvoiceDiscountsTest, DiscountTwoStoresItsHundredthsAndNameAndRecalculates) {
    // A value in discount 1 shows at the end that which = 2 touched only the second pair of
    // fields.
    doc.Header.discount1 = 500;
    // The handler has to be registered first, because EditInvoiceDiscount returns only after the
    // dialog has closed.
    testing::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TEditSlevaFAK*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        dialog->Sleva->setFocus();
        dialog->Sleva->selectAll();
        testing::TypeScreenText(dialog->Sleva, "3");
        QTest::keyClick(dialog->Sleva, Qt::Key_Return);
        // Index 2 is the third name, as the buttons count from 0.
        dialog->Nazev->SetItemIndex(2);
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    EditInvoiceDiscount(doc, 2);
    EXPECT_EQ(V(doc.Header.discount2), 300);
    EXPECT_EQ(V(doc.Header.discount2Name), 2);
    EXPECT_EQ(V(doc.Header.discount1), 500) << "discount 1 unchanged";
    // A second TInvoiceDoc on the same number shows what was stored, not what the first one holds
    // in memory.
    TInvoiceDoc stored;
    stored.Open(invoice);
    EXPECT_EQ(V(stored.Header.discount2), 300) << "saved";
}

TEST_F(InvoiceDiscountsTest, OverwritingRatesWithoutVatSetsCodeZeroOnEveryItem) {
    // Both items start with code 2, so that index 0 leaving it alone and index 1 turning it into 0
    // give different results.
    for (std::int32_t recno : {doc102[0], doc103[0]}) {
        DocumentRecord r = StoredLine(recno);
        r.vatRateCode = 2;
        DocumentFile->WriteRecordFrom(recno, r);
    }
    OverwriteItemRates(doc, 0);
    EXPECT_EQ(StoredLine(doc102[0]).vatRateCode, 2) << "item rates: nothing";
    OverwriteItemRates(doc, 1);
    for (std::int32_t recno : {doc102[0], doc103[0]}) EXPECT_EQ(StoredLine(recno).vatRateCode, 0);
    // With every item at code 0, the recalculation must leave no tax under codes 1 to 6.
    for (int code = 1; code < 7; ++code) EXPECT_DOUBLE_EQ(doc.Header.vats[code].ToDouble(), 0.0);
}

TEST_F(InvoiceDiscountsTest, AnInvoicePaidThroughTheCashBookOpensTheRateDialogDisabled) {
    // Paid in cash at desk 2 with cash document 57, which the cash book holds.
    BusinessConfig.par52Method = 1;
    BusinessConfig.par52Range = 1;
    doc.Header.paymentForm = 1;
    doc.Header.currencyOrDesk = 2;
    doc.OpenPrintItems();
    // The later check gets only the header, so the mark must be stored with the items by WriteBack
    // and not just set in memory.
    SetCashBookMark(*doc.Items, 57);
    doc.Items->WriteBack();
    doc.FreePrintItems();
    accounting_test::WriteAccountingTables();
    // Document 57 and desk 2 in this row match the mark and the desk set above, which makes the
    // invoice count as paid.
    accounting_test::WriteRows("POK", FinancialDir() + "POK.RDA",
                               {{{"CD", "57"}, {"POKLA", "2"}, {"DATUM", "16.03.26"}}});
    // These two values are compared at the end: OK in the disabled dialog must return both
    // unchanged, 255 passing through button 0 and back.
    doc.Header.vatKindOverride = 255;
    doc.Header.flags |= kInvForeignCurrency;
    const testing::InvoiceTraceFile trace;
    bool disabled = false, stillDisabled = false, liftedInReservedMode = false;
    testing::OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TEdiSazbaFAK*>(modal);
        ASSERT_NE(dialog, nullptr);
        disabled = !dialog->Radio->isEnabled() && !dialog->Prepis->isEnabled() &&
                   !dialog->CiziM->isEnabled();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        // The keys are sent to the OK button, since the rate buttons and the overwrite button are
        // disabled at this point.
        dialog->OKButton->setFocus();
        QTest::keyClick(dialog->OKButton, Qt::Key_F9, Qt::ShiftModifier);
        stillDisabled = !dialog->Prepis->isEnabled();
        // The mode is read at each key press, so it can be switched while the dialog is open. It
        // is turned off again before OK.
        ReservedMode = true;
        QTest::keyClick(dialog->OKButton, Qt::Key_F9, Qt::ShiftModifier);
        liftedInReservedMode = dialog->Prepis->isEnabled() && dialog->Radio->isEnabled();
        ReservedMode = false;
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    EditInvoiceVatRate(doc);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(stillDisabled) << "the hidden key does nothing outside the reserved mode";
    EXPECT_TRUE(liftedInReservedMode);
    const std::vector<std::string> traced = trace.Lines();
    // The key was pressed twice, but only the press that lifted the lock may leave a line.
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_NE(traced[0].find(std::to_string(invoice)), std::string::npos);
    EXPECT_EQ(doc.Header.vatKindOverride, 255);
    EXPECT_NE(doc.Header.flags & kInvForeignCurrency, 0);
}

TEST_F(InvoiceDiscountsTest, TheVatRateDiscountShowsZeroAs254StoresTheMaskAndIsLockedWhenPosted) {
    // A mask of 0 is shown as 254, which is every bit but the lowest, so box 0 is clear and boxes
    // 1 to 5 are checked. Clearing box 1 takes away 2 and checking box 0 adds 1: 254 - 2 + 1 =
    // 253. The two highest bits have no box and stay set.
    doc.Header.rateMask = 0;
    std::vector<bool> shown;
    testing::OnNextModal([&shown](QWidget* modal) {
        auto* dialog = qobject_cast<TSlevySazebDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        for (QCheckBox* box : dialog->Sazby->Boxes()) shown.push_back(box->isChecked());
        dialog->Sazby->Boxes()[1]->setChecked(false);
        dialog->Sazby->Boxes()[0]->setChecked(true);
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    EditVatRateDiscount(doc);
    EXPECT_EQ(shown, (std::vector<bool>{false, true, true, true, true, true})) << "254";
    EXPECT_EQ(doc.Header.rateMask, 253);
    TInvoiceDoc stored;
    stored.Open(invoice);
    EXPECT_EQ(stored.Header.rateMask, 253) << "saved";
    stored.Done();

    // The flag is set in the open header only, which is enough for the dialog to lock its boxes.
    doc.Header.flags |= kInvPosted;
    bool enabled = true;
    testing::OnNextModal([&enabled](QWidget* modal) {
        auto* dialog = qobject_cast<TSlevySazebDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        enabled = dialog->Sazby->Boxes()[0]->isEnabled();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EditVatRateDiscount(doc);
    EXPECT_FALSE(enabled) << "a posted invoice shows the groups only";
}

}  // namespace
}  // namespace kavlen
