/*
 * Ties a stock document to its issued invoice in the month's invoice list, which the functions
 * here share through the global InvoiceList. UseDocumentInvoiceList has to succeed first; with no
 * list, the lock, query and update functions return false, 0 or nothing. An edit is then cleared
 * by DocumentInvoiceEditable, and the invoice is brought up to date once after the header and
 * again after the lines window. Both updates open the invoice by the header's number, change its
 * documents and save or drop it.
 */
#include "windows/stock/documents/document_invoice_follow_up.h"

#include "accounting/books/cash_book.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/program/param_record.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "sales/invoices/document_invoice_intent.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/invoice_series.h"
#include "sales/invoices/invoice_totals.h"
#include "stock/documents/movement_type_link.h"
#include "windows/sales/invoices/invoice_grid.h"

namespace kavlen {

namespace {

// A number that is not in the list has index -1 and counts as not printed.
bool InvoicePrinted(std::int32_t number) {
    if (!InvoiceList) return false;
    const int i = InvoiceList->IndexOfNumber(number);
    return i >= 0 && (InvoiceList->Entries[static_cast<std::size_t>(i)].flags & kInvPrinted) != 0;
}

// The parameter record is compared on a two-digit year, so a working year of 2024 is reduced to 24
// before the test.
bool InstallationPeriodIsWorking() {
    const TParamRecord& p = ParamRecord();
    return p.currentMonth == WorkingPeriod.Month && p.currentYear == WorkingPeriod.Year % 100;
}

}  // namespace

bool UseDocumentInvoiceList(std::string_view month) {
    EnsureInvoiceMonthFile(month, WorkingPeriod.YearText2);
    UseInvoiceList(month);
    if (InvoiceList == nullptr || !InvoiceList->MonthFileUsable()) return false;
    // Runs only once the month's list is in use and its file usable, because the completion works
    // without arguments on that current state.
    CompleteAbandonedDocumentInvoices();
    return true;
}

bool LockDocumentInvoice(std::int32_t number) {
    return InvoiceList && InvoiceList->LockInvoice(number);
}

void ReleaseDocumentInvoice(std::int32_t number) {
    if (InvoiceList) InvoiceList->UnlockInvoice(number);
}

bool DocumentInvoiceHeldElsewhere(std::int32_t number) {
    return InvoiceList && !InvoiceList->NotInUseElsewhere(number);
}

bool DocumentInvoiceEditable(const DocumentRecord& header) {
    // Documents of another characteristic, or without an invoice number yet, have no invoice that
    // could forbid the edit.
    if (MovementCharacteristic(header.movementType) != 4 || header.invoiceNumber <= 0) return true;
    if (DocumentInvoiceHeldElsewhere(header.invoiceNumber)) {
        ShowErrorBox("Faktura je zabrána jinou stanicí"_kam);
        return false;
    }
    if (DocumentInvoicePrintedAndBlocked(header)) {
        ShowPrintedInvoiceRefusal(header.invoiceNumber);
        return false;
    }
    return true;
}

bool DocumentInvoicePrintedAndBlocked(const DocumentRecord& header) {
    return MovementCharacteristic(header.movementType) == 4 && header.invoiceNumber > 0 &&
           GlobalSettings.blockPrintedInvoices && InvoicePrinted(header.invoiceNumber);
}

void ShowPrintedInvoiceRefusal(std::int32_t invoiceNumber) {
    ShowErrorBox("Oprava zakázána,\rfaktura "_kam.str() + IntToStrWidth(invoiceNumber, 6) +
                 " již vytištěna."_kam.str());
}

void UpdateInvoiceFromDocument(const DocumentRecord& header, bool accepted, bool isEdit,
                               std::int32_t oldNumber) {
    if (!InvoiceList || header.invoiceNumber <= 0) return;
    // Stands before the in-use test, so a new document is named even when another station holds
    // the invoice.
    if (accepted && !isEdit) NameInvoiceDocument(header.number);
    if (!InvoiceList->NotInUseElsewhere(header.invoiceNumber)) return;
    TInvoiceDoc invoice;
    invoice.Open(header.invoiceNumber);
    if (!invoice.HasEntry()) return;
    if (accepted && isEdit) {
        // With oldNumber 15 and a header now numbered 18, 15 is taken off and 18 added; an
        // unchanged number skips the removal.
        if (oldNumber != header.number) invoice.RemoveDocument(oldNumber);
        invoice.AddDocument(header.number);
        invoice.Recalculate();
        invoice.SaveHeader();
    } else if (!accepted && invoice.IsEmpty()) {
        invoice.DropFromList();
    }
}

void UpdateInvoiceAfterLines(const DocumentRecord& header, bool empty, bool isNew,
                             bool createdHere) {
    if (!InvoiceList || header.invoiceNumber <= 0) return;
    const std::int32_t n = header.invoiceNumber;
    TInvoiceDoc invoice;
    invoice.Open(n);
    if (!invoice.HasEntry()) {
        ShowNumberedError("Faktura "_kam.str(), n,
                          " nenalezena, proto nedošlo k přepočítání faktury"_kam.str());
        return;
    }
    if (empty)
        invoice.RemoveDocument(header.number);
    else
        invoice.AddDocument(header.number);
    // Recalculated after the document list has changed, so the totals saved below match the
    // remaining documents.
    invoice.Recalculate();
    if (invoice.IsEmpty()) {
        // An invoice this document's header dialog made goes with it unasked.
        const bool drop = (isNew && createdHere) ||
                          AskYesNo("Zrušit též fakturu "_kam.str() + IntToStrWidth(n, 6));
        if (drop) {
            invoice.DropFromList();
            // The number is given back only after the invoice has left the list; if the user keeps
            // the empty invoice, it is saved and keeps its number.
            GiveBackInvoiceNumber(header.movementType, n);
        } else {
            invoice.SaveHeader();
        }
        return;
    }
    // Saved before the grid opens so the recalculated header is already stored, and again
    // afterwards with what the invoice holds then.
    invoice.SaveHeader();
    OpenInvoiceGrid(invoice);
    invoice.SaveHeader();
    if (isNew && InstallationPeriodIsWorking()) RaiseInvoiceNumber(header.movementType, n);
}

void ShowDocumentVatRecap(const DocumentRecord& header) {
    TInvoiceDoc invoice;
    // The invoice exists only in memory here: its header is filled from the document, and it is
    // neither opened from the list nor saved.
    DocumentAsInvoiceHeader(header, invoice.Header, true);
    auto* window = new TDanRekapFAK("Daňová rekapitulace došlé faktury "_kam.str() +
                                    std::to_string(header.invoiceNumber));
    BuildGridLines(invoice, *window);
    window->Refresh(invoice.Header.total.ToDouble());
    window->exec();
    delete window;
}

int DocumentInvoiceCashEntryState(std::int32_t number) {
    if (!InvoiceList || InvoiceList->IndexOfNumber(number) < 0) return 0;
    InvoiceHeaderRecord header{};
    // The number is the key ReadByNumber looks up, so it must be set in the zeroed record first.
    header.number = number;
    InvoiceList->ReadByNumber(header);
    return CheckInvoiceCashEntryOf(header, nullptr);
}

}  // namespace kavlen
