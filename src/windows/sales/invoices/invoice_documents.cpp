/*
 * Attaches stock documents to an invoice and releases them. EditInvoiceDocuments runs the dialog
 * over the invoice's document slots, and each number entered is tested by CheckInvoiceDocument
 * before it gets into the dialog's own list. After OK, ApplyInvoiceDocuments compares the lists
 * from before and after, updates the documents, stores the new list and recalculates the invoice.
 * A view-only dialog closed with OK takes the same path but only marks the existing documents
 * again.
 */
#include "windows/sales/invoices/invoice_documents.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <algorithm>

#include "accounting/books/cash_book.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/trace_protocol.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "sales/invoices/cashier_ownership.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/movement_type_link.h"
#include "ui/dialogs/dialog_runner.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

// Returns the text of the refusal, or an empty string when the document may be attached. Existence
// is tested first because the later tests rely on the document's header.
std::string CheckInvoiceDocument(std::int32_t d, std::int32_t invoice, const NumberList& list,
                                 int slot) {
    if (!DocumentFile || !DocumentFile->DocumentExists(d))
        return "Doklad "_kam.str() + IntToStrWidth(d, 6) + " neexistuje!"_kam.str();
    DocumentRecord header{};
    DocumentFile->ReadDocumentHeader(d, header);
    const int characteristic = MovementCharacteristic(header.movementType);
    if (characteristic != 4 && characteristic != 5)
        return "Doklad má DP "_kam.str() + IntToStrZero(header.movementType, 2) + ", "_kam.str() +
               "což není faktura !"_kam.str();
    // Invoice number 0 means the document is free. One already on this invoice passes too, so an
    // unchanged field can be checked again.
    if (header.invoiceNumber != 0 && header.invoiceNumber != invoice)
        return "Doklad "_kam.str() + IntToStrWidth(d, 6) + " patří "_kam.str() +
               "na fakturu "_kam.str() + IntToStrWidth(header.invoiceNumber, 6);
    // The slot being checked is left out; otherwise a document already stored there would be
    // reported as its own duplicate.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (static_cast<int>(i) != slot && list[i] == d)
            return "Doklad již na faktuře existuje!"_kam.str();
    if (IsOtherCashDeskLine(header)) {
        std::string name = LineCashierText(header);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        return "Doklad "_kam.str() + IntToStrWidth(d, 6) + " patří: "_kam.str() + name;
    }
    return {};
}

namespace {

// A document whose header cannot be read is skipped. Without always, one that already bears this
// invoice number is not written again.
void Stamp(std::int32_t d, std::int32_t invoice, std::int16_t customer, bool always) {
    DocumentRecord header{};
    if (!DocumentFile->ReadDocumentHeader(d, header)) return;
    if (always || header.invoiceNumber != invoice)
        DocumentFile->MarkDocumentInvoiced(d, invoice, customer);
}

bool Listed(const NumberList& list, std::int32_t d) {
    return std::find(list.begin(), list.end(), d) != list.end();
}

}  // namespace

// A posted or reversed invoice is left untouched. For before {102, 103} and after {103, 104}, 102
// is released, 103 is written only if it does not yet bear the invoice number, and 104 is marked.
// In view-only mode the after list is ignored and each document of before is marked again.
void ApplyInvoiceDocuments(TInvoiceDoc& invoice, const NumberList& before, const NumberList& after,
                           bool viewOnly) {
    const InvoiceHeaderRecord& h = invoice.Header;
    if ((h.flags & (kInvPosted | kInvReversal)) != 0 || !DocumentFile) return;
    DocumentFile->BeginUpdate();
    if (!viewOnly) {
        for (std::int32_t d : before)
            if (d > 0 && !Listed(after, d)) ReleaseInvoicedDocument(d);
    }
    for (std::int32_t d : viewOnly ? before : after)
        if (d > 0) Stamp(d, h.number, h.partner, viewOnly);
    DocumentFile->EndUpdate();
    if (!viewOnly) invoice.WriteDocuments(after);
    // Runs after the new list is stored, so that the items of newly attached documents are blocked
    // as well on a locked invoice.
    if ((h.flags & kInvLocked) != 0) {
        invoice.OpenPrintItemsKeyed();
        MarkItemsBlocked(*invoice.Items, true);
        invoice.Items->Modified = true;
        invoice.Items->WriteBack();
        invoice.FreePrintItems();
    }
    // View only ends here: with the same documents there are no new totals to compute.
    if (viewOnly) return;
    invoice.Recalculate();
    invoice.SaveHeader();
}

// --- the dialog

TEditDokl::TEditDokl(QWidget* owner, std::int32_t invoice, int fields, std::uint16_t flags,
                     std::int16_t customer)
    : TEditDialog(owner, static_cast<std::size_t>(fields) * 4),
      FieldCount(fields),
      invoice_(invoice),
      flags_(flags),
      customer_(customer) {
    SetCaption("Doklady tvořící fakturu"_kam);
    SetHelpContext(608);
    const int width = DocumentNumberLength();
    const int step = width * 8 + 16 + 12;
    for (int i = 0; i < fields; ++i) {
        auto* field = new TInpStr(this);
        field->SetTypItem(ioLongint);
        field->SetSizeInChars(width);
        // Five fields stand in a row: i = 7 is the third field of the second row. With six-digit
        // numbers the step is 76, which puts it at 164, 40.
        field->move(12 + (i % 5) * step, 12 + (i / 5) * 28);
        field->setObjectName(QStringLiteral("InpStr%1").arg(i + 1));
        Inputs[static_cast<std::size_t>(i)] = field;
    }
    resize(24 + 5 * step, fields == 30 ? 12 + 6 * 28 + 60 : 166);
    EnsureBuilt();
    // The lock flag alone makes the dialog view only, whatever the lock settings are.
    ViewOnly = (flags & (kInvPosted | kInvReversal | kInvLocked)) != 0 || OldPeriod ||
               (GlobalSettings.blockPrintedInvoices && (flags & kInvPrinted) != 0);
    if (ViewOnly) DisableAll();
}

