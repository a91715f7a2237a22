/*
 * Changes the posting marks and the lock of an open invoice and records its payment. Flags change
 * in the header and, where the invoice has one, in its list entry; SaveHeader then stores the
 * header, and releasing and locking carry the new state on to the items. Refusals and questions
 * come before the first change, so a false result leaves the invoice as it was. A payment runs
 * through a dialog that checks a typed cash document against the desk's cash book, and only OK
 * copies the values back to the header and, for cash book invoices, to the items.
 */
#include "windows/sales/invoices/invoice_posting_marks.h"

#include <QLabel>
#include <cmath>

#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/business_predicates.h"
#include "platform/system/regional_settings.h"
#include "sales/invoices/invoice_doc.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

// Exclusive or, so the same bits applied twice restore the word: 0x0001 with 0x0005 gives 0x0004,
// and once more gives 0x0001. The operands are widened to int, hence the cast back.
std::uint16_t ToggleInvoiceFlags(std::uint16_t flags, std::uint16_t bits) {
    return static_cast<std::uint16_t>(flags ^ bits);
}

namespace {

// The entry's own word is toggled and not overwritten with the header's, so bits that only the
// entry carries survive. Both must agree on the toggled bits beforehand, or they stay apart
// afterwards.
void ToggleBoth(TInvoiceDoc& invoice, std::uint16_t bits) {
    invoice.Header.flags = ToggleInvoiceFlags(invoice.Header.flags, bits);
    if (InvoiceListEntry* entry = invoice.Entry())
        entry->flags = ToggleInvoiceFlags(entry->flags, bits);
}

}  // namespace

bool MarkInvoiceForReversal(TInvoiceDoc& invoice) {
    const std::string n = IntToStrWidth(invoice.Header.number, 6);
    const int state = invoice.Header.flags & 3;
    if (state == 0) {
        ShowErrorBox("Fakturu "_kam.str() + n + " nelze stornovat,"_kam.str() + "\r" +
                     "ještě nebyla zúčtována!"_kam.str());
        return false;
    }
    if (state == 3) {
        ShowErrorBox("Faktura "_kam.str() + n + " již stornována,"_kam.str() + "\r" +
                     "storno zaúčtováno!"_kam.str());
        return false;
    }
    const std::string question =
        state == 2 ? "Označení faktury "_kam.str() + n + " pro stornování bude zrušeno."_kam.str()
                   : "Již dříve zúčtovaná faktura "_kam.str() + n +
                         " bude označena pro stornování."_kam.str();
    // Asked in both directions, for setting the mark and for removing it. No returns before
    // anything is toggled or saved.
    if (!AskYesNo(question)) return false;
    const InvoiceListEntry* entry = invoice.Entry();
    const std::uint16_t released = entry ? entry->flags : invoice.Header.flags;
    ToggleBoth(invoice, kInvReversal);
    // Without the released mark both bits flip, which moves the state between 1 and 2: 1 becomes 3
    // and then 2, and 2 becomes 0 and then 1. Flipping the reversal bit alone would turn a posted
    // invoice into 3, the state refused above as already reversed.
    if ((released & kInvReleased) == 0) ToggleBoth(invoice, kInvPosted);
    invoice.SaveHeader();
    return true;
}

