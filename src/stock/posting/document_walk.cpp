/*
 * Gathers the month's stock lines by going through the registry's documents and along each
 * document's chain, then puts them in order and drops repeats. Transfer receipts stand outside the
 * chains, so they are picked up by their position behind the type-80 line.
 */
#include "stock/posting/document_walk.h"

#include <algorithm>

#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "stock/documents/document_file.h"
#include "stock/posting/movement_posting.h"

namespace kavlen {

std::vector<MonthLine> MonthStockLines(TDocumentFile& documents, std::string_view warehouse,
                                       std::string_view item) {
    std::vector<MonthLine> lines;
    if (!documents.Index) return lines;
    documents.RefreshIndex();
    const std::int32_t records = documents.RecordCount();
    const auto take = [&](std::int32_t recno, const DocumentRecord& r) {
        const auto flags = static_cast<std::uint16_t>(r.flags);
        if ((flags & kDocMovement) == 0 || PostsWithoutCard(r)) return;
        // The stored number can carry a mark on top of the warehouse; the remainder removes it
        // before the comparison.
        if (WarehouseNumberText(r.warehouse % kHeldMark) != warehouse) return;
        if (!item.empty() && r.item.View() != item) return;
        lines.push_back({recno, r});
    };
    for (int p = 1; p <= documents.DocumentCount(); ++p) {
        const std::int32_t header = documents.Index->HeaderRecordAt(p - 1);
        documents.ForEachRecordOfDocument(header, [&](std::int32_t recno, const DocumentRecord& r) {
            take(recno, r);
            // The next record may belong to something else, so type, document number and item must
            // all match before it counts as this line's receipt.
            if (r.movementType == kMovementCentreTransferIssue && recno + 1 < records) {
                DocumentRecord receipt{};
                documents.ReadRecordInto(recno + 1, receipt);
                if (receipt.movementType == kMovementCentreTransferReceipt &&
                    receipt.number == r.number && receipt.item.View() == r.item.View())
                    take(recno + 1, receipt);
            }
            return true;
        });
    }
    std::sort(lines.begin(), lines.end(), [](const MonthLine& a, const MonthLine& b) {
        const bool aOpening = a.record.movementType == kMovementOpeningBalance,
                   bOpening = b.record.movementType == kMovementOpeningBalance;
        // A type-2 record sets the card's figures instead of adding to them, so applied later it
        // would wipe out the lines before it.
        if (aOpening != bOpening) return aOpening;
        return a.recno < b.recno;
    });
    // std::unique drops only neighbours; the sort has put entries of the same record side by side.
    lines.erase(
        std::unique(lines.begin(), lines.end(),
                    [](const MonthLine& a, const MonthLine& b) { return a.recno == b.recno; }),
        lines.end());
    return lines;
}

}  // namespace kavlen
