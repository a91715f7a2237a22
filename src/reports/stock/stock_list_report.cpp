// The data side of the stock-status reports: the work file filled from the
// card files of the scope's warehouses and the month's sales, and its sort.

#include "reports/stock/stock_list_report.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/storage/record_run_writer.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/posting_bindings.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/prices/price_list.h"
#include "partners/prices/price_list_ext.h"
#include "platform/file_system.h"
#include "reports/stock/stat_work.h"
#include "stock/cards/card_lookups.h"
#include "stock/documents/item_partner_file.h"
#include "stock/documents/note_files.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

// Fills one work file with stock cards and, when asked, the month's sales, sorts it and hands it
// to printing record by record. PrepareData drives the filling: PrepareWarehouse for each
// warehouse, then AddSalesStatistics, then SortWorkFile; ReadRecord and AtEnd then walk the
// result. The steps read their switches from the global StockRun, which therefore has to stay
// unchanged until the last record is read. Rec is a shared buffer: cards and sales are converted
// in it, the selection condition judges it, and ReadRecord refills it for printing.
StockListRun StockRun;
StockReportSettings StockReportConfig;

// A missing or empty account map counts as a firm without stock accounts. PrepareWarehouse relies
// on this, as it uses MSAccountMap without a null test of its own.
bool FirmWithoutStockAccounts() {
    return StockReportConfig.noStockAccounts || SingleEntryBookkeeping || MSAccountMap == nullptr ||
           MSAccountMap->nodes.empty();
}

// With mask 0 every column but 0x10 and 0x4000 is on; mask 0x4001 turns the 0x4000 column on and
// the 0x01 column off.
bool ColumnOnMask(std::uint16_t mask, std::uint16_t bit) {
    const bool set = (mask & bit) != 0;
    return bit == 0x10 || bit == 0x4000 ? set : !set;
}

void ShowSortFailure(std::int32_t code) {
    ShowErrorBox("Tříděné ukončeno s chybou "_kam.str() + SortErrorText(code));
}

namespace {

// In single-plant mode only the last three characters stay, so 01/002 becomes 002. The selection,
// the sort and the price-list lookup all see this short form.
std::string WarehouseInRecord(const std::string& warehouse) {
    return SinglePlantMode && warehouse.size() > 3 ? warehouse.substr(warehouse.size() - 3)
                                                   : warehouse;
}

// A card's period code MMYY as the first day of that month; 0 for none.
std::uint16_t PeriodFirstDay(std::int16_t period) {
    // 1223 splits into 12 and 23 and gives 1 December 2023. The 0 for no period sorts before every
    // real day, which the threshold test in PrepareWarehouse uses.
    if (period <= 0) return 0;
    return static_cast<std::uint16_t>(DateTextToNum(
        IntToStrZero(period / 100, 2) + "." + IntToStrZero(period % 100, 2), kDateMonthShort));
}

int CompareBytes(std::string_view a, std::string_view b) {
    return a.compare(b);
}

// Material group, then (warehouses by names) the Czech name order, then the item key.
int CompareItemOrder(const StockListRecord& a, const StockListRecord& b) {
    // The group is left out only when warehouses go by names and mask bit 0x8000 is set, which
    // gives one run of names across the groups. The bit is read from the settings, not from the
    // report's own column mask.
    const bool byName = ProgramOptionOn(kOptWarehousesByName);
    if (!(byName && (StockReportConfig.columnMask & 0x8000) != 0) &&
        a.materialGroup != b.materialGroup)
        return a.materialGroup < b.materialGroup ? -1 : 1;
    if (byName) {
        const std::string ka = SortKeyCz(a.name.View(), FileCodePage).substr(0, 60);
        const std::string kb = SortKeyCz(b.name.View(), FileCodePage).substr(0, 60);
        if (ka != kb) return ka < kb ? -1 : 1;
    }
    // Equal names still need a fixed order, so the item key decides last.
    return CompareBytes(a.item.View(), b.item.View());
}

}  // namespace

