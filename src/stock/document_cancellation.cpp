/*
 * Cancels a whole stock document: holds it in the document file, collects its live movements along
 * the record links, posts a cancellation for each from last to first, then deletes the document
 * and releases its number. If a posting fails, the hold is released and the document stays, with
 * the cancellations already posted left in place.
 */
#include "stock/document_cancellation.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/item_keys.h"
#include "base/code_page_literal.h"
#include "base/message_box.h"
#include "stock/document_file.h"
#include "stock/document_registry.h"
#include "stock/document_series.h"
#include "stock/movement_posting.h"
#include "stock/stock_card_file.h"

namespace kavlen {

// Returns false silently when no document file is open or the document is unknown or held
// elsewhere; a failed posting also shows a message. A document with no live movements is simply
// deleted.
bool CancelWholeDocument(std::int32_t number) {
    if (!DocumentFile) return false;
    TDocumentFile& file = *DocumentFile;
    const int p = file.PositionOfDocument(number);
    if (p < 0 || file.IsHeldByOtherStation(p)) return false;
    file.HoldDocumentAt(p);
    file.BeginUpdate();
    struct Line {
        std::int32_t recno;
        DocumentRecord record;
    };
    std::vector<Line> live;
    DocumentRecord header{};
    bool headerRead = false;
    const std::int32_t records = file.RecordCount();
    std::int32_t n = file.FindDocument(number);
    // The visit count ends the walk even if the links form a loop: with 5 records, at most 6
    // reads.
    for (std::int32_t visited = 0; n >= 0 && n < records && visited <= records; ++visited) {
        DocumentRecord r{};
        file.ReadRecordInto(n, r);
        if (!headerRead) header = r, headerRead = true;
        const auto flags = static_cast<std::uint16_t>(r.flags);
        if ((flags & kDocMovement) != 0 && (flags & kDocCancelled) == 0) live.push_back({n, r});
        n = r.documentLink;
    }
    // The station's open card file serves its own warehouse (a second object
    // on the same file may not post); the others get one each.
    std::map<std::int32_t, std::unique_ptr<TStockCardFile>> others;
    bool all = true;
    for (auto it = live.rbegin(); it != live.rend() && all; ++it) {
        // The remainder strips kHeldMark from the number, so marked and unmarked lines share one
        // card file.
        const std::int32_t warehouse = it->record.warehouse % kHeldMark;
        const std::string code = WarehouseNumberText(warehouse);
        TStockCardFile* cards = CardFile && CardWarehouse == code ? CardFile.get() : nullptr;
        if (!cards) {
            auto& own = others[warehouse];
            if (!own) own = NewCardFileObject(code);
            cards = own.get();
        }
        std::int32_t recno = it->recno;
        all = cards != nullptr && PostMovement(*cards, it->record, recno, -1, kOpCancel, true);
    }
    // Only the card files created here are finished; the station's own stays open.
    for (auto& [w, cards] : others)
        if (cards) cards->Done();
    file.EndUpdate();
    // Looked up again rather than reusing p, which dates from before the postings.
    const int q = file.PositionOfDocument(number);
    if (!all) {
        if (q >= 0) file.ReleaseDocumentAt(q);
        ShowErrorBox("Doklad "_kam.str() + std::to_string(number) + " nebyl zcela zrušen."_kam.str());
        return false;
    }
    if (q >= 0) file.DeleteDocumentAt(q);
    if (headerRead) ReleaseDocumentNumber(header);
    return true;
}

}  // namespace kavlen
