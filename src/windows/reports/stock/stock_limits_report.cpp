// The stock limits list: the limit test, the open orders, the columns and
// the group and total lines.

#include "windows/reports/stock/stock_limits_report.h"

#include <algorithm>

#include "base/messages/message_box.h"
#include "base/messages/ui_language.h"
#include "base/storage/std_file.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "core/program/item_keys.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "orders/sent/sent_order_file.h"
#include "orders/sent/sent_order_records.h"
#include "platform/file_system.h"
#include "print/report_print_dialog.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

// Lists the cards that break their stock limits and works out what is missing or left over.
// PrepareData first collects the open orders, KeepCard then picks the cards and attaches those
// orders, ReadRecord derives shortage and excess, and LimitColumns prints them for cards, groups
// and the grand total. The flags 1, 2 and 3 steer it all: a test with & 1 or & 2 covers the
// combined list, while == 1 means the minimum list alone. Heads, sum fields and columns are
// defined in separate places and must keep the same order and widths.
std::string TitleOf(int flags) {
    return flags == 1   ? "   Seznam podlimitních položek"_kam.str()
           : flags == 2 ? "   Seznam nadlimitních položek"_kam.str()
                        : "   Seznam pod/nad-limitních položek"_kam.str();
}

// Each block added here has the width of its columns in LimitColumns: 10 for the orders, 10 + 12 =
// 22 for a quantity with its value.
StockListLayout LimitLayout(int flags) {
    std::string u = "           ----  zůstatek  ----                     "_kam.str();
    std::string h = " sklad " + ScreenToFile(ItemCodeHeading()) + " " +
                    ScreenToFile(ItemNameHeading()) + " cena/jed.  množství      koruny"_kam.str() +
                    "   minimum   maximum";
    // The order column belongs to the pure minimum list; the combined list (3) has the shortage
    // block without it.
    if (flags == 1) {
        u += "    objed-";
        h += "      náno"_kam.str();
    }
    if (flags & 1) {
        u += "  -----  chybí  ------"_kam.str();
        h += "  množství      koruny"_kam.str();
    }
    if (flags & 2) {
        u += " -----  přebývá  -----"_kam.str();
        h += "  množství      koruny"_kam.str();
    }
    StockListLayout l;
    // The upper line is aligned to the right end of the heads, so its captions stand over the
    // blocks added last.
    l.upper = PadLeft(static_cast<int>(h.size()), u);
    l.heads = h;
    return l;
}

// The key of the open-order quantities: ZZSSS, or the centre alone when the
// warehouse text is short, then the item text.
std::string OrderKey(std::string_view warehouse, std::string_view item) {
    // A text of six or more characters loses its middle: "12/345" becomes "12345", the form in
    // which the order lines are stored. Trailing blanks of the item are dropped so that
    // differently padded codes still meet.
    std::string w(warehouse);
    if (w.size() >= 6) w = w.substr(0, 2) + w.substr(w.size() - 3);
    return w + "|" + StripChar('R', ' ', item);
}

}  // namespace

TStockLimitReport::TStockLimitReport(int scope, int flags, int selection)
    : TStockListReport(scope, LimitLayout(flags)), flags_(flags), selection_(selection) {
    Title = TitleOf(flags);
    StockRun.kind = kKindStockLimits;
    StockRun.byWarehouse = false;
    // The family's flag word holds the limit flags: the minimum list (1)
    // prices a card with an opening state at that state's unit price.
    StockRun.flags = static_cast<std::uint16_t>(flags);
    SetReportName(StripChar('L', ' ', Title));
}

// The order of adding gives the sum numbers that LimitColumns uses: 1 and 2 the balance, 3 and 4
// the shortage, 5 and 6 the excess. A field inserted in between would shift the columns.
void TStockLimitReport::Setup() {
    AddBreakField('I', 2, &Rec.materialGroup);
    AddSumField('R', 10, 2, &Rec.balanceQuantity);
    AddSumField('R', 12, 2, &Rec.balanceValue);
    AddSumField('R', 10, 2, &ShortageQuantity);
    AddSumField('R', 12, 2, &ShortageValue);
    AddSumField('R', 10, 2, &ExcessQuantity);
    AddSumField('R', 12, 2, &ExcessValue);
}

