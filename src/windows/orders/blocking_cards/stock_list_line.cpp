/*
 * Builds the text of one stock line from left to right as fixed-width columns, so a heading can
 * stand above them. The station's settings decide which columns appear, and the caller adds the
 * price, the recipe column and the blocked quantities through its arguments. Item names and
 * blocked quantities exclude each other: with names on, a blocking list passed in is not used.
 * Prices and second names are looked up through globals while the line is built.
 */
#include "windows/orders/blocking_cards/stock_list_line.h"

#include <cmath>

#include "base/numbers/real48.h"
#include "base/text/text_routines.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "orders/blocking_cards/blocking_card_list.h"
#include "partners/prices/price_list.h"
#include "stock/documents/note_files.h"
#include "windows/stock/cards/stock_card_list.h"

namespace kavlen {

std::string AmountOrBlank(double amount) {
    return amount == 0 ? std::string(11, ' ') : RealToStr(amount, 11, 2);
}

std::string StockListLine(const StockCardRecord& card, int nameWidth, bool showPrice,
                          char separator, std::int32_t warehouse, TBloKarty* blocking,
                          const PriceListRecord* priceItem) {
    std::string line(1, StockCardMarked(card) ? ' ' : '\x05');
    line += FormatItemCode(card.item.View());
    if (priceItem && ItemKeyConfig.fiveBlankColumn) {
        if (priceItem->recipeNumber > 0) {
            line[0] = '\x06';
            // Only the last digit of the year is kept: recipe 34 of 2005 gives 345. A recipe
            // number above 9999 would need more than the five places.
            line += IntToStrWidth(priceItem->recipeNumber * 10 + priceItem->recipeYear % 10, 5);
        } else {
            line += "     ";
        }
    }
    const bool names = ItemKeyConfig.stationItemNames;
    if (names) {
        std::string name(card.name.View());
        if (CardListSecondNames) {
            const std::string second = StripChar('R', ' ', ItemSecondName(card.item.View()));
            // An empty second name leaves the card's own name in place, so the column does not go
            // blank.
            if (!second.empty()) name = second;
        }
        line += separator;
        line +=
            PadRight(nameWidth, name).substr(0, static_cast<std::size_t>(std::max(nameWidth, 0)));
    }
    bool foreignPrice = false;
    // In tarmekMode the price is left out and the balance's value is added at the end of the line
    // instead. foreignPrice then stays false and the balance keeps its 13 places.
    if (showPrice && !ItemKeyConfig.tarmekMode) {
        double price = card.averagePrice.ToDouble();
        if (GlobalSettings.cardSalesPrices && PriceListFile) {
            // The selling price of the level the price list gives for line entry.
            int level = 1;
            bool settled = false;
            PriceListFile->ReadItemPrices(ItemKeyText(card.item.View()), false, level, settled);
            // The level counts from 1 and the array from 0, so level 2 reads prices[1].
            price = PriceListFile->Record.prices[static_cast<std::size_t>(level - 1)].ToDouble();
            foreignPrice = SalesPriceInForeignCurrency(level);
        }
        line += RealToStr(price, 12, StockPriceDecimals());
        if (foreignPrice) line += PriceListFile->Currency;
    }
    // A currency text after the price takes two of the balance's places.
    const int balanceWidth = foreignPrice ? 11 : 13;
    const double balance = card.balanceQuantity.ToDouble();
    if (!names && blocking) {
        const double blocked = blocking->BlockedByOthersFor(warehouse, card.item.View());
        line += RealToStr(balance, balanceWidth, QuantityDecimals());
        line += ' ';
        line += AmountOrBlank(blocked);
        // The free quantity is computed from the unrounded numbers and may be negative when others
        // block more than the balance.
        line += RealToStr(balance - blocked, 12, 2);
    } else {
        line += RealToStr(std::fabs(balance), balanceWidth, QuantityDecimals());
        line += balance < 0 ? '-' : ' ';
    }
    if (ItemKeyConfig.tarmekMode) line += RealToStr(card.balanceValue.ToDouble(), 12, 2);
    return line;
}

}  // namespace kavlen
