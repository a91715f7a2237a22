#include "stock/posting/document_line_posting.h"

#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/line_accounts.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/movement_type_codes.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_series.h"
#include "stock/posting/document_lines.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/posting_intent.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

DocumentLineDialogCallTable DocumentLineDialogCalls;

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

DocumentRecord MakeTransferReceipt(const DocumentRecord& line, int targetWarehouse) {
    DocumentRecord r = line;
    r.movementType = kMovementCentreTransferReceipt;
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
    stored.costPlant = static_cast<std::int16_t>(stored.costPlant / 1000 * 1000 + country % 1000);
    documents.WriteRecordFrom(recno, stored);
}

bool PostDocumentLine(TStockCardFile& file, DocumentRecord& line, const DocumentRecord& oldLine,
                      std::int32_t& recno, std::int32_t predecessor, bool isNew,
                      TransferReceipt* transfer) {
    TDocumentFile& documents = PostingDocumentFile();
    if (transfer)
        transfer->record.flags = static_cast<std::int16_t>(transfer->record.flags | kDocMovement);
    UpdateScope scope(documents);

    DocumentRecord posted = line;
    const int op = isNew ? kOpNew : kOpReplace;
    if (!isNew && (oldLine.flags & kDocFixedPrice) != 0 && (line.flags & kDocFixedPrice) == 0)
        posted.flags = static_cast<std::int16_t>(posted.flags | kDocReprice);
    std::int32_t position = isNew ? -1 : recno;
    if (line.movementType == kMovementCentreTransferIssue && transfer && transfer->cards) {
        // Both sides or neither: both are checked before either writes, and
        // the intent names both before the first write.
        PostingStep issue, receipt;
        if (!PreparePosting(file, posted, position, predecessor, op, true, issue)) return false;
        if (!PreparePosting(*transfer->cards, transfer->record, issue.recno + 1, -1, op, true,
                            receipt)) {
            file.UnlockWhole();
            return false;
        }
        DocumentRecord header{};
        header.number = line.number;
        BeginPostingAction(
            documents, PostingAction::kTransferLine, header,
            {PostingPlan{issue.op, issue.recno, predecessor, issue.warehouse, posted},
             PostingPlan{receipt.op, receipt.recno, -1, receipt.warehouse, transfer->record}});
        CommitPosting(file, issue);
        CommitPosting(*transfer->cards, receipt);
        EndPostingAction(documents);
        position = issue.recno;
        transfer->record.cardLink = -1;
    } else if (!PostMovement(file, posted, position, predecessor, op, false)) {
        return false;
    }
    // Balances by country of origin: the old line off its country (only a
    // balance that exists), the new one on.
    if (DocumentLineCalls.originBalanceOpen && DocumentLineCalls.originBalanceOpen() &&
        DocumentLineCalls.postOriginBalance) {
        if (!isNew && DocumentLineCalls.reverseOriginBalance)
            DocumentLineCalls.reverseOriginBalance(oldLine.item.View(), oldLine.costPlant % 1000,
                                                   static_cast<double>(LineStockQuantity(oldLine)),
                                                   oldLine.movementType);
        DocumentLineCalls.postOriginBalance(line.item.View(), line.costPlant % 1000,
                                            static_cast<double>(LineStockQuantity(line)),
                                            line.movementType);
    }
    recno = position;
    return true;
}

std::int32_t IssueRecipeMaterials(std::int32_t recno, const DocumentRecord& produced,
                                  const std::vector<RecipeMaterial>& materials) {
    TDocumentFile& documents = PostingDocumentFile();
    DocumentRecord r{};
    r.movementType = 60;
    r.flags = static_cast<std::int16_t>(kDocMovement | kDocMarkB);
    r.warehouse = produced.warehouse;
    r.dayMonth = produced.dayMonth;
    r.job = produced.job;
    const std::int32_t number = documents.NextDocumentNumber(r);
    if (number <= 0 || !documents.RegisterDocument(number, produced.warehouse, 0)) return 0;
    r.number = number;
    r.ordinal = 1;
    std::int32_t predecessor = -1;
    int posted = 0;
    for (const RecipeMaterial& m : materials) {
        if (posted == 255) {
            // The line number is one byte: a document holds 255 records.
            ShowErrorBox("Doklad smí mít max. 255 vět."_kam);
            break;
        }
        if (!OpenCardFileOfWarehouse(m.warehouse) || !CardFile) continue;
        CardFile->ReadCard(m.item);
        if (!CardFile->Found) continue;
        DocumentRecord line = r;
        line.warehouse = m.warehouse;
        line.costCentre = static_cast<std::int16_t>(m.warehouse % 1000);
        line.item.Assign(m.item);
        line.quantity = m.quantity;
        line.name = CardFile->Card.name.View();
        line.unit = CardFile->Card.unit;
        line.unitPrice = CardFile->Card.averagePrice;
        line.cardLink = -1;
        line.documentLink = -1;
        line.amount =
            RoundMoney(static_cast<long double>(line.unitPrice) * LineStockQuantity(line));
        if (IsZeroAmount(line.amount.ToDouble())) continue;
        AssignLineAccounts(line, 0);
        std::int32_t position = -1;
        if (!PostMovement(*CardFile, line, position, predecessor, kOpNew, true)) continue;
        predecessor = position;
        ++posted;
        r.ordinal = static_cast<std::uint8_t>(r.ordinal + 1);
    }
    if (posted == 0) {
        // Nothing to consume: no empty, held document is left behind.
        documents.DeleteDocumentAt(documents.PositionOfDocument(number));
        return 0;
    }
    CommitDocumentNumber(r);
    {
        UpdateScope scope(documents);
        DocumentRecord stored{};
        documents.ReadRecordInto(recno, stored);
        stored.inventoryNumber = number;
        documents.WriteRecordFrom(recno, stored);
    }
    documents.ReleaseDocument(number);
    return number;
}

}  // namespace kavlen
