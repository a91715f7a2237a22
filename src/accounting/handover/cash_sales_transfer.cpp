/*
 * Books cash sales slips into the cash book and the revenue postings, one slip at a time.
 * TransferCashSales checks the conditions for the whole run, then holds, rechecks, books and
 * releases each slip. SalesSlipToCashBook loads the slip's lines into one item list, derives an
 * invoice-like header from them and uses both for the cash entry and the postings. The document
 * number assigned in the book object ties these together and is stamped on the same lines twice,
 * first alone and finally with the transferred flag, so the order of the steps matters.
 */
#include "accounting/handover/cash_sales_transfer.h"

#include <vector>

#include "accounting/books/cash_book.h"
#include "accounting/books/cash_documents.h"
#include "accounting/books/revenue_postings.h"
#include "base/files/file_helpers.h"
#include "base/files/network_presence.h"
#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/business_predicates.h"
#include "core/program/invoice_header_record.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "sales/invoices/invoice_items.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/movement_type_link.h"

namespace kavlen {

namespace {

bool LiveLine(const DocumentRecord& r) {
    const auto flags = static_cast<std::uint16_t>(r.flags);
    return (flags & kDocMovement) != 0 && (flags & kDocCancelled) == 0;
}

// The slip's live lines with their record numbers, as an item list of the
// cash desk's account.
void LoadSlipItems(TDocumentFile& file, const DocumentRecord& header, TSeznamPOL& items) {
    int visited = 0;
    file.ForEachRecordOfDocument(file.FindDocument(header.number),
                                 [&](std::int32_t n, const DocumentRecord& r) {
                                     // The record number is kept with each line because StampItems
                                     // later rewrites these same records.
                                     if (LiveLine(r)) items.Items.push_back({r, n});
                                     return ++visited <= 255;
                                 });
    items.DocumentLines = items.Count();
}

// The invoice-shaped header of a slip: its lines' VAT recapitulation (the
// slip's prices-with-VAT flag) and its rounded total, at its cash desk.
InvoiceHeaderRecord SlipInvoiceHeader(const DocumentRecord& header, const TSeznamPOL& items,
                                      int desk, std::int32_t deskAccount) {
    InvoiceHeaderRecord h{};
    h.number = header.number;
    h.partner = header.firm;
    h.customerName = PartnerName(header.firm);
    h.issueDate = h.supplyDate = h.dueDate = ReceiptDate(header);
    h.currencyOrDesk = static_cast<std::uint8_t>(desk);
    h.receivablesAccount = deskAccount;
    h.vatKindOverride = 255;
    h.vatPeriod = static_cast<std::uint16_t>(WorkingPeriod.Month * 100 + WorkingPeriod.Year2);
    RecapArray bases{}, vats{};
    for (const TInvoiceLine& line : items.Items)
        AddLineToVatRecap(bases, vats, line.record, 255, h.vatPeriod, nullptr);
    // VAT codes 1 to 7 go to positions 0 to 6, so code 4 lands in bases[3]. The copy is made
    // before the two calls below work on the arrays, so the header holds the plain sums of the
    // lines.
    for (int k = 1; k <= 7; ++k) {
        h.bases[k - 1] = bases[static_cast<std::size_t>(k)];
        h.vats[k - 1] = vats[static_cast<std::size_t>(k)];
    }
    ComputeVatRecapNoDiscount(bases, vats, h.vatPeriod,
                              (static_cast<std::uint16_t>(header.flags) & kDocPricesWithVat) != 0);
    double total = 0;
    RoundDocumentTotal(bases, vats, total, CashSaleFlags(0, header), h.vatPeriod);
    h.total = total;
    return h;
}

// Changes the lines in the list and then rewrites their records. The pointers stay valid because
// the list is not resized meanwhile.
void StampItems(TSeznamPOL& items, std::int32_t number, bool transferred) {
    std::vector<TInvoiceLine*> lines;
    for (TInvoiceLine& line : items.Items) {
        line.record.accountMd2 = number;
        if (transferred)
            line.record.flags = static_cast<std::int16_t>(line.record.flags | kDocTransferred);
        lines.push_back(&line);
    }
    RewriteLinesKeepingLinks(lines);
}

}  // namespace

// Tested twice per slip by TransferCashSales, before and after the hold, so it must depend on the
// header's present contents.
bool IsSlipToTransfer(const DocumentRecord& header) {
    const auto flags = static_cast<std::uint16_t>(header.flags);
    return header.ordinal > 0 && MovementCharacteristic(header.movementType) == 5 &&
           (flags & (kDocMarkB | kDocTransferred)) == 0;
}

bool SalesSlipToCashBook(TCashBookFile& book, TRdaFile* ucspo, const DocumentRecord& header) {
    if (!DocumentFile) return false;
    // A value of 1203 means desk 3 and book code 3 * 1000 + 323 = 3323.
    const int desk = header.invoiceNumber % 100;
    const std::int32_t bookCode = desk * 1000 + 323;
    // Must come before the item list is built, which takes the account number of the selected
    // desk. On failure nothing has been written yet.
    if (!book.SelectCashDesk(desk)) {
        ShowErrorBoxRaw("Prodejka číslo "_win.str() + IntToStrPlain(header.number) +
                        " nemá pokladnu, nelze zaúčtovat!!!"_win.str());
        return false;
    }
    TSeznamPOL items(book.CashDeskAccountNumber);
    LoadSlipItems(*DocumentFile, header, items);
    // Worked out before the guard is taken, so the cash book is held only for numbering and
    // writing.
    const InvoiceHeaderRecord computed =
        SlipInvoiceHeader(header, items, desk, book.CashDeskAccountNumber);
    {
        // Numbering and writing the entry share one guard; if it were released in between, another
        // station could be given the same number. The block ends before the postings, which do not
        // need it.
        CashBookGuard guard;
        if (!guard.ok()) {
            ShowErrorBoxRaw(guard.error());
            return false;
        }
        // A refusal here leaves both the slip and the book untouched.
        if (!AssignDocumentNumber(book, header.number, DocumentLinkField(header))) return false;
        // The number goes onto the slip first: a run that stops after the
        // book's record finds it there and does not write a second document.
        StampItems(items, book.DocumentNumber, false);
        WriteCashEntry(book, nullptr, 2, computed.total.ToDouble(), 0, IntToStrPlain(header.number),
                       computed);
        // The number stays on the slip, but without the transferred flag, so the slip still counts
        // as one to transfer.
        if (!book.OK()) return false;
    }
    // Without a posting table, or for a slip with no live lines, only the cash entry is made and
    // the result is still true.
    if (ucspo && !items.Items.empty()) {
        SetCustomerAccountText(computed);
        WriteRevenuePostings(*ucspo, computed, items, bookCode, book.DocumentNumber);
    }
    // The flag comes last, so a slip carries it only once the steps before it have been gone
    // through.
    StampItems(items, book.DocumentNumber, true);
    return true;
}

void TransferCashSales() {
    if (!DocumentFile) return;
    // Whether other stations are running is asked only where the site's rule demands working
    // alone.
    if (HandOverAloneInNetwork() && !AloneInNetwork()) {
        ShowErrorBoxRaw("Nejsem v síti sám"_win.str());
        return;
    }
    if (!AskYesNoRaw(
            "Všechny doklady \"Prodej za hotové\", které nemají příznak \"zůčtováno\", budou převedeny do "
            "Finančních vztahů"_win.str()))
        return;
    if (!FileFound(FinancialDir() + "POK.RDA")) {
        ShowErrorBoxRaw("Nenalezena pokladní kniha POK"_win.str());
        return;
    }
    std::unique_ptr<TUcspoFile> ucspo = OpenUcspoTarget("", 0);
    // Stops before the first slip is touched, so no cash document is written without a table for
    // its postings.
    if (!ucspo) return;
    TCashBookFile book;
    TDocumentFile& file = *DocumentFile;
    const int count = file.DocumentCount();
    for (int p = 1; p <= count; ++p) {
        // A cheap first look without a hold, which spares the update lock for documents that do
        // not qualify.
        if (!file.GoToDocument(p) || !IsSlipToTransfer(file.Rec)) continue;
        // Held first, under the update lock, and only when no other station
        // holds it; then decided on the header as it stands now.
        file.BeginUpdate();
        // Documents are numbered from 1 here, but the hold calls count from 0, hence p - 1.
        // Testing and holding under one update lock keeps two stations from both finding the slip
        // free.
        const bool free = !file.IsHeldAt(p - 1);
        if (free) file.HoldDocumentAt(p - 1);
        file.EndUpdate();
        if (!free) continue;
        // Another station may have transferred the slip between the first look and the hold; it is
        // then passed over, but still released below.
        if (file.GoToDocument(p) && IsSlipToTransfer(file.Rec)) {
            const DocumentRecord header = file.Rec;
            // The result is not used: a refused slip does not end the run, and the next one is
            // tried.
            SalesSlipToCashBook(book, ucspo.get(), header);
        }
        file.ReleaseDocumentAt(p - 1);
    }
}

}  // namespace kavlen
