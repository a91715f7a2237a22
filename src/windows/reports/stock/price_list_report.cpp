// The goods price list: its column heads, the price columns of a card, the
// group lines and the content dialog.

#include "windows/reports/stock/price_list_report.h"

#include <algorithm>

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "core/param_sections.h"
#include "core/program/item_keys.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "partners/prices/price_list.h"
#include "print/report_print_dialog.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/foreign_price.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

// Prints the goods price list: the content dialog fills PriceListChoice, the constructor turns it
// into heads and column switches, and the cards then pass through KeepCard and PrintRecord. The
// heads and the prices are built by two separate loops over the same mask, so they must stay equal
// in order and width. PriceListChoice has to be set before a report is constructed, since the
// constructor reads the list type and the VAT choice from it. StockRun, shared with the base
// report, must be cleared before construction too, because the constructor writes its kind into
// it.
PriceListOptions PriceListChoice;

// The upper bound of 5 matches the five sale prices that KeepCard copies, so loops up to this
// count stay inside Rec.salePrices.
int ConfiguredPriceLevels() {
    return std::clamp(static_cast<int>(SalesPriceLevelCount), 0, 5);
}

// Bit i-1 stands for level i and the bit after the last level for the calculation price. With 3
// levels, mask 0b1011 gives the heads for A, B and the calculation price. Each head is 12
// characters wide, the width PriceColumns gives a price.
std::string PriceColumnsHead(std::uint16_t mask, int& count) {
    std::string h;
    count = 0;
    const int levels = ConfiguredPriceLevels();
    for (int i = 1; i <= levels + 1; ++i) {
        if ((mask & (1u << (i - 1))) == 0) continue;
        if (i <= levels) {
            h += "      cena " + std::string(1, static_cast<char>('A' + i - 1));
            ++count;
        } else {
            h += "  kalkulační"_kam.str();
            // Overwrites the count instead of adding to it, so a list with the calculation price
            // fails the "exactly one column" test for the margin.
            count = 10;
        }
    }
    return h;
}

namespace {

// Builds the head line from right to left: prices first, then packaging, name and code are put in
// front. The margin flag comes back through the reference because the heading and the printed
// record must agree on it.
StockListLayout PriceListLayout(const std::string& heading, int discounts, std::uint16_t mask,
                                bool& margin) {
    const PriceListOptions& o = PriceListChoice;
    int count = 0;
    std::string h = PriceColumnsHead(mask, count);
    // The count comes from the mask, not from the heading text, so this has to follow
    // PriceColumnsHead. One ticked sale level is needed, as the margin compares a single sale
    // price with the stock price.
    margin = discounts < 0 && o.listType == 1 && o.withoutVat == 1 && count == 1;
    if (!heading.empty()) h = heading;
    // Adds 12 characters, the width in which PrintRecord puts the unit price before the others.
    if (discounts < 0 && o.listType == 1) h = "  cena sklad" + h;
    h = (discounts == 3 ? "                       balení    "_kam.str()
                        : "       balení, měrná jednotka    "_kam.str()) +
        h;
    std::string name = ScreenToFile(ItemNameHeading());
    // Widens just the name head, to at least 30 places, for discount counts 0 to 2; the price list
    // itself passes -1 and is unaffected.
    if (PriceListNamesWide() && discounts >= 0 && discounts <= 2)
        name = PadRight(std::max(30, ItemKeyConfig.itemNameLength), name);
    h = name + h;
    h = (discounts == 3 ? "kód položky   "_kam.str() : ScreenToFile(ItemCodeHeading()) + " ") + h;
    if (margin) h += " % marže"_kam.str();
    StockListLayout l;
    l.heads = h;
    l.pageLength = 62;
    return l;
}

}  // namespace

