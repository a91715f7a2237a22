/*
 * Rebuilds a card of the working month by taking last month's card, carrying it over the month
 * boundary and applying the live movements of its chain again. RecalculateCardOpening produces the
 * opening in the card buffer through CarryCardIntoMonth, and RecalculateCard then replays, checks,
 * re-prices and stores. The program-wide CardFile buffer is shared state that is overwritten on
 * the way, so refusals during the replay put the earlier card back. If the chain does not agree
 * with the month's lines, the work passes to RebuildCardFromLines. Locks are taken document file
 * first, card file second, and released in reverse.
 */
#include "stock/posting/card_recalculation.h"

#include <cstring>

#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "stock/documents/document_file.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/posting_intent.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

int MonthSlot() {
    return WorkingPeriod.Month >= 1 && WorkingPeriod.Month <= 12 ? WorkingPeriod.Month - 1 : 0;
}

// Keeps the last two digits and pads with a zero: 3 gives "03", 2026 gives "26".
std::string TwoDigits(int n) {
    return PadLeftCh(std::to_string(n % 100), 2, '0');
}

}  // namespace

void CarryCardIntoMonth(StockCardRecord& card, int month, int oldKeyType, int newKeyType,
                        bool yearChange) {
    // With this switch values simply mirror quantities at a price of 1, so a balance of 5 pieces
    // is carried as a value of 5. It runs first because the month opening and StockCardValue below
    // read these fields.
    if (SiteSwitches.quantityOnlyCarryOver) {
        card.averagePrice = 1.0L;
        card.balanceValue = card.balanceQuantity;
        card.yearOpeningValue = card.yearOpeningQuantity;
        card.receiptsValue = card.receiptsQuantity;
        card.purchasesValue = card.purchasesQuantity;
        card.settledIssueValue = card.issuesQuantity;
        card.salesValue = card.salesQuantity;
        card.averageIssueQuantity = 0.0L;
        card.averageIssueValue = 0.0L;
    }
    if (SiteSwitches.zeroValueOfEmptyCards && IsZeroAmount(card.balanceQuantity))
        card.balanceValue = 0.0L;
    card.monthOpeningQuantity = card.balanceQuantity;
    card.monthOpeningValue = card.balanceValue;
    card.tail = -1;
    if (month >= 1 && month <= 12) card.monthLinks[month - 1] = -1;
    // StockCardValue must be taken before the average-issue fields are cleared: it moves last
    // month's issues at average price into the settled value. A card with 1000 received and 500
    // issued at average goes on with 500 settled and 0 at average, and its balance still comes to
    // 500.
    card.settledIssueValue = StockCardValue(card);
    card.averageIssueQuantity = 0.0L;
    card.averageIssueValue = 0.0L;
    // The two months may use different key types, so the key is converted by way of its text, cut
    // to 15 characters.
    if (oldKeyType != newKeyType) {
        std::string text = ItemKeyToText(card.item.View(), oldKeyType);
        if (text.size() > 15) text.resize(15);
        card.item = TextToItemKey(text, newKeyType);
    }
    // The year's opening is the balance carried in and the year's counters restart at zero.
    // December ending with 7 pieces worth 700 opens January with 7 and 700, receipts and issues at
    // 0. Without the reset the old receipts would be added on top of an opening that already
    // contains them.
    if (yearChange) {
        if (ItemKeyConfig.tarmekMode) {
            card.balanceQuantity = 0.0L;
            card.monthOpeningQuantity = 0.0L;
        }
        card.yearOpeningQuantity = card.balanceQuantity;
        card.yearOpeningValue = card.balanceValue;
        for (Real48* r : {&card.receiptsQuantity, &card.receiptsValue, &card.purchasesQuantity,
                          &card.purchasesValue, &card.issuesQuantity, &card.salesQuantity,
                          &card.salesValue, &card.settledIssueValue})
            *r = 0.0L;
        for (int k = 0; k < 12; ++k) card.monthLinks[k] = -1;
    }
}

bool RecalculateCardOpening() {
    return RecalculateCardOpening(*CardFile);
}

// The same two conditions RecalculateCardOpening tests, but without opening the older file or
// showing a box. For January the period before is December of the previous year.
bool CardOpeningAvailable(const TStockCardFile& file) {
    int month = WorkingPeriod.Month, year2 = WorkingPeriod.Year2;
    ShiftPeriod(-1, month, year2);
    if (StockCardFileExists(file.Warehouse, TwoDigits(month), TwoDigits(year2))) return true;
    return WarehouseEstablishedFrom(file.Warehouse) >=
           EncodeDateNum(1, WorkingPeriod.Month, WorkingPeriod.Year);
}

