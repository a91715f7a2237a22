/*
 * Rebuilds the month's document file from the records still reachable and moves every link to the
 * new numbering. ReduceDocumentFile loads the whole file into memory, has Copier walk the document
 * chains, lets the invoice hook add its records, and only then takes the rewritten result. The
 * same Copier later translates the links in the card files, so it and the old records must live
 * until those are done. The month's files are replaced only after the work file is verified and
 * the rollback set saved; from there the first failing step skips the rest and leads to the
 * restore.
 */
#include "stock/posting/document_file_reduction.h"

#include <cstring>
#include <memory>
#include <vector>

#include "base/files/file_helpers.h"
#include "base/files/file_set_rollback.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/stock_card_record.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/data_file_names.h"
#include "core/program/month_run_marker.h"
#include "core/program/movement_type_codes.h"
#include "core/program/working_period.h"
#include "core/semaphore_file.h"
#include "platform/file_system.h"
#include "platform/file_variable.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

DocumentFileReductionCallTable DocumentFileReductionCalls;

namespace {

constexpr std::uint32_t kRecordSize = sizeof(DocumentRecord);

std::string MonthFileName() {
    return DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter);
}

// The month's files into Old\ of the year data directory, each only once.
void BackupMonthFiles() {
    const std::string old = WorkingPeriod.YearDataDir + "Old\\";
    ForceFileDir(old + "x");
    const std::string data = MonthFileName();
    for (const std::string& name :
         {data, DocumentIndexFileName(data), InvoiceFileName(WorkingPeriod.MonthText)}) {
        if (!FileOrFolderExists(name)) continue;
        const std::string target = old + name.substr(name.find_last_of("\\/") + 1);
        if (!FileOrFolderExists(target)) CopyFile(name, target, true);
    }
}

// Keeps the map both ways: order_ lists old numbers in their new order, and newOf_ gives each old
// record's new number, -1 while it is not copied. For a copied record o, order_[newOf_[o]] == o.
// It only refers to the old records, so the caller's vector must outlive it and stay unchanged.
class Copier : public ReductionCopier {
public:
    explicit Copier(const std::vector<DocumentRecord>& old) : old_(old), newOf_(old.size(), -1) {}

    std::int32_t CopySingle(std::int32_t o) override {
        if (!Inside(o)) return -1;
        if (newOf_[Index(o)] < 0) Append(o);
        return newOf_[Index(o)];
    }

    // Appends records in link order until a link leaves the file, as -1 does, or meets a copied
    // record. With nothing copied and no transfer lines, the chain 4, 9, 2 gets numbers 0, 1, 2
    // and the result is 0. A ring ends too, since its first record has a number when it is reached
    // again.
    std::int32_t CopyChain(std::int32_t first) override {
        if (!Inside(first)) return -1;
        std::int32_t o = first;
        for (std::size_t visited = 0; Inside(o) && visited <= old_.size(); ++visited) {
            if (newOf_[Index(o)] >= 0) break;  // joined a chain copied already
            Append(o);
            o = old_[Index(o)].documentLink;
        }
        return newOf_[Index(first)];
    }

    // The copied records with every link rewritten.
    std::vector<DocumentRecord> Result() const {
        // Must run after the last copy, or links to records copied later would be lost or skip
        // past them. The links are changed in copies, because MapLink still follows the old ones
        // in old_.
        std::vector<DocumentRecord> out;
        out.reserve(order_.size());
        for (std::int32_t o : order_) {
            DocumentRecord r = old_[Index(o)];
            r.documentLink = MapLink(r.documentLink, false);
            r.cardLink = MapLink(r.cardLink, true);
            out.push_back(r);
        }
        return out;
    }

    // A link to an old record: its new number; a card link to a dropped
    // record follows the old card chain to the next copied one.
    std::int32_t MapLink(std::int32_t o, bool cardChain) const {
        // If the old card chain 5, 8, 12 loses 8, the card link in record 5 becomes the new number
        // of 12, while a document link to 8 becomes -1. The count stops a ring of dropped records,
        // which also gives -1.
        for (std::size_t visited = 0; Inside(o) && visited <= old_.size(); ++visited) {
            if (newOf_[Index(o)] >= 0) return newOf_[Index(o)];
            if (!cardChain) return -1;
            o = old_[Index(o)].cardLink;
        }
        return -1;
    }

private:
    bool Inside(std::int32_t o) const {
        return o >= 0 && static_cast<std::size_t>(o) < old_.size();
    }
    static std::size_t Index(std::int32_t o) { return static_cast<std::size_t>(o); }
    void Append(std::int32_t o) {
        newOf_[Index(o)] = static_cast<std::int32_t>(order_.size());
        order_.push_back(o);
        // A transfer's receiving record stays right behind its issue line.
        const DocumentRecord& r = old_[Index(o)];
        // The receiving record is found by its place alone, old number o + 1, and is taken along
        // even if no document chain leads to it. An issue line that gets 7 gives its receipt 8. A
        // receipt copied earlier keeps the number it has.
        if (r.movementType == kMovementCentreTransferIssue && (r.flags & kDocMovement) != 0 &&
            Inside(o + 1) && newOf_[Index(o + 1)] < 0 &&
            old_[Index(o + 1)].movementType == kMovementCentreTransferReceipt) {
            newOf_[Index(o + 1)] = static_cast<std::int32_t>(order_.size());
            order_.push_back(o + 1);
        }
    }

