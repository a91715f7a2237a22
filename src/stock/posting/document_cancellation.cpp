/*
 * Cancels a whole document in two passes over its live lines: first a trial on copies of the
 * cards, then the real postings. LiveLines collects the lines, CheckCancellation takes them back
 * in memory from the last to the first, and CancelWholeDocument writes only if every line passed.
 * The update lock is held from before the collecting until after the last write, so the cards
 * tested are the cards changed. The order is hold, lock, check, intent, postings, registry entry,
 * number, end of intent, unlock.
 */
#include "stock/posting/document_cancellation.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/working_period.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_series.h"
#include "stock/posting/document_cards.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/posting_intent.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

// A record together with its number, since the chain check and the posting both need to know where
// it is stored.
struct Line {
    std::int32_t recno;
    DocumentRecord record;
};

// The records of a card's month chain.
std::set<std::int32_t> ChainOf(TDocumentFile& documents, const StockCardRecord& card) {
    std::set<std::int32_t> chain;
    const int m =
        WorkingPeriod.Month >= 1 && WorkingPeriod.Month <= 12 ? WorkingPeriod.Month - 1 : 0;
    for (documents.StartCardChain(card.monthLinks[m]); !documents.CardChainEnded();) {
        documents.NextOfCardChain();
        // A record met a second time means the chain loops; stopping here keeps what was gathered
        // and ends the walk.
        if (!chain.insert(documents.LastRead).second) break;
    }
    return chain;
}

// The live lines of a document, the receiving side of a transfer after its
// line; false when the document is not there.
bool LiveLines(TDocumentFile& file, std::int32_t number, std::vector<Line>& live,
               DocumentRecord& header) {
    // A position outside the file counts as a missing document, just like a negative one.
    const std::int32_t first = file.FindDocument(number);
    if (first < 0 || first >= file.RecordCount()) return false;
    bool headerRead = false;
    file.ForEachRecordOfDocument(first, [&](std::int32_t n, const DocumentRecord& r) {
        // The first record visited serves as the header, even if it is cancelled or moves nothing.
        if (!headerRead) header = r, headerRead = true;
        const auto flags = static_cast<std::uint16_t>(r.flags);
        if ((flags & kDocMovement) == 0 || (flags & kDocCancelled) != 0) return true;
        live.push_back({n, r});
        // The receiving side is looked for in the very next record and accepted only if type,
        // document number and item agree and it is not cancelled. Placed after its issue, it is
        // taken back before it in the reverse passes.
        if (r.movementType == kMovementCentreTransferIssue && n + 1 < file.RecordCount()) {
            DocumentRecord receipt{};
            file.ReadRecordInto(n + 1, receipt);
            const auto receiptFlags = static_cast<std::uint16_t>(receipt.flags);
            if (receipt.movementType == kMovementCentreTransferReceipt &&
                receipt.number == r.number && receipt.item.View() == r.item.View() &&
                (receiptFlags & kDocCancelled) == 0)
                live.push_back({n + 1, receipt});
        }
        return true;
    });
    return headerRead;
}

