// Card recalculation from the month's document lines (card_recalculation.h).

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "base/text/code_page_literal.h"
#include "core/program/business_predicates.h"
#include "core/program/movement_type_codes.h"
#include "core/program/working_period.h"
#include "stock/documents/document_file.h"
#include "stock/posting/card_recalculation.h"
#include "stock/posting/document_walk.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/posting_intent.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

// A month outside 1..12 falls back to slot 0, so the index into monthLinks stays within 0..11;
// March gives slot 2.
int MonthSlot() {
    return WorkingPeriod.Month >= 1 && WorkingPeriod.Month <= 12 ? WorkingPeriod.Month - 1 : 0;
}

// The movements of a card: its lines and whatever else of its item its month
// chain holds (a record of no registered document is kept, never dropped),
// in the order of the lines.
std::vector<MonthLine> CardMovements(TDocumentFile& documents, TStockCardFile& file,
                                     std::string_view item) {
    std::vector<MonthLine> lines = MonthStockLines(documents, file.Warehouse, item);
    // Record numbers already taken. A failed insert below means the chain names a line
    // MonthStockLines has given already, so no record is replayed twice.
    std::set<std::int32_t> known;
    for (const MonthLine& line : lines) known.insert(line.recno);
    // This read replaces file.Card and file.Found, so a caller can't count on the buffer it came
    // with.
    file.ReadCard(item);
    if (file.Found) {
        for (documents.StartCardChain(file.Card.monthLinks[MonthSlot()]);
             !documents.CardChainEnded();) {
            documents.NextOfCardChain();
            if (documents.Rec.item.View() != item || !known.insert(documents.LastRead).second)
                continue;
            lines.push_back({documents.LastRead, documents.Rec});
        }
    }
    // Opening balances go first whatever their record number, the rest by record number: an
    // opening balance at record 9 with movements at 4 and 7 gives 9, 4, 7. Replay and
    // LinkCardLines take this order as it stands.
    std::sort(lines.begin(), lines.end(), [](const MonthLine& a, const MonthLine& b) {
        const bool aOpening = a.record.movementType == kMovementOpeningBalance,
                   bOpening = b.record.movementType == kMovementOpeningBalance;
        if (aOpening != bOpening) return aOpening;
        return a.recno < b.recno;
    });
    return lines;
}

// The card's opening in `card`; false when there is nothing to replay.
bool OpeningOf(TStockCardFile& file, std::string_view item, bool haveLines, StockCardRecord& card,
               bool& found) {
    file.ReadCard(item);
    found = file.Found;
    if (!found && !haveLines) return false;
    // RecalculateCardOpening builds its result in file.Card, so the buffer is saved, the result
    // copied out to the caller's card and the buffer put back, also when the opening fails.
    const StockCardRecord before = file.Card;
    const bool opened = RecalculateCardOpening(file);
    card = file.Card;
    file.Card = before;
    return opened;
}

// The parameter found is a copy: it turns true here after the first live line, while the caller's
// own value goes on saying whether the card was in the file.
void Replay(TStockCardFile& file, const std::vector<MonthLine>& lines, bool found,
            StockCardRecord& card) {
    for (const MonthLine& line : lines) {
        if (!line.Live()) continue;
        file.Found = found;  // a new card takes the first line's name and unit
        ApplyMovement(file, line.record, card, +1);
        found = true;
    }
    // The value balance is derived, not accumulated: with a year opening of 0, receipts of 1000
    // and a StockCardValue of 500 it comes to 500.
    card.balanceValue =
        static_cast<double>(static_cast<long double>(card.yearOpeningValue) +
                            static_cast<long double>(card.receiptsValue) - StockCardValue(card));
}

}  // namespace

bool ReplayCardFromLines(TStockCardFile& file, std::string_view item, StockCardRecord& card) {
    // Asked first because RecalculateCardOpening shows an error box when last month's card file is
    // missing, and a replay has to fail silently there.
    if (!CardOpeningAvailable(file)) return false;
    const std::vector<MonthLine> lines = CardMovements(PostingDocumentFile(), file, item);
    bool found = false;
    if (!OpeningOf(file, item, !lines.empty(), card, found)) return false;
    Replay(file, lines, found, card);
    return true;
}