// Orders by supplier, then by warehouse and shelf or by item, as StockRun asks. The order has to
// match what SortWorkFile does with neighbours: it compares a record only with the one directly
// before it.
bool StockListLess(const StockListRecord& a, const StockListRecord& b) {
    const StockListRun& run = StockRun;
    if (run.bySupplier && a.supplier != b.supplier) return a.supplier < b.supplier;
    if (run.byWarehouse) {
        if (int c = CompareBytes(a.warehouse.View(), b.warehouse.View())) return c < 0;
        if (run.byShelf && a.shelf != b.shelf) return a.shelf < b.shelf;
    } else if (a.item.View() != b.item.View()) {
        return CompareItemOrder(a, b) < 0;
    }
    // Groups booked outside the stock accounts (nonStock 1) come after the others, within a
    // warehouse when the list runs by warehouses.
    if (run.kind == kKindInventory) {
        if (a.nonStock != b.nonStock) return a.nonStock < b.nonStock;
        if (ProgramOptionOn(kOptShelfLocations)) {
            if (run.inventorySort == 0) {
                if (a.shelf != b.shelf) return a.shelf < b.shelf;
            } else if (int c = CompareItemOrder(a, b)) {
                return c < 0;
            }
        }
    }
    // By warehouses, the warehouse is already equal here and the items are left to order. By
    // items, the item is equal and the warehouse separates its cards.
    int c = run.byWarehouse ? CompareItemOrder(a, b)
                            : CompareBytes(a.warehouse.View(), b.warehouse.View());
    if (c != 0) return c < 0;
    // On a full tie the card (0) goes before the sales record (1). The merge keeps the first
    // record of a pair, so the card's name, prices and balances survive.
    return a.source < b.source;
}

TStockListReport::~TStockListReport() {
    if (openedSpecs_) CloseItemSpecFile();
    cards_.reset();
    work_.Done();
}

// The supplier index has to exist before the first card is converted, and the sales have to be in
// the work file before the sort. Each later step is skipped once Aborted is set.
void TStockListReport::PrepareData() {
    if (StockRun.bySupplier) BuildSupplierIndex();
    if (StockRun.scope == 1) {
        PrepareWarehouse(CurrentWarehouse);
    } else {
        for (int n = 1; n <= WarehouseCount() && !Aborted; ++n)
            PrepareWarehouse(WarehouseCodeAt(n));
    }
    cards_.reset();
    if (!Aborted && StockRun.withSales) AddSalesStatistics();
    if (!Aborted) SortWorkFile();
    // Released last, also after an abort, because both the cards and the sales records are judged
    // by the active condition.
    DoneCondition(ActiveCondition);
}

// Maps warehouse and item to a supplier number. If the file is absent or cannot be opened the
// index stays empty, and a by-supplier list then drops every card.
void TStockListReport::BuildSupplierIndex() {
    SupplierIndex.clear();
    // A firm without the file has no links; the report makes no file.
    if (!FileOrFolderExists(ItemPartnerFileName())) return;
    TItemPartnerFile file;
    if (!file.Init()) return;
    ItemPartnerRecord r{};
    // A true result from First means there is nothing to read; PrepareWarehouse tests its card
    // file the same way.
    if (!file.First()) {
        while (!file.Eof() && file.OK()) {
            file.ReadSE(&r);
            if (!file.OK()) break;
            if (!file.IsActive(&r)) continue;
            const std::string key(r.key.View());
            // Five places of warehouse and fifteen of item make the 20-character key.
            // SupplierOfItem has to build exactly the same text or no lookup succeeds.
            const std::string node =
                (SupplierGoodsKeyWarehouse(key) + PadRight(15, SupplierGoodsKeyItem(key)))
                    .substr(0, 20);
            SupplierIndex.emplace(node, SupplierGoodsKeySupplier(key));  // the first one stands
        }
    }
    file.Done();
}

