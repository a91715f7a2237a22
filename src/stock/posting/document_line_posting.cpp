/*
 * Posts, replaces and cancels document lines on their stock cards, together with what belongs to a
 * line: a follow-up, the receiving side of a transfer, or the materials a product consumes.
 * Postings are first prepared, which is where they can be refused. When several writes belong
 * together, an intent naming them is then written, the steps are committed, the follow-up is
 * applied and the intent is closed, in that order. The document file's update lock is held
 * throughout, and the caller's record number changes only on success.
 */
#include "stock/posting/document_line_posting.h"

#include <map>
#include <string>
#include <utility>

#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/line_accounts.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/origin_balances.h"
#include "core/program/business_predicates.h"
#include "core/program/movement_type_codes.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_index.h"
#include "stock/documents/document_series.h"
#include "stock/posting/document_cards.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/posting_intent.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

// Holds the document file's update lock for one line's postings.
class UpdateScope {
public:
    // Scopes nest: PostDocumentLine holds one while PostMovementWithFollowUp opens another on the
    // same file, so Begin and End must keep pairing up.
    explicit UpdateScope(TDocumentFile& f) : f_(f) { f_.BeginUpdate(); }
    // Runs on every way out, so an early return after a refusal also gives up the lock.
    ~UpdateScope() { f_.EndUpdate(); }
    // A copy would call EndUpdate a second time for a single BeginUpdate.
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    TDocumentFile& f_;
};

// Balances by country of origin: the old line off its country (only a
// balance that exists), the new one on.
void PostOriginBalances(const DocumentRecord& line, const DocumentRecord& oldLine, bool isNew) {
    // Without an origin file no balances by country are kept, and the line's posting stands by
    // itself.
    if (!CurrentOriginFile) return;
    // A replaced line is taken off with its own country, type and quantity, since any of them may
    // differ in the new line. The country is the last three digits of costPlant: 12045 gives 45.
    if (!isNew)
        ReverseOriginBalance(*CurrentOriginFile, oldLine.item.View(), oldLine.costPlant % 1000,
                             oldLine.movementType, static_cast<double>(LineStockQuantity(oldLine)));
    PostCurrentOrigin(line.item.View(), line.costPlant % 1000, line.movementType,
                      static_cast<double>(LineStockQuantity(line)));
}

// The prepared posting `step` of `record` and its follow-up, as one action.
void CommitWithFollowUp(TDocumentFile& documents, TStockCardFile& file, PostingStep& step,
                        const DocumentRecord& record, std::int32_t previous,
                        std::string_view followUp) {
    // The action's header needs no more than the document number here; the plan carries the full
    // record.
    DocumentRecord header{};
    header.number = record.number;
    // Written before the first change, with the follow-up included, so the record of the action
    // names everything that is about to happen.
    BeginPostingAction(documents, PostingAction::kLineWithFollowUp, header,
                       {PostingPlan{step.op, step.recno, previous, step.warehouse, record}},
                       followUp);
    CommitPosting(file, step);
    ApplyPostingFollowUp(followUp);
    // Closed only after both the card posting and the follow-up are done; closing earlier would
    // mark an unfinished action as complete.
    EndPostingAction(documents);
}

}  // namespace

// Builds the receiving side from the issue line: same item and quantity, posted to the target
// warehouse. The issuing warehouse is kept in the cost fields, split by thousands: 12045 becomes
// plant 12 and centre 45.
DocumentRecord MakeTransferReceipt(const DocumentRecord& line, int targetWarehouse) {
    DocumentRecord r = line;
    r.movementType = kMovementCentreTransferReceipt;
    r.flags = static_cast<std::int16_t>(r.flags | kDocMovement);
    r.warehouse = targetWarehouse;
    r.costPlant = static_cast<std::int16_t>(line.warehouse / 1000);
    r.costCentre = static_cast<std::int16_t>(line.warehouse % 1000);
    r.weight = 0;
    // The copied links belong to the issue's record, so the receipt starts with none of them.
    r.cardLink = -1;
    r.documentLink = -1;
    return r;
}

