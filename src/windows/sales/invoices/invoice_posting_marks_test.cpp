// Posting marks, the unblocking over a selection, and the payment dialog.

#include "windows/sales/invoices/invoice_posting_marks.h"

#include <gtest/gtest.h>

#include <QListView>
#include <QTest>

#include "base/text/code_page_literal.h"
#include "core/program/business_predicates.h"
#include "core/program/program_options.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/books/accounting_test_support.h"
#include "windows/sales/invoices/invoice_agenda_test_support.h"
#include "windows/sales/invoices/invoice_agenda_window.h"

namespace kavlen {
namespace {

using testing::Numbers;
using testing::StoredLine;
using testing::V;

// Fixture that brings an invoice into a wanted posting state, with its lines to match, and reads
// the state back from storage.
class PostingMarksTest : public testing::InvoiceAgendaFixture {
protected:
    // The option and the par52 settings are global, so they are cleared here; the test of the
    // refused unblocking relies on finding the option off.
    void TearDown() override {
        SetProgramOption(kOptInvoiceUnblocking, 0);
        BusinessConfig.par52Method = BusinessConfig.par52Range = 0;
        testing::InvoiceAgendaFixture::TearDown();
    }
    // An invoice with flags, its lines posted (0x0010) when it is posted.
    std::int32_t InvoiceWithFlags(std::uint16_t flags, std::int32_t document) {
        // Document 101 goes onto the invoice the fixture already has, other values onto a new one,
        // so several calls in one test give separate invoices.
        const std::int32_t number = document == 101 ? invoice : testing::NewInvoice(7);
        TInvoiceDoc doc;
        doc.Open(number);
        ApplyInvoiceDocuments(doc, doc.Documents(), Numbers({document}), false);
        // Only the two lowest bits are replaced; a bit such as 0x0004 given in flags is added to
        // what the header has.
        doc.Header.flags = static_cast<std::uint16_t>((doc.Header.flags & ~3u) | flags);
        doc.SaveHeader();
        MarkLinesPosted(doc, (flags & kInvPosted) != 0);
        return number;
    }
    // Opens the invoice afresh, so it sees only what was saved, and keeps the posted, reversal and
    // released bits.
    std::uint16_t FlagsOf(std::int32_t number) {
        TInvoiceDoc doc;
        doc.Open(number);
        return doc.Header.flags & 7;
    }
};

TEST_F(PostingMarksTest, TheReversalMarkGoesOneToTwoAndBackWithItsQuestions) {
    const std::int32_t n = InvoiceWithFlags(kInvPosted, 101);
    const std::string six = IntToStrWidth(n, 6);
    MessageBoxScript script;
    script.Answer(kResultYes).Answer(kResultYes);
    // The first Yes takes the state from 1 to 2, the second from 2 back to 1. The invoice is
    // reopened each time, so the second step starts from the stored flags and not from the object
    // of the first.
    for (int expected : {2, 1}) {
        TInvoiceDoc doc;
        doc.Open(n);
        EXPECT_TRUE(MarkInvoiceForReversal(doc));
        doc.Done();
        EXPECT_EQ(FlagsOf(n), expected);
    }
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[0].text, "Již dříve zúčtovaná faktura "_win.str() + six +
                                          " bude označena pro stornování."_win.str());
    EXPECT_EQ(script.Boxes()[1].text,
              "Označení faktury "_win.str() + six + " pro stornování bude zrušeno."_win.str());

