#pragma once
// A stock document posted for the benchmarks as a user posts it: its number
// registered as the header dialog's OK registers it (held by this station),
// each line posted as the line dialog's OK posts it (PostLineWithFollowUps,
// with its blocking cards planned under the update lock and the document's
// live count kept in the month's registry), chained behind the line before,
// while the blocking cards stay open as the lines window keeps them, and the
// document released as the document list releases it when its lines window
// closes.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/program/document_record.h"
#include "orders/blocking_cards/blocking_card_list.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"
#include "windows/stock/documents/line_posting_flow.h"

namespace kavlen::bench {

// Lines a benchmark's document holds.
inline constexpr int kLinesPerDocument = 10;

// What the line dialog checks before its OK posts a line: false leaves the
// line out, as a dialog whose check refused never posts it.
using LineCheck = std::function<bool(DocumentRecord& line)>;

// `lines` as document `number` of the month's document file (their number,
// line numbers and links are set here); false when the number was taken or
// a line's posting refused.
inline bool PostDocumentAsUser(TStockCardFile& cards, std::int32_t number,
                               std::vector<DocumentRecord> lines, const LineCheck& check = {}) {
    if (lines.empty()) return true;
    TDocumentFile& documents = *DocumentFile;
    if (!documents.RegisterDocument(number, lines.front().warehouse, lines.front().firm))
        return false;
    // Open while the document's lines window is (RunDocumentLinesWindow).
    BlockingCardsScope blockingCards;
    std::int32_t previous = -1;
    bool posted = true;
    int ordinal = 0;
    for (std::size_t k = 0; k < lines.size() && posted; ++k) {
        DocumentRecord& line = lines[k];
        line.number = number;
        line.ordinal = static_cast<std::uint8_t>(ordinal + 1);
        line.cardLink = line.documentLink = -1;
        if (check && !check(line)) continue;
        ++ordinal;
        const DocumentRecord old = line;
        std::int32_t recno = -1;
        LinePosting posting{
            .line = line, .old = old, .isNew = true, .recno = recno, .predecessor = previous};
        posted = PostLineWithFollowUps(cards, posting);
        previous = recno;
    }
    documents.ReleaseDocument(number);
    return posted;
}

// `lines` posted as documents of kLinesPerDocument lines each (the last one
// holds the rest), numbered from `firstNumber` on.
inline bool PostDocumentsAsUser(TStockCardFile& cards, std::int32_t firstNumber,
                                const std::vector<DocumentRecord>& lines) {
    std::int32_t number = firstNumber;
    for (std::size_t first = 0; first < lines.size(); first += kLinesPerDocument, ++number) {
        const std::size_t end = std::min(lines.size(), first + kLinesPerDocument);
        if (!PostDocumentAsUser(cards, number, {lines.begin() + first, lines.begin() + end}))
            return false;
    }
    return true;
}

// The documents `lines` lines make.
inline int DocumentsOf(int lines) {
    return (lines + kLinesPerDocument - 1) / kLinesPerDocument;
}

}  // namespace kavlen::bench
