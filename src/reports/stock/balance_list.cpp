// The printed side of the balance list, the opening state and the items
// without movement: the column layout, the detail line, the page header, the
// group and total lines.

#include <cstring>

#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/site_switches.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/partner_register.h"
#include "print/channel/print_channel.h"
#include "print/channel/windows_printer.h"
#include "reports/stock/stock_list_report.h"
#include "stock/documents/note_files.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

constexpr int kMaxHeadLength = 160;

}  // namespace

// Builds the heading from pieces: c holds item code and name, h the columns after them, u the line
// above. Widths here must agree with what PrintRecord, SumColumns and PrintSumLine put out.
// StockRun has to be filled in beforehand, since it selects the columns.
StockListLayout BalanceListLayout() {
    const StockListRun& run = StockRun;
    StockListLayout l;
    l.mask = StockReportConfig.columnMask;
    if (run.bySupplier) l.mask |= 0x04;
    if (run.withSales) l.mask |= 0x0F;
    // The lambda holds l by reference, so it follows later changes to the mask. ColumnOnMask
    // decides what a bit means; ask through on() rather than testing the mask directly.
    auto on = [&l](std::uint16_t bit) { return ColumnOnMask(l.mask, bit); };
    // The 22 places are a quantity of 10 and a value of 12, the widths Setup gives the sum fields.
    const std::string pair = "  množství      koruny"_kam.str();
    std::string h;
    if (on(0x01)) h += "   měrná j."_kam.str();
    if (on(0x02)) h += " MM.RR";
    // The first of these 12 places belongs to the single blank, or to the marker after the last
    // issue date; the price itself takes 11. With the date, 6 + 12 places of heading meet 7 + 11
    // of the detail line.
    h += "   cena/jed." + pair;
    if (on(0x04)) h += pair;
    if (on(0x08)) h += pair;
    if (run.withSales) h += " prod.cena   PC-koruny" + pair;
    std::string c =
        (ScreenToFile(ItemCodeHeading()) + " " + ScreenToFile(ItemNameHeading())).substr(0, 50);
    // Four places for the VAT rate, three digits and the percent sign.
    if (on(0x10)) h = "    " + h;
    // The shelf column is given only when the rest fits in 126 places. Its heading has 9 places
    // and the name heading gives up 3, so the line grows by the 6 that PrintRecord prints, to 132
    // at most at this point.
    l.wide = (ProgramOptionOn(kOptShelfLocations) || ProgramOptionOn(kOptShelfModeWeight)) &&
             h.size() + c.size() <= 126;
    if (l.wide) {
        h = (ProgramOptionOn(kOptShelfModeWeight) ? " hmotnost" : "    regál"_kam.str()) + h;
        c.resize(c.size() >= 3 ? c.size() - 3 : 0);
    }
    // Marks where the name column ends, the place where blanks are later inserted to widen it.
    // Whatever is put in front of the line must move it as well.
    l.nameEnd = static_cast<int>(c.size());
    h = c + h;
    std::string u = " ------ zůstatek -----"_kam.str();
    if (on(0x04)) u += " ------- příjem ------"_kam.str();
    if (on(0x08)) u += " ------- výdej -------"_kam.str();
    if (run.withSales)
        u = " ----------------- zůstatek ---------------- ------- tržba -------"_kam.str();
    // Twelve blanks cover the unit price, which has no heading of its own in the upper line.
    u = std::string(12, ' ') + u;
    if (on(0x02)) u = "výdej"_kam.str() + u;
    // Seven places for the warehouse, six and a blank, as PrintRecord puts them in front of the
    // line.
    if (!run.byWarehouse) {
        h = " sklad " + h;
        l.nameEnd += 7;
    }
    // The 44 places are two quantity and value pairs of 22. The mask changes in the same step
    // because the following test and the printing methods choose their columns by it.
    if (h.size() > kMaxReportLineWidth) {
        h.resize(h.size() - 44);
        u.resize(u.size() >= 44 ? u.size() - 44 : 0);
        l.mask |= 0x0C;
    }
    // Evaluated after the width cut, so it sees the mask as changed there. Both heading pieces are
    // 30 places wide, the number PrintSumLine counts for them.
    l.intrastat = on(0x4000) && !on(0x04) && !on(0x08);
    if (l.intrastat) {
        u += "  --  udaje pro INTRASTAT  ---";
        h += "  kod zbozi hmotnost stat.znak";
    }
    l.nameWidth = ItemKeyConfig.itemNameLength > 0 ? ItemKeyConfig.itemNameLength : 30;
    // Spare width goes to the name, one place at a time, until it has 30 or the line is full. A
    // name of 24 gains at most 6, and nameEnd moves along.
    while (h.size() < kMaxReportLineWidth && l.nameWidth < 30) {
        h.insert(static_cast<std::size_t>(l.nameEnd), " ");
        ++l.nameWidth;
        ++l.nameEnd;
    }
    if (h.size() > kMaxHeadLength) h.resize(kMaxHeadLength);
    // Comes last, because the upper line is right-aligned to the final width of the heads.
    l.upper = PadLeft(static_cast<int>(h.size()), u);
    l.heads = h;
    return l;
}