// The layout is built twice: the base needs it before this class's members are initialised, so the
// first margin flag goes to a local and is dropped. The second call runs for the flag alone.
TPriceListReport::TPriceListReport(int scope, const std::string& heading, int discounts,
                                   std::uint16_t mask)
    : TStockListReport(scope, [&] {
          bool margin = false;
          return PriceListLayout(heading, discounts, mask, margin);
      }()) {
    PriceListLayout(heading, discounts, mask, marginColumn_);
    mask_ = mask;
    discounts_ = discounts;
    internal_ = discounts < 0 && PriceListChoice.listType == 1;
    withoutVat_ = PriceListChoice.withoutVat == 1;
    StockRun.kind = kKindPriceList;
    StockRun.byWarehouse = true;
    // Points at the warehouse as the first break field, so it depends on Setup adding the
    // warehouse before the material group.
    WarehouseBreakField = 1;
    Title = "   C E N Í K   Z B O Ž Í"_kam.str() +
            (withoutVat_ ? "   bez DPH" : "   včetně DPH"_kam.str());
}

// GroupHeader takes level 2 for the warehouse and level 1 for the group inside it. Another break
// field or another order here means checking those numbers and WarehouseBreakField.
void TPriceListReport::Setup() {
    AddBreakField('S', 6, &Rec.warehouse);
    AddBreakField('I', 2, &Rec.materialGroup);
}

// Copies the price list's prices into Rec, where PriceColumns reads them. A missing price file
// counts as an item not found; such a card stays only in a price list run with "print all", and
// its prices in Rec are left as they were.
bool TPriceListReport::KeepCard(const StockCardRecord& /*card*/) {
    const bool found = PriceListFile != nullptr && PriceListFile->ReadItem(Rec.item.View());
    if (!found) return StockRun.kind == kKindPriceList && PriceListChoice.printAll != 0;
    for (int i = 0; i < 5; ++i) Rec.salePrices[i] = PriceListFile->Record.prices[i];
    Rec.purchasePrice = PriceListFile->Record.basePrice;
    return true;
}

void TPriceListReport::GroupHeader(TLineReport& report) {
    const int level = report.Level();
    if (level == 2) {
        // A new warehouse starts a new page, except before the first record, where the break would
        // come ahead of anything printed.
        if (!FirstRecordPending) NewPage();
    } else if (level == 1 && Rec.materialGroup != 0) {
        PrintLine(RepeatChar('-', Width));
        PrintLine(IntToStrWidth(Rec.materialGroup, 2) + " " +
                  (MSNames ? MSNames->NameOf(Rec.materialGroup) : std::string()));
        PrintLine(RepeatChar('-', Width));
    }
}

void TPriceListReport::GroupFooter(TLineReport& report) {
    if (report.Level() == 1) PrintLine("");
}

// Without a second unit the 20 packaging places are blank, so up to 30 characters of the full name
// may run into them. With a name width of 25 the name takes the separating blank and 4 of those
// places.
std::string TPriceListReport::NamePart(int nameWidth) const {
    const bool second = Rec.secondUnit != 0;
    const std::string packaging = second ? PadRight(20, UnitOfMeasureName(Rec.secondUnit) + " = " +
                                                            RealToStr(Rec.coefficient, 7, 2))
                                         : std::string(20, ' ');
    std::string part = PadRight(nameWidth, ItemNameField(Rec.name.View())) + " " + packaging;
    if (!second) OverwriteAt(PadRight(30, Rec.name.View()), part, static_cast<int>(part.size()), 1);
    return part;
}

// Walks the mask exactly as PriceColumnsHead does. Sale prices go through the VAT conversion, the
// calculation price does not, and it leaves lastSale alone. With several levels ticked, lastSale
// ends as the last one.
std::string TPriceListReport::PriceColumns(bool& anyPrice, long double& lastSale) const {
    const int levels = ConfiguredPriceLevels();
    std::string prices;
    for (int i = 1; i <= levels + 1; ++i) {
        if ((mask_ & (1u << (i - 1))) == 0) continue;
        double price = 0;
        if (i <= levels) {
            price = static_cast<double>(static_cast<long double>(Rec.salePrices[i - 1]));
            ConvertPriceLevelVAT(i, Rec.vatCode, !withoutVat_, price);
            lastSale = price;
        } else {
            price = static_cast<double>(static_cast<long double>(Rec.purchasePrice));
        }
        anyPrice = anyPrice || !IsZeroAmount(price);
        prices += RealToStr(price, 12, 2);
    }
    return prices;
}