namespace {

// Rebuilds the index key from the warehouse text: 01/002 with item 4711 gives 010024711 and eleven
// blanks. A text shorter than four characters has no plant part and takes 00. The result 0 means
// no supplier.
int SupplierOfItem(const std::map<std::string, int>& index, std::string_view warehouse,
                   std::string_view item) {
    const std::string plant =
        warehouse.size() < 4 ? std::string("00") : std::string(warehouse.substr(0, 2));
    const std::string centre(warehouse.substr(warehouse.size() >= 3 ? warehouse.size() - 3 : 0));
    const auto it = index.find((plant + centre + PadRight(15, item)).substr(0, 20));
    return it == index.end() ? 0 : it->second;
}

}  // namespace

// Converts each card of the warehouse into Rec, runs it through the tests and appends the
// survivors to the work file. The tests rely on fields set above them, so a new field that the
// selection may use has to be filled before the first EvalActiveCondition.
void TStockListReport::PrepareWarehouse(const std::string& warehouse) {
    const StockListRun& run = StockRun;
    if (!StockCardFileExists(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) return;
    // The warehouse field is judged alone first, so a warehouse outside the selection is left
    // before its card file is opened.
    std::memset(static_cast<void*>(&Rec), 0, sizeof Rec);
    Rec.warehouse.Assign(WarehouseInRecord(warehouse));
    if (!MatchesSelectionCondition(&Rec.warehouse)) return;
    cards_ = NewCardFileObject(warehouse);
    if (!cards_) return;
    // Writing starts at the present end of the work file, after the cards of the warehouses done
    // before.
    RecordRunWriter<StockListRecord> out(work_, work_.FileSize());
    OpenPriceList(warehouse);
    SetProgressMax(cards_->TotalRecords());
    const bool noAccountTest = FirmWithoutStockAccounts() || StockReportConfig.accountTestExempt;
    const int activities = Ks3ParConfig.activitiesGroup;
    // The Intrastat data of the items, when the register is kept and its columns shown.
    const bool intrastat =
        run.kind == kKindBalanceList && ColumnOn(0x4000) && GlobalSettings.intrastatRecords;
    if (intrastat && !PriceListExt) OpenPriceListExt(warehouse);
    StockCardRecord card{};
    std::int32_t count = 0;
    if (cards_->First()) return;
    while (!cards_->Eof() && cards_->OK()) {
        cards_->ReadSE(&card);
        if (!cards_->OK()) break;
        ++count;
        // Clearing per card keeps values that are set only conditionally, such as the Intrastat
        // fields or nonStock, from passing to the next card.
        std::memset(static_cast<void*>(&Rec), 0, sizeof Rec);
        Rec.live = 1;
        Rec.cardFlags = card.flags;
        Rec.shelf = static_cast<std::uint16_t>(card.weight);
        Rec.warehouse.Assign(WarehouseInRecord(warehouse));
        const std::string item = ItemKeyText(card.item.View());
        Rec.item.Assign(item);
        // The group belongs to the warehouse in storage mode 2, else it is the first two
        // characters of the item key: 0512345 gives 5. A group above 0 on the card itself
        // overrides both when categories are kept per group.
        int group = MaterialGroupStorage() == 2 ? WarehouseMaterialGroup(warehouse)
                                                : TextToInt(item.substr(0, 2));
        if (GlobalSettings.categoriesPerGroup && card.materialGroup > 0) group = card.materialGroup;
        Rec.materialGroup = group;
        Rec.name = card.name;
        Rec.unit = card.unit;
        Rec.vatCode = card.vatCode;
        Rec.marker = ' ';
        std::int16_t period = card.lastIssue;
        // A card never issued is dated by its last receipt and marked with an asterisk. With
        // neither date the day stays 0, which is before any threshold, so a card with a balance is
        // listed.
        if (run.kind == kKindWithoutMovement && period == 0) {
            period = card.lastReceipt;
            Rec.marker = '*';
        }
        Rec.lastIssue = PeriodFirstDay(period);
        Rec.unitPrice = card.averagePrice;
        Rec.balanceQuantity = card.balanceQuantity;
        Rec.balanceValue = card.balanceValue;
        if (run.kind == kKindInventory && run.byYearlyOpening) {
            Rec.balanceQuantity = card.yearOpeningQuantity;
            Rec.balanceValue = card.yearOpeningValue;
        }
        // The opening state shows the opening average: value 500 over quantity 20 gives 25.
        // Without a positive opening quantity the card's average price stays, which also avoids a
        // division by zero.
        if (run.flags == kListOpeningState && card.yearOpeningQuantity > 0)
            Rec.unitPrice = RoundMoney(static_cast<long double>(card.yearOpeningValue) /
                                       card.yearOpeningQuantity);
        Rec.openingQuantity = card.yearOpeningQuantity;
        Rec.openingValue = card.yearOpeningValue;
        Rec.receiptsQuantity = card.receiptsQuantity;
        Rec.receiptsValue = card.receiptsValue;
        Rec.issuesQuantity = card.issuesQuantity;
        Rec.issuesValue = StockCardValue(card);
        // With sales, the card's own figures stay zero, because the merge adds the statistics to
        // them and the sales would count twice.
        if (!run.withSales) {
            Rec.salesQuantity = card.salesQuantity;
            Rec.salesValue = card.salesValue;
        }
        if (GlobalSettings.stockTakingNoPrices) {
            Rec.unitPrice = 0.0L;
            Rec.balanceValue = 0.0L;
        }
        Rec.minimumStock = card.minimumStock;
        Rec.maximumStock = card.maximumStock;
        Rec.secondUnit = card.secondUnit;
        Rec.coefficient = card.coefficient;
        Rec.intrastatCode.Assign(std::string(10, ' '));
        Rec.intrastatCountry.Assign("  ");
        // Group 0 also takes the card past the activities and account tests below, as both skip
        // it.
        if (run.kind == kKindInventory && GlobalSettings.stockTakingNoGroups) Rec.materialGroup = 0;
        if (intrastat && IsIntrastatMaterialGroup(item.substr(0, 2))) {
            PriceListExtRecord ext{};
            PriceListExt->Read(item, ext);
            if (!StripChar('B', ' ', ext.goodsCode.View()).empty()) {
                Rec.intrastat = 1;
                Rec.intrastatCode.Assign(PadRight(10, ext.goodsCode.View()));
                Rec.intrastatWeight = ext.weight;
                Rec.intrastatCountry.Assign(PadRight(2, ext.statSign.View()));
            }
        }
        // A stop leaves the current card unwritten, and Aborted makes PrepareData skip the
        // remaining warehouses, the sales and the sort.
        if (!ReportProgress(count)) {
            Aborted = true;
            break;
        }
        CardConverted(card);
        // Kinds 3 to 7 list marked cards only; the balance list and the inventory take all.
        if (run.kind >= 3 && !StockCardMarked(card)) continue;
        if (run.bySupplier) {
            Rec.supplier =
                static_cast<std::uint16_t>(SupplierOfItem(SupplierIndex, warehouse, item));
            if (Rec.supplier == 0) continue;
        }
        if (!EvalActiveCondition()) continue;
        // Needs a balance and a date strictly before the threshold. With 1 December 2023 as
        // threshold, a last issue in November 2023 stays and one in December drops out.
        if (run.kind == kKindWithoutMovement &&
            (IsZeroAmount(Rec.balanceQuantity) || !(Rec.lastIssue < run.thresholdDay)))
            continue;
        if ((run.kind == 1 || run.kind == 2 || run.kind == 4 || run.kind == 7) &&
            Rec.materialGroup != 0 && Rec.materialGroup == activities)
            continue;
        // The division leaves the first digit of a six-digit account: 132100 gives 1 and passes,
        // 504000 gives 5. The balance list drops such a group, while the inventory keeps it with
        // nonStock set for the sort. Testing noAccountTest first also keeps a null map from being
        // used.
        if ((run.kind == 1 || run.kind == 2) && !noAccountTest && Rec.materialGroup != 0 &&
            MSAccountMap->AccountOf(Rec.materialGroup) / 100000 != 1) {
            if (run.kind == 1) continue;
            Rec.nonStock = 1;
        }
        if (run.kind == kKindGoodsOffer && Rec.balanceQuantity <= 0) continue;
        if (!KeepCard(card)) continue;
        // KeepCard may have changed Rec since the first judgement, so the selection is applied
        // again to the record as it will be written.
        if (!EvalActiveCondition()) continue;
        out.Write(Rec);
    }
}

// Builds the month's statistics in a second work file, sorts them and appends each line as a
// stock-status record with only key, group and sales filled. The global pointers set here refer to
// local objects and have to be cleared before the method returns.
void TStockListReport::AddSalesStatistics() {
    StatParams = StatSettings{};
    // One bit per month, January the lowest: March gives 1 shifted by 2, that is 4.
    StatParams.months = static_cast<std::uint16_t>(1u << (WorkingPeriod.Month - 1));
    StatParams.summing = 1;
    StatParams.detail = 1;
    StatParams.byWarehouses = 1;
    StatRecord stat{};
    TWorkFile statFile;
    statFile.InitNamed("WORK001.Dat", &stat, sizeof stat);
    StatWorkFile = &statFile;
    // The run's selection is on the stock-status record: it judges the sales
    // records made below, not the statistics lines read into another record.
    const std::vector<const void*> noFields;
    StatConditionFields = &noFields;
    bool stop = Aborted;
    BuildStatWorkFile(stop);
    // A stop does not leave the method at once, but PrepareData then skips the final sort.
    if (stop) Aborted = true;
    StatConditionFields = nullptr;
    const std::int32_t rc = SortStatWorkFile();
    // Cleared before the result is tested, so the failure path leaves no pointer to the local file
    // either.
    StatWorkFile = nullptr;
    if (rc != kSortOk) {
        ShowSortFailure(rc);
        statFile.Done();
        DataFailed = true;
        Aborted = true;
        return;
    }
    const std::int32_t n = statFile.FileSize();
    const std::string zeros(15, '0');
    RecordRunReader<StatRecord> sorted(statFile);
    RecordRunWriter<StockListRecord> out(work_, work_.FileSize());
    for (std::int32_t i = 0; i < n; ++i) {
        sorted.Read(i, stat);
        std::memset(static_cast<void*>(&Rec), 0, sizeof Rec);
        Rec.live = 1;
        const std::string warehouse = WarehouseNumberText(stat.warehouse);
        Rec.warehouse.Assign(WarehouseInRecord(warehouse));
        const std::string item(stat.item.View().substr(0, 15));
        Rec.item.Assign(item);
        // An item key of fifteen zeros gets no record in the list.
        if (item == zeros) continue;
        Rec.materialGroup = CardMaterialGroupOf(ItemKeyFromText(item), warehouse);
        Rec.source = 1;
        Rec.salesQuantity = stat.quantity;
        Rec.salesValue = stat.value;
        if (EvalActiveCondition()) out.Write(Rec);
    }
    out.Flush();
    statFile.Done();
}

// Sorts the work file and writes the result back from record 0. Each record is held until its
// successor arrives, since only the successor shows whether to merge it, print it or drop it as a
// single item.
bool TStockListReport::SortWorkFile() {
    const bool merging = StockRun.withSales;
    const bool duplicates = StockRun.duplicatesOnly;
    RecordRunWriter<StockListRecord> out(work_, 0);
    StockListRecord held{};
    bool holding = false;
    int counter = 0;
    std::int32_t count = work_.FileSize();
    const std::int32_t rc = kavlen::SortWorkFile<StockListRecord>(
        work_, count, StockListLess,
        [&](StockListRecord& r) {
            // Merging takes precedence over the duplicates filter. Sales of the same warehouse and
            // item are added to the held record, whose other fields stay as they are.
            if (merging) {
                if (holding && held.warehouse.View() == r.warehouse.View() &&
                    held.item.View() == r.item.View()) {
                    held.salesQuantity =
                        static_cast<long double>(held.salesQuantity) + r.salesQuantity;
                    held.salesValue = static_cast<long double>(held.salesValue) + r.salesValue;
                    return;
                }
                if (holding) out.Write(held);
            } else if (holding) {
                bool due = true;
                if (duplicates) {
                    // For items A, B, B, C: A leaves with the counter at 0 and is dropped. The
                    // second B sets it to 2, the first B is written and 1 remains, which lets the
                    // second B out when C arrives. The counter is then 0, so C is dropped.
                    if (held.item.View() == r.item.View()) counter = 2;
                    due = counter > 0;
                }
                if (due) out.Write(held);
                --counter;
            }
            held = r;
            holding = true;
        },
        [](StockListRecord& r) { return r.live == 1; });
    // The last record has no successor to push it out, so the same rule is applied once more after
    // the sort.
    if (holding && (merging || !duplicates || counter > 0)) out.Write(held);
    out.Flush();
    // A count of 0 after a failure makes AtEnd true at once, so no partly sorted record is
    // printed.
    recordCount_ = rc == kSortOk ? work_.FileSize() : 0;
    readPosition_ = 0;
    printed_ = std::make_unique<RecordRunReader<StockListRecord>>(work_);
    if (rc != kSortOk) {
        ShowSortFailure(rc);
        work_.Rewrite();
        DataFailed = true;
        return false;
    }
    return true;
}

void TStockListReport::ReadRecord() {
    if (!printed_) printed_ = std::make_unique<RecordRunReader<StockListRecord>>(work_);
    printed_->Read(readPosition_++, Rec);
    // The blank value is set only now, because the sort work and the threshold test need a missing
    // date as 0.
    if (Rec.lastIssue == 0) Rec.lastIssue = 0xFFFF;
    // With a chosen price level the list is revalued from the price list; level 1 takes prices[0].
    // The file is reopened only when the warehouse changes. An item without a price record keeps
    // the values from its card, and the opening value is not revalued.
    if (StockRun.priceChosen && StockRun.flags == kListBalance) {
        const std::string warehouse(Rec.warehouse.View());
        if (PriceListFile == nullptr || PriceListFile->WarehouseText != warehouse)
            OpenPriceList(warehouse);
        if (PriceListFile != nullptr && PriceListFile->ReadItem(Rec.item.View())) {
            const long double price = PriceListFile->Record.prices[StockRun.priceLevel - 1];
            Rec.unitPrice = price;
            Rec.balanceValue = price * Rec.balanceQuantity;
            Rec.receiptsValue = price * Rec.receiptsQuantity;
            Rec.issuesValue = price * Rec.issuesQuantity;
        }
    }
    if (StockRun.withSales) {
        const long double quantity = Rec.salesQuantity;
        // Sales of 1200 for quantity 40 give an average of 30, and a balance of 10 is then worth
        // 300. Zero quantity gives 0 instead of a division by zero.
        AverageSalePrice = IsZeroAmount(quantity) ? 0.0L : Rec.salesValue / quantity;
        AverageSaleValue = Rec.balanceQuantity * AverageSalePrice;
    }
}

bool TStockListReport::AtEnd() {
    // A run stopped before the sort leaves recordCount_ at its initial 0, so there is nothing to
    // read.
    return readPosition_ >= recordCount_;
}

std::int32_t TStockListReport::RecordCount() {
    return recordCount_;
}

}  // namespace kavlen