namespace {

std::string ItemCode(const StockListRecord& r) {
    return FormatItemCode(ItemKeyFromText(r.item.View()));
}

}  // namespace

// The layout is computed before the other constructor runs, so StockRun must already hold the
// list's settings when the report is created.
TStockListReport::TStockListReport(int scope) : TStockListReport(scope, BalanceListLayout()) {}

TStockListReport::TStockListReport(int scope, const StockListLayout& layout)
    : TDataReport(ReportPeriodHeading(), StockReportConfig.rightTitle,
                  static_cast<std::int32_t>(layout.heads.size()), layout.pageLength, " ",
                  layout.upper, layout.heads, "") {
    StockRun.scope = scope;
    columnMask_ = layout.mask;
    Wide = layout.wide;
    IntrastatColumns = layout.intrastat;
    NameWidth = layout.nameWidth;
    nameEnd_ = layout.nameEnd;
    PriceDecimals = StockPriceDecimals();
    Title = StockRun.flags == kListOpeningState
                ? "   P O Č Á T E Č N Í   S T A V   k  1.1."_kam.str() + WorkingPeriod.YearText2
                : "   Z Ů S T A T K O V Á   S O U P I S K A"_kam.str();
    // Rec is the work file's record buffer and also the target of the break and sum fields, so
    // reading a record feeds them directly.
    work_.Init(&Rec, sizeof Rec);
    // openedSpecs_ is set only when this report opened the file itself, not when it was found
    // open.
    if (SiteSwitches.itemSpecificationTexts && !ItemSpecFile) {
        OpenItemSpecFile();
        openedSpecs_ = true;
    }
    auto group = std::make_unique<TReportGroup>(this);
    group->HeaderRoutine = [this](TLineReport& r) { GroupHeader(r); };
    group->FooterRoutine = [this](TLineReport& r) { GroupFooter(r); };
    SetGroup(std::move(group));
}

// The order of registration is the numbering used elsewhere. Break fields are 1 supplier, 2
// warehouse, 3 material group, 4 item, while levels count from the inside: 1 item, 2 group, 3
// warehouse, 4 supplier.
void TStockListReport::Setup() {
    const int q = QuantityDecimals();
    AddBreakField('I', 4, &Rec.supplier);
    if (StockRun.byWarehouse) {
        AddBreakField('S', 6, &Rec.warehouse);
    } else {
        // Holds the second place when the warehouse is no break, so that group and item keep their
        // numbers and levels.
        AddBreakField('I', 6, &KindWord);
    }
    AddBreakField('I', 2, &Rec.materialGroup);
    AddBreakField('S', 15, &Rec.item);
    if (StockRun.flags == kListOpeningState) {
        AddSumField('R', 10, 2, &Rec.openingQuantity);
        AddSumField('R', 12, 2, &Rec.openingValue);
        // Zeros stand in for receipts and issues, keeping sums 3 to 6 defined for lines that print
        // those columns.
        AddSumField('R', 10, 2, &Zero);
        AddSumField('R', 12, 2, &Zero);
        AddSumField('R', 10, 2, &Zero);
        AddSumField('R', 12, 2, &Zero);
        return;
    }
    AddSumField('R', 10, q, &Rec.balanceQuantity);
    AddSumField('R', 12, 2, &Rec.balanceValue);
    AddSumField('R', 10, q, &Rec.receiptsQuantity);
    AddSumField('R', 12, 2, &Rec.receiptsValue);
    AddSumField('R', 10, q, &Rec.issuesQuantity);
    AddSumField('R', 12, 2, &Rec.issuesValue);
    // These become sums 7, 8 and 9. SumColumns prints them as 9, 7, 8, because the value at sale
    // price stands left of the sales.
    if (StockRun.withSales) {
        AddSumField('R', 10, q, &Rec.salesQuantity);
        AddSumField('R', 12, 2, &Rec.salesValue);
        AddSumField('R', 12, 2, &AverageSaleValue);
    }
}