    // Not posted, and reversal posted: refused with their texts.
    const struct {
        std::uint16_t flags;
        std::string text;
    } refused[] = {
        {0, "Fakturu "_win.str() + six + " nelze stornovat,\rještě nebyla zúčtována!"_win.str()},
        {3, "Faktura "_win.str() + six + " již stornována,\rstorno zaúčtováno!"_win.str()},
    };
    for (const auto& c : refused) {
        TInvoiceDoc doc;
        doc.Open(n);
        // Set in the open header only and never saved: the refusal is decided from the header in
        // memory, and the next case starts again from the stored state.
        doc.Header.flags = static_cast<std::uint16_t>((doc.Header.flags & ~3u) | c.flags);
        MessageBoxScript errors;
        EXPECT_FALSE(MarkInvoiceForReversal(doc));
        ASSERT_EQ(errors.Boxes().size(), 1u);
        EXPECT_EQ(errors.Boxes()[0].text, c.text);
    }
}

TEST_F(PostingMarksTest, UnblockingFiveSelectedInvoicesAsksOnceAndFreesTheirLines) {
    SetProgramOption(kOptInvoiceUnblocking, 1);
    std::vector<std::int32_t> numbers;
    std::vector<std::int32_t> lines;
    for (std::int32_t d : {101, 102, 103}) numbers.push_back(InvoiceWithFlags(kInvPosted, d));
    numbers.push_back(InvoiceWithFlags(kInvPosted, 0));
    numbers.push_back(InvoiceWithFlags(kInvPosted, 0));
    // Makes sure the lines carry the mark at the start; otherwise finding it cleared later would
    // prove nothing.
    for (std::int32_t r : {doc101[0], doc102[0], doc103[0]})
        EXPECT_NE(StoredLine(r).flags & kDocTransferred, 0);

    TDialogFAK window(nullptr);
    window.ListBox->selectAll();
    MessageBoxScript script;
    // One answer is prepared for five invoices. The Yes to the first has to carry over to the
    // other four through the shared confirmation.
    script.Answer(kResultYes);
    window.HandleCommand(157);
    EXPECT_EQ(script.Boxes().size(), 1u) << "one question for the selection";
    for (std::int32_t n : numbers) EXPECT_EQ(FlagsOf(n), kInvReleased) << n;
    for (std::int32_t r : {doc101[0], doc102[0], doc103[0]})
        EXPECT_EQ(StoredLine(r).flags & kDocTransferred, 0);

    // Released (0x0004): no question, posted again, lines posted.
    MessageBoxScript again;
    // Selected again for the second run, in which all five stand at 0x0004. Toggling posted and
    // released together takes them back to 0x0001.
    window.ListBox->selectAll();
    window.HandleCommand(157);
    EXPECT_TRUE(again.Boxes().empty());
    for (std::int32_t n : numbers) EXPECT_EQ(FlagsOf(n), kInvPosted) << n;
    EXPECT_NE(StoredLine(doc101[0]).flags & kDocTransferred, 0);
}

TEST_F(PostingMarksTest, UnblockingIsRefusedWithoutTheProgramOption) {
    const std::int32_t n = InvoiceWithFlags(kInvPosted, 101);
    TDialogFAK window(nullptr);
    window.ListBox->selectAll();
    MessageBoxScript script;
    window.HandleCommand(157);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Provádět odblokování je zakázáno!!!"_win.str());
    // The command must stop before any invoice is touched, so the stored flags are still posted.
    EXPECT_EQ(FlagsOf(n), kInvPosted);
    EXPECT_FALSE(window.IsSelected(0)) << "the marks are cleared";
}

// Adds a cash book with two documents at desk 2 and an invoice paid in cash there, so that the
// payment dialog opens in its cash book form.
class PaymentTest : public PostingMarksTest {
protected:
    void SetUp() override {
        PostingMarksTest::SetUp();
        // Both settings are needed before the dialog is made, since whether the cash book applies
        // to payment form 1 is decided when the payment is opened.
        BusinessConfig.par52Method = 1;
        BusinessConfig.par52Range = 1;
        // The cash book of desk 2: document 57 for this invoice (VS 0), 58 for another.
        accounting_test::WriteAccountingTables();
        accounting_test::WriteRows("POK", FinancialDir() + "POK.RDA",
                                   {{{"CD", "57"},
                                     {"POKLA", "2"},
                                     {"DATUM", "16.03.26"},
                                     {"KCS", "121.50"},
                                     {"VS", IntToStrZero(0, 10)}},
                                    {{"CD", "58"},
                                     {"POKLA", "2"},
                                     {"DATUM", "16.03.26"},
                                     {"KCS", "121.50"},
                                     {"VS", "0000000999"}}});
    }
    // The invoice paid in cash at desk 2, its items marked with `mark`.
    void CashInvoice(TInvoiceDoc& doc, std::int32_t mark) {
        // The invoice is opened in the caller's object and stays open, ready for
        // EditInvoicePayment. With mark 0 the items are left without a document.
        doc.Open(invoice);
        ApplyInvoiceDocuments(doc, doc.Documents(), Numbers({101}), false);
        doc.Header.paymentForm = 1;
        doc.Header.currencyOrDesk = 2;
        doc.SaveHeader();
        if (mark > 0) {
            doc.OpenPrintItems();
            SetCashBookMark(*doc.Items, mark);
            doc.Items->WriteBack();
            doc.FreePrintItems();
        }
    }
};

TEST_F(PaymentTest, ACashDocumentOnTheItemsFillsTheDialogAndLocksTheNumber) {
    TInvoiceDoc doc;
    CashInvoice(doc, 57);
    std::string number, date, amount;
    bool numberEnabled = true;
    // Must be arranged before EditInvoicePayment, which returns only when the dialog has closed.
    // The fields are read inside, while the dialog exists, and checked afterwards; reject ends it
    // without saving.
    testing::OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TEdiUhradaFAK*>(modal);
        ASSERT_NE(dialog, nullptr);
        number = dialog->PoklDokl->ScreenText();
        date = dialog->InpStr1->ScreenText();
        amount = dialog->InpStr2->ScreenText();
        numberEnabled = dialog->PoklDokl->isEnabled();
        dialog->reject();
    });
    EditInvoicePayment(doc);
    EXPECT_NE(number.find("57"), std::string::npos) << number;
    EXPECT_NE(date.find("16.03.2026"), std::string::npos) << date;
    EXPECT_NE(amount.find("121.50"), std::string::npos) << amount;
    // Document 57 was found in the book of desk 2, so its number can't be changed, and the date
    // and amount above are those of the book's row.
    EXPECT_FALSE(numberEnabled);
}

TEST_F(PaymentTest, ACashDocumentOfAnotherInvoiceIsRefused) {
    TInvoiceDoc doc;
    // Mark 0 leaves the number field open for typing, which this test needs.
    CashInvoice(doc, 0);
    MessageBoxScript script;
    bool refused = false;
    testing::OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TEdiUhradaFAK*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->activateWindow();
        // Keyboard focus works only in an active window, and both the typing and the focus check
        // below depend on it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        dialog->PoklDokl->setFocus();
        dialog->PoklDokl->selectAll();
        testing::TypeScreenText(dialog->PoklDokl, "58");
        QTest::keyClick(dialog->PoklDokl, Qt::Key_Return);
        // Return starts the check of the number field. Document 58 carries the symbol 999, so the
        // check fails and the focus stays where it was.
        refused = dialog->PoklDokl->hasFocus();
        dialog->reject();
    });
    EditInvoicePayment(doc);
    EXPECT_TRUE(refused);
    // Only the last box is compared, because that is the refusal. Its text shows the symbol as the
    // book stores it, with the leading zeros, although the comparison was made by value.
    ASSERT_FALSE(script.Boxes().empty());
    EXPECT_EQ(script.Boxes().back().text,
              "Pokladní doklad 58 je vystaven pro VS = 0000000999"_win.str());
}

}  // namespace
}  // namespace kavlen