// The map is filled before the base's part runs, so KeepCard finds it complete. The extract is a
// temporary file: it is read once, closed and then deleted.
void TStockLimitReport::PrepareData() {
    onOrder_.clear();
    if (flags_ == 1) {
        const std::string name = BuildSentOrderExtractFile(2);
        SentOrderLineExtract line{};
        TStdFile file;
        file.Init(name, &line, sizeof line);
        const std::int32_t n = file.FileSize();
        for (std::int32_t i = 0; i < n; ++i) {
            file.ReadRecAt(i, &line);
            const long double open = static_cast<long double>(line.quantity) - line.covered;
            // A line covered beyond its quantity must not reduce what other lines of the same item
            // still bring.
            if (open <= 0) continue;
            const std::string zzsss = IntToStrZero(line.warehouse, 5);
            onOrder_[OrderKey(zzsss, line.item.View())] += open;
            // Every open line is entered twice, by the full five digits and by the last three.
            // With 10 ordered and 4 covered in warehouse 12345, 6 is added under both 12345 and
            // 345, so either form of a card's warehouse finds its sum.
            onOrder_[OrderKey(zzsss.substr(2), line.item.View())] += open;
        }
        file.Done();
        DeleteFile(name);
    }
    TStockListReport::PrepareData();
}

// A limit of 0 counts as not set. Selection 1 takes any card with a limit, otherwise the balance
// must lie strictly beyond it. Open orders do not influence the choice; they are attached
// afterwards and lower the shortage.
bool TStockLimitReport::KeepCard(const StockCardRecord& /*card*/) {
    const long double balance = Rec.balanceQuantity;
    const long double minimum = Rec.minimumStock;
    const long double maximum = Rec.maximumStock;
    bool listed = false;
    // With StockLimitsBelowMaximum a card with minimum 10, maximum 50 and balance 30 is listed
    // too, although it is above its minimum.
    if ((flags_ & 1) && minimum != 0)
        listed = selection_ == 1 || balance < minimum ||
                 (StockLimitsBelowMaximum() && balance < maximum);
    if ((flags_ & 2) && !listed && maximum != 0) listed = selection_ == 1 || balance > maximum;
    if (!listed) return false;
    if (flags_ == 1) {
        const auto it = onOrder_.find(OrderKey(Rec.warehouse.View(), Rec.item.View()));
        if (it != onOrder_.end()) Rec.openOrders = it->second;
    }
    return true;
}

// The base fills Rec first. The shortage is counted up to the maximum, not the minimum: maximum
// 50, balance 8 and 20 on order leave 22, at price 5 a value of 110. Both amounts stop at 0, so a
// surplus on one card cannot lower the sums of others.
void TStockLimitReport::ReadRecord() {
    TStockListReport::ReadRecord();
    const long double balance = Rec.balanceQuantity;
    const long double maximum = Rec.maximumStock;
    const long double price = Rec.unitPrice;
    const long double shortage =
        std::max(0.0L, maximum - balance - static_cast<long double>(Rec.openOrders));
    const long double excess = std::max(0.0L, balance - maximum);
    ShortageQuantity = shortage;
    ShortageValue = shortage * price;
    ExcessQuantity = excess;
    ExcessValue = excess * price;
}

// Serves both cards and total lines; CurrentLevel decides which level's sums are shown. In total
// lines the balance quantity, the limits and the orders are replaced by blanks of equal width, so
// the later columns stay in place.
std::string TStockLimitReport::LimitColumns(bool totals) {
    const int q = QuantityDecimals();
    // A zero sum prints as blanks, which leaves the shortage or excess columns empty for cards
    // that have none.
    auto sum = [this](int n, int width) {
        return SumValue(n, CurrentLevel) == 0 ? std::string(width, ' ') : FormatSum(n);
    };
    std::string part = (totals ? std::string(10, ' ') : FormatSum(1)) + FormatSum(2);
    part += totals ? std::string(20, ' ')
                   : RealToStr(Rec.minimumStock, 10, q) + RealToStr(Rec.maximumStock, 10, q);
    if (flags_ == 1) part += totals ? std::string(10, ' ') : RealToStr(Rec.openOrders, 10, q);
    if (flags_ & 1) part += sum(3, 10) + sum(4, 12);
    if (flags_ & 2) part += sum(5, 10) + sum(6, 12);
    return part;
}