void TStockListReport::OutputOpened() {
    // A Windows printer in landscape gives the name its full 30 places: the
    // column line grows at the name's end, the line above stays right-aligned.
    if (StockRun.kind == kKindInventory || NameWidth >= 30 || !IsGraphicPrinter() ||
        CurrentQPrinter().pageLayout().orientation() != QPageLayout::Landscape)
        return;
    const std::size_t grow = static_cast<std::size_t>(30 - NameWidth);
    // Only the last head is the column line and gets its blanks at the name's end; the others get
    // them in front, which shifts them right by the same amount.
    for (std::size_t n = 0; n < ColumnHeads.size(); ++n) {
        std::string& head = ColumnHeads[n];
        const bool columns = n + 1 == ColumnHeads.size();
        head.insert(columns ? std::min(head.size(), static_cast<std::size_t>(nameEnd_)) : 0, grow,
                    ' ');
    }
    // These three change together: NameWidth pads the name, nameEnd_ marks its heading, and Width
    // governs rules and total lines. With a name of 24 each grows by 6.
    NameWidth = 30;
    nameEnd_ += static_cast<int>(grow);
    Width += static_cast<std::int32_t>(grow);
    ChooseStyle();
}

// The report name is set anew on each page, before the base class prints its header, because a new
// warehouse or supplier starts a new page.
void TStockListReport::PageHeader() {
    if (StockRun.byWarehouse) {
        std::string w = FormatBreakField(WarehouseBreakField);
        for (char& ch : w)
            if (ch == ' ') ch = '0';
        if (SinglePlantMode && w.size() > 3) w = w.substr(w.size() - 3);
        // The last three digits are the centre's number, so 01/002 looks up centre 2.
        const int centre = TextToInt(w.size() >= 3 ? w.substr(w.size() - 3) : w);
        const std::string n = StripChar('R', ' ', CentreName(centre));
        SetReportName("SKLAD: " + w + (n.empty() ? std::string() : " (" + n + ") ") + Title);
    } else if (StockRun.bySupplier) {
        const int supplier = TextToInt(StripChar('L', ' ', FormatBreakField(1)));
        // The heading's word as the program has always printed it.
        SetReportName(Title + "  Doddavatel: " + std::to_string(supplier) + " - " +
                      PartnerName(supplier));
    } else {
        SetReportName(Title);
    }
    TDataReport::PageHeader();
}

std::string TStockListReport::SumColumns() {
    std::string s;
    if (ColumnOn(0x04)) s += FormatSum(3) + FormatSum(4);
    if (ColumnOn(0x08)) s += FormatSum(5) + FormatSum(6);
    // The ten blanks stand under the average sale price, which has no total.
    if (StockRun.withSales) s += std::string(10, ' ') + FormatSum(9) + FormatSum(7) + FormatSum(8);
    if (IntrastatColumns) s += std::string(30, ' ');
    return s;
}

// w adds up the places to the right of the label, starting with the balance's 22; sales take 10 +
// 12 + 10 + 12 = 44. At a Width of 120 with receipts shown the label is padded to 120 - 44 = 76.
void TStockListReport::PrintSumLine(std::string_view label) {
    int w = 22;
    if (ColumnOn(0x04)) w += 22;
    if (ColumnOn(0x08)) w += 22;
    if (StockRun.withSales) w += 44;
    if (IntrastatColumns) w += 30;
    PrintLine(PadRight(Width - w, label) + FormatSum(1) + FormatSum(2) + SumColumns());
}