    const std::vector<DocumentRecord>& old_;
    std::vector<std::int32_t> newOf_;
    std::vector<std::int32_t> order_;
};

// The card files of the working month, of every warehouse that has one.
std::vector<std::string> MonthCardFiles() {
    // Uses the same warehouses and the same existence test as RemapCardFiles, so that each card
    // file rewritten there has been saved for the rollback; the two must be changed together.
    std::vector<std::string> names;
    for (int n = 1; n <= WarehouseCount(); ++n) {
        const std::string code = WarehouseCodeAt(n);
        if (StockCardFileExists(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2))
            names.push_back(
                StockCardFileName(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2));
    }
    return names;
}

// The working month's links of every warehouse's cards, from the map; the
// card file that could not be opened or read whole, "" when all are done.
std::string RemapCardFiles(const Copier& copier) {
    const int m = WorkingPeriod.Month;
    if (m < 1 || m > 12) return {};
    for (int n = 1; n <= WarehouseCount(); ++n) {
        const std::string code = WarehouseCodeAt(n);
        if (!StockCardFileExists(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) continue;
        const std::string name =
            StockCardFileName(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        TStockCardFile cards;
        if (!cards.Init(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) return name;
        bool ok = true;
        if (!cards.First()) {
            while (!cards.Eof() && ok) {
                cards.ReadSE(&cards.Card);
                if (!cards.OK()) break;
                StockCardRecord& card = cards.Card;
                const std::int32_t month = copier.MapLink(card.monthLinks[m - 1], true);
                const std::int32_t tail = copier.MapLink(card.tail, true);
                // A card whose two links keep their numbers is not written; the loop goes straight
                // on to the next ReadSE.
                if (month == card.monthLinks[m - 1] && tail == card.tail) continue;
                card.monthLinks[m - 1] = month;
                card.tail = tail;
                cards.UpdateLast(&card);
                ok = cards.OK();
            }
            // A failed read leaves the loop with ok still true, so the file's state is asked again
            // here to make it count as a failure.
            ok = ok && cards.OK();
        }
        cards.Done();
        if (!ok) return name;
    }
    return {};
}

}  // namespace

void ReportFailedReduction(const std::string& file) {
    std::string text =
        "Redukce souboru dat se nezdařila, soubor dokladů zůstal beze změny."_kam.str();
    if (!file.empty()) text += "\r" + file;
    ShowErrorBox(text);
}

bool ReadAllDocumentRecords(const std::string& name, std::vector<DocumentRecord>& records) {
    FileVar file;
    AssignFile(file, name);
    if (ResetFile(file, kRecordSize) != 0) return false;
    std::int64_t count = 0;
    RecordCount(file, &count);
    records.resize(static_cast<std::size_t>(count));
    std::uint32_t done = 0;
    // An empty file is a success with an empty vector: nothing is read, and done and count are
    // both 0. A short read makes them differ and gives false.
    const int rc =
        count > 0 ? BlockRead(file, records.data(), static_cast<std::uint32_t>(count), &done) : 0;
    CloseIfOpen(file);
    return rc == 0 && done == static_cast<std::uint32_t>(count);
}

bool WriteDocumentRecordsVerified(const std::string& name,
                                  const std::vector<DocumentRecord>& records) {
    FileVar w;
    AssignFile(w, name);
    bool ok = RewriteFile(w, kRecordSize) == 0;
    if (ok && !records.empty())
        ok = BlockWrite(w, records.data(), static_cast<std::uint32_t>(records.size())) == 0;
    // CloseFile stands first in the condition so that it runs even after a failed write; its own
    // failure counts too.
    ok = CloseFile(w) == 0 && ok;
    std::vector<DocumentRecord> check;
    // The sizes are compared before the bytes, so memcmp stays inside both vectors.
    return ok && ReadAllDocumentRecords(name, check) && check.size() == records.size() &&
           (records.empty() ||
            std::memcmp(check.data(), records.data(), records.size() * kRecordSize) == 0);
}

std::string ReductionWorkFileName() {
    return WorkingPeriod.YearDataDir + "KVD010.$$$";
}

// A failure before file.Done() leaves the caller's object open; after it the object is not
// reopened here, whatever the result. True is returned only once the rollback set has been
// committed.
bool ReduceDocumentFile(TDocumentFile& file) {
    // Without the invoice layer's step the records that the month's invoices
    // keep in this file would be dropped: no reduction while it has invoices.
    if (!DocumentFileReductionCalls.reduceInvoiceRecords &&
        FileSizeOf(InvoiceFileName(WorkingPeriod.MonthText)) > 0) {
        ShowErrorBox(
            "Redukci nelze provést, měsíc má faktury; soubor dokladů zůstal beze změny."_kam);
        return false;
    }
    BackupMonthFiles();
    const std::string monthName = MonthFileName();
    std::vector<DocumentRecord> old;
    if (!ReadAllDocumentRecords(monthName, old)) {
        ShowErrorBox("Chyba při čtení souboru dokladů"_kam);
        return false;
    }
    Copier copier(old);
    // Every document of the month, of every warehouse: the whole registry.
    const int count = file.Index ? file.Index->Count() : 0;
    OpenProgressWindow("Redukce souboru dat, vypuštění nesmyslných vět"_kam, 0, count);
    for (int p = 0; p < count; ++p) {
        SetProgressWindowPos(p + 1);
        // Copying in registry order brings a document's lines together: with A in records 0 and 2,
        // B in 1 and 3, and A registered first, A gets 0 and 1, B gets 2 and 3. A negative header
        // number gives no chain to copy.
        const std::int32_t header = file.Index->HeaderRecordAt(p);
        if (header >= 0) copier.CopyChain(header);
    }
    CloseProgressWindow();
    // Runs after the documents, so records added for invoices are numbered behind them, and before
    // Result(), so they reach the work file. On false this function shows no box of its own.
    if (DocumentFileReductionCalls.reduceInvoiceRecords &&
        !DocumentFileReductionCalls.reduceInvoiceRecords(copier))
        return false;
    const std::vector<DocumentRecord> out = copier.Result();

    // The work file, written and read back before anything is replaced.
    const std::string work = ReductionWorkFileName();
    if (!WriteDocumentRecordsVerified(work, out)) {
        DeleteFile(work);
        ReportFailedReduction({});
        return false;
    }
    file.Done();
    // Under the month's update lock, every file the reduction changes is
    // saved first; a failure from here on puts them all back.
    TDocumentLock lock(DocumentLockFileName());
    lock.Open();
    std::vector<std::string> files{monthName, DocumentIndexFileName(monthName)};
    for (const std::string& cards : MonthCardFiles()) files.push_back(cards);
    if (DocumentFileReductionCalls.commitInvoiceRecords)
        files.push_back(InvoiceFileName(WorkingPeriod.MonthText));
    FileSetRollback set(MonthRunMarkerName(WorkingPeriod.MonthText, WorkingPeriod.YearText2));
    if (!set.Save(files)) {
        // Nothing has been replaced yet, so removing the work file is enough and no restore is
        // called.
        DeleteFile(work);
        ReportFailedReduction(set.Error());
        return false;
    }
    // Holds the file whose step failed; each later step runs only while it is empty.
    std::string failed;
    if (RenameFileOver(work, monthName) != 0) failed = monthName;
    if (failed.empty()) failed = RemapCardFiles(copier);
    if (failed.empty()) {
        if (DocumentFileReductionCalls.commitInvoiceRecords &&
            !DocumentFileReductionCalls.commitInvoiceRecords())
            failed = InvoiceFileName(WorkingPeriod.MonthText);
    }
    if (failed.empty()) {
        // The index refers to old record numbers and must not stay beside the new file; one that
        // does not exist is no failure.
        if (FileOrFolderExists(DocumentIndexFileName(monthName)) &&
            DeleteFile(DocumentIndexFileName(monthName)) != 0)
            failed = DocumentIndexFileName(monthName);
    }
    if (failed.empty() && set.Commit()) return true;
    DeleteFile(work);
    if (failed.empty()) failed = set.Error();
    // If the restore fails as well, its error is reported in place of the first one.
    if (!set.Restore()) failed = set.Error();
    ReportFailedReduction(failed);
    return false;
}

void ReduceMonthDocumentFile() {
    if (!StationAloneInNetwork()) {
        ShowErrorBox("Nemohu provést,\rnejsem v síti sám!"_kam);
        return;
    }
    OpenDocumentFile(WorkingPeriod.MonthText);
    if (!DocumentFile || !DocumentFile->OK()) return;
    // A failure has said so and left the month as it was.
    ReduceDocumentFile(*DocumentFile);
    // Called after success and failure alike, because the reduction may return with the file still
    // open or already closed.
    CloseMonthDocumentFile();
}

}  // namespace kavlen
