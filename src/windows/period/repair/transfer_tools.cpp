#include "windows/period/repair/transfer_tools.h"

#include <QApplication>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/semaphore_file.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/windows_error.h"
#include "stock/documents/document_index.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/month_document_file.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

constexpr int kTransferIssue = 80;
constexpr int kTransferReceipt = 40;

bool Live(const DocumentRecord& r) {
    return (r.flags & kDocCancelled) == 0;
}

// The other warehouse of a transfer record (ZZ at 34, SSS at 36): the
// target of an issue, the source of a receipt.
std::int32_t OtherWarehouse(const DocumentRecord& r) {
    return r.costPlant * 1000 + r.costCentre;
}

// The live records of the transfer documents, in the order of the index and
// of each document's chain.
std::vector<std::int32_t> TransferRecords(TDocumentFile& file,
                                          bool (*wanted)(const DocumentRecord& header)) {
    std::vector<std::int32_t> records;
    const int count = file.DocumentCount();
    for (int p = 1; p <= count; ++p) {
        SetProgressWindowPos(p);
        if (!file.GoToDocument(p) || !wanted(file.Rec)) continue;
        file.ForEachRecordOfDocument(file.HeaderRecordNo,
                                     [&](std::int32_t n, const DocumentRecord& r) {
                                         if (Live(r) && r.movementType == kTransferIssue)
                                             records.push_back(n);
                                         return true;
                                     });
    }
    return records;
}

// The direction repair of a month: every record it turns round, as it is
// written, kept in KVD01<u>R.M<mm> beside the document file before the first
// record is written (one write: a count, the records, and the count again)
// and deleted after the last and the removal of the registry. A run stopped
// anywhere in between leaves the journal: the next run writes its records
// again (each the same whole record, so writing twice changes nothing) and
// only then looks for transfers to turn. A journal cut short was never
// followed by a record write and is ignored.
struct TurnedRecord {
    std::int32_t recno = 0;
    DocumentRecord record{};
};

std::string DirectionRepairJournalName(const std::string& documentFileName) {
    return DocumentSideFileName(documentFileName, "R");
}

void TurnRound(DocumentRecord& r) {
    const std::int32_t warehouse = r.warehouse;
    r.warehouse = OtherWarehouse(r);
    r.costPlant = static_cast<std::int16_t>(warehouse / 1000);
    r.costCentre = static_cast<std::int16_t>(warehouse % 1000);
    r.quantity = -static_cast<long double>(r.quantity);
    r.amount = -static_cast<long double>(r.amount);
}

bool WriteDirectionJournal(const std::string& journal, const std::vector<TurnedRecord>& turned) {
    const auto count = static_cast<std::int32_t>(turned.size());
    std::string bytes(sizeof count, '\0');
    std::memcpy(bytes.data(), &count, sizeof count);
    for (const TurnedRecord& t : turned) {
        bytes.append(reinterpret_cast<const char*>(&t.recno), sizeof t.recno);
        bytes.append(reinterpret_cast<const char*>(&t.record), sizeof t.record);
    }
    bytes.append(bytes.data(), sizeof count);
    FileHandle file;
    int result = file.Create(journal, kOpenReadWrite | kShareDenyNone);
    if (result == kNoError) result = file.Write(0, bytes.data(), bytes.size());
    file.Close();
    if (result == kNoError) return true;
    DeleteFile(journal);
    ShowIOError(journal, result);
    return false;
}

// The records of a whole journal; false when there is none or it was cut short.
bool ReadDirectionJournal(const std::string& journal, std::vector<TurnedRecord>& turned) {
    turned.clear();
    FileHandle file;
    std::int64_t size = 0;
    if (file.Open(journal, kOpenRead | kShareDenyNone) != kNoError || file.Size(&size) != kNoError)
        return false;
    constexpr std::int64_t kEntry = sizeof(std::int32_t) + sizeof(DocumentRecord);
    std::int32_t count = 0, last = -1;
    std::size_t done = 0;
    if (size < 2 * static_cast<std::int64_t>(sizeof count) ||
        file.Read(0, &count, sizeof count, &done) != kNoError || done != sizeof count ||
        count <= 0 || size != 2 * static_cast<std::int64_t>(sizeof count) + count * kEntry ||
        file.Read(size - static_cast<std::int64_t>(sizeof last), &last, sizeof last, &done) !=
            kNoError ||
        last != count)
        return false;
    std::string bytes(static_cast<std::size_t>(count * kEntry), '\0');
    if (file.Read(sizeof count, bytes.data(), bytes.size(), &done) != kNoError ||
        done != bytes.size())
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        TurnedRecord t;
        std::memcpy(&t.recno, bytes.data() + i * kEntry, sizeof t.recno);
        std::memcpy(&t.record, bytes.data() + i * kEntry + sizeof t.recno, sizeof t.record);
        turned.push_back(t);
    }
    return true;
}

}  // namespace

