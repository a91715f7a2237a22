/*
 * Rebuilds the card file of the working month from the cards carried over from the month before
 * and the month's document lines. RecalculateWarehouse gathers both by item key, applies the live
 * lines to each card again, relinks and reprices the card's chain in the document file, and writes
 * the cards through a passing file. RecalculateMonth runs this inside a progress view for the
 * current warehouse or for all of them, with the card file and item index closed first, and then
 * does the follow-up work.
 */
#include "period/month_recalculation.h"

#include <algorithm>
#include <map>
#include <vector>

#include "app/core/business_predicates.h"
#include "app/core/data_file_names.h"
#include "app/core/item_keys.h"
#include "app/core/working_period.h"
#include "base/code_page_literal.h"
#include "base/message_box.h"
#include "base/real48.h"
#include "base/text_routines.h"
#include "codelists/movement_types.h"
#include "codelists/warehouses.h"
#include "period/new_month.h"
#include "period/passing_card_file.h"
#include "period/period_calls.h"
#include "period/price_list_reconstruction.h"
#include "period/transfer_bridge.h"
#include "period/warehouse_carry_over.h"
#include "platform/file_system.h"
#include "stock/card_indexes.h"
#include "stock/card_recalculation.h"
#include "stock/document_file.h"
#include "stock/document_registry.h"
#include "stock/document_walk.h"
#include "stock/month_document_file.h"
#include "stock/movement_posting.h"
#include "stock/movement_type_link.h"
#include "stock/stock_card_file.h"
#include "stock/stock_consistency_check.h"
#include "ui/choice_controls.h"
#include "ui/main_window_hooks.h"
#include "ui/recalculation_view.h"