void TStockLimitReport::PrintRecord() {
    PrintLine(PadLeft(6, Rec.warehouse.View()) + " " +
              FormatItemCode(ItemKeyFromText(Rec.item.View())) + " " +
              ItemNameField(Rec.name.View()) + RealToStr(Rec.unitPrice, 10, PriceDecimals) +
              LimitColumns(false));
}

// Prints nothing unless material groups are in use in the way that value 1 denotes. The 7 blanks
// cover the warehouse column and its separator, and the label is padded so that the sums end at
// the right edge of the list.
void TStockLimitReport::GroupFooter(TLineReport& report) {
    if (report.Level() != 1 || MaterialGroupStorage() != 1) return;
    const std::string part = LimitColumns(true);
    PrintLine(RepeatChar('-', Width));
    const std::string group = FormatBreakField(1);
    const std::string label =
        group + " " + PadRight(30, MSNames ? MSNames->NameOf(TextToInt(group)) : std::string());
    PrintLine(std::string(7, ' ') + PadRight(Width - static_cast<int>(part.size()) - 7, label) +
              part);
    PrintLine("");
}

// Uses the same columns as the group line; padding the label to the remaining width puts the grand
// totals under them.
void TStockLimitReport::PrintTotals() {
    const std::string part = LimitColumns(true);
    PrintLine(RepeatChar('=', Width));
    PrintLine(PadRight(Width - static_cast<int>(part.size()), "C E L K E M :") + part);
}

// The order of the radio items gives the stored numbers, 0 for the first, so a changed text must
// keep the order and count of its parts. The two controls follow the fields of StockLimitOptions.
TTiskniLimityDlg::TTiskniLimityDlg() : TDialogSet(nullptr, sizeof(StockLimitOptions)) {
    setObjectName(QStringLiteral("TTiskniLimityDlg"));
    SetCaption(GetProgText(31, 1, "Limity"));
    SetHelpContext(541);
    resize(300, 220);
    DruhLimitu = new TRadioButtons(this);
    DruhLimitu->setObjectName(QStringLiteral("DruhLimitu"));
    DruhLimitu->setTitle(ScreenToQString(FileToScreen(GetProgText(31, 2, "Druh limitu:"))));
    DruhLimitu->SetItemList(FileToScreen(GetProgText(31, 3, "minimum;maximum;oboje")));
    DruhLimitu->move(12, 10);
    LimPolozky = new TRadioButtons(this);
    LimPolozky->setObjectName(QStringLiteral("LimPolozky"));
    LimPolozky->setTitle(ScreenToQString(FileToScreen(GetProgText(31, 4, "Výběr položek:"_kam))));
    LimPolozky->SetItemList(
        FileToScreen(GetProgText(31, 5, "pod/nad limitem;mají zadán limit"_kam)));
    LimPolozky->move(12, 110);
    EnsureBuilt();
}

// StockRun is cleared before the dialog, so even a cancelled run resets it. The options are local
// and start at minimum and "pod/nad limitem" each time.
void RunStockLimits(int scope) {
    StockRun = StockListRun{};
    StockLimitOptions options;
    auto* dialog = new TTiskniLimityDlg();
    if (ExecuteDialog(dialog, options) != kResultOk) return;
    StockRun.kind = kKindStockLimits;
    StockRun.byWarehouse = false;
    // Adding 1 turns the choice into flag bits: 0 becomes 1 (minimum), 1 becomes 2 (maximum) and 2
    // becomes 3, which has both bits set.
    TStockLimitReport report(scope, options.kind + 1, options.selection);
    report.Setup();
    RunReportDialog(StripChar('L', ' ', report.Title), StockListFields(report), &report, 8);
}

}  // namespace kavlen