void RevalueTransferRecord(std::int32_t n) {
    TDocumentFile& documents = *DocumentFile;
    const std::int32_t count = documents.RecordCount();
    if (n < 0 || n >= count) return;
    DocumentRecord issue{}, receipt{};
    documents.ReadRecordInto(n, issue);
    if (!Live(issue)) return;
    // The receiving side, when the record after the transfer is one.
    bool paired = n + 1 < count;
    if (paired) documents.ReadRecordInto(n + 1, receipt);
    paired = paired && Live(receipt) && receipt.movementType == kTransferReceipt;
    if (!OpenCardFileOfWarehouse(issue.warehouse) || !CardFile) return;
    CardFile->ReadCard(issue.item.View());
    if (!CardFile->Found) return;
    // The price of the card without this issue on it.
    StockCardRecord without = CardFile->Card;
    ApplyMovement(*CardFile, issue, without, -1);
    const long double price = without.averagePrice;
    if (IsZeroAmount(price - static_cast<long double>(issue.unitPrice))) return;
    // A receiving side without its record or its card is left; the source
    // is revalued all the same.
    std::unique_ptr<TStockCardFile> target;
    if (paired) target = NewKeyedCardFileObject(WarehouseNumberText(receipt.warehouse));
    if (target) {
        target->ReadCard(receipt.item.View());
        if (!target->Found) {
            target->Done();
            target.reset();
        }
    }
    const DocumentRecord old = issue;
    // The issues priced at average after them are priced again on both cards.
    for (DocumentRecord* r : {&issue, &receipt}) {
        if (r == &receipt && !target) continue;
        r->unitPrice = price;
        r->amount = RoundMoney(static_cast<long double>(r->quantity) * price);
        r->flags = static_cast<std::int16_t>(r->flags | kDocReprice);
    }
    TransferReceipt transfer{receipt, target.get()};
    std::int32_t recno = n;
    PostDocumentLine(*CardFile, issue, old, recno, -1, false, target ? &transfer : nullptr);
    if (target) target->Done();
}

void RevalueTransfers() {
    if (!OpenMonthDocumentsExclusive(WorkingPeriod.MonthText)) return;
    TDocumentFile& documents = *DocumentFile;
    OpenProgressWindow("Přecenění DP 80"_kam, 0, documents.DocumentCount());
    const std::vector<std::int32_t> records = TransferRecords(
        documents, [](const DocumentRecord& h) { return h.movementType == kTransferIssue; });
    for (std::int32_t n : records) RevalueTransferRecord(n);
    CloseProgressWindow();
    CloseCardFile();
    CloseMonthDocumentsWithBackup();
}

void RepairMonthTransferDirections(std::string_view month) {
    const std::string name = DocumentFileName(month, WorkingPeriod.YearText2, UserLetter);
    if (!FileOrFolderExists(name) || !OpenMonthDocumentsExclusive(month)) return;
    TDocumentFile& documents = *DocumentFile;
    const std::string journal = DirectionRepairJournalName(name);
    // Whatever the month held, its registry is rebuilt from the records:
    // the index goes with its lock file.
    const auto closeDroppingIndex = [&] {
        CloseMonthDocumentsWithBackup();
        DeleteFile(DocumentIndexFileName(name));
        DeleteFile(YearDataDir(WorkingPeriod.YearText2) + "KVD01Z.M" + std::string(month));
    };
    std::vector<TurnedRecord> turned;
    // A run stopped part-way finishes first; its transfers are turned round
    // already, so the month's search below no longer finds them.
    if (!ReadDirectionJournal(journal, turned)) {
        const std::int32_t size = documents.RecordCount();
        const std::vector<std::int32_t> records =
            TransferRecords(documents, [](const DocumentRecord& h) {
                return h.movementType == kTransferIssue && h.warehouse != WarehouseNumberAt(1);
            });
        for (std::int32_t n : records) {
            DocumentRecord issue{};
            documents.ReadRecordInto(n, issue);
            if (!IsFirstWarehouse(OtherWarehouse(issue))) continue;
            for (std::int32_t k : {n, n + 1}) {
                if (k >= size) break;
                TurnedRecord t{k, {}};
                documents.ReadRecordInto(k, t.record);
                TurnRound(t.record);
                turned.push_back(t);
            }
        }
        if (turned.empty()) {
            closeDroppingIndex();
            return;
        }
        if (!WriteDirectionJournal(journal, turned)) {
            CloseMonthDocumentsWithBackup();
            return;
        }
    }
    documents.BeginUpdate();
    for (const TurnedRecord& t : turned) documents.WriteRecordFrom(t.recno, t.record);
    documents.EndUpdate();
    closeDroppingIndex();
    DeleteFile(journal);
}

void RepairTransferDirections() {
    if (!StationAloneInNetwork()) {
        ShowErrorBox("Nelze provést, nejsi v síti sám!"_kam);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int m = 1; m <= WorkingPeriod.Month; ++m)
        RepairMonthTransferDirections(IntToStrZero(m, 2));
    QApplication::restoreOverrideCursor();
}

}  // namespace kavlen
