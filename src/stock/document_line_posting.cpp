/*
 * Writes one document line, with its receiving side for a transfer, and changes the country digits
 * of a stored one. Both writers hold an UpdateScope from before their first record access until
 * they return, so the early returns release the lock too. PostDocumentLine posts the issue first
 * and the receipt second, and undoes the first when the second is refused.
 */
#include "stock/document_line_posting.h"

#include "stock/document_file.h"
#include "stock/movement_posting.h"
#include "stock/stock_card_file.h"

namespace kavlen {

namespace {

// Holds the document file's update lock for one line's postings.
class UpdateScope {
public:
    explicit UpdateScope(TDocumentFile& f) : f_(f) { f_.BeginUpdate(); }
    ~UpdateScope() { f_.EndUpdate(); }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    TDocumentFile& f_;
};

}  // namespace

// A line from warehouse 1002 gives a receipt naming plant 1 and centre 2. The links are reset to
// -1 because those copied from the issue belong to the source side.
DocumentRecord MakeTransferReceipt(const DocumentRecord& line, int targetWarehouse) {
    DocumentRecord r = line;
    r.movementType = 40;
    r.flags = static_cast<std::int16_t>(r.flags | kDocMovement);
    r.warehouse = targetWarehouse;
    r.costPlant = static_cast<std::int16_t>(line.warehouse / 1000);
    r.costCentre = static_cast<std::int16_t>(line.warehouse % 1000);
    r.weight = 0;
    r.cardLink = -1;
    r.documentLink = -1;
    return r;
}

void FixLineCountry(std::int32_t recno, int country) {
    TDocumentFile& documents = PostingDocumentFile();
    UpdateScope scope(documents);
    if (recno < 0 || recno >= documents.RecordCount()) return;
    DocumentRecord stored{};
    documents.ReadRecordInto(recno, stored);
    // Integer division keeps the thousands: 5203 with country 276 becomes 5276.
    stored.costPlant = static_cast<std::int16_t>(stored.costPlant / 1000 * 1000 + country % 1000);
    documents.WriteRecordFrom(recno, stored);
}

bool PostDocumentLine(TStockCardFile& file, DocumentRecord& line, const DocumentRecord& oldLine,
                      std::int32_t& recno, std::int32_t predecessor, bool isNew, TransferReceipt* transfer) {
    TDocumentFile& documents = PostingDocumentFile();
    if (transfer) transfer->record.flags = static_cast<std::int16_t>(transfer->record.flags | kDocMovement);
    UpdateScope scope(documents);

    // PostMovement gets a copy, so the reprice mark added below does not reach the caller's line.
    DocumentRecord posted = line;
    const int op = isNew ? kOpNew : kOpReplace;
    if (!isNew && (oldLine.flags & kDocFixedPrice) != 0 && (line.flags & kDocFixedPrice) == 0)
        posted.flags = static_cast<std::int16_t>(posted.flags | kDocReprice);
    std::int32_t position = isNew ? -1 : recno;
    if (!PostMovement(file, posted, position, predecessor, op, false)) return false;

    if (line.movementType == 80 && transfer && transfer->cards) {
        // An edited receipt lies right after its issue; a new one has no position yet.
        std::int32_t receiptNo = isNew ? -1 : position + 1;
        if (!PostMovement(*transfer->cards, transfer->record, receiptNo, -1, op, false)) {
            // Both sides or neither: take the issue back.
            if (isNew) {
                DocumentRecord stored{};
                documents.ReadRecordInto(position, stored);
                PostMovement(file, stored, position, -1, kOpCancel, false);
            } else {
                DocumentRecord back = oldLine;
                PostMovement(file, back, position, -1, kOpReplace, false);
            }
            return false;
        }
        transfer->record.cardLink = -1;
    }
    // Reached only on success, so a refusal leaves the caller's position as it was.
    recno = position;
    return true;
}

}  // namespace kavlen
