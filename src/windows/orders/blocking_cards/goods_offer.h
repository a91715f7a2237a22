#pragma once
// "Nabídka zboží" (main-menu commands 600 to 640): every card of one
// warehouse with the sale price of the offer's price level, its balance and,
// unless the station shows item names, what the blocking cards hold of it and
// what is still free.
//
//     ShowGoodsOffer(2);   // 602: the second warehouse of the list
//
// The list holds no cards: like the card list it mirrors the warehouse's card
// file (its name index with program option 1024), and a typed number or name
// is looked up in that same file, so a search lands on the item of this
// warehouse. "Blokační &karty" (212, Enter) lists the blocking cards of the
// current line's item in the list's warehouse; "Zobrazit &název" /
// "Zobrazit &blokaci" (211) switches what the station's stock lists show and
// closes the offer; "&Cena" (213) chooses the price level, kept in the
// parameter record, and closes the offer once one is chosen. Nothing else is
// written.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/numbers/stock_card_record.h"
#include "ui/dialogs/dialog_set.h"
#include "windows/stock/cards/stock_card_list.h"

class QWidget;

namespace kavlen {

class TRadioButtons;
class TBloKarty;
struct PriceListRecord;

// The line of a stock item in the stock lists (card list, goods offer): mark,
// item code, the name when the station shows names, the price when asked,
// and the balance; without names and with a blocking list, the balance, the
// quantity blocked by the item's cards and what is free.
//
// 11 characters: the amount with 2 decimals, blanks when it is exactly 0.
std::string AmountOrBlank(double amount);

// The item's line. `priceItem`: the item's price-list record (zeros when
// the price list has none) in a list whose heading carries the recipe column of the site
// (ItemKeyConfig.fiveBlankColumn); there a recipe marks the line with icon 6
// and the column shows recipe number x 10 + the recipe year's last digit.
// Null in lists without that column.
std::string StockListLine(const StockCardRecord& card, int nameWidth, bool showPrice,
                          char separator, std::int32_t warehouse, TBloKarty* blocking,
                          const PriceListRecord* priceItem = nullptr);

// The offer's list: the card list's lines with the price of the level.
class TScrPolozky : public TSeznamKaret {
public:
    TScrPolozky(TStockCardFile& file, int warehouseNumber, int priceLevel);
    void GetText(std::int32_t index, std::string& line) override;
    // The card list's search after the site's search prefix is taken off.
    bool SearchText(std::string_view text) override;

    int PriceLevel;  // 1 to 5
};

class TNabidkaListBox : public TListBoxDialog2 {
    Q_OBJECT
public:
    TNabidkaListBox(QWidget* owner, TScrPolozky* list);
    bool HandleCommand(int command) override;
    void MenuItemClick(QObject* sender) override;

    QPushButton* Blokace = nullptr;   // 212
    QPushButton* Zobrazit = nullptr;  // 211
    QPushButton* Cena = nullptr;      // 213

private:
    TScrPolozky* list_;
};

// "Volba ceny do nabídky": the levels up to POCCEN can be chosen.
class TVolbaCenyDlg : public TDialogSet {
    Q_OBJECT
public:
    explicit TVolbaCenyDlg(QWidget* owner);
    TRadioButtons* Cena;
};

// The offer's price level of the parameter record, 1 to 5.
int OfferPriceLevel();
// Asks for the level; on OK stores it in the parameter record under the
// file's lock. True when it was chosen.
bool ChoosePriceLevel(QWidget* owner);

// Command 600 + n.
void ShowGoodsOffer(int n);

}  // namespace kavlen
