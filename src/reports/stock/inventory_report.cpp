// The inventory list: the recorded stock of each item against the quantity
// counted at the stocktaking (stock documents of movement type 4 of the
// working month), per warehouse with its totals and signature texts.

#include "reports/stock/inventory_report.h"

#include <array>
#include <cstring>

#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "base/text_block_file.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "stock/cards/card_lookups.h"
#include "stock/documents/document_file.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

std::string InventoryHeads() {
    return "poř.  "_kam.str() + ScreenToFile(ItemCodeHeading()) + " " +
           ScreenToFile(ItemNameHeading()) + " evid.cena" +
           "   měr.jed.  evidenční inventární manko více    evidenční  inventární  "_kam.str();
}

StockListLayout InventoryLayout() {
    StockListLayout l;
    std::string h = InventoryHeads();
    // The shelf column needs six more places and is given up when they would pass the report's
    // greatest width.
    l.wide = ProgramOptionOn(kOptShelfLocations) && h.size() + 6 <= kMaxReportLineWidth;
    // Goes in after the six places of the line number, the same offset at which GroupFooter
    // inserts the shelf text.
    if (l.wide) h.insert(6, "regál "_kam.str());
    l.heads = h;
    l.upper = PadLeft(static_cast<int>(h.size()),
                      "množství   množství    rozdíl           K č         K č  "_kam.str());
    l.mask = StockReportConfig.columnMask;
    l.pageLength = 62;
    return l;
}

// w blanks when the value is zero, else the value in w places with 2 decimals.
std::string Q(int w, long double x) {
    return x == 0 ? std::string(static_cast<std::size_t>(w), ' ') : RealToStr(x, w, 2);
}

}  // namespace

TInventoryReport::TInventoryReport(int scope, bool byYearlyOpening)
    : TStockListReport(scope, InventoryLayout()) {
    // Setting the kind also makes OutputOpened leave the heads alone, so the layout needs no name
    // end.
    StockRun.kind = kKindInventory;
    StockRun.byWarehouse = true;
    StockRun.byYearlyOpening = byYearlyOpening;
    // The warehouse is the first break field in this report's Setup, and PageHeader fetches it by
    // this number.
    WarehouseBreakField = 1;
    // Heads in the order the list prints them: the column line, then the second line.
    std::swap(ColumnHeads[0], ColumnHeads[1]);
    const int year = ExpandYear(static_cast<std::uint16_t>(WorkingPeriod.Year2));
    // A list by the yearly opening is dated to the last day of the previous year, otherwise to the
    // last day of the working month, such as 29 for February 2024.
    const std::string date =
        byYearlyOpening ? "31.12." + std::to_string(year - 1)
                        : IntToStrZero(DaysInMonth(static_cast<std::uint16_t>(WorkingPeriod.Month),
                                                   static_cast<std::uint16_t>(year)),
                                       2) +
                              "." + WorkingPeriod.MonthText + "." + std::to_string(year);
    Title = "   I N V E N T U R N Í   S E Z N A M   Z Á S O B   k "_kam.str() + date;
}

// Replaces the balance list's fields and so the meaning of the levels: 1 item, 2 material group, 3
// non-stock mark, 4 warehouse. The fourth sum gets its value only in GroupFooter, once the item's
// counted quantity is known.
void TInventoryReport::Setup() {
    AddBreakField('S', 6, &Rec.warehouse);
    AddBreakField('B', 1, &Rec.nonStock);
    AddBreakField('I', 2, &Rec.materialGroup);
    AddBreakField('S', 15, &Rec.item);
    AddSumField('R', 12, 2, &Rec.balanceQuantity);
    AddSumField('R', 11, 2, &Rec.balanceValue);
    AddSumField('R', 12, 2, &Rec.countedQuantity);
    AddSumField('R', 10, 2, &countedValueSource_);
}

void TInventoryReport::PrepareData() {
    if (StockRun.scope == 1) {
        PrepareWarehouse(CurrentWarehouse);
    } else {
        for (int n = 1; n <= WarehouseCount() && !Aborted; ++n)
            PrepareWarehouse(WarehouseCodeAt(n));
    }
    cards_.reset();
    DoneCondition(ActiveCondition);
    // The counted lines go into the same work file, and the sort comes after them so that it
    // covers them too. The condition is already released, and AddCountedLines does not consult it.
    // An abort skips the remaining steps.
    if (!Aborted) AddCountedLines();
    if (!Aborted) SortWorkFile();
}

