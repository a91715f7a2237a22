
#include <QApplication>
#include <cctype>
#include <cstring>

#include "accounting/books/cash_book.h"
#include "accounting/handover/kof_handover.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/param_record.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "sales/invoices/cashier_ownership.h"
#include "sales/invoices/document_invoice_intent.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_file_reduction.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/invoice_series.h"
#include "sales/invoices/invoice_totals.h"
#include "shell/installers/installers.h"
#include "stock/documents/document_invoice_link.h"
#include "stock/documents/month_document_file.h"
#include "ui/dialogs/list_box_dialog.h"
#include "windows/sales/cash_desk/eet/eet_receipt_viewer.h"
#include "windows/sales/invoices/invoice_grid.h"
#include "windows/sales/invoices/invoice_header_editor.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {

namespace {

// The delivery-note text of an invoice as a number: non-digits blanked.
std::int32_t DeliveryNoteNumber(const InvoiceHeaderRecord& h) {
    std::string text(h.deliveryNote.View());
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
    // Cancel on this warning keeps the number from being given twice in
    // the accounting system: the number is refused.
    if (a.number > 0 && InvoiceInFinancialKof(a.number) &&
        !WarnOkCancel("Tato faktura již existuje v KOF!"_kam))
        return false;
    InvoiceHeaderRecord h{};
    list.SetNew(h);
    if (a.firm > 0) h.partner = a.firm;
    if (Type52DocumentInvoicePaidInCash() && a.movementType == 52) h.paymentForm = 1;
    if (a.number > 0) h.number = -a.number;  // the typed number, fixed in the editor
    if (a.account > 0) h.receivablesAccount = a.account;
    NewInvoiceOfDocument lines(list, h);
    RunListCommand(lines, kCmNew, 0, [](TAccessCollection&) {
        return WrapDialog(
            new TEditFAK(QApplication::activeWindow(), InvoiceList.get(), true, true));
    });
    if (lines.Stored.number <= 0) return false;
    a.number = lines.Stored.number;
    a.firm = lines.Stored.partner;
    a.deliveryNote = DeliveryNoteNumber(lines.Stored);
    a.created = true;
    return true;
}

bool AttachListedInvoice(TSeznamFAK& list, int index, AttachedInvoice& a) {
    InvoiceHeaderRecord h{};
    list.ReadHeader(index, h);
    if (!list.LockForEdit(h)) return false;
    std::string refusal;
    const NumberList documents = list.ReadDocumentList(h);
    const int slotCount = h.links[0] < 0 ? 30 : 5;
    bool slotFree = false;
    for (int i = 0; i < slotCount; ++i) {
        const std::int32_t d = documents[static_cast<std::size_t>(i)];
        if (d == 0 || (a.documentNumber > 0 && d == a.documentNumber)) slotFree = true;
    }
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

bool Attach(AttachedInvoice& a) {
    if (!InvoiceList) return false;
    TSeznamFAK& list = *InvoiceList;
    list.TakeInNewEntries();
    a.created = a.inMonth = false;
    const int index = a.number > 0 ? list.IndexOfNumber(a.number) : -1;
    if (!(index < 0 ? AttachNewInvoice(list, a) : AttachListedInvoice(list, index, a)))
        return false;
    BeginDocumentInvoice(a.number, a.movementType, a.created);
    return true;
}

std::int32_t ProposeNumber(int movementType, std::int32_t& account) {
    if (!InvoiceList) return 0;
    std::int32_t number = 0;
    NextInvoiceNumberOf(movementType, number, account);
    if (number <= 0) number = InvoiceList->NextNumber();
    for (int guard = 0; number > 0 && guard < 100000 && InvoiceList->NumberUsedInYear(number);
         ++guard)
        ++number;
    return number;
}

void UpdateInvoiceFromDocument(const DocumentRecord& header, bool accepted, bool isEdit,
                               std::int32_t oldNumber) {
    if (!InvoiceList || header.invoiceNumber <= 0) return;
    if (accepted && !isEdit) NameInvoiceDocument(header.number);
    if (!InvoiceList->NotInUseElsewhere(header.invoiceNumber)) return;
    TInvoiceDoc invoice;
    invoice.Open(header.invoiceNumber);
    if (!invoice.HasEntry()) return;
    if (accepted && isEdit) {
        if (oldNumber != header.number) invoice.RemoveDocument(oldNumber);
        invoice.AddDocument(header.number);
        invoice.Recalculate();
        invoice.SaveHeader();
    } else if (!accepted && invoice.IsEmpty()) {
        invoice.DropFromList();
    }
}

bool InstallationPeriodIsWorking() {
    const TParamRecord& p = ParamRecord();
    return p.currentMonth == WorkingPeriod.Month && p.currentYear == WorkingPeriod.Year % 100;
}

void AfterLines(const DocumentRecord& header, bool empty, bool isNew, bool createdHere) {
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
    invoice.Recalculate();
    if (invoice.IsEmpty()) {
        // An invoice this document's header dialog made goes with it unasked.
        const bool drop = (isNew && createdHere) ||
                          AskYesNo("Zrušit též fakturu "_kam.str() + IntToStrWidth(n, 6));
        if (drop) {
            invoice.DropFromList();
            GiveBackInvoiceNumber(header.movementType, n);
        } else {
            invoice.SaveHeader();
        }
        return;
    }
    invoice.SaveHeader();
    OpenInvoiceGrid(invoice);
    invoice.SaveHeader();
    if (isNew && InstallationPeriodIsWorking()) RaiseInvoiceNumber(header.movementType, n);
}

bool Printed(std::int32_t number) {
    if (!InvoiceList) return false;
    const int i = InvoiceList->IndexOfNumber(number);
    return i >= 0 && (InvoiceList->Entries[static_cast<std::size_t>(i)].flags & kInvPrinted) != 0;
}

void VatRecapOfDocument(const DocumentRecord& header) {
    TInvoiceDoc invoice;
    DocumentAsInvoiceHeader(header, invoice.Header, true);
    auto* window = new TDanRekapFAK("Daňová rekapitulace došlé faktury "_kam.str() +
                                    std::to_string(header.invoiceNumber));
    BuildGridLines(invoice, *window);
    window->Refresh(invoice.Header.total.ToDouble());
    window->exec();
    delete window;
}

}  // namespace

void InstallDocumentInvoiceCalls() {
    // The reduction of the month's document file keeps what the invoices hold in it.
    DocumentFileReductionCalls.reduceInvoiceRecords = ReduceInvoiceRecords;
    DocumentFileReductionCalls.commitInvoiceRecords = CommitInvoiceRecords;
    DocumentInvoiceCalls.useInvoiceList = [](std::string_view month) {
        // A month the period choice did not prepare gets its invoice file
        // as the period choice would make it.
        EnsureInvoiceMonthFile(month, WorkingPeriod.YearText2);
        UseInvoiceList(month);
        if (InvoiceList == nullptr || !InvoiceList->MonthFileUsable()) return false;
        CompleteAbandonedDocumentInvoices();
        return true;
    };
    // Period work: the month's invoices opened while the caller holds the
    // exclusive file mode (no other station may write them meanwhile).
    MonthDocumentFileCalls.openMonthInvoiceList = [](std::string_view month) {
        CreateInvoiceList(month);
        return InvoiceList->MonthFileUsable();
    };
    DocumentInvoiceCalls.proposeNumber = ProposeNumber;
    DocumentInvoiceCalls.attach = Attach;
    DocumentInvoiceCalls.lock = [](std::int32_t n) {
        return InvoiceList && InvoiceList->LockInvoice(n);
    };
    DocumentInvoiceCalls.release = [](std::int32_t n) {
        if (InvoiceList) InvoiceList->UnlockInvoice(n);
    };
    DocumentInvoiceCalls.heldElsewhere = [](std::int32_t n) {
        return InvoiceList && !InvoiceList->NotInUseElsewhere(n);
    };
    DocumentInvoiceCalls.printed = Printed;
    DocumentInvoiceCalls.update = UpdateInvoiceFromDocument;
    DocumentInvoiceCalls.afterLines = AfterLines;
    DocumentInvoiceCalls.vatRecap = VatRecapOfDocument;
    DocumentInvoiceCalls.setDiscount = SetInvoiceDiscount;
    DocumentInvoiceCalls.cashEntryState = [](std::int32_t n) {
        if (!InvoiceList || InvoiceList->IndexOfNumber(n) < 0) return 0;
        InvoiceHeaderRecord header{};
        header.number = n;
        InvoiceList->ReadByNumber(header);
        return CheckInvoiceCashEntryOf(header, nullptr);
    };
    DocumentInvoiceCalls.header = [](std::int32_t n, InvoiceHeaderRecord& header) {
        if (!InvoiceList) return false;
        // An invoice the month no longer holds: the settings of a new one.
        if (InvoiceList->IndexOfNumber(n) < 0) {
            InvoiceList->SetNew(header);
            return true;
        }
        InvoiceHeaderRecord read{};
        read.number = n;
        InvoiceList->ReadByNumber(read);
        header = read;
        return true;
    };
    DocumentInvoiceCalls.otherCashDesk = [](const DocumentRecord& header) {
        return IsOtherCashDeskLine(header);
    };
    DocumentInvoiceCalls.endWork = EndDocumentInvoice;
    // The EET viewer of the sales agenda.
    DocumentWindowCalls.showEet = [] { ShowEetReceiptViewer(); };
}

}  // namespace kavlen