void TStockListReport::PrintRecord() {
    // GroupFooter prints the item from Held, so it does not depend on what Rec holds by then. The
    // copy comes before the return because totals-only lists print that footer too.
    Held = Rec;
    if (TotalsOnly) return;
    std::string line = ItemCode(Rec) + (Rec.intrastat == 1 ? "#" : " ");
    line += FitToWidth(Rec.name.View(), NameWidth);
    if (Wide) {
        // With the weight option the shelf field holds tenths: 125 prints as 12.5.
        line += ProgramOptionOn(kOptShelfModeWeight) ? RealToStr(Rec.shelf / 10.0L, 6, 1)
                                                     : IntToStrWidth(Rec.shelf, 6);
    }
    if (ColumnOn(0x10)) {
        // The month comes first, so March of year 24 is 324; such numbers do not sort by time.
        const int period = WorkingPeriod.Month * 100 + WorkingPeriod.Year2;
        line += RealToStr(VatRateForPeriod(Rec.vatCode, period), 3, 0) + "%";
    }
    if (ColumnOn(0x01)) line += " " + UnitOfMeasureName(Rec.unit);
    if (ColumnOn(0x02)) {
        // 0xFFFF means there is no last issue; the seven blanks replace a blank, the five-place
        // date and the marker.
        line += Rec.lastIssue == 0xFFFF
                    ? std::string(7, ' ')
                    : " " + DateNumToText(Rec.lastIssue, kDateMonthShort) + Rec.marker;
    } else {
        line += " ";
    }
    line += RealToStr(Rec.unitPrice, 11, PriceDecimals) + FormatSum(1) + FormatSum(2);
    if (ColumnOn(0x04)) line += FormatSum(3) + FormatSum(4);
    if (ColumnOn(0x08)) line += FormatSum(5) + FormatSum(6);
    if (StockRun.withSales) {
        line += RealToStr(AverageSalePrice, 10, 2) + RealToStr(AverageSaleValue, 12, 2) +
                FormatSum(7) + FormatSum(8);
    }
    if (!StockRun.byWarehouse) line = PadLeft(6, Rec.warehouse.View()) + " " + line;
    if (IntrastatColumns) {
        line += Rec.intrastat == 1
                    ? "   " + Rec.intrastatCode.Str() + "  " +
                          RealToStr(Rec.intrastatWeight, 7, 3) + "   " + Rec.intrastatCountry.Str()
                    : std::string(30, ' ');
    }
    PrintLine(line);
    if (SiteSwitches.itemSpecificationTexts) {
        // The item's batch under its line, indented past the item code.
        const std::string batch =
            StripChar('B', ' ', ItemSpecText(ItemKeyFromText(Rec.item.View())));
        if (!batch.empty())
            PrintLine(std::string(ItemCode(Rec).size() + 1, ' ') + "šarže: "_kam.str() + batch);
    }
}

void TStockListReport::GroupHeader(TLineReport& report) {
    // The first record already has its page, so only later suppliers and warehouses start a new
    // one.
    if (FirstRecordPending) return;
    const int level = report.Level();
    if ((level == 4 && StockRun.bySupplier) || (level == 3 && StockRun.byWarehouse)) NewPage();
}