// Changes the country of a stored line in place, under the update lock from read to write. Neither
// the card nor the origin balances are touched, and a record number outside the file is ignored.
void FixLineCountry(std::int32_t recno, int country) {
    TDocumentFile& documents = PostingDocumentFile();
    UpdateScope scope(documents);
    if (recno < 0 || recno >= documents.RecordCount()) return;
    DocumentRecord stored{};
    documents.ReadRecordInto(recno, stored);
    // Replaces the last three digits and keeps the thousands: 12045 with country 203 becomes 12000
    // + 203 = 12203.
    stored.costPlant = static_cast<std::int16_t>(stored.costPlant / 1000 * 1000 + country % 1000);
    documents.WriteRecordFrom(recno, stored);
}

// Posts one movement and its follow-up as a single action. A refusal returns before the intent is
// written and leaves `recno` as it was; on success `recno` is the position the preparation chose.
bool PostMovementWithFollowUp(TStockCardFile& file, const DocumentRecord& record,
                              std::int32_t& recno, std::int32_t previous, int op,
                              std::string_view followUp) {
    TDocumentFile& documents = PostingDocumentFile();
    UpdateScope scope(documents);
    PostingStep step;
    if (!PreparePosting(file, record, op == kOpNew ? -1 : recno, previous, op, true, step))
        return false;
    CommitWithFollowUp(documents, file, step, record, previous, followUp);
    recno = step.recno;
    return true;
}

// Takes the combined action only when there is a follow-up to tie to the movement; otherwise the
// plain posting is enough.
bool PostListLine(TStockCardFile& file, const DocumentRecord& line, std::int32_t& recno,
                  std::int32_t previous, int op, std::string_view followUp) {
    return followUp.empty() ? PostMovement(file, line, recno, previous, op)
                            : PostMovementWithFollowUp(file, line, recno, previous, op, followUp);
}

// Posts a new or changed line by one of three ways: a transfer with both sides, a line with a
// follow-up, or a plain movement. Origin balances and `recno` are updated only once the chosen way
// has succeeded.
bool PostDocumentLine(TStockCardFile& file, DocumentRecord& line, const DocumentRecord& oldLine,
                      std::int32_t& recno, std::int32_t predecessor, bool isNew,
                      TransferReceipt* transfer, std::string_view followUp,
                      const std::function<std::string()>& planFollowUp) {
    TDocumentFile& documents = PostingDocumentFile();
    if (transfer)
        transfer->record.flags = static_cast<std::int16_t>(transfer->record.flags | kDocMovement);
    UpdateScope scope(documents);
    // `followUp` is only a view, so the planned text must live in a variable that lasts to the end
    // of the function.
    std::string planned;
    // A follow-up passed in wins; the planner is asked only when there is none, and under the
    // lock, so it plans on the state that will be posted.
    if (followUp.empty() && planFollowUp) {
        planned = planFollowUp();
        followUp = planned;
    }

    // The reprice mark goes on this copy, so the caller's line does not carry it.
    DocumentRecord posted = line;
    const int op = isNew ? kOpNew : kOpReplace;
    // Applies when a replaced line had a fixed price and the new one no longer does.
    if (!isNew && (oldLine.flags & kDocFixedPrice) != 0 && (line.flags & kDocFixedPrice) == 0)
        posted.flags = static_cast<std::int16_t>(posted.flags | kDocReprice);
    std::int32_t position = isNew ? -1 : recno;
    if (line.movementType == kMovementCentreTransferIssue && transfer && transfer->cards) {
        // Both sides or neither: both are checked before either writes, and
        // the intent names both before the first write.
        PostingStep issue, receipt;
        if (!PreparePosting(file, posted, position, predecessor, op, true, issue)) return false;
        // The issue is not written yet, so the receipt's position is reckoned from it: an issue at
        // record 40 puts the receipt at 41.
        if (!PreparePosting(*transfer->cards, transfer->record, issue.recno + 1, -1, op, true,
                            receipt)) {
            // The issue is prepared but will not be committed, so the issuing card file's lock has
            // to be released here.
            file.UnlockWhole();
            return false;
        }
        DocumentRecord header{};
        header.number = line.number;
        BeginPostingAction(
            documents, PostingAction::kTransferLine, header,
            {PostingPlan{issue.op, issue.recno, predecessor, issue.warehouse, posted},
             PostingPlan{receipt.op, receipt.recno, -1, receipt.warehouse, transfer->record}},
            followUp);
        // Commits in the order in which the plans were listed, issue first.
        CommitPosting(file, issue);
        CommitPosting(*transfer->cards, receipt);
        ApplyPostingFollowUp(followUp);
        EndPostingAction(documents);
        position = issue.recno;
        transfer->record.cardLink = -1;
    } else if (!followUp.empty()) {
        if (!PostMovementWithFollowUp(file, posted, position, predecessor, op, followUp))
            return false;
    } else if (!PostMovement(file, posted, position, predecessor, op)) {
        return false;
    }
    // Reached only after a successful posting, so a refused line leaves the country balances
    // unchanged.
    PostOriginBalances(line, oldLine, isNew);
    recno = position;
    return true;
}