void TEditDokl::DisableAll() {
    for (int n = 1; n <= FieldCount; ++n) DisableField(n);
    ViewOnly = true;
}

void TEditDokl::EnableAll() {
    for (int n = 1; n <= FieldCount; ++n) EnableField(n);
    ViewOnly = false;
}

// Count is the number of filled slots before the first zero, not of all filled slots.
void TEditDokl::SetSlots(const NumberList& list) {
    slots_ = list;
    Count = 0;
    while (Count < FieldCount && slots_[static_cast<std::size_t>(Count)] != 0) ++Count;
}

void TEditDokl::FillFields() {
    for (int n = 1; n <= FieldCount; ++n)
        SetFieldData(
            n, reinterpret_cast<const std::uint8_t*>(&slots_[static_cast<std::size_t>(n - 1)]));
}

// Field n belongs to slot n - 1, and numbers above FieldCount are left to the base class. A
// refused document keeps the field from being accepted and the slot at its old value.
bool TEditDokl::ValidCheck(int n) {
    if (n > FieldCount) return TEditDialog::ValidCheck(n);
    std::int32_t d = 0;
    GetFieldData(n, reinterpret_cast<std::uint8_t*>(&d));
    const std::size_t slot = static_cast<std::size_t>(n - 1);
    const std::int32_t old = slots_[slot];
    if (d != 0) {
        const std::string refusal = CheckInvoiceDocument(d, invoice_, slots_, n - 1);
        if (!refusal.empty()) {
            ShowErrorBox(refusal);
            return false;
        }
        if (old == 0) ++Count;
        slots_[slot] = d;
        return TEditDialog::ValidCheck(n);
    }
    // Clearing a filled field closes the gap: {102, 103, 104} with field 2 cleared becomes {102,
    // 104, 0}. The fields are then refilled, and false is returned because field 2 now shows
    // another document.
    if (old != 0) {
        std::copy(slots_.begin() + n, slots_.begin() + FieldCount, slots_.begin() + n - 1);
        slots_[static_cast<std::size_t>(FieldCount - 1)] = 0;
        --Count;
        FillFields();
        return false;
    }
    // An empty field over an empty slot ends the entry with OK. The call is queued so that the
    // dialog closes after this check has returned, not in the middle of it.
    QMetaObject::invokeMethod(
        this, [this] { done(kModalOk); }, Qt::QueuedConnection);
    return true;
}

bool TEditDokl::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_F8 && (event->modifiers() & Qt::AltModifier) != 0) {
        // The hidden key of the reserved mode lifts the view-only state; each
        // use is traced. Elsewhere it does nothing.
        if (ReservedMode) {
            EnableAll();
            TraceInvoiceLine("Alt+F8 doklady faktury " + IntToStrPlain(invoice_));
        }
        return true;
    }
    return TEditDialog::FormKeyDown(event);
}

void EditInvoiceDocuments(TInvoiceDoc& invoice) {
    const NumberList before = invoice.Documents();
    auto* dialog = new TEditDokl(nullptr, invoice.Header.number, invoice.DocumentSlots,
                                 invoice.Header.flags, invoice.Header.partner);
    // These conditions add to the view-only state the constructor derived from the flags. Cash
    // result 1 is milder and disables the first field only.
    const int cash = CheckInvoiceCashEntryOf(invoice.Header, nullptr);
    if (cash == 3 || IsAdvanceOrProForma(invoice.Header) || InvoiceOfOtherCashier(invoice.Header))
        dialog->DisableAll();
    if (cash == 1) dialog->DisableField(1);
    dialog->SetSlots(before);
    NumberList record = before;
    TEditDokl* held = dialog;
    // The list is taken from the dialog's slots when it finishes, so the dialog is not touched
    // after it has run. ViewOnly is fetched at the same moment because Alt+F8 may have changed it
    // meanwhile.
    QObject::connect(dialog, &QDialog::finished, [&record, held](int) { record = held->Slots(); });
    bool viewOnly = dialog->ViewOnly;
    QObject::connect(dialog, &QDialog::finished,
                     [&viewOnly, held](int) { viewOnly = held->ViewOnly; });
    // This array only feeds the input fields. It always takes 30 numbers, so the document list
    // must be at least that long even if the invoice uses fewer slots.
    std::array<std::int32_t, 30> fields{};
    std::copy(before.begin(), before.begin() + 30, fields.begin());
    const int result = ExecuteDialogObject(dialog, fields.data(),
                                           static_cast<std::size_t>(invoice.DocumentSlots) * 4);
    if (result != kModalOk) return;
    ApplyInvoiceDocuments(invoice, before, record, viewOnly);
}

}  // namespace kavlen