// Goes through the month's stocktaking documents and writes one work record for each counted item
// line. It returns without adding anything when the document file cannot be opened.
void TInventoryReport::AddCountedLines() {
    std::unique_ptr<TDocumentFile> documents = TDocumentFile::InitNoIndex(WorkingPeriod.MonthText);
    if (!documents || !documents->OK()) return;
    // The file was opened without its index, which the count and the access by position below rely
    // on.
    documents->LoadIndex(1);
    const int count = documents->DocumentCount();
    SetProgressMax(count);
    // Shortened the same way as each line's warehouse below, so that the two can be compared as
    // text.
    const std::string current = SinglePlantMode && CurrentWarehouse.size() > 3
                                    ? CurrentWarehouse.substr(CurrentWarehouse.size() - 3)
                                    : CurrentWarehouse;
    for (int p = 1; p <= count; ++p) {
        if (!ReportProgress(p)) {
            Aborted = true;
            break;
        }
        if (!documents->GoToDocument(p) || documents->Rec.movementType != kMovementStocktaking)
            continue;
        documents->ForEachRecordOfDocument(
            documents->HeaderRecordNo, [&](std::int32_t, const DocumentRecord& r) {
                // A counted line names its item; the header and cancelled lines count nothing.
                if ((r.flags & kDocCancelled) != 0 ||
                    ItemKeyText(r.item.View()).find_first_not_of(" 0") == std::string::npos)
                    return true;
                // Clearing the record leaves its balance at zero, so a counted line adds to the
                // counted quantity alone and not to the recorded stock.
                std::memset(static_cast<void*>(&Rec), 0, sizeof Rec);
                Rec.live = 1;
                std::string warehouse = WarehouseNumberText(r.warehouse);
                // The group lookup needs the full warehouse code, so it is kept before the plant
                // part is cut off.
                const std::string full = warehouse;
                if (SinglePlantMode && warehouse.size() > 3)
                    warehouse = warehouse.substr(warehouse.size() - 3);
                Rec.warehouse.Assign(warehouse);
                Rec.item.Assign(ItemKeyText(r.item.View()));
                Rec.name = r.name;
                Rec.unit = r.unit;
                // The shelf is taken from the document line's weight field.
                Rec.shelf = r.weight;
                Rec.materialGroup = CardMaterialGroupOf(r.item.View(), full);
                if (GlobalSettings.stockTakingNoGroups) Rec.materialGroup = 0;
                Rec.countedQuantity = r.quantity;
                Rec.unitPrice = r.unitPrice;
                Rec.source = 1;
                // With scope 2 all warehouses are kept, otherwise just the current one.
                if (StockRun.scope == 2 || warehouse == current) work_.WriteRec(&Rec);
                return true;
            });
    }
    documents->Done();
}

// Level 1 prints nothing: it stores the start of the item's line, and GroupFooter completes it
// when the sums are known. Several records of one item thus give one numbered line.
void TInventoryReport::GroupHeader(TLineReport& report) {
    switch (report.Level()) {
        case 1:
            ++lineNumber_;
            itemLine_ = IntToStrWidth(lineNumber_, 4) + "  " +
                        FormatItemCode(ItemKeyFromText(Rec.item.View())) + " " +
                        ItemNameField(Rec.name.View()) +
                        RealToStr(Rec.unitPrice, 10, PriceDecimals) + UnitOfMeasureName(Rec.unit);
            shelfText_ = IntToStrWidth(Rec.shelf, 5) + " ";
            // The price of the item's first record values the whole counted quantity in the
            // footer.
            price_ = Rec.unitPrice;
            break;
        case 2:
            if (ColumnOn(0x8000) && StockRun.inventorySort == 1) {
                PrintLine("");
                PrintLine(
                    RepeatChar('*', Wide ? 12 : 6) + IntToStrWidth(Rec.materialGroup, 2) + " " +
                    (MSNames != nullptr ? MSNames->NameOf(Rec.materialGroup) : std::string()));
            }
            break;
        case 4:
            if (!FirstRecordPending) NewPage();
            // Line numbers start again from 1 in each warehouse.
            lineNumber_ = 0;
            break;
        default:
            break;
    }
}

void TInventoryReport::GroupFooter(TLineReport& report) {
    const bool hide = GlobalSettings.stockTakingNoBalances;
    if (report.Level() == 1) {
        const long double recorded = hide ? 0.0L : SumValue(1, 1);
        const long double counted = SumValue(3, 1);
        long double shortage = 0, excess = 0;
        // A counted quantity of zero is treated as not counted and shows no difference. With 10
        // recorded, a count of 7 gives a shortage of 3, and a count of 12 gives -2, turned into an
        // excess of 2.
        if (!IsZeroAmount(counted)) {
            shortage = recorded - counted;
            if (shortage < 0) {
                excess = -shortage;
                shortage = 0;
            }
        }
        const long double value = counted * price_;
        std::string line = itemLine_ + (hide ? std::string(12, ' ') : FormatSum(1)) + " I" +
                           Q(7, counted) + " I" + Q(6, shortage) + "I" + Q(5, excess) + "I" +
                           (hide ? std::string(11, ' ') : FormatSum(2)) + " I" + Q(10, value) + " ";
        // The first six places are the line number and its two blanks, so the shelf lands under
        // its heading.
        if (Wide) line.insert(6, shelfText_);
        PrintLine(line);
        // Index 3 is the fourth sum, counted from 0, and values[1] is its item level. The value is
        // stored here so that the warehouse total of that sum is made up of the item values just
        // printed.
        SumFields[3].values[1] = value;
    } else if (report.Level() == 4) {
        std::array<std::string, 8> left{}, right{};
        {
            TResKavlen texts;
            ReadStockStatusTexts(texts, left);
            ReadStockStatusColumnTexts(texts, right);
        }
        PrintLine("");
        PrintLine(
            PadLeft(Width, "Sklad CELKEM :     " + FormatSum(2) + " I" + FormatSum(4) + "  "));
        // Keeps the eight lines of closing texts together on one page.
        if (LinesLeft() < 8) NewPage();
        // The right column takes the last 53 places, and the left text is padded up to it.
        for (int i = 0; i < 8; ++i) PrintLine(PadRight(Width - 53, left[i]) + right[i]);
    }
}

}  // namespace kavlen