void TPriceListReport::PrintRecord() {
    long double lastSale = 0;
    bool anyPrice = false;
    std::string prices = PriceColumns(anyPrice, lastSale);
    // Judges the ticked columns alone: a card with a stock price but zero in all of them is
    // skipped unless "print all" is on.
    if (PriceListChoice.printAll == 0 && !anyPrice) return;
    const long double unit = Rec.unitPrice;
    // The margin is relative to the stock price: 80 in stock and 100 on sale give 25. A zero stock
    // price gives 0 and avoids the division.
    const long double margin = IsZeroAmount(unit) ? 0.0L : (lastSale - unit) / unit * 100;
    if (internal_) prices = RealToStr(unit, 12, PriceDecimals) + prices;
    if (marginColumn_) prices += RealToStr(margin, 8, 2);
    const std::string name = NamePart(static_cast<int>(ItemNameField(Rec.name.View()).size()));
    PrintLine(FormatItemCode(ItemKeyFromText(Rec.item.View())) + " " + name + " " +
              PadRight(10, UnitOfMeasureName(Rec.unit)) + " " + prices);
}

// --- the content dialog

TUpresneni204Dlg::TUpresneni204Dlg() : TDialogSet(nullptr, sizeof(PriceListOptions)) {
    setObjectName(QStringLiteral("TUpresneni204Dlg"));
    SetCaption(GetProgText(30, 1, "Upřesnění obsahu ceníku"_kam));
    SetHelpContext(532);
    resize(420, 300);
    TypCeniku = new TRadioButtons(this);
    TypCeniku->setObjectName(QStringLiteral("TypCeniku"));
    TypCeniku->setTitle(ScreenToQString("Typ ceníku"_win.str()));
    TypCeniku->SetItemList(FileToScreen(GetProgText(30, 2, "externí - pro odběratele"_kam)) + ";" +
                           FileToScreen(GetProgText(30, 3, "interní - pro majitele"_kam)));
    TypCeniku->move(12, 10);
    CenyUvedeny = new TRadioButtons(this);
    CenyUvedeny->setObjectName(QStringLiteral("CenyUvedeny"));
    CenyUvedeny->setTitle(ScreenToQString("Ceny uvedeny"_win.str()));
    CenyUvedeny->SetItemList(FileToScreen(GetProgText(30, 4, "včetně daně"_kam)) + ";" +
                             FileToScreen(GetProgText(30, 5, "bez DPH"_kam)));
    CenyUvedeny->move(12, 90);
    Cena = new TCheckBoxes(this);
    Cena->setObjectName(QStringLiteral("Cena"));
    Cena->setTitle(ScreenToQString(FileToScreen(GetProgText(30, 6, "Cena:"_kam))));
    // PriceKindItems fills both variables. Adding 1 to a run of low bits carries into the next
    // one, so 0b0111 becomes 0b1111 in the enable mask below; an empty mask becomes 1.
    std::uint16_t enable = 0;
    std::string items;
    PriceKindItems(enable, true, items);
    Cena->SetItemList(FileToScreen(items));
    // Every configured level and the calculation price after them.
    Cena->SetEnableMask(enable | (enable + 1u));
    Cena->move(230, 10);
    TisknoutVse = new TOneCheckBox(this);
    TisknoutVse->setObjectName(QStringLiteral("TisknoutVse"));
    TisknoutVse->setText(ScreenToQString("tisknout vše"_win.str()));
    TisknoutVse->move(12, 170);
    EnsureBuilt();
}

// The price ticks are set anew before the dialog opens, even if it is then cancelled, while the
// other three fields still hold the last run's choice.
bool ChoosePriceListContent() {
    std::uint16_t enable = 0;
    std::string items;
    PriceKindItems(enable, true, items);
    PriceListChoice.priceMask = enable;  // every available price ticked
    auto* dialog = new TUpresneni204Dlg();
    return ExecuteDialog(dialog, PriceListChoice) == kResultOk;
}

// A cancelled dialog returns before StockRun is touched. Setup has to run before the report
// dialog, as it adds the break fields.
void RunPriceListReport(int scope) {
    if (!ChoosePriceListContent()) return;
    StockRun = StockListRun{};
    StockRun.kind = kKindPriceList;
    TPriceListReport report(scope, std::string(), -1, PriceListChoice.priceMask);
    report.Setup();
    RunReportDialog("Ceník zboží"_kam, StockListFields(report), &report, 5);
}

}  // namespace kavlen
