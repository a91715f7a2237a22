#include "sales/invoices/document_invoice_intent.h"

#include <cstring>
#include <vector>

#include "base/messages/message_box.h"
#include "core/param_files.h"
#include "core/program/data_file_names.h"
#include "core/program/param_record.h"
#include "core/program/working_period.h"
#include "platform/file_handle.h"
#include "platform/windows_error.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/invoice_series.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_index.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_series.h"

namespace kavlen {

namespace {

constexpr char kMagic[4] = {'K', 'V', 'F', 'J'};
constexpr std::uint64_t kSlotLockBase = std::uint64_t{1} << 32;

// This station's work in flight: the open file, the slot it holds.
struct OwnWork {
    FileHandle file;
    std::string name;
    int slot = -1;
    DocumentInvoiceSlot record{};
};
OwnWork Own;

void Check(const std::string& name, int result) {
    if (result != kNoError) FatalIOError(name, result);
}

std::int64_t SlotOffset(int slot) {
    return static_cast<std::int64_t>(slot) * sizeof(DocumentInvoiceSlot);
}

bool Written(const DocumentInvoiceSlot& slot) {
    return std::memcmp(slot.magic, kMagic, 4) == 0;
}

DocumentInvoiceSlot ReadSlot(FileHandle& file, int slot) {
    DocumentInvoiceSlot record{};
    std::size_t done = 0;
    if (file.Read(SlotOffset(slot), &record, sizeof record, &done) != kNoError ||
        done != sizeof record)
        return {};
    return record;
}

void WriteSlot(FileHandle& file, const std::string& name, int slot,
               const DocumentInvoiceSlot& record) {
    Check(name, file.Write(SlotOffset(slot), &record, sizeof record));
}

bool InstallationPeriodIsWorking() {
    const TParamRecord& p = ParamRecord();
    return p.currentMonth == WorkingPeriod.Month &&
           p.currentYear % 100 == WorkingPeriod.Year2 % 100;
}

// The month's intent file, opened for reading and writing by everyone. With
// `create` a missing one is made while the yearly index is held: making a
// file empties it, so two stations must not make it at once.
bool OpenIntentFile(FileHandle& file, const std::string& name, bool create) {
    const int mode = kOpenReadWrite | kShareDenyNone;
    if (file.Open(name, mode) == kNoError) return true;
    if (!create || !InvoiceList) return false;
    InvoiceList->OpenYearIndex();
    int result = file.Open(name, mode);
    if (result != kNoError) result = file.Create(name, mode);
    InvoiceList->CloseYearIndex();
    Check(name, result);
    return true;
}

// Completes a dead station's slot (see the header). False when the files it
// needs are not open here: the slot stays for a station that has them.
bool CompleteSlot(const DocumentInvoiceSlot& slot) {
    if (!InvoiceList || !DocumentFile || !DocumentFile->OK() ||
        DocumentFile->Month != InvoiceList->Month)
        return false;
    const std::int32_t number = slot.invoice, document = slot.document;
    InvoiceList->CatchUpEntry(number);
    TDocumentFile& documents = *DocumentFile;
    documents.BeginUpdate();
    documents.RefreshIndex();
    // The documents whose live lines name the invoice: the new document the
    // slot names or, when it names none yet, any of the month's (a header
    // edit attaches an invoice made for a document that exists already).
    std::vector<std::int32_t> naming;
    DocumentRecord first{};
    auto visit = [&](std::int32_t at, std::int32_t candidate) {
        if (at < 0 || at >= documents.RecordCount()) return;
        bool named = false;
        documents.ForEachRecordOfDocument(at, [&](std::int32_t, const DocumentRecord& r) {
            if ((static_cast<std::uint16_t>(r.flags) & kDocCancelled) != 0 ||
                r.invoiceNumber != number)
                return true;
            if (candidate == document && !named) first = r;
            named = true;
            return false;
        });
        if (named) naming.push_back(candidate);
    };
    if (document > 0) {
        visit(documents.FindDocument(document), document);
    } else if (slot.created && documents.Index) {
        for (int p = 0; p < documents.Index->Count(); ++p) {
            DocumentIndexRecord entry{};
            if (documents.Index->EntryAt(p, entry) && entry.liveCount > 0)
                visit(entry.headerRecord, entry.number);
        }
    }
    const bool lines = !naming.empty();
    bool dropped = false;
    {
        TInvoiceDoc invoice;
        invoice.Open(number);
        if (invoice.HasEntry() && invoice.Header.number == number) {
            if (lines) {
                for (std::int32_t d : naming) invoice.AddDocument(d);
                invoice.Recalculate();
                invoice.SaveHeader();
            } else if (document > 0 || slot.created) {
                if (document > 0) invoice.RemoveDocument(document);
                if (slot.created && invoice.IsEmpty()) {
                    invoice.DropFromList();
                    dropped = true;
                } else {
                    invoice.Recalculate();
                    invoice.SaveHeader();
                }
            }
        }
    }
    documents.EndUpdate();
    if (document > 0 && lines) {
        first.number = document;
        CommitDocumentNumber(first);
        if (InstallationPeriodIsWorking()) RaiseInvoiceNumber(slot.movementType, number);
    }
    if (dropped) GiveBackInvoiceNumber(slot.movementType, number);
    return true;
}

// Takes the lock of every slot `file` can have, completes the written ones
// and clears them; keeps the first free slot locked when `keep` and answers
// it (-1 when none). The number completed in `completed`.
int ScanSlots(FileHandle& file, const std::string& name, bool keep, int& completed) {
    int kept = -1;
    for (int s = 0; s < kDocumentInvoiceSlots; ++s) {
        if (file.Lock(kSlotLockBase + static_cast<std::uint64_t>(s), 1) != kNoError) continue;
        const DocumentInvoiceSlot record = ReadSlot(file, s);
        bool free = !Written(record);
        if (!free && CompleteSlot(record)) {
            WriteSlot(file, name, s, DocumentInvoiceSlot{});
            ++completed;
            free = true;
        }
        if (keep && free && kept < 0) {
            kept = s;
            continue;
        }
        file.Unlock(kSlotLockBase + static_cast<std::uint64_t>(s), 1);
    }
    return kept;
}

std::string CurrentIntentName() {
    return DocumentInvoiceIntentFileName(InvoiceList ? std::string_view(InvoiceList->Month)
                                                     : WorkingPeriod.MonthText);
}

}  // namespace

std::string DocumentInvoiceIntentFileName(std::string_view month) {
    std::string name = InvoiceFileName(month);
    const std::size_t dot = name.rfind(".M");
    return dot == std::string::npos ? name + "J" : name.insert(dot, "J");
}

void BeginDocumentInvoice(std::int32_t invoice, int movementType, bool created) {
    EndDocumentInvoice();
    if (!InvoiceList || invoice <= 0) return;
    Own.name = CurrentIntentName();
    if (!OpenIntentFile(Own.file, Own.name, true)) return;
    int completed = 0;
    Own.slot = ScanSlots(Own.file, Own.name, true, completed);
    if (Own.slot < 0) {  // every slot in use: the work goes on without one
        Own.file.Close();
        return;
    }
    Own.record = DocumentInvoiceSlot{};
    std::memcpy(Own.record.magic, kMagic, 4);
    Own.record.invoice = invoice;
    Own.record.movementType = static_cast<std::uint8_t>(movementType);
    Own.record.created = created ? 1 : 0;
    WriteSlot(Own.file, Own.name, Own.slot, Own.record);
}

void NameInvoiceDocument(std::int32_t document) {
    if (Own.slot < 0 || document <= 0 || Own.record.document == document) return;
    Own.record.document = document;
    WriteSlot(Own.file, Own.name, Own.slot, Own.record);
}

void EndDocumentInvoice() {
    if (Own.slot < 0) return;
    WriteSlot(Own.file, Own.name, Own.slot, DocumentInvoiceSlot{});
    Own.file.Unlock(kSlotLockBase + static_cast<std::uint64_t>(Own.slot), 1);
    Own.file.Close();
    Own.slot = -1;
    Own.record = {};
}

bool DocumentInvoiceInFlight() {
    return Own.slot >= 0;
}

int CompleteAbandonedDocumentInvoices() {
    if (!InvoiceList || !DocumentFile || !DocumentFile->OK()) return 0;
    FileHandle file;
    const std::string name = CurrentIntentName();
    if (!OpenIntentFile(file, name, false)) return 0;
    int completed = 0;
    ScanSlots(file, name, false, completed);
    return completed;
}

}  // namespace kavlen
