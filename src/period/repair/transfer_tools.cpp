/*
 * Corrects stock transfers, which the month's document file keeps as an issue record with its
 * receipt directly after it. One command prices each transfer again at the average of the issuing
 * card; the other turns round transfers that lead into the first warehouse, month by month. Both
 * collect the record numbers of the live issues through TransferRecords before changing records,
 * and reach the receipt as n + 1. The month's documents are opened exclusively for the work and
 * closed with a backup.
 */
#include "period/repair/transfer_tools.h"

#include <QApplication>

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
#include "platform/file_system.h"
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
    // A costPlant of 12 and a costCentre of 345 give warehouse 12345.
    return r.costPlant * 1000 + r.costCentre;
}

// The live records of the transfer documents, in the order of the index and
// of each document's chain.
std::vector<std::int32_t> TransferRecords(TDocumentFile& file,
                                          bool (*wanted)(const DocumentRecord& header)) {
    // Gathering the numbers first keeps the walk over the index and chains apart from the changes
    // the callers make.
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

}  // namespace

// Needs the month's documents open in DocumentFile. Nothing is posted unless both halves are live,
// both cards are found and the price really differs.
void RevalueTransferRecord(std::int32_t n) {
    TDocumentFile& documents = *DocumentFile;
    if (n + 1 >= documents.RecordCount()) return;
    DocumentRecord issue{}, receipt{};
    documents.ReadRecordInto(n, issue);
    documents.ReadRecordInto(n + 1, receipt);
    if (!Live(issue) || !Live(receipt) || receipt.movementType != kTransferReceipt) return;
    if (!OpenCardFileOfWarehouse(issue.warehouse) || !CardFile) return;
    CardFile->ReadCard(issue.item.View());
    if (!CardFile->Found) return;
    // The price of the card without this issue on it.
    StockCardRecord without = CardFile->Card;
    // Takes the issue off a copy, so the card in CardFile keeps its values until PostDocumentLine.
    ApplyMovement(*CardFile, issue, without, -1);
    const long double price = without.averagePrice;
    if (IsZeroAmount(price - static_cast<long double>(issue.unitPrice))) return;
    // The target card gets a file object of its own, because CardFile stays on the issuing
    // warehouse.
    std::unique_ptr<TStockCardFile> target =
        NewKeyedCardFileObject(WarehouseNumberText(receipt.warehouse));
    if (!target) return;
    target->ReadCard(receipt.item.View());
    if (!target->Found) return;
    // The posting is given the record as it stood before the new price, so the copy must come
    // before the loop.
    const DocumentRecord old = issue;
    // The issues priced at average after them are priced again on both cards.
    for (DocumentRecord* r : {&issue, &receipt}) {
        r->unitPrice = price;
        // Quantity 4 at 12.50 gives 50.00.
        r->amount = RoundMoney(static_cast<long double>(r->quantity) * price);
        r->flags = static_cast<std::int16_t>(r->flags | kDocReprice);
    }
    // Built after the loop so that the receipt carries the new price.
    TransferReceipt transfer{receipt, target.get()};
    std::int32_t recno = n;
    PostDocumentLine(*CardFile, issue, old, recno, -1, false, &transfer);
    target->Done();
}

void RevalueTransfers() {
    if (!OpenMonthDocumentsExclusive(WorkingPeriod.MonthText)) return;
    TDocumentFile& documents = *DocumentFile;
    OpenProgressWindow("Přecenění DP 80"_kam, 0, documents.DocumentCount());
    const std::vector<std::int32_t> records = TransferRecords(
        documents, [](const DocumentRecord& h) { return h.movementType == kTransferIssue; });
    // Each transfer is posted before the next one is read, so a later one sees the averages the
    // earlier ones left.
    for (std::int32_t n : records) RevalueTransferRecord(n);
    CloseProgressWindow();
    CloseCardFile();
    CloseMonthDocumentsWithBackup();
}

void RepairMonthTransferDirections(std::string_view month) {
    const std::string name = DocumentFileName(month, WorkingPeriod.YearText2, UserLetter);
    if (!FileOrFolderExists(name) || !OpenMonthDocumentsExclusive(month)) return;
    TDocumentFile& documents = *DocumentFile;
    const std::int32_t size = documents.RecordCount();
    const std::vector<std::int32_t> records =
        TransferRecords(documents, [](const DocumentRecord& h) {
            return h.movementType == kTransferIssue && h.warehouse != WarehouseNumberAt(1);
        });
    documents.BeginUpdate();
    for (std::int32_t n : records) {
        DocumentRecord issue{};
        documents.ReadRecordInto(n, issue);
        // An issue of 4 from 2005 to 1001, the first warehouse, becomes an issue of -4 from 1001
        // to 2005. Its receipt turns likewise, and the stock on both sides comes out the same.
        if (!IsFirstWarehouse(OtherWarehouse(issue))) continue;
        for (std::int32_t k : {n, n + 1}) {
            if (k >= size) break;
            DocumentRecord r{};
            documents.ReadRecordInto(k, r);
            const std::int32_t warehouse = r.warehouse;
            // OtherWarehouse reads costPlant and costCentre, so it must run before they are
            // overwritten.
            r.warehouse = OtherWarehouse(r);
            r.costPlant = static_cast<std::int16_t>(warehouse / 1000);
            r.costCentre = static_cast<std::int16_t>(warehouse % 1000);
            r.quantity = -static_cast<long double>(r.quantity);
            r.amount = -static_cast<long double>(r.amount);
            documents.WriteRecordFrom(k, r);
        }
    }
    documents.EndUpdate();
    CloseMonthDocumentsWithBackup();
    DeleteFile(DocumentIndexFileName(name));
}

void RepairTransferDirections() {
    if (!StationAloneInNetwork()) {
        ShowErrorBox("Nelze provést, nejsi v síti sám!"_kam);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Covers January up to and including the working month, passed as 01, 02 and so on.
    for (int m = 1; m <= WorkingPeriod.Month; ++m)
        RepairMonthTransferDirections(IntToStrZero(m, 2));
    QApplication::restoreOverrideCursor();
}

}  // namespace kavlen