bool ReleaseInvoiceForPosting(TInvoiceDoc& invoice, int& confirmation) {
    const std::uint16_t flags = invoice.Header.flags;
    const std::string n = IntToStrPlain(invoice.Header.number);
    if ((flags & (kInvPosted | kInvReleased)) == 0) {
        ShowErrorBox("Faktura "_kam.str() + n + " ještě nebyla zaúčtována!"_kam.str());
        return false;
    }
    // An invoice already released goes back to posted without a question. A posted one is asked
    // about unless the caller's confirmation is 1, which lets the rest of a selection through
    // after a single Yes.
    if (confirmation != 1 && (flags & kInvReleased) == 0 &&
        !AskYesNo("Faktura "_kam.str() + n +
                  " bude označena jako nezúčtovaná, aby mohla "_kam.str() +
                  "být zúčtována ještě jednou"_kam.str()))
        return false;
    confirmation = 1;
    // Both bits flip together, so posted and released change places: 0x0001 becomes 0x0004 and, on
    // the next call, 0x0001 again.
    invoice.Header.flags = ToggleInvoiceFlags(invoice.Header.flags, kInvPosted | kInvReleased);
    // The entry's flags are rebuilt from the header, so the in-use bit has to be carried over from
    // the entry itself; without that the list would forget that the invoice is held.
    if (InvoiceListEntry* entry = invoice.Entry())
        entry->flags = static_cast<std::uint16_t>(IndexFlagsOf(invoice.Header.flags) |
                                                  (entry->flags & kInvInUse));
    invoice.SaveHeader();
    // Uses the header after the toggle: releasing clears the mark on the lines, posting again sets
    // it.
    MarkLinesPosted(invoice, (invoice.Header.flags & kInvPosted) != 0);
    return true;
}

void MarkLinesPosted(TInvoiceDoc& invoice, bool posted) {
    // The items are available only between opening and FreePrintItems, so the write-back must come
    // before they are freed.
    invoice.OpenPrintItemsKeyed();
    MarkItemsPosted(*invoice.Items, posted);
    invoice.Items->Modified = true;
    invoice.Items->WriteBack();
    invoice.FreePrintItems();
}

void ToggleInvoiceLock(TInvoiceDoc& invoice) {
    ToggleBoth(invoice, kInvLocked);
    invoice.SaveHeader();
    invoice.OpenPrintItemsKeyed();
    // The lines are set from the header's new lock bit and not toggled one by one, so a line that
    // was out of step agrees with its invoice again.
    MarkItemsBlocked(*invoice.Items, (invoice.Header.flags & kInvLocked) != 0);
    invoice.Items->Modified = true;
    invoice.Items->WriteBack();
    invoice.FreePrintItems();
}

// --- payment

TEdiUhradaFAK::TEdiUhradaFAK(bool cashBook, int cashDesk, std::int32_t invoiceNumber, double total)
    : TEditDialog(nullptr, sizeof(InvoicePaymentRecord)),
      cashBook_(cashBook),
      cashDesk_(cashDesk),
      invoiceNumber_(invoiceNumber),
      total_(total) {
    using namespace codelist_dialog;
    SetCaption("Úhrada"_kam);
    SetHelpContext(606);
    resize(330, 180);
    // The order of creation matters: number, date and amount become fields 1, 2 and 3, the numbers
    // ValidCheck and DisableField use, and match the order of members in InvoicePaymentRecord.
    PoklDokl = Field(this, ioLongint, 10, 130, 10, Label(this, "Pokl.doklad :"_win, 10));
    InpStr1 = Field(this, ioDate, 10, 130, 38, Label(this, "Datum úhrady:"_win, 38));
    InpStr1->SetRealDP(3);
    InpStr2 = Field(this, ioReal, 11, 130, 66, Label(this, "Uhrazeno    :"_win, 66));
    InpStr2->SetRealDP(2);
    auto* invoiced = Label(this, "Fakturováno :"_win, 94);
    invoiced->setText(invoiced->text() + QStringLiteral(" ") +
                      ScreenToQString(RealToStr(total, 12, 2)));
    invoiced->resize(260, 16);
    Note1 = Label(this, "Zbývá       :"_win, 118);
    Note1->resize(260, 16);
    // With the cash book, date and amount are closed to typing because they come from the document
    // found. Without it, the number has no meaning and is hidden here and disabled below.
    if (!cashBook) {
        PoklDokl->hide();
    } else {
        InpStr1->Disable();
        InpStr2->Disable();
    }
    connect(InpStr2, &QLineEdit::textChanged, this, [this] { UpdateRemaining(); });
    EnsureBuilt();
    if (!cashBook) DisableField(1);
}