// Every line that moves a card must be in that card's chain, and the card
// must take every cancellation (last line first) without a refusal. Nothing
// is written; false after the refusal's message.
bool CheckCancellation(TDocumentFile& file, DocumentCards& cards, const std::vector<Line>& live,
                       std::int32_t number) {
    struct Card {
        StockCardRecord card;
        std::set<std::int32_t> chain;
    };
    // One trial copy per warehouse and item, so several lines on the same card add up. The
    // warehouse is reduced modulo kHeldMark, so numbers differing by a multiple of it share an
    // entry.
    std::map<std::pair<std::int32_t, std::string>, Card> after;
    const auto disagree = [&] {
        ShowErrorBox("Doklad "_kam.str() + std::to_string(number) +
                     " nelze zrušit: řádky dokladu nesouhlasí se skladovými kartami."_kam.str() +
                     "\r" + "Proveďte Přepočítání."_kam.str());
        return false;
    };
    // Suppose record 4 receives 10 and record 5 issues 5, leaving 5. Backwards the quantity goes
    // 5, 10, 0; forwards it would pass through -5 and could be refused for no reason.
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        const DocumentRecord& r = it->record;
        TStockCardFile* f = cards.For(r.warehouse);
        if (!f) return false;  // the card file's own error was shown
        // Such a line has no card to compare, but its warehouse's card file must still open.
        if (PostsWithoutCard(r)) continue;
        const auto key = std::make_pair(r.warehouse % kHeldMark, r.item.Str());
        auto entry = after.find(key);
        if (entry == after.end()) {
            f->ReadCard(r.item.View());
            if (!f->Found) return disagree();
            entry = after.emplace(key, Card{f->Card, ChainOf(file, f->Card)}).first;
        }
        // Only a movement the card holds can leave it.
        if (entry->second.chain.count(it->recno) == 0) return disagree();
        f->Found = true;
        // Applied with -1 to the copy only; the card in the file keeps its state until the
        // postings.
        ApplyMovement(*f, r, entry->second.card, -1);
        const int type = r.movementType;
        // These types, and lines with posting checks off, are taken back in the trial without
        // asking CheckCardAfterMovement.
        const bool checked =
            !(type == kMovementWholeItemTransferIssue || type == kMovementItemCancellation ||
              type == kMovementNameChange || PostingChecksOff(r));
        if (checked &&
            !CheckCardAfterMovement(*f, entry->second.card, "Pohyb nelze zrušit;"_kam, kOpCancel))
            return false;
    }
    return true;
}

}  // namespace

bool CancelWholeDocument(std::int32_t number) {
    if (!DocumentFile) return false;
    TDocumentFile& file = *DocumentFile;
    const int p = file.PositionOfDocument(number);
    // The hold is tested before any lock or message, so a document held elsewhere is refused
    // silently.
    if (p < 0 || file.IsHeldByOtherStation(p)) return false;
    file.HoldDocumentAt(p);
    file.BeginUpdate();
    std::vector<Line> live;
    DocumentRecord header{};
    const bool present = LiveLines(file, number, live, header);
    DocumentCards cards;
    if (!present || !CheckCancellation(file, cards, live, number)) {
        file.EndUpdate();
        // The position is looked up again by number instead of reusing p, and the hold is given
        // back only if the document is still listed.
        const int q = file.PositionOfDocument(number);
        if (q >= 0) file.ReleaseDocumentAt(q);
        // A missing document gets no message; otherwise this box follows the one the check has
        // already shown.
        if (present)
            ShowErrorBox("Doklad "_kam.str() + std::to_string(number) + " nebyl zrušen."_kam.str());
        return false;
    }
    // The last line first, so that an issue goes before the receipt it drew
    // on; all of it named in the intent before the first write.
    std::vector<PostingPlan> plans;
    // The plans are built in the same reverse order as the trial, because the loop below posts
    // them as they stand.
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        TStockCardFile* f = cards.For(it->record.warehouse);
        PostingPlan plan{kOpCancel, it->recno, -1, ShortString<6>(f ? f->Warehouse : std::string()),
                         it->record};
        plans.push_back(plan);
    }
    BeginPostingAction(file, PostingAction::kCancelDocument, header, plans);
    for (const PostingPlan& plan : plans) {
        TStockCardFile* f = cards.For(plan.record.warehouse);
        PostingStep step;
        // Each line is prepared only after the one before it has been committed, so a second line
        // on the same card starts from the card as the first left it.
        PreparePosting(*f, plan.record, plan.recno, -1, kOpCancel, false, step);
        CommitPosting(*f, step);
    }
    // The registry entry goes only after all lines have left their cards, and the number is
    // returned after that, still inside the intent, so an interrupted run leaves these steps to be
    // completed too.
    const int q = file.PositionOfDocument(number);
    if (q >= 0) file.DeleteDocumentAt(q);
    ReleaseDocumentNumber(header);
    EndPostingAction(file);
    file.EndUpdate();
    return true;
}

}  // namespace kavlen