void BeginCardRebuild(TDocumentFile& documents, const TStockCardFile& file, std::string_view item) {
    PostingPlan plan;
    plan.warehouse = file.Warehouse;
    plan.record.item = item;
    BeginPostingAction(documents, PostingAction::kRebuildCard, DocumentRecord{}, {plan});
}

bool ChainHoldsItsLines(TStockCardFile& file, const StockCardRecord& card) {
    TDocumentFile& documents = PostingDocumentFile();
    // Visits per record number. A second visit ends the walk, which would otherwise go round the
    // loop for ever.
    std::map<std::int32_t, int> chain;
    // Stays -1 for an empty chain, which then agrees only with a card whose tail is -1.
    std::int32_t last = -1;
    for (documents.StartCardChain(card.monthLinks[MonthSlot()]); !documents.CardChainEnded();) {
        documents.NextOfCardChain();
        if (++chain[documents.LastRead] > 1) return false;  // a loop
        last = documents.LastRead;
    }
    for (const MonthLine& line : MonthStockLines(documents, file.Warehouse, card.item.View()))
        if (line.Live() && chain.count(line.recno) == 0) return false;
    return card.tail == last;
}

void LinkCardLines(TDocumentFile& documents, const std::vector<MonthLine>& lines,
                   StockCardRecord& card, int monthSlot) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::int32_t next = i + 1 < lines.size() ? lines[i + 1].recno : -1;
        DocumentRecord stored{};
        // Read afresh from the file, so that a write changes cardLink alone and puts the other
        // fields back as they are stored.
        documents.ReadRecordInto(lines[i].recno, stored);
        if (stored.cardLink == next) continue;
        stored.cardLink = next;
        documents.WriteRecordFrom(lines[i].recno, stored);
    }
    card.monthLinks[monthSlot] = lines.empty() ? -1 : lines.front().recno;
    card.tail = lines.empty() ? -1 : lines.back().recno;
}

bool RebuildCardFromLines(TStockCardFile& file, std::string_view item, bool withCheck) {
    TDocumentFile& documents = PostingDocumentFile();
    documents.BeginUpdate();
    // RecalculateCard calls in with the card file already locked; only a lock taken here is given
    // back by finish.
    const bool locked = file.HoldsWholeLock();
    if (!locked) file.LockWhole();
    // Inside a posting being completed the posting's own intent stands.
    const bool journal = !PostingIntentInFlight();
    bool begun = false;
    // Every exit goes through here. The intent is ended before the locks are released, and only if
    // it was begun, so a refusal leaves the posting's intent untouched.
    const auto finish = [&](bool result) {
        if (begun) EndPostingAction(documents);
        if (!locked) file.UnlockWhole();
        documents.EndUpdate();
        return result;
    };
    const std::vector<MonthLine> lines = CardMovements(documents, file, item);
    for (const MonthLine& line : lines)
        if (line.Live() && (line.record.movementType == kMovementWholeItemTransferIssue ||
                            line.record.movementType == kMovementWholeItemTransferReceipt))
            return finish(false);
    StockCardRecord card{};
    bool found = false;
    if (!OpeningOf(file, item, !lines.empty(), card, found)) return finish(false);
    Replay(file, lines, found, card);
    if (withCheck && !CheckCardAfterMovement(file, card, "Nelze zrušit,"_kam, 0))
        return finish(false);
    // All refusals lie above this line: once the intent is begun, the writes below run through to
    // the end.
    if (journal) BeginCardRebuild(documents, file, item);
    begun = journal;

    // The chain through exactly the card's lines, in their order.
    const int m = MonthSlot();
    // Linking has to come before the re-pricing, which walks the chain from the card's month link
    // and would otherwise follow the old one.
    LinkCardLines(documents, lines, card, m);
    double total = 0;
    documents.RepriceCardChain(card.monthLinks[m], total, card.materialGroup, card.averagePrice);
    card.averageIssueValue = total;
    // Worked out again because averageIssueValue has just been replaced by the re-priced total, so
    // the balance Replay left no longer fits.
    card.balanceValue =
        static_cast<double>(static_cast<long double>(card.yearOpeningValue) +
                            static_cast<long double>(card.receiptsValue) - StockCardValue(card));
    // found still tells whether the card was there before the replay, so a card known only from
    // its lines is stored as a new one.
    file.Store(&card, found);
    file.Card = card;
    return finish(true);
}

}  // namespace kavlen