namespace kavlen {

namespace {

// The text under which items are ordered in the map, and so the order in which cards are appended.
// Keys of type 3 are stored packed, so they are unpacked before they are compared.
std::string OrderKey(std::string_view stored) {
    return ItemKeyType() == 3 ? UnpackRadix40(stored) : std::string(stored);
}

// What is known of one item before its card is written. With carried false, card is a blank one
// started for the item's first line; lines holds cancelled lines too.
struct ItemWork {
    bool carried = false;
    StockCardRecord card{};
    std::vector<MonthLine> lines;
};

// The month's stock lines of a warehouse, every record of the document file
// read once by its number: live movement lines that reach a card (a line
// written without posting only for a movement type of characteristic 3),
// cancelled ones included.
std::vector<MonthLine> CollectWarehouseLines(TDocumentFile& documents, int warehouseNumber) {
    std::vector<MonthLine> lines;
    const std::int32_t count = documents.RecordCount();
    for (std::int32_t n = 0; n < count; ++n) {
        MonthLine line;
        // The record number is kept beside the record, as it later breaks ties in the sort.
        line.recno = n;
        documents.ReadRecordInto(n, line.record);
        // The stored flags are signed; the cast keeps a set top bit from spreading into the mask
        // tests.
        const auto flags = static_cast<std::uint16_t>(line.record.flags);
        if ((flags & kDocMovement) == 0 || !IsPlausibleLine(line.record)) continue;
        if ((flags & (kDocNoCardEffect | kDocWrittenOnly)) != 0 && MovementCharacteristic(line.record.movementType) != 3)
            continue;
        if (line.record.warehouse != warehouseNumber) continue;
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

bool RecalculateWarehouse(std::string_view warehouse, int choice, bool& negative) {
    // A warehouse that is not local counts as success, so the loop over all warehouses goes on
    // past it.
    if (!IsLocalWarehouse(warehouse)) return true;
    if (!DocumentFile) return false;
    TDocumentFile& documents = *DocumentFile;
    const std::string mm = WorkingPeriod.MonthText, yy = WorkingPeriod.YearText2;
    TReorgSkladu carry;
    if (!carry.Init(choice, warehouse, WorkingPeriod.Month, WorkingPeriod.Year2)) return false;
    std::vector<StockCardRecord> carried = carry.CarriedCards();
    // Read after CarriedCards, so that a failure while reading the old cards counts as well as one
    // in Init.
    const bool carriedOk = carry.Ok;
    carry.Done();
    if (!carriedOk) return false;

    // The month's present file has to exist to be opened, but no card is taken from it here: it
    // serves InitNewCard and ApplyMovement, while the results go to the passing file.
    if (!StockCardFileExists(warehouse, mm, yy)) CreateStockCardFile(warehouse, mm, yy);
    TStockCardFile file;
    if (!file.InitKeyed(warehouse, mm, yy)) return false;

    std::map<std::string, ItemWork> items;
    for (const StockCardRecord& card : carried) {
        ItemWork& w = items[OrderKey(card.item.View())];
        w.carried = true;
        w.card = card;
    }
    for (const MonthLine& line : CollectWarehouseLines(documents, WarehouseNumberOfCode(warehouse))) {
        ItemWork& w = items[OrderKey(line.record.item.View())];
        // Only the first line of an item that was not carried starts a card; later lines find
        // w.lines filled and leave the card alone.
        if (!w.carried && w.lines.empty()) {
            file.Card = StockCardRecord{};
            file.Card.item = line.record.item;
            file.InitNewCard();
            w.card = file.Card;
        }
        w.lines.push_back(line);
    }
    // Lines of movement type 2, the opening state, go first, then the rest by record number: type
    // 10 in record 3 and type 2 in record 4 are applied as 4, 3. Posting and linking both follow
    // this order.
    for (auto& [key, w] : items)
        std::stable_sort(w.lines.begin(), w.lines.end(), [](const MonthLine& a, const MonthLine& b) {
            const bool ao = a.record.movementType == 2, bo = b.record.movementType == 2;
            if (ao != bo) return ao;
            return a.recno < b.recno;
        });

    // Limits are optional: if the file is missing or cannot be opened, the pointer stays null and
    // the cards are written without reading them.
    std::unique_ptr<TLimitsFile> limits;
    if (FileOrFolderExists(StockLimitsFileName(warehouse))) {
        limits = std::make_unique<TLimitsFile>();
        if (!limits->OpenKeyed(warehouse)) limits.reset();
    }
    TPassingCardFile out;
    // Begun before the first change to the documents, so a failure here leaves the lines' links
    // and prices untouched.
    if (!out.Begin(warehouse, WorkingPeriod.Month, WorkingPeriod.Year2)) return false;
    // The loop below has no return; an exit added to it would have to call EndUpdate first.
    documents.BeginUpdate();
    for (auto& [key, w] : items) {
        StockCardRecord& card = w.card;
        const bool anyLive = std::any_of(w.lines.begin(), w.lines.end(), [](const MonthLine& l) { return l.Live(); });
        if (!w.carried && !anyLive) continue;  // a card started only for cancelled lines
        bool found = w.carried;
        for (const MonthLine& line : w.lines) {
            if (!line.Live()) continue;
            file.Found = found;  // a new card takes the first line's name and unit
            ApplyMovement(file, line.record, card, +1);
            found = true;
        }
        // Cancelled lines are linked too, though they were not applied. Repricing comes after
        // linking because it starts from the month's head link (March is monthLinks[2]), and after
        // all postings because it needs the final average price.
        if (!w.lines.empty()) {
            LinkCardLines(documents, w.lines, card, WorkingPeriod.Month - 1);
            double total = 0;
            documents.RepriceCardChain(card.monthLinks[WorkingPeriod.Month - 1], total, card.materialGroup,
                                       card.averagePrice);
            card.averageIssueValue = total;
        }
        // Opening value plus receipts less StockCardValue, rounded once at the end: 30 + 10 - 20
        // gives 20. The negative test below needs this fresh balance.
        card.balanceValue =
            RoundReal(QuantityDecimals(), static_cast<long double>(card.yearOpeningValue) +
                                              static_cast<long double>(card.receiptsValue) - StockCardValue(card));
        // Only ever set, never cleared, so one flag can gather the answer over several warehouses;
        // the caller starts it at false.
        if (HasNegativeBalance(card, warehouse)) negative = true;
        if (limits) ReadCardLimits(*limits, card);
        out.Append(card);
    }
    documents.EndUpdate();
    limits.reset();
    // Closed before Commit, which renames the new file over the very one that is open here.
    file.Done();
    if (!out.Commit()) {
        ShowErrorBox(std::string("Chyba při třídění"_kam) + "\r" + out.ErrorMessage);
        return false;
    }
    DropDayKey(warehouse);
    return true;
}

int RecalculateMonth(int mode, int scope) {
    const bool quiet = (mode & kRecalculateQuiet) != 0;
    CloseCardFile();
    CloseItemIndex();
    // Stays so when the new year question is declined or the documents cannot be opened
    // exclusively, since run then returns early.
    int result = kRecalculationCancelled;
    auto run = [&](TPrepocetView& view) {
        int choice = kDropZeroCards;
        if (WorkingPeriod.Month == 1 && !AskNewYearChoice(choice, 1)) return;
        if (!OpenMonthDocumentsExclusive(WorkingPeriod.MonthText)) return;
        bool negative = false;
        bool ok = true;
        if (scope == kCurrentWarehouse) {
            ok = RecalculateWarehouse(CurrentWarehouse, choice, negative);
        } else {
            view.SlideBar2->Init(0, WarehouseCount(), "Přepočítání"_kam);
            // The first warehouse that fails ends the loop; those already done keep their new
            // files.
            for (int n = 1; n <= WarehouseCount() && ok; ++n) {
                view.SlideBar2->SetTitle(std::string("Změnový chod sklad: "_kam) + WarehouseCodeAt(n));
                ok = RecalculateWarehouse(WarehouseCodeAt(n), choice, negative);
                view.SlideBar2->SetPos(n);
            }
        }
        result = ok && negative ? kRecalculationNegative : kRecalculationDone;
    };
    TInformView* view = new TPrepocetView(MainWindowWidget, std::string("Přepočítání zůstatku - "_kam) + PeriodName(), run);
    RunInformView(view);
    CloseCardFile();
    // A cancelled run returns before the indexes are dropped and before any follow-up work.
    if (result == kRecalculationCancelled) return result;
    CloseCardFileAndDropNameIndexes();
    DeleteItemIndexFiles();
    // Quiet holds back the message, the archiving and the price list, but not the packaging and
    // cooperative calls further down.
    if (!quiet) {
        if (result == kRecalculationNegative) ShowErrorBox("Nalezena(y) položka(y) se záporným zůstatkem"_kam);
        if (ArchivePeriodDataSet)
            for (int set : {0, 1}) ArchivePeriodDataSet(set, WorkingPeriod.Month, WorkingPeriod.Year2);
        if (scope == kAllWarehouses) ReconstructPriceList();
    }
    if (scope == kAllWarehouses) {
        if (PackagingRecalculation) PackagingRecalculation();
        if (PeriodClosingCalls.rebuildCooperativeMonth) PeriodClosingCalls.rebuildCooperativeMonth();
    }
    return result;
}

void RecalculateAllWarehouses() {
    if (RecalculateMonth(1, kAllWarehouses) != kRecalculationCancelled && PeriodClosingCalls.reorganizeBlockingCards)
        PeriodClosingCalls.reorganizeBlockingCards();
}

int RecalculateCurrentWarehouse(int mode) { return RecalculateMonth(mode, kCurrentWarehouse); }

}  // namespace kavlen