void TStockListReport::GroupFooter(TLineReport& report) {
    const int level = report.Level();
    if (level == 1) {
        // The item's total line is for lists across warehouses. With a single record it would
        // repeat the detail line, unless only totals are printed.
        if (StockRun.byWarehouse || !(Group->RecordCount > 1 || TotalsOnly)) return;
        std::string line =
            std::string(7, ' ') + ItemCode(Held) + " " + FitToWidth(Held.name.View(), NameWidth);
        if (Wide) line += std::string(6, ' ');
        if (ColumnOn(0x10)) line += "    ";
        if (ColumnOn(0x01)) line += " " + UnitOfMeasureName(Held.unit);
        if (ColumnOn(0x02)) line += std::string(7, ' ');
        const long double quantity = SumValue(1, 1);
        // The average is weighted by quantity: 10 pieces for 250 and 30 for 350 give 600 / 40 =
        // 15. A zero quantity gives 0 instead of a division by zero.
        const long double average = quantity == 0 ? 0.0L : SumValue(2, 1) / quantity;
        PrintLine(line + RealToStr(average, 11, PriceDecimals) + FormatSum(1) + FormatSum(2) +
                  SumColumns());
    } else if (level == 2) {
        if (StockRun.byShelf || !ColumnOn(0x8000)) return;
        const std::string group = FormatBreakField(3);
        // Material group 0 gets no total line, only the blank line that separates it.
        if (group == " 0") {
            PrintLine("");
            return;
        }
        PrintLine(RepeatChar('-', Width));
        std::string line = PadLeft(Width, FormatSum(1) + FormatSum(2) + SumColumns());
        std::string label =
            group + " " + PadRight(30, MSNames ? MSNames->NameOf(TextToInt(group)) : std::string());
        // The label is laid over the blank left part of the finished line; position 8 passes the
        // seven places of the warehouse column.
        OverwriteAt(label, line, Width, StockRun.byWarehouse ? 1 : 8);
        PrintLine(line);
        PrintLine("");
    } else if (level == 3 && StockRun.byWarehouse) {
        // By shelf the group footer returned early without its blank line, so the separation is
        // made here.
        if (StockRun.byShelf || MaterialGroupStorage() == 2) PrintLine("");
        PrintSumLine("Sklad CELKEM:");
    }
}

void TStockListReport::PrintTotals() {
    // Other kinds of list, the inventory among them, end without a grand total.
    if (StockRun.kind != kKindBalanceList) return;
    if (StockRun.byWarehouse) PrintLine("");
    PrintSumLine("CELKEM:");
}

// The list is built from its end: each call puts a field in front of the previous ones, so
// warehouse comes first and extra last. The fields point into the report's Rec, so the report must
// outlive the list.
CondFieldList StockListFields(TStockListReport& report, CondFieldList extra) {
    StockListRecord& r = report.Rec;
    const char* groupName = GlobalSettings.categoriesPerGroup ? "Kategorie" : "Mater. skup.";
    CondFieldList list =
        NewCondField("Výdej celkem  - Kč"_kam, 'R', &r.issuesValue, std::move(extra));
    list = NewCondField("Výdej celkem  - množ."_kam, 'R', &r.issuesQuantity, std::move(list));
    list = NewCondField("Příjem celkem - Kč"_kam, 'R', &r.receiptsValue, std::move(list));
    list = NewCondField("Příjem celkem - množ."_kam, 'R', &r.receiptsQuantity, std::move(list));
    list = NewCondField("Zůstatek - koruny"_kam, 'R', &r.balanceValue, std::move(list));
    list = NewCondField("Zůstatek - množství"_kam, 'R', &r.balanceQuantity, std::move(list));
    list = NewCondField("Cena/jednotku"_kam, 'R', &r.unitPrice, std::move(list));
    list = NewCondField("Sazba DPH"_kam, 'B', &r.vatCode, std::move(list));
    list = NewCondField("Posl.výdej [MM.RR]"_kam, 'd', &r.lastIssue, std::move(list));
    list = NewCondField("Měrná jednotka"_kam, 'B', &r.unit, std::move(list));
    list = NewCondField("Dodavatel"_kam, 'I', &r.supplier, std::move(list));
    list = NewCondField("Regál"_kam, 'I', &r.shelf, std::move(list));
    list = NewCondField("Název položky"_kam, 'S', r.name, std::move(list));
    list = NewCondField(groupName, 'I', &r.materialGroup, std::move(list));
    // Item keys of type 1 are compared as numbers, others as text.
    list = NewCondField("Skladová položka"_kam, ItemKeyType() == 1 ? 'N' : 'S', r.item,
                        std::move(list));
    return NewCondField(SinglePlantMode ? "Sklad [XXX]" : "Sklad [XX/XXX]", 'S', r.warehouse,
                        std::move(list));
}

}  // namespace kavlen
