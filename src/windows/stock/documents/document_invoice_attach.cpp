/*
 * Ties an issued invoice to a stock document and proposes a number for it. AttachInvoiceToDocument
 * refreshes the month's list and looks the number up; one that is not found, or zero, leads to a
 * new invoice made in the header editor, and one that is found is locked and checked. Both paths
 * return their result in the caller's AttachedInvoice, and only a success goes on to
 * BeginDocumentInvoice. Everything works on the global InvoiceList, and without one the entry
 * points return false or 0.
 */
#include "windows/stock/documents/document_invoice_attach.h"

#include <QApplication>
#include <cctype>
#include <cstring>

#include "accounting/books/cash_book.h"
#include "accounting/handover/kof_handover.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/business_predicates.h"
#include "core/program/site_rules.h"
#include "core/program_ini.h"
#include "sales/invoices/document_invoice_intent.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/invoice_series.h"
#include "ui/dialogs/list_box_dialog.h"
#include "windows/sales/invoices/invoice_header_editor.h"

namespace kavlen {

// The functions below do not touch this record; they work on the one the caller passes in.
AttachedInvoice DialogInvoice;

namespace {

// The delivery-note text of an invoice as a number: non-digits blanked.
std::int32_t DeliveryNoteNumber(const InvoiceHeaderRecord& h) {
    std::string text(h.deliveryNote.View());
    // "DL57" becomes "  57" before it is converted. The cast matters because isdigit is undefined
    // for negative values, which accented characters can have in a plain char.
    for (char& c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) c = ' ';
    return static_cast<std::int32_t>(TextToLong(text));
}

// The invoice header editor on a new invoice prepared for the document;
// OK reserves the number, the take-in stores the header (the invoice keeps
// its in-use mark: it is attached).
class NewInvoiceOfDocument : public TAccessCollection {
public:
    NewInvoiceOfDocument(TSeznamFAK& list, InvoiceHeaderRecord preset)
        : TAccessCollection(1, 1), list_(list), preset_(preset) {}
    void SetNew(void* record) override { std::memcpy(record, &preset_, sizeof preset_); }
    // Stored is filled only when the list has really written the header. After a cancelled editor
    // or a failed write its number stays 0, and AttachNewInvoice takes that as failure.
    void TakeIn(void* record) override {
        auto* h = static_cast<InvoiceHeaderRecord*>(record);
        if (list_.Store(*h, true)) Stored = *h;
    }
    std::int32_t RecordSize() override { return sizeof(InvoiceHeaderRecord); }
    InvoiceHeaderRecord Stored{};

private:
    TSeznamFAK& list_;
    InvoiceHeaderRecord preset_;
};

bool AttachNewInvoice(TSeznamFAK& list, AttachedInvoice& a) {
    if (a.number > 0 && list.NumberUsedInYear(a.number)) {
        ShowErrorBox("Faktura již existuje v jiném měsíci"_kam);
        return false;
    }
    // The accounting system already holds the number: a warning only, the
    // user answers it and the invoice is made (the header editor checks the
    // number again).
    if (a.number > 0 && InvoiceInFinancialKof(a.number))
        (void)WarnOkCancel("Tato faktura již existuje v KOF!"_kam);
    // SetNew fills in the list's usual values first, and the lines after it replace those the
    // document decides. In the other order they would be lost.
    InvoiceHeaderRecord h{};
    list.SetNew(h);
    // The document's partner, or none: the editor then asks for the customer
    // rather than proposing the last one, which the document never named.
    h.partner = a.firm > 0 ? a.firm : static_cast<std::int16_t>(0);
    if (Type52DocumentInvoicePaidInCash() && a.movementType == 52) h.paymentForm = 1;
    // A minus sign marks the number as fixed: a typed 1057 goes in as -1057. What comes back in
    // Stored must be positive.
    if (a.number > 0) h.number = -a.number;  // the typed number, fixed in the editor
    if (a.account > 0) h.receivablesAccount = a.account;
    NewInvoiceOfDocument lines(list, h);
    RunListCommand(lines, kCmNew, 0, [](TAccessCollection&) {
        return WrapDialog(
            new TEditFAK(QApplication::activeWindow(), InvoiceList.get(), true, true));
    });
    if (lines.Stored.number <= 0) return false;
    // The number is taken from the stored header, because with 0 typed it was not known before the
    // editor closed.
    a.number = lines.Stored.number;
    a.firm = lines.Stored.partner;
    a.deliveryNote = DeliveryNoteNumber(lines.Stored);
    a.created = true;
    return true;
}

bool AttachListedInvoice(TSeznamFAK& list, int index, AttachedInvoice& a) {
    InvoiceHeaderRecord h{};
    list.ReadHeader(index, h);
    // The lock comes before the checks, so another station cannot change the invoice between a
    // check and the attaching. On success it stays held when the function returns.
    if (!list.LockForEdit(h)) return false;
    std::string refusal;
    const NumberList documents = list.ReadDocumentList(h);
    // A negative first link means the longer list of 30 documents; otherwise the header has 5
    // places. A place is free when it holds 0 or this very document, so attaching document 9 again
    // works even on a full invoice.
    const int slotCount = h.links[0] < 0 ? 30 : 5;
    bool slotFree = false;
    for (int i = 0; i < slotCount; ++i) {
        const std::int32_t d = documents[static_cast<std::size_t>(i)];
        if (d == 0 || (a.documentNumber > 0 && d == a.documentNumber)) slotFree = true;
    }
    // The first reason that applies is the one shown. The cash book is asked last, so that lookup
    // is made only for an invoice nothing else has refused.
    if (IsProForma(h))
        refusal = "Toto je pro-forma faktura"_kam.str();
    else if (IsAdvanceInvoice(h))
        refusal = "Toto je zálohová faktura"_kam.str();
    else if ((h.flags & (kInvPosted | kInvReversal)) != 0)
        refusal = "Tato faktura již byla zúčtována"_kam.str();
    else if ((h.flags & kInvLocked) != 0)
        refusal = "Faktura je blokována"_kam.str();
    else if (GlobalSettings.blockPrintedInvoices && (h.flags & kInvPrinted) != 0)
        refusal = "Faktura již vytištěna."_kam.str();
    else if (!slotFree)
        refusal = "Na fakturu nelze umístit více jak 5 dokladů"_kam.str();
    else if (CheckInvoiceCashEntryOf(h, nullptr) == 3)
        refusal = "Faktura je převedena do pokladny"_kam.str();
    // All refusals leave through here, so the lock taken above is released in one place.
    if (!refusal.empty()) {
        ShowErrorBox(refusal);
        list.UnlockInvoice(h.number);
        return false;
    }
    a.number = h.number;
    a.firm = h.partner;
    a.deliveryNote = DeliveryNoteNumber(h);
    a.inMonth = true;
    return true;
}

}  // namespace

bool AttachInvoiceToDocument(AttachedInvoice& a) {
    if (!InvoiceList) return false;
    TSeznamFAK& list = *InvoiceList;
    // Must come before the search: a number just added by another station would otherwise look
    // unknown and be treated as a new invoice.
    list.TakeInNewEntries();
    // The caller may pass the same record again, so results of an earlier attempt are cleared.
    a.created = a.inMonth = false;
    const int index = a.number > 0 ? list.IndexOfNumber(a.number) : -1;
    if (!(index < 0 ? AttachNewInvoice(list, a) : AttachListedInvoice(list, index, a)))
        return false;
    // Called last, when the number is final and it is known whether the invoice was created here.
    BeginDocumentInvoice(a.number, a.movementType, a.created);
    return true;
}

std::int32_t ProposeDocumentInvoiceNumber(int movementType, std::int32_t& account) {
    if (!InvoiceList) return 0;
    std::int32_t number = 0;
    NextInvoiceNumberOf(movementType, number, account);
    if (number <= 0) number = InvoiceList->NextNumber();
    // Steps past numbers taken in the year: with 1041 and 1042 used, a proposal of 1041 becomes
    // 1043. The guard bounds the search at 100000 steps.
    for (int guard = 0; number > 0 && guard < 100000 && InvoiceList->NumberUsedInYear(number);
         ++guard)
        ++number;
    return number;
}

}  // namespace kavlen
