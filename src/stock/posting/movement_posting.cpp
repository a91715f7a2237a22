/*
 * Posts one movement to the document file and its stock card. PreparePosting reads the state
 * before the posting into a PostingStep and checks the result on a card copy, CommitPosting names
 * the step in the posting intent, and ExecutePosting writes the record, the chains, the card and
 * the index entries. The checks and the posting share ApplyMovement for the arithmetic, so they
 * agree. Because the step holds the card as it was, another station can run ExecutePosting again
 * with `redo`. PostMovement does all this with the document file locked first and the card file
 * inside that lock.
 */
#include "stock/posting/movement_posting.h"

#include <cstring>

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/movement_type_codes.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/movement_type_link.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/card_recalculation.h"
#include "stock/posting/document_walk.h"
#include "stock/posting/posting_intent.h"
#include "stock/posting/stock_card_file.h"
#include "stock/posting/whole_item_transfer.h"

namespace kavlen {

namespace {

// One card for the whole program, carried from a type-83 posting to the type-43 that takes it
// over. An empty item means that nothing is stashed.
StockCardRecord Stash{};
constexpr std::int32_t kOptNameIndexOnEveryCard = 0x400;

// Index of the working month in a card's twelve month links. A month outside 1 to 12 falls to slot
// 0, so the index stays inside the array.
int MonthSlot() {
    return WorkingPeriod.Month >= 1 && WorkingPeriod.Month <= 12 ? WorkingPeriod.Month - 1 : 0;
}

std::uint16_t Flags(const DocumentRecord& r) {
    return static_cast<std::uint16_t>(r.flags);
}

void Round(Real48& field, int decimals) {
    field = RoundReal(decimals, field);
}
void RoundValue(Real48& field) {
    field = RoundMoney(field);
}

// What is left on the card in money: year opening plus receipts, less StockCardValue. It is not
// rounded here; ApplyMovement rounds the result itself.
double BalanceValueOf(const StockCardRecord& card) {
    return static_cast<double>(static_cast<long double>(card.yearOpeningValue) +
                               static_cast<long double>(card.receiptsValue) - StockCardValue(card));
}

// Releases the locks a posting took, innermost first (the card file's is
// released by the posting itself unless it stopped on the way).
struct PostingLocks {
    TDocumentFile& documents;
    TStockCardFile& cards;
    bool documentLocked = false;
    void TakeDocument() {
        // The flag is set after the lock is taken, so the destructor gives back only a lock that
        // this object holds.
        documents.BeginUpdate();
        documentLocked = true;
    }
    ~PostingLocks() {
        cards.UnlockWhole();
        if (documentLocked) documents.EndUpdate();
    }
};

}  // namespace

TDocumentFile& PostingDocumentFile() {
    return *DocumentFile;
}

int CardMaterialGroup(const TStockCardFile& file, const StockCardRecord& card) {
    return ItemMaterialGroup(card.item.View(), file.Warehouse, card.materialGroup);
}

// With these checks off a posting may leave the card below zero: a stocktaking record does not
// touch the card, and issueBelowZero permits it for the others.
bool PostingChecksOff(const DocumentRecord& record) {
    return record.movementType == kMovementStocktaking || GlobalSettings.issueBelowZero;
}

// Puts a movement on `card` (sign +1) or takes it off (-1), then works out average price and
// balance value anew from the sums. Only the passed card changes, so callers can try a posting on
// a copy. `file.Found` must tell whether the card existed before, since a new card takes its name
// and units from the record.
void ApplyMovement(TStockCardFile& file, const DocumentRecord& record, StockCardRecord& card,
                   int sign) {
    const int type = record.movementType;
    const int characteristic = MovementCharacteristic(type);
    const int group = CardMaterialGroup(file, card);
    const int activities = Ks3ParConfig.activitiesGroup;
    const int sets = Ks3ParConfig.reportsGroup;
    if (type == kMovementStocktaking || (Flags(record) & kDocNoCardEffect) != 0 ||
        characteristic == 3)
        return;
    // Cards of this material group take only opening changes, opening balances and name changes. A
    // group of 0 means that none is configured.
    if (activities != 0 && activities == group && type != kMovementOpeningChange &&
        type != kMovementOpeningBalance && type != kMovementNameChange)
        return;
    if (sets != 0 && sets == group) return;

    long double q = LineStockQuantity(record);
    long double v = record.amount;
    if (sign < 0) {
        q = -q;
        v = -v;
    }
    const int period = CurrentPeriodCode();
    auto add = [](Real48& field, long double value) {
        field = static_cast<long double>(field) + value;
    };

    if (type == kMovementOpeningChange) {
        add(card.yearOpeningQuantity, q);
        add(card.monthOpeningQuantity, q);
        add(card.balanceQuantity, q);
        add(card.yearOpeningValue, v);
        add(card.monthOpeningValue, v);
        add(card.balanceValue, v);
        card.averagePrice = record.unitPrice;
        card.lastReceipt = static_cast<std::int16_t>(period);
    } else if (type == kMovementOpeningBalance) {
        // Assigned, not added: an opening balance replaces whatever the card held. ExecutePosting
        // therefore posts the month's chain again afterwards.
        card.yearOpeningQuantity = q;
        card.monthOpeningQuantity = q;
        card.balanceQuantity = q;
        card.yearOpeningValue = v;
        card.monthOpeningValue = v;
        card.balanceValue = v;
        for (Real48* r : {&card.receiptsQuantity, &card.receiptsValue, &card.purchasesQuantity,
                          &card.purchasesValue, &card.issuesQuantity, &card.settledIssueValue,
                          &card.salesQuantity, &card.salesValue, &card.averageIssueQuantity,
                          &card.averageIssueValue})
            *r = 0.0L;
        card.averagePrice = record.unitPrice;
        // Clears the links of the months before the working one: in March slots 0 and 1 go to -1
        // and slot 2 stays.
        for (int m = 0; m + 1 < WorkingPeriod.Month && m < 12; ++m) card.monthLinks[m] = -1;
        card.lastReceipt = static_cast<std::int16_t>(period);
    } else if (type == kMovementRevaluation || type == 6) {
        // Only the value moves; the quantity stays, so the new price follows from the division
        // further down.
        add(card.receiptsValue, v);
    } else if (type >= 10 && type <= 49 && type != kMovementWholeItemTransferReceipt) {
        // The balance value is not touched here, because it is derived from the sums at the end.
        add(card.receiptsQuantity, q);
        add(card.receiptsValue, v);
        add(card.balanceQuantity, q);
        if (characteristic == 1 || characteristic == 2) {
            add(card.purchasesQuantity, q);
            add(card.purchasesValue, v);
        }
        card.lastReceipt = static_cast<std::int16_t>(period);
        if (record.weight != 0 && static_cast<std::int16_t>(record.weight) != card.weight)
            card.weight = static_cast<std::int16_t>(record.weight);
    } else if ((type >= 50 && type <= 79) || type == kMovementMultiWarehouseCashSale ||
               type == kMovementMultiWarehouseInvoiceSale || type == kMovementAcquisitionCostUse) {
        add(card.issuesQuantity, q);
        add(card.balanceQuantity, -q);
        // Splits issues by how they are priced. A fixed-price issue keeps its own amount and takes
        // that value out of the average; the others leave at the average price and are counted
        // apart, so that RepriceCardChain can value them again.
        if ((Flags(record) & kDocFixedPrice) != 0) {
            add(card.settledIssueValue, v);
        } else {
            add(card.averageIssueQuantity, q);
            add(card.averageIssueValue, v);
        }
        card.lastIssue = static_cast<std::int16_t>(period);
        if (characteristic == 4 || characteristic == 5) {
            add(card.salesQuantity, q);
            add(card.salesValue, RoundMoney(q * static_cast<long double>(record.salePrice)));
        }
    } else if ((type >= 80 && type <= 82) || (type >= 84 && type <= 87)) {
        add(card.issuesQuantity, q);
        add(card.balanceQuantity, -q);
        // A transfer out of a first warehouse leaves at the average price; from other warehouses
        // its amount is settled as it stands.
        if (type == kMovementCentreTransferIssue && IsFirstWarehouse(record.warehouse)) {
            add(card.averageIssueQuantity, q);
            add(card.averageIssueValue, v);
        } else {
            add(card.settledIssueValue, v);
        }
        if (type == kMovementUnpairedCentreIssue)
            card.lastIssue = static_cast<std::int16_t>(period);
    } else if (type == kMovementWholeItemTransferIssue) {
        // Bit 0 of the flags marks a live card; CheckCardAfterMovement refuses a card without it.
        card.flags = static_cast<std::uint8_t>(card.flags & ~1);
    } else if (type == kMovementDifferenceWriteOff) {
        add(card.settledIssueValue, v);
    } else if (type == kMovementItemCancellation) {
        card.flags = static_cast<std::uint8_t>(sign > 0 ? (card.flags & ~1) : (card.flags | 1));
    } else if (type == kMovementSecondUnitDefinition) {
        if (sign > 0) {
            card.secondUnit = record.unit;
            card.coefficient = record.quantity;
        } else {
            card.secondUnit = 0;
            card.coefficient = 0.0L;
        }
    }

    // A name change, or the first movement of a card not yet stored, writes the master data from
    // the record.
    if (type == kMovementNameChange || !file.Found) {
        card.name = record.name.View();
        card.unit = record.unit;
        card.vatCode = record.vatRateCode;
        card.weight = static_cast<std::int16_t>(record.weight);
        // The group stands in the digits above the millions: 12000345 gives 12. A value below
        // 1000000 names no group and leaves the card's own.
        if (UsesCategory(type) && record.plotOrCategory / 1000000 > 0)
            card.materialGroup = static_cast<std::uint8_t>(record.plotOrCategory / 1000000);
        // For a line entered in the second unit, the record's unit becomes the card's second one,
        // the stock unit comes from LineCategory, and the discount field carries the coefficient.
        if (GlobalSettings.twoUnitsOnReceipts && LineInSecondUnit(record)) {
            card.secondUnit = record.unit;
            card.unit = static_cast<std::uint8_t>(LineCategory(record));
            card.coefficient = static_cast<long double>(record.discount);
        }
    }
    if (type == kMovementRevaluation) card.averagePrice = record.unitPrice;

    // Issues at the average price must not shift it, so their pieces are added back. With 10
    // received for 1000 and 4 issued at average, 1000 / (6 + 4) stays 100. Had the 4 left at a
    // fixed 460, it would be (1000 - 460) / 6 = 90.
    const long double base = static_cast<long double>(card.yearOpeningValue) +
                             static_cast<long double>(card.receiptsValue) -
                             static_cast<long double>(card.settledIssueValue);
    const long double pieces = static_cast<long double>(card.balanceQuantity) +
                               static_cast<long double>(card.averageIssueQuantity);
    // With no pieces or no value there is nothing to divide, and the last price stays on the card
    // unless the setting asks for zero.
    if (!IsZeroAmount(pieces) && base != 0)
        card.averagePrice = RoundMoney(base / pieces);
    else if (GlobalSettings.zeroStockPriceAtZeroBalance)
        card.averagePrice = 0.0L;

    card.balanceValue = RoundMoney(BalanceValueOf(card));
    const int decimals = QuantityDecimals();
    for (Real48* r : {&card.balanceQuantity, &card.yearOpeningQuantity, &card.monthOpeningQuantity,
                      &card.receiptsQuantity, &card.issuesQuantity})
        Round(*r, decimals);
    for (Real48* r : {&card.yearOpeningValue, &card.monthOpeningValue, &card.receiptsValue,
                      &card.settledIssueValue})
        RoundValue(*r);
}

// Judges a card as it would look after the posting and shows a box for the first rule broken: the
// card must be live, its balance not negative (except in the discounts group), and its price not
// negative. The price rule is left out for a cancellation and for a card with no stock left.
bool CheckCardAfterMovement(TStockCardFile& file, const StockCardRecord& card,
                            std::string_view prefix, int op) {
    if ((card.flags & 1) == 0) {
        ShowErrorBox("Karta je zrušena, nelze aktualizovat!"_kam);
        return false;
    }
    const long double balance = card.balanceQuantity;
    const int discounts = Ks3ParConfig.discountsGroup;
    if (balance < 0 && !(discounts != 0 && CardMaterialGroup(file, card) == discounts)) {
        ShowErrorBox(std::string(prefix) + "\r" + std::string("vznikl by záporný zůstatek!"_kam));
        return false;
    }
    if (op != kOpCancel && static_cast<long double>(card.averagePrice) < 0 &&
        !IsZeroAmount(balance)) {
        ShowErrorBox(std::string(prefix) + "\r" + std::string("vznikla by záporná cena!"_kam));
        return false;
    }
    return true;
}

// Tries the cancellation on a copy without taking a lock. The card may change before the real
// posting, so PreparePosting makes its own check under the lock.
bool CanCancelMovement(TStockCardFile& file, const DocumentRecord& record) {
    file.ReadCard(record.item.View());
    if (!file.Found) {
        ShowErrorBox("Pohyb nelze zrušit; karta neexistuje!"_kam);
        return false;
    }
    StockCardRecord copy = file.Card;
    ApplyMovement(file, record, copy, -1);
    return CheckCardAfterMovement(file, copy, "Pohyb nelze zrušit;"_kam, 0);
}

// Adds the live lines of the working month's chain to `card`. It suits a card whose opening has
// just been set: a new type-2 record stands at the head of the chain, so its assignment comes
// first and the other lines add to it. The walk moves the document file's `Rec`.
void RepostMonthChain(TStockCardFile& file, StockCardRecord& card) {
    TDocumentFile& f = PostingDocumentFile();
    for (f.StartCardChain(card.monthLinks[MonthSlot()]); !f.CardChainEnded();) {
        f.NextOfCardChain();
        if ((Flags(f.Rec) & kDocCancelled) == 0) ApplyMovement(file, f.Rec, card, +1);
    }
}

DocumentRecord RecordAsPosted(const DocumentRecord& record, int op) {
    DocumentRecord rec = record;
    // The reprice mark is an order to the posting and not part of the stored line; PreparePosting
    // keeps it in the step before it is cleared here.
    ClearDocFlags(rec, kDocReprice);
    if (op == kOpCancel) SetDocFlags(rec, kDocCancelled);
    if (op == kOpNew) rec.cardLink = -1;  // a new record starts no chain of its own
    return rec;
}

// True for a line that is written to the document file alone. A movement of characteristic 3 in a
// local warehouse still counts as reaching a card, although ApplyMovement leaves the card's
// figures as they are.
bool PostsWithoutCard(const DocumentRecord& rec) {
    const int characteristic = MovementCharacteristic(rec.movementType);
    return ((Flags(rec) & kDocNoCardEffect) != 0 && characteristic != 3) ||
           (characteristic == 3 && !IsLocalWarehouseNo(rec.warehouse)) ||
           (Flags(rec) & kDocWrittenOnly) != 0;
}

namespace {

// The card a posting leaves before its chain and re-pricing: the stored
// version off, the new one on.
void ApplyStep(TStockCardFile& file, const PostingStep& step, StockCardRecord& card) {
    const int op = step.op;
    if ((op == kOpReplace || op == kOpCancel) && (Flags(step.stored) & kDocCancelled) == 0)
        ApplyMovement(file, step.stored, card,
                      -1);  // a record cancelled before is no longer on the card
    // Type 83 is left out because it would clear the card's live bit: the check would then refuse
    // the posting, and the card would be stashed as cancelled. TransferWholeItem clears the bit
    // after stashing.
    if ((op == kOpReplace || op == kOpNew) &&
        step.record.movementType != kMovementWholeItemTransferIssue)
        ApplyMovement(file, step.record, card, +1);
}

// Tells whether the resulting card has to pass CheckCardAfterMovement. An item cancellation, for
// one, leaves the card without its live bit on purpose, and the check would refuse that.
bool StepChecked(const DocumentRecord& rec, int op) {
    const int type = rec.movementType;
    if ((type == kMovementWholeItemTransferIssue && op == kOpCancel) ||
        type == kMovementItemCancellation || type == kMovementNameChange)
        return false;
    if ((op == kOpReplace || op == kOpNew) &&
        (type == kMovementStocktaking || type == kMovementDifferenceWriteOff ||
         PostingChecksOff(rec)))
        return false;
    if (op == kOpCancel && PostingChecksOff(rec)) return false;
    return op == kOpReplace || op == kOpNew || op == kOpCancel;
}

// The live count of a document in the registry: its live records, counted.
void RecountDocument(TDocumentFile& documents, std::int32_t number) {
    if (!documents.Index) return;
    // A document registered since this station last read the registry's
    // tail (another station's, whose posting is being completed) is read in.
    if (documents.Index->IndexOfNumber(number) < 0) documents.Index->RefreshTail();
    const std::int32_t header = documents.FindDocument(number);
    if (header < 0 || header >= documents.RecordCount()) return;
    // Counted from the records instead of adding or taking one, so a repeated completion ends at
    // the same number.
    int live = 0;
    documents.ForEachRecordOfDocument(header, [&](std::int32_t, const DocumentRecord& r) {
        if ((Flags(r) & kDocCancelled) == 0) ++live;
        return true;
    });
    documents.Index->SetLiveCount(number, live);
}

// WriteMovementRecord once more, idempotently: the record at its number, its
// document link or header number, and the live count counted again.
void RewriteMovementRecord(TDocumentFile& documents, const PostingStep& step,
                           const DocumentRecord& rec) {
    DocumentRecord image = rec;
    if (step.op != kOpNew) {
        DocumentRecord now{};
        documents.ReadRecordInto(step.recno, now);
        // An existing record already stands in its card chain, so the link in the file is kept
        // over the one in the step.
        image.cardLink = now.cardLink;
    }
    documents.WriteRecordFrom(step.recno, image);
    // The receiving side of a transfer stands outside the document chain, so it has neither a link
    // nor a place in the live count.
    if (image.movementType == kMovementCentreTransferReceipt) return;
    if (step.op == kOpNew) {
        // The first line of a document is reached through the registry, each later one through its
        // predecessor.
        if (image.ordinal == 1 && documents.Index)
            documents.Index->SetHeaderRecord(image.number, step.recno);
        else if (image.ordinal != 1)
            documents.LinkToDocumentChain(step.previous, step.recno);
    }
    if (step.op != kOpReplace) RecountDocument(documents, image.number);
}

// Completing a dead station's posting: the file holds the card before or
// the card after; anything else was changed by someone else meanwhile.
void StoreRedoneCard(TStockCardFile& file, const PostingStep& step, StockCardRecord& card) {
    file.ReadCard(card.item.View());
    const bool foundNow = file.Found;
    const StockCardRecord current = file.Card;
    // The card after the posting is already in the file: the dead station got as far as storing
    // it.
    if (foundNow && std::memcmp(&current, &card, sizeof card) == 0) return;
    // A card that was new to the posting counts as unchanged when it is still not there.
    const bool before =
        step.found ? foundNow && std::memcmp(&current, &step.card, sizeof card) == 0 : !foundNow;
    if (before) {
        file.Store(&card, foundNow);
        return;
    }
    // Neither image matches, so storing ours would lose another posting's change. The card is
    // rebuilt from its lines and handed back, so that the index entries written next show the
    // rebuilt figures.
    RebuildCardFromLines(file, card.item.View());
    file.ReadCard(card.item.View());
    card = file.Card;
}

bool IsWholeItemTransfer(int type) {
    return type == kMovementWholeItemTransferIssue || type == kMovementWholeItemTransferReceipt;
}

// The card and the stash of a whole-item transfer's posting (83 stashes the
// card and clears it, 43 takes the stash over with the source's month chain,
// and their cancellations undo that).
void TransferWholeItem(int type, int op, StockCardRecord& card, StockCardRecord& stash) {
    if (type == kMovementWholeItemTransferIssue && op == kOpNew) {
        stash = card;
        ClearCardMovements(card);
        card.flags = static_cast<std::uint8_t>(card.flags & ~1);
    } else if (type == kMovementWholeItemTransferReceipt && op == kOpNew) {
        // Without a card stashed by an 83 there is nothing to take over: a
        // zeroed stash would link the card's months to record 0, another
        // item's.
        if (stash.item.View().empty()) return;
        const int m = MonthSlot();
        // The chain has to be joined before the merge, which overwrites the card's month links. If
        // the source's month runs 4, 7 and the card's own starts at 9, record 7 is linked to 9 and
        // the merged card starts at 4.
        RekeyCardChain(card.item.View(), stash.monthLinks[m], card.monthLinks[m]);
        MergeCardInto(card, stash);
    } else if (type == kMovementWholeItemTransferIssue && op == kOpCancel) {
        card = stash;
    } else if (type == kMovementWholeItemTransferReceipt && op == kOpCancel) {
        // The stash takes the card's figures but keeps the source's item, under which its lines
        // are filed again. The chain is closed with -1, and the receiving card is left without
        // movements.
        const ShortString<10> key = stash.item;
        stash = card;
        stash.item = key;
        RekeyCardChain(key.View(), stash.monthLinks[MonthSlot()], -1);
        ClearCardMovements(card);
    }
}

}  // namespace

// Fills `step` with all that ExecutePosting needs and writes nothing to the files. Run it under
// the document file's update lock, since the record count gives a new line its position. When it
// returns true for a line that reaches a card, the card file is still locked and the caller must
// release it; after a refusal it is already unlocked.
bool PreparePosting(TStockCardFile& file, const DocumentRecord& record, std::int32_t recno,
                    std::int32_t previous, int op, bool check, PostingStep& step) {
    TDocumentFile& documents = PostingDocumentFile();
    step = PostingStep{};
    step.op = static_cast<std::int16_t>(op);
    step.previous = previous;
    step.reprice = (Flags(record) & kDocReprice) != 0;
    step.record = RecordAsPosted(record, op);
    // A new line goes behind the last record unless the caller has already given it a position.
    step.recno = op == kOpNew && recno < 0 ? documents.RecordCount() : recno;
    if (op != kOpNew) documents.ReadRecordInto(step.recno, step.stored);
    step.warehouse = file.Warehouse;
    // The card a whole-item transfer takes over or gives back travels in
    // the intent with the rest of the posting.
    if (IsWholeItemTransfer(step.record.movementType)) {
        step.stash = Stash;
        // A cancelled 43 gives its lines back to the item of its document's
        // 83, whatever this station stashed since.
        if (step.record.movementType == kMovementWholeItemTransferReceipt && op == kOpCancel) {
            const std::int32_t issue = LiveWholeItemIssueOf(documents, step.record.number);
            if (issue >= 0) {
                DocumentRecord source{};
                documents.ReadRecordInto(issue, source);
                step.stash.item = source.item;
            }
        }
    }
    if (PostsWithoutCard(step.record)) return true;
    step.cardEffect = 1;
    // Locked before reading, so the card in the step is still the stored one when the posting
    // writes it back.
    file.LockWhole();
    file.ReadCard(step.record.item.View());
    step.found = file.Found;
    step.card = file.Card;
    if (!check || !StepChecked(step.record, op)) return true;
    // The check runs on a copy: step.card must stay as it was read, because ExecutePosting applies
    // the movement to it again and a completion compares the file with it.
    StockCardRecord card = step.card;
    ApplyStep(file, step, card);
    const std::string prefix = op == kOpCancel ? std::string("Pohyb nelze zrušit;"_kam)
                                               : std::string("Pohyb nelze provést;"_kam);
    if (CheckCardAfterMovement(file, card, prefix, op)) return true;
    file.Card = step.card;
    file.UnlockWhole();
    return false;
}

// Carries out a prepared step: record first, then card chain and prices, then the card, then the
// indexes. With `redo` the record and card writes are ones that can be repeated over a
// half-finished posting. `keepCardLock` leaves the card file locked for a caller that has more to
// post.
void ExecutePosting(TDocumentFile& documents, TStockCardFile& file, const PostingStep& step,
                    bool redo, bool keepCardLock) {
    DocumentRecord rec = step.record;
    const int type = rec.movementType;
    const int op = step.op;
    std::int32_t recno = step.recno;
    if (!step.cardEffect) {
        if (redo)
            RewriteMovementRecord(documents, step, rec);
        else
            documents.WriteMovementRecord(rec, recno, step.previous, op, false);
        return;
    }
    StockCardRecord card = step.card;
    file.Found = step.found != 0;  // a new card takes the record's name and unit
    ApplyStep(file, step, card);

    if (IsWholeItemTransfer(type)) {
        // From the stash the intent holds: a completion by another station
        // leaves that station's own stash alone.
        StockCardRecord stash = step.stash;
        TransferWholeItem(type, op, card, stash);
        if (!redo) Stash = stash;
    }

    if (redo)
        RewriteMovementRecord(documents, step, rec);
    else
        documents.WriteMovementRecord(rec, recno, step.previous, op, false);

    const int m = MonthSlot();
    if (op == kOpNew) {
        // An opening balance goes to the head of the month's chain, before lines already posted.
        // It takes the old head as its link and is written a second time for that; the tail
        // changes only when the card had none.
        if (type == kMovementOpeningBalance) {
            rec.cardLink = card.monthLinks[m];
            documents.WriteRecordFrom(recno, rec);
            card.monthLinks[m] = recno;
            if (card.tail == -1) card.tail = recno;
        } else {
            std::int32_t tail = card.tail;  // the card is packed: no reference into it
            documents.AppendToCardChain(tail, rec, recno, false);
            card.tail = tail;
        }
    }
    // Setting the opening wiped the month's figures off the card, so its lines are added again.
    if (type == kMovementOpeningBalance) RepostMonthChain(file, card);

    // These movements can change the average price, so the month's issues at average are valued
    // again and their new total goes to the card.
    const bool repriceNow =
        IsIncomingMovementRecord(rec) || type == kMovementItemTransferIssue || type == 93 ||
        (UnpairedCentreIssuesRepriced() && !SiteSwitches.quantityOnlyCarryOver &&
         type == kMovementUnpairedCentreIssue) ||
        (Flags(rec) & kDocFixedPrice) != 0 || step.reprice;
    if (repriceNow) {
        double total = 0;
        documents.RepriceCardChain(card.monthLinks[m], total, card.materialGroup,
                                   card.averagePrice);
        card.averageIssueValue = total;
    }
    // The month's first movement: its chain starts at the record just appended, which is the
    // card's tail.
    if (card.monthLinks[m] == -1) card.monthLinks[m] = card.tail;
    card.balanceValue = BalanceValueOf(card);
    if (IsReceiptMovement(type) && op == kOpNew) card.name = rec.name.View();

    if (redo)
        StoreRedoneCard(file, step, card);
    else
        file.Store(&card, step.found != 0);
    const StockCardRecord stored = card;
    file.Card = stored;
    if (!keepCardLock) file.UnlockWhole();

    // The item index stays open until the card file closes: opened afresh
    // for every posting it would read all its appended entries again.
    OpenItemIndexForUpdate();
    if (ItemIndex)
        UpdateItemIndexEntry(*ItemIndex, stored, stored.name.View(), rec.warehouse,
                             stored.averagePrice.ToDouble(), stored.balanceQuantity.ToDouble());
    // The name index is given the card before and after the posting, so step.card must still be
    // the old image here.
    if ((ProgramOptionOn(kOptNameIndexOnEveryCard) &&
         (type == kMovementNameChange || !step.found)) ||
        (IsReceiptMovement(type) && op == kOpNew))
        file.UpdateNameIndex(step.card, stored, step.found != 0);
}

// Writes a step that PreparePosting has passed. The intent is opened before the first write of the
// posting and closed after the last, so a station that takes over can complete it.
void CommitPosting(TStockCardFile& file, PostingStep& step) {
    TDocumentFile& documents = PostingDocumentFile();
    const int type = step.record.movementType;
    const bool issue = type == kMovementWholeItemTransferIssue;
    const bool receipt = type == kMovementWholeItemTransferReceipt;
    // An 83 posted or a 43 cancelled leaves a transfer open: its stash is
    // kept before the posting's first write (whole_item_transfer.h).
    const bool keep = step.cardEffect && !CompletingInterruptedPosting();
    if (keep && ((issue && step.op == kOpNew) || (receipt && step.op == kOpCancel))) {
        OpenTransferSlot slot;
        slot.number = step.record.number;
        slot.warehouse = step.warehouse;
        // For a cancelled 43 the open transfer is the document's 83, which has to be looked up;
        // when none is live, no slot is kept.
        slot.recno = issue ? step.recno : LiveWholeItemIssueOf(documents, step.record.number);
        StockCardRecord card = step.card;
        file.Found = step.found != 0;
        // Works out in advance the card that ExecutePosting will stash: the card as it stands for
        // an 83, or the card with the 43 taken off and the source's item put back.
        ApplyStep(file, step, card);
        slot.stash = card;
        if (receipt) slot.stash.item = step.stash.item;
        if (slot.recno >= 0) KeepOpenTransfer(documents, slot);
    }
    BeginPostingStep(documents, step);
    ExecutePosting(documents, file, step, false, false);
    EndPostingStep(documents);
    // Freed only after the intent is closed, so the kept stash lasts as long as the posting could
    // still need completing.
    if (keep && ((receipt && step.op == kOpNew) || (issue && step.op == kOpCancel)))
        FreeOpenTransfer(documents);
}

// Posts one movement under both locks, which the PostingLocks destructor releases on every return.
// `recno` is set only after the commit, so a refusal leaves the caller's position alone; for a new
// line its incoming value is ignored.
bool PostMovement(TStockCardFile& file, const DocumentRecord& record, std::int32_t& recno,
                  std::int32_t previous, int op) {
    TDocumentFile& documents = PostingDocumentFile();
    PostingLocks locks{documents, file};
    locks.TakeDocument();
    PostingStep step;
    if (!PreparePosting(file, record, op == kOpNew ? -1 : recno, previous, op, true, step))
        return false;
    CommitPosting(file, step);
    recno = step.recno;
    return true;
}

// Holds an update lock of its own around PostMovement, which takes the same lock again inside, so
// BeginUpdate and EndUpdate have to nest.
bool PostMovementLocked(TStockCardFile& file, const DocumentRecord& record, std::int32_t& recno,
                        std::int32_t previous, int op) {
    TDocumentFile& documents = PostingDocumentFile();
    documents.BeginUpdate();
    const bool ok = PostMovement(file, record, recno, previous, op);
    documents.EndUpdate();
    return ok;
}

// ------------------------------------------------------------ whole-item transfer

void LoadCardStash(const StockCardRecord& card) {
    Stash = card;
}
// Refers to the live stash and not to a copy, so the next whole-item posting changes what the
// caller sees.
const StockCardRecord& CardStash() {
    return Stash;
}

void ClearCardMovements(StockCardRecord& card) {
    card.lastIssue = 0;
    card.averagePrice = 0.0L;
    card.weight = 0;
    // Walks the Real48 fields by address, so those from balanceQuantity to averageIssueQuantity
    // must stay next to each other in the record. averagePrice and averageIssueValue are cleared
    // by name. The live flag, the name and the units are kept.
    for (Real48* r = &card.balanceQuantity; r <= &card.averageIssueQuantity; ++r) *r = 0.0L;
    card.averageIssueValue = 0.0L;
    card.tail = -1;
    for (int k = 0; k < 12; ++k) card.monthLinks[k] = -1;
}

// This and the three functions after it run one step of a whole-item transfer on a card in memory
// with the program's stash, without storing the card. Taking over and undoing also rewrite the
// item in the month's document records.
void StashCardForRenumbering(StockCardRecord& card) {
    TransferWholeItem(kMovementWholeItemTransferIssue, kOpNew, card, Stash);
}

void RestoreStashedCard(StockCardRecord& card) {
    TransferWholeItem(kMovementWholeItemTransferIssue, kOpCancel, card, Stash);
}

void TakeOverStashedCard(StockCardRecord& card) {
    TransferWholeItem(kMovementWholeItemTransferReceipt, kOpNew, card, Stash);
}

void UndoTakeOver(StockCardRecord& card) {
    TransferWholeItem(kMovementWholeItemTransferReceipt, kOpCancel, card, Stash);
}

// Makes `card` the continuation of `source`: price, name, units and limits are taken over, while
// quantities and values are added to what the card already holds. The live bit is set, since the
// goods now lie here.
void MergeCardInto(StockCardRecord& card, const StockCardRecord& source) {
    card.flags = static_cast<std::uint8_t>(card.flags | 1);
    card.weight = source.weight;
    card.unit = source.unit;
    card.lastIssue = source.lastIssue;
    card.averagePrice = source.averagePrice;
    card.name = source.name;
    card.vatCode = source.vatCode;
    card.minimumStock = source.minimumStock;
    card.maximumStock = source.maximumStock;
    card.secondUnit = source.secondUnit;
    card.coefficient = source.coefficient;
    const Real48* from = &source.balanceQuantity;
    for (Real48* r = &card.balanceQuantity; r <= &card.averageIssueQuantity; ++r, ++from)
        *r = static_cast<long double>(*r) + static_cast<long double>(*from);
    card.averageIssueValue = static_cast<long double>(card.averageIssueValue) +
                             static_cast<long double>(source.averageIssueValue);
    // All twelve links are replaced, so the card's own lines of the month must already hang behind
    // the source's chain (RekeyCardChain).
    std::memcpy(card.monthLinks, source.monthLinks, sizeof card.monthLinks);
    // A card with lines of its own keeps its tail, because the joined chain ends there.
    if (card.tail == -1) card.tail = source.tail;
}

// Files a card chain under another item and hangs `link` behind its last record; -1 leaves it
// closed. A start of -1 changes nothing, and the count of visited records ends the walk even if
// the links run in a circle.
void RekeyCardChain(std::string_view key, std::int32_t start, std::int32_t link) {
    TDocumentFile& f = PostingDocumentFile();
    const std::int32_t records = f.RecordCount();
    std::int32_t n = start;
    for (std::int32_t visited = 0; n >= 0 && n < records && visited <= records; ++visited) {
        DocumentRecord r{};
        f.ReadRecordInto(n, r);
        r.item = key;
        // Noted before the link is replaced: otherwise the walk would run on into the chain just
        // joined.
        const bool last = r.cardLink == -1;
        if (last) r.cardLink = link;
        f.WriteRecordFrom(n, r);
        if (last) break;
        n = r.cardLink;
    }
}

}  // namespace kavlen