// Takes a line off its card. The follow-up is planned before the cancellation, while the line is
// still in force, and an empty plan leads to the plain posting.
bool CancelDocumentLine(TStockCardFile& file, const DocumentRecord& line, std::int32_t recno,
                        const std::function<std::string()>& planFollowUp) {
    TDocumentFile& documents = PostingDocumentFile();
    UpdateScope scope(documents);
    const std::string followUp = planFollowUp ? planFollowUp() : std::string();
    return followUp.empty() ? PostMovement(file, line, recno, 0, kOpCancel)
                            : PostMovementWithFollowUp(file, line, recno, 0, kOpCancel, followUp);
}

namespace {

// The header of a produced line's consumption document (type 60, 0x0801).
DocumentRecord ConsumptionHeader(const DocumentRecord& produced) {
    // The number stays zero until PostProducedLine knows that there is something to consume.
    DocumentRecord r{};
    r.movementType = 60;
    r.flags = static_cast<std::int16_t>(kDocMovement | kDocMarkB);
    r.warehouse = produced.warehouse;
    r.dayMonth = produced.dayMonth;
    r.job = produced.job;
    r.ordinal = 1;
    return r;
}

// The consumption lines: one for each material with a card and an amount,
// at the card's average price, each checked on a copy of its card as the
// lines before it leave that card (a refusal is shown and leaves the material
// out, as its posting would). At most 255.
std::vector<DocumentRecord> ConsumptionLines(const DocumentRecord& header,
                                             const std::vector<RecipeMaterial>& materials,
                                             DocumentCards& cards) {
    std::vector<DocumentRecord> lines;
    // Cards as the accepted lines would leave them, by warehouse and item. If a card has 10 pieces
    // and the recipe lists the item twice with 6, the second line is checked from 4 and not from
    // 10.
    std::map<std::pair<std::int32_t, std::string>, StockCardRecord> after;
    for (const RecipeMaterial& m : materials) {
        // Reaching the limit ends the list but keeps the 255 lines already built.
        if (lines.size() == 255) {
            // The line number is one byte: a document holds 255 records.
            ShowErrorBox("Doklad smí mít max. 255 vět."_kam);
            break;
        }
        TStockCardFile* f = cards.For(m.warehouse);
        // A material without a card file or without a card is passed over without a box.
        if (!f) continue;
        f->ReadCard(m.item);
        if (!f->Found) continue;
        DocumentRecord line = header;
        line.warehouse = m.warehouse;
        line.costCentre = static_cast<std::int16_t>(m.warehouse % 1000);
        line.item.Assign(m.item);
        line.quantity = m.quantity;
        line.name = f->Card.name.View();
        line.unit = f->Card.unit;
        line.unitPrice = f->Card.averagePrice;
        line.cardLink = -1;
        line.documentLink = -1;
        line.amount =
            RoundMoney(static_cast<long double>(line.unitPrice) * LineStockQuantity(line));
        // An amount that rounds to zero makes no line, so it takes no ordinal either.
        if (IsZeroAmount(line.amount.ToDouble())) continue;
        AssignLineAccounts(line, 0);
        const auto key = std::make_pair(m.warehouse, m.item);
        auto entry = after.find(key);
        // The stored card is the starting point only for the first line of an item; later ones go
        // on from the copy.
        StockCardRecord card = entry == after.end() ? f->Card : entry->second;
        ApplyMovement(*f, line, card, +1);
        // With the checks off for this line the card's state is not examined and the line is taken
        // as it is.
        if (!PostingChecksOff(line) &&
            !CheckCardAfterMovement(*f, card, "Pohyb nelze provést;"_kam, kOpNew))
            continue;
        // Stored only for accepted lines, so a material left out does not reduce what the
        // following ones find.
        after[key] = card;
        // Numbered from the accepted lines, so ordinals run from 1 without gaps; the limit of 255
        // keeps them within the byte.
        line.ordinal = static_cast<std::uint8_t>(lines.size() + 1);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

// Posts a product's receipt and, in a document of its own, the issue of its materials.
// `consumption` returns that document's number, or 0 when nothing was consumed or the receipt was
// refused.
bool PostProducedLine(TStockCardFile& file, DocumentRecord& line, std::int32_t& recno,
                      std::int32_t predecessor, const std::vector<RecipeMaterial>& materials,
                      std::int32_t& consumption, const std::function<std::string()>& planFollowUp) {
    consumption = 0;
    TDocumentFile& documents = PostingDocumentFile();
    UpdateScope scope(documents);
    // Planned on the line as entered, before its order field takes the
    // consumption document's number.
    const std::string followUp = planFollowUp ? planFollowUp() : std::string();
    PostingStep produced;
    // The product comes first: if it is refused, no material is checked and no document number is
    // taken.
    if (!PreparePosting(file, line, -1, predecessor, kOpNew, true, produced)) return false;
    DocumentCards cards;
    DocumentRecord header = ConsumptionHeader(line);
    std::vector<DocumentRecord> issues = ConsumptionLines(header, materials, cards);
    // The materials' cards were read through the same file object: the
    // product's card is its current record again, where the posting stores it.
    file.ReadCard(produced.record.item.View());
    if (!issues.empty()) {
        // A number is drawn only when there are lines to put under it. If none is available or the
        // document cannot be registered, the product is posted without consumption.
        header.number = documents.NextDocumentNumber(header);
        if (header.number <= 0 || !documents.RegisterDocument(header.number, line.warehouse, 0))
            issues.clear();
    }
    if (issues.empty() && !followUp.empty()) {
        // Nothing to consume: the line with what follows it.
        CommitWithFollowUp(documents, file, produced, line, predecessor, followUp);
    } else if (issues.empty()) {
        // Nothing to consume: the line alone.
        CommitPosting(file, produced);
    } else {
        // Set in both places: `line` goes into the plan and back to the caller, `produced.record`
        // is what the commit stores.
        line.inventoryNumber = header.number;
        produced.record.inventoryNumber = header.number;
        std::vector<PostingPlan> plans{
            PostingPlan{produced.op, produced.recno, predecessor, produced.warehouse, line}};
        for (std::size_t k = 0; k < issues.size(); ++k) {
            DocumentRecord& issue = issues[k];
            issue.number = header.number;
            // Positions are fixed before anything is written: with the product at 100 the
            // materials take 101, 102 and so on. The first has predecessor -1, each later one the
            // record before it.
            const auto at = static_cast<std::int32_t>(produced.recno + 1 + k);
            plans.push_back(PostingPlan{kOpNew, at, k == 0 ? -1 : at - 1,
                                        ShortString<6>(cards.For(issue.warehouse)->Warehouse),
                                        issue});
        }
        // The intent lists the product and all issues before the first of them is committed.
        BeginPostingAction(documents, PostingAction::kProduction, header, plans, followUp);
        CommitPosting(file, produced);
        for (std::size_t k = 0; k < issues.size(); ++k) {
            // Entry 0 is the product, so issue k is found at k + 1.
            const PostingPlan& plan = plans[k + 1];
            TStockCardFile* f = cards.For(plan.record.warehouse);
            PostingStep step;
            // Prepared one at a time, after the previous commit, so that two issues from one card
            // build on each other. Their check on a card copy was already made in
            // ConsumptionLines.
            PreparePosting(*f, plan.record, plan.recno, plan.previous, kOpNew, false, step);
            CommitPosting(*f, step);
        }
        ApplyPostingFollowUp(followUp);  // as the completion applies it, before the finish
        FinishProduction(documents, header);
        EndPostingAction(documents);
        consumption = header.number;
    }
    recno = produced.recno;
    // The line stands in for the old one too, which is not read for a new line.
    PostOriginBalances(line, line, true);
    return true;
}

// Makes the consumption document's number final and releases the document registered for it. A
// document no longer in the index is passed over.
void FinishProduction(TDocumentFile& documents, const DocumentRecord& header) {
    CommitDocumentNumber(header);
    const int p = documents.PositionOfDocument(header.number);
    if (p >= 0) documents.ReleaseDocumentAt(p);
}

}  // namespace kavlen
