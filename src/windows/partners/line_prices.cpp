/*
 * Finds the starting price of a line and builds the texts that explain the price levels. The level
 * prices come from the record buffer of PriceListFile, so the right item must be in it before a
 * call. FillPriceLevelLookup turns the levels into pick-list lines whose first 11 characters are
 * the price, and FillLinePrice reads the price back from those same characters. A customer's own
 * price is looked up last and replaces whatever was chosen before it.
 */
#include "windows/partners/line_prices.h"

#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/exchange_rate.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "partners/prices/customer_prices.h"
#include "partners/prices/price_list.h"
#include "stock/cards/margin_coefficients.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/dialogs/input_field.h"

namespace kavlen {

bool CustomerPricesOfFirstWarehouse = false;

namespace {

// Switched on, a new line takes the level's price without asking; switched off, the pick list is
// offered.
constexpr std::int32_t kOptionLevelPrice = 0x800000;
// Read only when kOptionLevelPrice is on; it then puts the level from the parameters in place of
// the partner's.
constexpr std::int32_t kOptionDefaultLevel = 0x40000;

int Levels() {
    // The limit of 5 keeps the loops and the "last level" index within the price and kind arrays,
    // whatever the configuration holds.
    return std::clamp(Ks3ParConfig.salesPriceLevels, 0, 5);
}

double BufferPrice(int i) {
    return PriceListFile ? PriceListFile->Record.prices[i].ToDouble() : 0;
}

void AddLine(TLookupColl& list, std::string line) {
    list.AtInsert(list.Count(), new std::string(std::move(line)));
}

}  // namespace

// Levels count from 1 here but the array from 0. A level outside 1 to 5 is treated as kept without
// VAT instead of being read past the array.
int LevelPriceKind(int level) {
    return level >= 1 && level <= 5 ? BusinessConfig.salesPriceKinds[level - 1]
                                    : kLevelPricesWithoutVat;
}

std::string ForeignLevelNote(double price) {
    std::string note = StripChar('R', ' ', ExchangeRateSheet.currency.View()).substr(0, 40);
    if (ExchangeRateSheet.rate.ToDouble() > 0) {
        // Without an open card file, markup and group are 0. The price is a by-value parameter, so
        // converting it leaves the caller's price alone.
        const int markup = CardFile ? CardFile->Card.markup : 0;
        const int group = CardFile ? CardFile->Card.materialGroup : 0;
        ApplyMarginCoefficient(price, markup, group);
        note += " = " + StripChar('L', ' ', RealToStr(price, 0, 2)) + " Kč"_win.str();
    }
    return note;
}

std::string LevelPriceNote(int level, double price, double vatRate) {
    switch (LevelPriceKind(level)) {
        case kLevelPricesWithVat:
            return " včetně DPH"_win;
        case kLevelPricesForeign:
            return ForeignLevelNote(price);
        default:
            // Adds the VAT for levels kept without it: a price of 100 at a rate of 21 gives 100 *
            // 121 / 100, shown as 121.00.
            return " " + StripChar('L', ' ',
                                   RealToStr(price * (vatRate + 100) / 100, 10, 2) +
                                       " včetně DPH"_win.str());
    }
}

bool SiteExtraPriceLevel(int materialGroup) {
    return ExtraPriceLevelForGroups75And76() && (materialGroup == 75 || materialGroup == 76) &&
           Levels() > 0 && BufferPrice(Levels() - 1) != 0;
}

// With flag 1 only levels kept with VAT are listed, and flag 4 then has no effect. Without flag 1
// those levels are left out, foreign ones are listed, and those without VAT are listed unless flag
// 4 is set. The extra site line is added whatever the flags.
void FillPriceLevelLookup(int column, int row, int materialGroup, TLookupColl& list, int flags,
                          double vatRate) {
    list.Caption = " Ceny ";
    list.WinColumn = static_cast<std::uint8_t>(column);
    list.WinRow = static_cast<std::uint8_t>(row);
    for (int i = 1; i <= Levels(); ++i) {
        const double price = BufferPrice(i - 1);
        // The width of 11 is relied on by FillLinePrice, which cuts the price out of the line by
        // position; change both together.
        const std::string t = RealToStr(price, 11, 3);
        const int kind = LevelPriceKind(i);
        if (flags & 1) {
            if (kind == kLevelPricesWithVat) AddLine(list, t + " včetně DPH"_win.str());
        } else if (kind == kLevelPricesForeign) {
            AddLine(list, t + " " + ForeignLevelNote(price));
        } else if (kind != kLevelPricesWithVat && !(flags & 4)) {
            AddLine(list,
                    t + RealToStr(price * (vatRate + 100) / 100, 12, 2) + " včetně DPH"_win.str());
        }
    }
    if (SiteExtraPriceLevel(materialGroup)) {
        const double last = BufferPrice(Levels() - 1);
        const double rate = ExchangeRateSheet.rate.ToDouble();
        // This line leads with the price in crowns, so picking it yields crowns. A last level of
        // 10.50 at a rate of 25 starts with 262.500 and ends with "10.50 x 25.00".
        const double crowns = RoundMoney(RoundMoney(last * rate));
        AddLine(list, RealToStr(crowns, 11, 3) + " " + "Kč  = "_win.str() +
                          StripChar('L', ' ', RealToStr(last, 0, 2)) + " x " +
                          StripChar('L', ' ', RealToStr(rate, 0, 2)));
    }
}

std::unique_ptr<TLookupColl> NewPriceLevelLookup(int flags, int materialGroup, int column, int row,
                                                 double vatRate) {
    auto list = std::make_unique<TLookupColl>(37, 1, 11);
    FillPriceLevelLookup(column, row, materialGroup, *list, flags, vatRate);
    return list;
}

bool FillLinePrice(TEditDialog& dialog, int priceField, std::int32_t partner,
                   std::string_view itemKey, int& level, std::int32_t currentWarehouse,
                   LinePriceSource* source) {
    LinePriceSource from = LinePriceSource::kNone;
    level = -1;
    bool set = false;
    bool offer = false;
    auto* field = dynamic_cast<TInpStr*>(dialog.GetField(priceField));
    // With no such input field the call ends with level -1 and leaves source unwritten.
    if (!field) return false;
    auto show = [field](double price) {
        const Real48 value(static_cast<long double>(price));
        field->SetData(reinterpret_cast<const std::uint8_t*>(&value));
    };
    TLookupColl* picks = field->LookupColl();
    if (Levels() > 0 && PriceListFile && PriceListFile->Found) {
        // A list with a single line leaves nothing to choose, so its price is taken at once, ahead
        // of the partner's level and the options.
        if (picks && picks->Count() == 1) {
            const double price = StrToReal(StripChar('B', ' ', picks->LineAt(0).substr(0, 11)));
            show(price);
            level = PriceListFile->LevelOfPrice(price);
            from = LinePriceSource::kSingleLine;
            set = true;
        } else {
            level = PartnerPriceLevel(partner);
            if (ProgramOptionOn(kOptionLevelPrice)) {
                if (ProgramOptionOn(kOptionDefaultLevel)) level = ParamRecord().priceLevel - 1;
                // The clamp protects only the read of the buffer; level itself goes back to the
                // caller unclamped.
                show(BufferPrice(std::clamp(level, 0, 4)));
                from = LinePriceSource::kLevel;
                set = true;
            } else {
                offer = true;
            }
        }
    }
    std::int32_t warehouse = currentWarehouse;
    if (CustomerPricesOfFirstWarehouse && WarehouseCount() > 0) warehouse = WarehouseNumberAt(1);
    double customer = 0;
    if (CustomerPriceFile && CustomerPriceFile->IsOpen() &&
        CustomerPriceLookup(*CustomerPriceFile, partner, warehouse, itemKey, customer)) {
        // The price is also put into the first slot of the buffer, which matches the 1-based level
        // 1 returned here. Clearing offer keeps the pick list from opening over a price already
        // settled.
        if (PriceListFile) PriceListFile->Record.prices[0] = customer;
        show(customer);
        level = 1;
        from = LinePriceSource::kCustomer;
        set = true;
        offer = false;
    }
    if (offer && picks) {
        // The list opens on the partner's level; a negative level opens it on the first line.
        picks->Current = std::max(level, 0);
        // A line taken is accepted as a typed price with Enter: on to the next field.
        if (field->RunLookup()) dialog.AfterLookup();
    }
    if (source) *source = from;
    return set;
}

}  // namespace kavlen
