/*
 * Runs the goods offer of one warehouse: a modal list with a line for each stock card, built only
 * when the list asks for it. ShowGoodsOffer opens the card file and the price list first, and the
 * blocking cards when the station hides names, because the lines read all of them through globals.
 * Line text comes from the current card, with the offer level's price put in, and is formatted by
 * StockListLine. The switch of names and the choice of a price level both close the window, since
 * the level, the heading and the open blocking cards are fixed when it is built.
 */
#include "windows/orders/blocking_cards/goods_offer.h"

#include <QListView>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <memory>

#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/station_files.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "orders/blocking_cards/blocking_card_list.h"
#include "partners/prices/price_list.h"
#include "stock/documents/note_files.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"
#include "windows/orders/blocking_cards/blocking_card_windows.h"

namespace kavlen {

namespace {

// These values travel as the "tag" property of the buttons and come back through MenuItemClick
// into HandleCommand, so tag and case must use the same constant.
constexpr int kCmShowSwitch = 211;
constexpr int kCmItemCards = 212;
constexpr int kCmPriceLevel = 213;

}  // namespace

std::string AmountOrBlank(double amount) {
    // The test is for exactly 0, so a tiny remainder such as 0.004 still prints as a number and
    // not as blanks.
    return amount == 0 ? std::string(11, ' ') : RealToStr(amount, 11, 2);
}

std::string StockListLine(const StockCardRecord& card, int nameWidth, bool showPrice,
                          char separator, std::int32_t warehouse, TBloKarty* blocking,
                          const PriceListRecord* priceItem) {
    // The first character is the mark, and the recipe branch below overwrites it through line[0],
    // so nothing may be put in front of it.
    std::string line(1, StockCardMarked(card) ? ' ' : '\x05');
    line += FormatItemCode(card.item.View());
    if (priceItem && ItemKeyConfig.fiveBlankColumn) {
        if (priceItem->recipeNumber > 0) {
            line[0] = '\x06';
            // Recipe 12 of year 1997 gives 12 * 10 + 7 = 127 in five places. An item without a
            // recipe gets five blanks, so the columns after it stay aligned.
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
            if (!second.empty()) name = second;
        }
        line += separator;
        // PadRight fills a short name and substr cuts a long one: at width 10 a name of 14
        // characters keeps its first 10. A negative width counts as 0, as the cast would otherwise
        // turn it into a huge length.
        line +=
            PadRight(nameWidth, name).substr(0, static_cast<std::size_t>(std::max(nameWidth, 0)));
    }
    bool foreignPrice = false;
    if (showPrice && !ItemKeyConfig.tarmekMode) {
        double price = card.averagePrice.ToDouble();
        // With this setting on and a price list open, the price in the card gives way to the one
        // read here. The read also changes PriceListFile->Record, so a caller's priceItem should
        // be a copy, as in GetText.
        if (GlobalSettings.cardSalesPrices && PriceListFile) {
            // The selling price of the level the price list gives for line entry.
            int level = 1;
            bool settled = false;
            PriceListFile->ReadItemPrices(ItemKeyText(card.item.View()), false, level, settled);
            price = PriceListFile->Record.prices[static_cast<std::size_t>(level - 1)].ToDouble();
            foreignPrice = SalesPriceInForeignCurrency(level);
        }
        line += RealToStr(price, 12, StockPriceDecimals());
        if (foreignPrice) line += PriceListFile->Currency;
    }
    // A currency text after the price takes two of the balance's places.
    const int balanceWidth = foreignPrice ? 11 : 13;
    const double balance = card.balanceQuantity.ToDouble();
    // The blocking form keeps the sign inside the numbers: balance 10 with 12 blocked by others
    // ends in -2.00. The other form prints the absolute value and puts the minus behind it, so -5
    // shows as 5 followed by '-'.
    if (!names && blocking) {
        const double blocked = blocking->BlockedByOthersFor(warehouse, card.item.View());
        line += RealToStr(balance, balanceWidth, QuantityDecimals());
        line += ' ';
        line += AmountOrBlank(blocked);
        line += RealToStr(balance - blocked, 12, 2);
    } else {
        line += RealToStr(std::fabs(balance), balanceWidth, QuantityDecimals());
        line += balance < 0 ? '-' : ' ';
    }
    if (ItemKeyConfig.tarmekMode) line += RealToStr(card.balanceValue.ToDouble(), 12, 2);
    return line;
}

int OfferPriceLevel() {
    // Levels are used as an index less one into the five prices, so a stored 0 becomes 1 and a
    // stored 9 becomes 5.
    return std::clamp<int>(ParamRecord().priceLevel, 1, 5);
}

// ------------------------------------------------------------------ TScrPolozky

TScrPolozky::TScrPolozky(TStockCardFile& file, int warehouseNumber, int priceLevel)
    : TSeznamKaret(file, warehouseNumber), PriceLevel(priceLevel) {
    Name = "Nabidka zbozi";
    CreateCache(500);
}

void TScrPolozky::GetText(std::int32_t index, std::string& line) {
    line.clear();
    if (!ReadLine(index)) return;
    // The level's price goes into the card's price field of this copy only.
    StockCardRecord card = CardFile->Card;
    // Starts zeroed, so an item missing from the price list, or a list that is not open, gives
    // price 0 and an empty recipe column.
    PriceListRecord item{};
    if (PriceListFile && PriceListFile->ReadItem(ItemKeyText(card.item.View())))
        item = PriceListFile->Record;
    card.averagePrice = item.prices[static_cast<std::size_t>(PriceLevel - 1)];
    // The heading has the recipe column where the site shows it.
    line = StockListLine(card, NameWidth, true, ' ', WarehouseNumber,
                         ItemKeyConfig.stationItemNames ? nullptr : BlockingCards, &item);
}

bool TScrPolozky::SearchText(std::string_view text) {
    // The prefix is stripped from a copy, because the view's text belongs to the caller.
    std::string typed(text);
    StripSearchPrefix(typed);
    return TSeznamKaret::SearchText(typed);
}

// ------------------------------------------------------------------ TNabidkaListBox

TNabidkaListBox::TNabidkaListBox(QWidget* owner, TScrPolozky* list)
    : TListBoxDialog2(owner), list_(list) {
    setObjectName(QStringLiteral("TNabidkaListBox"));
    setWindowTitle(ScreenToQString(FileToScreen("Nabídka zboží"_kam)));
    SetCollection(list);
    // The list is a local object of ShowGoodsOffer, so the window must not take over its
    // ownership.
    KeepCollection();
    int nameStart = 0;
    SetHeading(StockListHeader(true, nameStart));
    SetHelpContext(425);
    for (QPushButton* standard : {Oprava, Nova, Ruseni, Nabidka, Pokyny}) standard->hide();
    Blokace = AddButton("Blokační &karty"_kam, 0, 0);
    Blokace->setObjectName(QStringLiteral("Blokace"));
    Blokace->setProperty("tag", kCmItemCards);
    Blokace->setDefault(true);
    // The caption names what the click will bring: with names on it offers the blocking columns,
    // with names off the names.
    Zobrazit = AddButton(ItemKeyConfig.stationItemNames ? "Zobrazit &blokaci"_kam.str()
                                                        : "Zobrazit &název"_kam.str(),
                         0, 0);
    Zobrazit->setObjectName(QStringLiteral("Zobrazit"));
    Zobrazit->setProperty("tag", kCmShowSwitch);
    Cena = AddButton("&Cena"_kam, 0, 0);
    Cena->setObjectName(QStringLiteral("Cena"));
    Cena->setProperty("tag", kCmPriceLevel);
    Cena->setEnabled(Ks3ParConfig.salesPriceLevels > 0);
}

void TNabidkaListBox::MenuItemClick(QObject* sender) {
    const QVariant tag = sender->property("tag");
    // A sender without a "tag" property yields an invalid QVariant and is ignored, where toInt
    // alone would pass on command 0.
    if (tag.isValid()) HandleCommand(tag.toInt());
}

bool TNabidkaListBox::HandleCommand(int command) {
    switch (command) {
        case kCmEdit:  // Enter: the default button's
        case kCmItemCards:
            // Opened for the window when the list shows names (and so holds none).
            if (list_->ReadLine(CurrentIndex()))
                ShowBlockingCardsOfItem(list_->WarehouseNumber, CardFile->Card.item.Str(),
                                        BlockingCards == nullptr);
            // The cards window may have changed what is blocked, so lines cached before it are
            // dropped and built again by the redraw.
            list_->ClearCache();
            Redraw();
            return true;
        case kCmNew:
        case kCmDelete:
            return true;  // the offer changes no card
        case kCmShowSwitch:
            // The flag changes in memory even when no station file is open to save it. The window
            // then closes, because its heading was made for the old setting and blocking cards are
            // opened only at the start of an offer.
            ItemKeyConfig.stationItemNames = !ItemKeyConfig.stationItemNames;
            if (StationParFile) StationParFile->Save();
            SetModalResult(QDialog::Accepted);
            return true;
        case kCmPriceLevel:
            // The command is checked here too, so it does nothing with the button disabled,
            // whichever way it arrives.
            if (!Cena->isEnabled()) return true;
            // Cancelling the choice, or failing to get the parameter lock, leaves the offer open
            // at its old level.
            if (ChoosePriceLevel(this)) SetModalResult(QDialog::Accepted);
            return true;
        default:
            return TListBoxDialog::HandleCommand(command);
    }
}

// ------------------------------------------------------------------ the price level

TVolbaCenyDlg::TVolbaCenyDlg(QWidget* owner) : TDialogSet(owner, sizeof(std::uint16_t)) {
    setObjectName(QStringLiteral("TVolbaCenyDlg"));
    SetCaption("Volba ceny do nabídky"_kam);
    resize(260, 230);
    Cena = new TRadioButtons(this);
    Cena->setObjectName(QStringLiteral("Cena"));
    Cena->setTitle(ScreenToQString("Cena:"));
    // Five levels, A to E: a fifth "D" would name two levels alike.
    std::string items;
    for (char level = 'A'; level <= 'E'; ++level) {
        if (!items.empty()) items += ";";
        items += "Prodejní cena "_win.str() + level;
    }
    Cena->SetItemList(items);
    const int levels = std::clamp(Ks3ParConfig.salesPriceLevels, 1, 5);
    // One bit for each level that can be chosen: 3 levels give (1 << 3) - 1 = 7, which enables A,
    // B and C. The clamp keeps at least A enabled when the configured count is 0.
    Cena->SetEnableMask((1u << levels) - 1);
    Cena->move(12, 10);
    EnsureBuilt();
}

bool ChoosePriceLevel(QWidget* owner) {
    ReleaseParamFile();
    // The radio buttons count from 0 and the parameter record from 1: level 3 goes in as 2, and a
    // choice of 2 is stored as 3.
    auto choice = static_cast<std::uint16_t>(OfferPriceLevel() - 1);
    auto* dialog = new TVolbaCenyDlg(owner);
    if (ExecuteDialog(dialog, choice) != kResultOk) return false;
    // The lock is taken only after the user has answered, so it is not held while the dialog
    // waits. Without it nothing is written and the caller sees no change.
    if (!LockParamFile()) return false;
    ParamRecord().priceLevel = static_cast<std::int16_t>(std::clamp<int>(choice, 0, 4) + 1);
    WriteParamFile();
    return true;
}

// ------------------------------------------------------------------ the entry

void ShowGoodsOffer(int n) {
    if (n < 1 || n > WarehouseCount()) return;
    CurrentWarehouse = WarehouseCodeAt(n);
    const std::string warehouse = CurrentWarehouse;
    CloseCardFile();
    if (!OpenCardFile(warehouse)) return;
    // Needed before the list is made when the option orders items by name, as the list then
    // follows that index.
    if (ProgramOptionOn(kOptItemsByName)) CardFile->EnsureNameIndex();
    OpenPriceList(warehouse);
    {
        // Blocked quantities are read while the list shows them.
        std::unique_ptr<BlockingCardsScope> blockings;
        // The scope is held by this pointer, not by the flag, so the cards are still released
        // properly after the window has switched stationItemNames.
        if (!ItemKeyConfig.stationItemNames) blockings = std::make_unique<BlockingCardsScope>();
        TScrPolozky list(*CardFile, WarehouseNumberAt(n), OfferPriceLevel());
        auto* window = new TNabidkaListBox(nullptr, &list);
        window->PlaceWindow();
        // Closing must not delete the window, as it is deleted explicitly below, while the list it
        // points to still exists. The price list is closed only after both are gone.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->exec();
        delete window;
    }
    ClosePriceList();
}

}  // namespace kavlen
