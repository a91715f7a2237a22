/*
 * Reads the working month's document records into memory, rebuilds their chains and transfer flags
 * in one forward pass, and puts the result in place of the month file. The pass remembers, per
 * document key, the last chained record and the length of the chain, so a record is linked without
 * searching back. Centre transfer pairs are judged by their neighbours in the file, which makes
 * file order part of the data.
 */
#include "period/repair/data_repair.h"

#include <cstdint>
#include <map>

#include "base/files/file_helpers.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/data_file_names.h"
#include "core/program/movement_type_codes.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/document_file_reduction.h"

namespace kavlen {

namespace {

constexpr std::uint8_t kNotChained = 99;
// The ordinal is one byte, so 255 is the highest position it can hold.
constexpr int kMaxChained = 255;

// A document met so far: its last record and how many are chained.
struct DocumentSeen {
    std::int32_t last = -1;
    int count = 0;
};

bool IsLive(const DocumentRecord& r) {
    return (r.flags & kDocCancelled) == 0;
}

// Past the limit nothing moves: last stays at the 255th record and count at 255, so the caller
// gives each further record ordinal 255 and no record points to it.
void LinkToPreviousRecord(std::vector<DocumentRecord>& records, DocumentSeen& doc, std::int32_t n) {
    if (doc.count >= kMaxChained) return;
    records[static_cast<std::size_t>(doc.last)].documentLink = n;
    doc.last = n;
    ++doc.count;
}

}  // namespace

std::string DocumentKey(const DocumentRecord& record) {
    int type = record.movementType;
    // Both halves of a transfer get the issue's type, so that the receipt finds the chain its
    // issue started.
    if (type == kMovementItemTransferReceipt) type = kMovementItemTransferIssue;
    if (type == kMovementWholeItemTransferReceipt) type = kMovementWholeItemTransferIssue;
    const std::string digits = IntToStrWidth(type, 2) + IntToStrZero(record.number, 10) +
                               IntToStrZero(record.invoiceNumber, 6) + IntToStrZero(record.firm, 4);
    std::string key;
    DigitsToBcdVar(digits, key, 13);
    return key;
}

bool RepairDocumentRecords(std::vector<DocumentRecord>& records) {
    const auto count = static_cast<std::int32_t>(records.size());
    std::map<std::string, DocumentSeen> seen;
    bool brokenChain = false;
    for (std::int32_t n = 0; n < count; ++n) {
        SetProgressWindowPos(n + 1);
        DocumentRecord& r = records[static_cast<std::size_t>(n)];
        if (!IsPlausibleLine(r) || (r.flags & (kDocMovement | kDocWrittenOnly)) == 0) continue;
        const DocumentRecord* next =
            n + 1 < count ? &records[static_cast<std::size_t>(n) + 1] : nullptr;
        const bool liveReceiptFollows =
            next && IsLive(*next) && next->movementType == kMovementCentreTransferReceipt;
        if (IsLive(r) && (r.cardLink >= count || r.cardLink < -1)) brokenChain = true;
        // A receipt belongs to the issue directly before it. The first record has none, and
        // testing n first keeps the index from going below zero.
        if (r.movementType == kMovementCentreTransferReceipt &&
            (n == 0 ||
             records[static_cast<std::size_t>(n) - 1].movementType != kMovementCentreTransferIssue))
            r.flags = static_cast<std::int16_t>(r.flags | kDocCancelled);
        if (!IsLive(r) && r.movementType == kMovementCentreTransferIssue && liveReceiptFollows)
            r.flags = static_cast<std::int16_t>(r.flags & ~kDocCancelled);
        if (!IsLive(r)) {
            r.documentLink = -1;
            continue;
        }
        if (r.movementType == kMovementCentreTransferIssue && !liveReceiptFollows) {
            r.flags = static_cast<std::int16_t>(r.flags | kDocCancelled);
        } else if (r.movementType != kMovementCentreTransferReceipt) {
            const std::string key = DocumentKey(r);
            // Each whole-item issue starts a chain of its own: forgetting the key makes the lookup
            // below fail, and the receipts after it join the newest issue.
            if (r.movementType == kMovementWholeItemTransferIssue) seen.erase(key);
            auto it = seen.find(key);
            if (it != seen.end()) {
                // An item transfer chains one issue and one receipt, ordinals 1 and 2. A second
                // issue or receipt under the same key gets 99 and leaves the chain as it was.
                if ((r.movementType == kMovementItemTransferReceipt && it->second.count >= 2) ||
                    r.movementType == kMovementItemTransferIssue) {
                    r.ordinal = kNotChained;
                } else {
                    LinkToPreviousRecord(records, it->second, n);
                    r.ordinal = static_cast<std::uint8_t>(it->second.count);
                }
            } else if (r.movementType != kMovementItemTransferReceipt &&
                       r.movementType != kMovementWholeItemTransferReceipt) {
                seen.emplace(key, DocumentSeen{n, 1});
                r.ordinal = 1;
            }
            // The record ends its chain for now; a later record of the document overwrites this
            // link through LinkToPreviousRecord.
            r.documentLink = -1;
        }
        if (LineInSecondUnit(r)) {
            const long double quantity = LineStockQuantity(r);
            // A quantity of a thousand million or more either way leaves the amount as read;
            // otherwise 12 at 2.50 gives 30.00.
            if (quantity > -1e9L && quantity < 1e9L)
                r.amount = RoundMoney(quantity * static_cast<long double>(r.unitPrice));
        }
    }
    return brokenChain;
}

void RepairMonthData() {
    CloseMonthDocumentFile();
    const std::string name =
        DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter);
    const auto refuse = [] { ShowErrorBox("Nelze provést\rdoklady sdíleny jinou stanicí"_kam); };
    if (FileInUse(name)) return refuse();
    std::vector<DocumentRecord> records;
    if (!ReadAllDocumentRecords(name, records)) {
        ShowErrorBox("Chyba při čtení souboru dokladů"_kam);
        return;
    }
    OpenProgressWindow("Průběh opravy dat"_kam, 1, static_cast<std::int32_t>(records.size()));
    const bool brokenChain = RepairDocumentRecords(records);
    CloseProgressWindow();
    // Another station may have opened the month while the records were read.
    if (FileInUse(name)) return refuse();
    // Written beside, read back, then renamed over the month file.
    const std::string work = WorkingPeriod.YearDataDir + "KVD01OPR.$$$";
    // The rename runs only when the written copy was verified. After a failure of either step the
    // work file goes, and the function returns before the indexes are touched.
    if (!WriteDocumentRecordsVerified(work, records) || RenameFileOver(work, name) != 0) {
        DeleteFile(work);
        ShowErrorBox("Oprava dat se nezdařila, soubor dokladů zůstal beze změny."_kam);
        return;
    }
    DeleteDocumentIndexFiles();
    if (brokenChain) ShowErrorBox("Porušeno řetězení vět\rproveďte \"Přepočítání\""_kam);
}

}  // namespace kavlen