// Runs at every change of the amount. With 121.50 invoiced and 100 typed it shows 21.50; an
// overpayment shows as a negative rest.
void TEdiUhradaFAK::UpdateRemaining() {
    double typed = 0;
    RegionalNumberFromText(InpStr2->ScreenText(), typed);
    Note1->setText(ScreenToQString("Zbývá       :"_win.str() + RealToStr(total_ - typed, 13, 2)));
}

bool TEdiUhradaFAK::ValidCheck(int fieldNumber) {
    if (fieldNumber == 1 && cashBook_) {
        const std::int32_t number = static_cast<std::int32_t>(
            std::strtol(QStringToScreen(PoklDokl->text()).c_str(), nullptr, 10));
        // An empty or non-numeric field reads as 0 and skips the lookup, so a payment without a
        // cash document passes on to the base check.
        if (number > 0) {
            CashBookEntry entry;
            if (!FindCashBookEntry(cashDesk_, number, entry)) {
                ShowErrorBox("Doklad "_kam.str() + IntToStrPlain(number) +
                             " nenalezen v pokladně "_kam.str() + IntToStrPlain(cashDesk_));
                return false;
            }
            InvoicePaymentRecord r{number, entry.date, entry.amount};
            // Date and amount are filled in before the variable symbol is compared, so they show
            // even when the document is then refused.
            SetFieldData(2, reinterpret_cast<const std::uint8_t*>(&r.date));
            SetFieldData(3, reinterpret_cast<const std::uint8_t*>(&r.amount));
            // The symbol is compared as a number, so leading zeros don't matter: 0000000999
            // belongs to invoice 999.
            if (TextToLong(StripChar('B', ' ', entry.variableSymbol)) != invoiceNumber_) {
                ShowErrorBox("Pokladní doklad "_kam.str() + IntToStrPlain(number) +
                             " je vystaven pro VS = "_kam.str() + entry.variableSymbol);
                return false;
            }
        }
    }
    return TEditDialog::ValidCheck(fieldNumber);
}

// A negative mark counts as none. The cash book is searched only when the caller supplies an entry
// to fill; without one, found comes back false even if the items name a document.
std::int32_t FindInvoiceCashPayment(TInvoiceDoc& invoice, CashBookEntry* entry, bool* found) {
    std::int32_t number = InvoiceCashBookMark(invoice.Header, nullptr);
    if (number < 0) number = 0;
    const bool inBook =
        number > 0 && entry && FindCashBookEntry(invoice.Header.currencyOrDesk, number, *entry);
    if (found) *found = inBook;
    return number;
}

void EditInvoicePayment(TInvoiceDoc& invoice) {
    InvoicePaymentRecord r{0, invoice.Header.paidDate, invoice.Header.paidAmount};
    const bool cashBook =
        invoice.Header.paymentForm == 1 && Par52AppliesTo(invoice.Header.paymentForm);
    auto* dialog = new TEdiUhradaFAK(cashBook, invoice.Header.currencyOrDesk, invoice.Header.number,
                                     invoice.Header.total.ToDouble());
    if (cashBook) {
        // A document the cash book no longer holds stays in the field, where
        // its check refuses it: OK never writes 0 over the items' mark
        // unless 0 is typed.
        CashBookEntry entry;
        bool found = false;
        r.cashDocument = FindInvoiceCashPayment(invoice, &entry, &found);
        // What the book holds takes precedence over the payment stored in the header, and the
        // number is closed because the items already name a valid document.
        if (found) {
            r.date = entry.date;
            r.amount = entry.amount;
            dialog->DisableField(1);
            dialog->SetHelpContext(607);
        }
    }
    // Leaving the dialog in another way than by OK returns before the header or the items are
    // touched.
    if (ExecuteDialog(dialog, r) != kModalOk) return;
    invoice.Header.paidDate = r.date;
    invoice.Header.paidAmount = r.amount;
    invoice.SaveHeader();
    if (cashBook) {
        invoice.OpenPrintItems();
        SetCashBookMark(*invoice.Items, r.cashDocument);
        invoice.Items->Modified = true;
        invoice.Items->WriteBack();
        invoice.FreePrintItems();
    }
}

}  // namespace kavlen