bool RecalculateCardOpening(TStockCardFile& file) {
    int month = WorkingPeriod.Month, year2 = WorkingPeriod.Year2;
    ShiftPeriod(-1, month, year2);
    const std::string mm = TwoDigits(month), yy = TwoDigits(year2);
    const int workingType = ItemKeyType();
    const int previousType = ItemKeyTypeForPeriod(year2, month);
    std::string text = ItemKeyToText(file.Card.item.View(), workingType);
    if (text.size() > 15) text.resize(15);

    StockCardRecord previous{};
    if (StockCardFileExists(file.Warehouse, mm, yy)) {
        TStockCardFile older;
        if (!older.InitKeyed(file.Warehouse, mm, yy)) return false;
        // The key in last month's form has to be in the buffer before ReadIS looks the card up. A
        // card absent last month is no error: InitNewCard supplies an empty one.
        older.Card = StockCardRecord{};
        older.Card.item = TextToItemKey(text, previousType);
        older.Found = false;
        older.ReadIS(&older.Card, older.Found);
        if (!older.Found) older.InitNewCard();
        previous = older.Card;
    } else {
        const DateNum firstDay = EncodeDateNum(1, WorkingPeriod.Month, WorkingPeriod.Year);
        if (WarehouseEstablishedFrom(file.Warehouse) < firstDay) {
            ShowErrorBox(std::string("Sklad: "_kam) + file.Warehouse + "\r" +
                         std::string("chybí karty pro období "_kam) + mm + "." + yy + "\r" +
                         StockCardFileName(file.Warehouse, mm, yy));
            return false;
        }
        TStockCardFile scratch;  // a new warehouse starts from an empty card
        scratch.Card.item = TextToItemKey(text, previousType);
        scratch.InitNewCard();
        previous = scratch.Card;
    }
    // The previous month being December is what makes this a change of year.
    CarryCardIntoMonth(previous, WorkingPeriod.Month, previousType, workingType, month == 12);

    const StockCardRecord& current = file.Card;
    // The carry-over cleared the working month's link, and in January all twelve; the current
    // card's links are put back, since they lead to its movements. The tail is not restored: it
    // stays -1 until the chain is walked.
    std::memcpy(previous.monthLinks, current.monthLinks, sizeof previous.monthLinks);
    // Descriptive fields come from the working month's card, so changes made to them since last
    // month survive; quantities, values and the average price come from the carried one.
    previous.item = current.item;
    previous.name = current.name;
    previous.vatCode = current.vatCode;
    previous.weight = current.weight;
    previous.minimumStock = current.minimumStock;
    previous.maximumStock = current.maximumStock;
    previous.secondUnit = current.secondUnit;
    previous.coefficient = current.coefficient;
    previous.unit = current.unit;
    previous.flags = current.flags;
    file.Card = previous;
    return true;
}

bool RecalculateCard(bool withCheck) {
    TStockCardFile& file = *CardFile;
    TDocumentFile& documents = PostingDocumentFile();
    documents.BeginUpdate();
    file.LockWhole();
    // Copied out before the locked re-read, which overwrites the buffer the key stands in. Reading
    // again under the lock picks up what other stations have stored meanwhile.
    const std::string item = file.Card.item.Str();
    auto finish = [&](bool result) {
        file.UnlockWhole();
        documents.EndUpdate();
        ClearStatusHint();
        return result;
    };
    file.ReadCard(item);
    if (!file.Found) return finish(false);
    if (!ChainHoldsItsLines(file, file.Card)) {
        // A line out of its chain (or a stranger in it): the lines decide.
        ShowStatusHint(std::string(" ~Přepočítání~ "_kam) + FormatItemCode(file.Card.item.View()) +
                       " " + file.Card.name.Str());
        // RebuildCardFromLines takes a view and overwrites file.Card as it works, so the key needs
        // a string of its own. This branch comes before BeginCardRebuild because the rebuild
        // begins its own intent.
        const std::string key = file.Card.item.Str();
        return finish(RebuildCardFromLines(file, key, withCheck));
    }
    const bool journal = !PostingIntentInFlight();
    if (journal) BeginCardRebuild(documents, file, file.Card.item.View());
    auto end = [&](bool result) {
        if (journal) EndPostingAction(documents);
        return finish(result);
    };
    // The opening and the replay work directly in file.Card; this copy restores the buffer on each
    // refusal below.
    const StockCardRecord before = file.Card;
    ShowStatusHint(std::string(" ~Přepočítání~ "_kam) + FormatItemCode(file.Card.item.View()) +
                   " " + file.Card.name.Str());
    const std::int32_t link = file.Card.monthLinks[MonthSlot()];
    if (!RecalculateCardOpening()) {
        file.Card = before;
        return end(false);
    }
    StockCardRecord& card = file.Card;
    bool transfer = false;
    DocumentRecord last{};
    bool anyRead = false;
    for (documents.StartCardChain(link); !documents.CardChainEnded();) {
        documents.NextOfCardChain();
        if (!documents.OK()) break;
        last = documents.Rec;
        anyRead = true;
        // Cancelled records stay in the chain: the tail follows them too, so
        // that the next posting links behind the chain's real end.
        card.tail = documents.LastRead;
        if (!documents.IsLive()) continue;
        ApplyMovement(file, documents.Rec, card, +1);
        // A whole-item transfer can't be replayed on one card alone, so the walk stops and nothing
        // is stored.
        if (documents.Rec.movementType == kMovementWholeItemTransferReceipt ||
            documents.Rec.movementType == kMovementWholeItemTransferIssue) {
            transfer = true;
            break;
        }
    }
    if (transfer) {
        file.Card = before;
        return end(false);
    }
    if (withCheck && !CheckCardAfterMovement(file, card, "Nelze zrušit,"_kam, 0)) {
        file.Card = before;
        return end(false);
    }
    // Items whose material group equals the configured activities group skip the re-pricing and
    // keep the average issue value the replay gave them. A group of 0 turns the exception off, and
    // an empty chain offers no line to judge by.
    const int activities = Ks3ParConfig.activitiesGroup;
    const bool activitiesItem =
        anyRead && activities != 0 &&
        activities == ItemMaterialGroupNo(last.item.View(), last.warehouse, card.materialGroup);
    if (!activitiesItem) {
        double total = 0;
        documents.RepriceCardChain(link, total, card.materialGroup, card.averagePrice);
        card.averageIssueValue = total;
    }
    // Comes after the re-pricing, because the balance depends on the issue values just replaced.
    card.balanceValue =
        static_cast<double>(static_cast<long double>(card.yearOpeningValue) +
                            static_cast<long double>(card.receiptsValue) - StockCardValue(card));
    file.Store(&card, true);
    return end(true);
}

}  // namespace kavlen
