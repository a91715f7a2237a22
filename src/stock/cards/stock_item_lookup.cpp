/*
 * Shows stock items as a pick list in number or name order, drawn from the current card file, the
 * all-warehouse index or lines kept in memory_. Plain lists hold empty entries and build a line
 * when GetText asks for it; supplier, order, customer-price and filtered lists are built in full
 * and set InMemory. RecordAt hides the difference between the two file sources. Searching sets
 * Current, and AfterSelect hands over the warehouse of the chosen line. A change of source or
 * order must clear the cache, or old lines would stay.
 */
#include "stock/cards/stock_item_lookup.h"

#include <algorithm>
#include <array>

#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/code_page_tables.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/prices/customer_prices.h"
#include "partners/prices/price_list.h"
#include "stock/cards/stock_item_index.h"
#include "stock/documents/item_partner_file.h"
#include "stock/lines/document_line_rules.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/order_link.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/input_field.h"

namespace kavlen {

// Set by AfterSelect when a line of the all-warehouse index is chosen, and left at its earlier
// value otherwise.
std::int32_t LookupChosenWarehouse = 0;
StockItemLookupCallTable StockItemLookupCalls;

namespace {

constexpr char kCancelledIcon = 5;

// Cuts as well as pads, so that a long name cannot push the later columns to the right.
std::string Padded(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, std::min(width, text.size())));
    s.resize(width, ' ');
    return s;
}

std::string Trimmed(std::string_view text) {
    const auto b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const auto e = text.find_last_not_of(' ');
    return std::string(text.substr(b, e - b + 1));
}

bool NumericKeys() {
    return ItemKeyType() == 1 || ItemKeyType() == 4;
}

}  // namespace

// The result has at least 15 characters, of which Locate takes the first 15. Under key type 1 a
// typed 1234 becomes 123400000000000; the other types are filled with blanks.
std::string StockItemSearchText(std::string_view typed, int keyType) {
    std::string text = UpperStr(typed.substr(0, std::min<std::size_t>(20, typed.size())));
    if (text.size() < 15) text.resize(15, keyType == 1 ? '0' : ' ');
    return text;
}

// Typed text and card names come in different code pages; both are brought to one plain form here
// so that they can be compared.
std::string StockItemFilterText(std::string_view text, bool screenCodePage) {
    return PlainUpperText(text, screenCodePage ? kWin1250 : kKamenicky);
}

TLookupSklPol::TLookupSklPol(std::uint16_t promotionDate, int callerType) : TLookupColl(70, 2, 10) {
    Setup(promotionDate, callerType);
    PlainFill();
}

TLookupSklPol::TLookupSklPol(std::uint16_t promotionDate, int supplier, int warehouseNumber)
    : TLookupColl(70, 2, 10),
      supplierMode_(true),
      supplier_(supplier),
      supplierWarehouse_(warehouseNumber) {
    Setup(promotionDate, 0);
    // The item text starts after the first nine characters of a supplier key; a shorter key gives
    // an empty item. Quantity and price 0 make BuildLine take the balance from the card and the
    // price from its usual source.
    for (const std::string& key : SupplierItems(supplier, warehouseNumber))
        AddItemLine(warehouseNumber,
                    key.size() > 9 ? std::string_view(key).substr(9) : std::string_view(), 0, 0);
    InMemory = true;
    SyncCount(static_cast<std::int32_t>(memory_.size()));
}

TLookupSklPol::TLookupSklPol(TOrderLineLink& order, std::int32_t warehouseNumber,
                             std::uint16_t promotionDate, int callerType)
    : TLookupColl(70, 2, 10), orderMode_(true) {
    Setup(promotionDate, callerType);
    Caption += " dle objednávky"_kam.str();
    // A sale from any warehouse (88, 89) finds every ordered item in the
    // all-warehouse index; otherwise only those of the line's warehouse.
    const bool anyWarehouse = UseAllWarehouseIndex();
    for (int i = 0; i < order.LineCount(); ++i) {
        std::int32_t warehouse = 0;
        std::string item;
        order.OfferLineAt(i, warehouse, item);
        // Remaining and UnitPrice are read right after OfferLineAt, in the same pass as the line
        // they belong to. The price goes in as a sale price, so it shows in the sale-price column
        // and not in a stock-price one.
        if (!item.empty() && (anyWarehouse || warehouse == warehouseNumber))
            AddItemLine(warehouse, ItemKeyText(item), order.Remaining, order.UnitPrice);
    }
    InMemory = true;
    SyncCount(static_cast<std::int32_t>(memory_.size()));
}

TLookupSklPol::~TLookupSklPol() {
    FreeCache();
    DeleteAll();
}

// Must run before the first line is built, since BuildLine takes CodeWidth, UnitWidth and
// AllWarehouses from here.
void TLookupSklPol::Setup(std::uint16_t promotionDate, int callerType) {
    promotionDate_ = promotionDate;
    callerType_ = callerType;
    CodeWidth = GlobalSettings.f4ItemCodeLength > 0 ? GlobalSettings.f4ItemCodeLength : 15;
    UnitWidth = std::max(0, GlobalSettings.f4UnitLength);
    const int keyType = ItemKeyType();
    // The first column holds the cancelled mark, so the code starts at 2.
    KeyPos = 2;
    // Keys kept as text in 10 characters: alphanumeric and numeric N.
    KeyLen = std::min(CodeWidth, keyType == 2 || keyType == 4 ? 10 : 15);
    // The all-warehouse mode needs one of two movement types and an index that is open already;
    // otherwise the list shows a single warehouse.
    AllWarehouses = (callerType == kMovementMultiWarehouseCashSale ||
                     callerType == kMovementMultiWarehouseInvoiceSale) &&
                    ItemIndex != nullptr;
    // With a code of 15 and no unit column this is 15 + 55 = 70; the warehouse column adds 7, as
    // in "01/001 ".
    LineWidth = CodeWidth + 55 + (UnitWidth > 0 ? UnitWidth + 1 : 0) + (AllWarehouses ? 7 : 0);
    WinColumn = 30;
    WinRow = 0;
    CreateCache(100);
    Name = "Skladové položky"_kam;
    NotFoundMessage = std::string("Chyba v seznamu skl. pol."_kam);
    MustExist = false;  // a receipt may name a new item
    ShowNotFound = false;
    IncrementalSearch = true;
    SalePrices = GlobalSettings.cashDeskMode;
    const bool salePriceColumn = SalePrices || ProgramOptionOn(kOptPickListSalesPrices);
    Caption = "  Výběr skladové položky"_kam;
    const std::string priceHeading(salePriceColumn ? "prodejní cena"_kam : "skladová cena"_kam);
    ColumnHeading = std::string(23, ' ') +
                    std::string(static_cast<std::size_t>(CodeWidth + UnitWidth + 8), ' ') +
                    priceHeading + (UnitWidth > 0 ? " " : "") + std::string("  množství "_kam) +
                    (AllWarehouses ? " sklad " : "");
    FKeyCommand[0] = kCmLookupCard;
    FKeyCaption[0] = "Karta"_kam;
    if (!GlobalSettings.cashDeskMode) {
        FKeyCommand[2] = kCmLookupMonthMoves;
        FKeyCaption[2] = "Měsíční pohyby"_kam;
    }
}

// To be asked before ItemIndex is touched: it reopens an index that was closed after Setup, and if
// that fails it turns AllWarehouses off, so that the caller falls back to the card file. A true
// result means that ItemIndex is there.
bool TLookupSklPol::UseAllWarehouseIndex() {
    if (AllWarehouses && !ItemIndex) OpenStockItemIndex(false);
    if (!ItemIndex) AllWarehouses = false;
    return AllWarehouses;
}

void TLookupSklPol::PlainFill() {
    InMemory = false;
    memory_.clear();
    std::int32_t count = 0;
    if (UseAllWarehouseIndex()) {
        count = ItemIndex->TotalRecords();
        // The index is shared and has an order of its own, which the list adopts; a card file's
        // list follows the program option.
        ByName = ItemIndex->ByName;
    } else if (CardFile) {
        ByName = ProgramOptionOn(kOptItemsByName);
        if (ByName) {
            CardFile->EnsureNameIndex();
            // Without a name index the list falls back to number order.
            if (!CardFile->NameIndex) ByName = false;
        }
        count = ByName ? CardFile->NameIndexCount() : CardFile->TotalRecords();
    }
    if (ByName) {
        HotKey = 0x74;  // F5
        HotKeyHint = "F5 dle čísel/dle názvů"_kam;
    }
    SearchPrompt = ByName ? " Název: "_kam : " Číslo: "_kam;
    SyncCount(count);
}

void TLookupSklPol::SyncCount(std::int32_t count) {
    DeleteAll();
    // The entries are placeholders that give the list its length, and the text comes from GetText.
    // That is also why FreeItem has nothing to release.
    AppendEmpty(count);
    ClearCache();
}

void TLookupSklPol::FreeItem(Item) {}

// Gives the card at a list position in the current order, or false when it cannot be read. From
// the index it puts together a card with item, name, average price and balance, and leaves other
// fields, such as the unit, at zero. position is the index entry, or -1 for the card file.
bool TLookupSklPol::RecordAt(std::int32_t index, StockCardRecord& card, std::string& warehouseKey,
                             std::int32_t& position) {
    position = -1;
    if (UseAllWarehouseIndex()) {
        ItemIndexRecord record{};
        ItemIndex->ReadAt(index, record);
        if (!ItemIndex->OK()) return false;
        const std::string key(record.key.View());
        // The index key is 15 characters of item text followed by five of the warehouse, so a key
        // for 01/001 ends in 01001.
        warehouseKey = key.size() >= 5 ? key.substr(key.size() - 5) : key;
        card = StockCardRecord{};
        card.item.Assign(ItemKeyFromText(key.substr(0, std::min<std::size_t>(15, key.size()))));
        card.name = record.name.View();
        card.averagePrice = record.averagePrice;
        card.balanceQuantity = record.balanceQuantity;
        // The build takes live cards only, so an index entry counts as live.
        card.flags = 1;
        position = index;
        return true;
    }
    if (!CardFile) return false;
    CardFile->ReadCardByPosition(index, card, ByName);
    return CardFile->Found;
}

// Later prices override earlier ones: first the card's average price, then in the sale-price
// column the given sale price or, if that is 0, the price-list level, and last a running
// promotion, which replaces the price in either column.
std::string TLookupSklPol::BuildLine(const StockCardRecord& card, bool valid, double salePrice,
                                     double quantity, std::string_view warehouseKey) {
    const std::string item(card.item.View());
    double price = card.averagePrice.ToDouble();
    char mark = ' ';
    // The sale-price column never shows the stock price: without a price-list
    // record (or without a price list at all) the sale price is 0.
    const bool salePriceColumn = SalePrices || ProgramOptionOn(kOptPickListSalesPrices);
    if (salePriceColumn) price = salePrice;
    if (PriceListFile) {
        const std::string keyText = ItemKeyText(item);
        // The sale price of the level the receipt settings name (1 = A ... 5 = E).
        if (salePriceColumn && salePrice == 0 && PriceListFile->ReadItem(keyText))
            price =
                PriceListFile->Record.prices[std::clamp<int>(ParamRecord().priceLevel, 1, 5) - 1]
                    .ToDouble();
        // The record is read here again because the read above is skipped when a sale price was
        // given or the stock price is shown.
        if (PriceListFile->ReadItem(keyText) && PriceListFile->InPromotion(promotionDate_)) {
            price = PriceListFile->Record.prices[3].ToDouble();
            // The promotion number moves the mark down from the blank: 1 gives character 31.
            mark = static_cast<char>(0x20 - PriceListFile->Record.promotion);
        }
        if (!PriceListFile->OK()) {
            ShowErrorBox("Chyba TLookupSklPol.Radek: CtiCeny"_kam);
            // Cleared after the box, so that the next line does not report the same error again.
            PriceListFile->LastError = 0;
        }
    }
    // 0 means that the caller gave no quantity, and the card's balance is shown.
    if (quantity == 0) quantity = card.balanceQuantity.ToDouble();
    std::string line(1, valid ? ' ' : kCancelledIcon);
    line += Padded(ItemKeyText(item), static_cast<std::size_t>(CodeWidth));
    line += ' ';
    line += Padded(card.name.View(), 30);
    if (UnitWidth > 0)
        line += ' ' +
                Padded(Trimmed(UnitOfMeasureName(card.unit)), static_cast<std::size_t>(UnitWidth));
    line += RealToStr(price, 11, StockPriceDecimals());
    line += RealToStr(quantity, 10, QuantityDecimals());
    if (AllWarehouses) {
        // Warehouse 01001 shows as 01/001, or with a single plant as 001 behind three blanks; both
        // take seven characters with the closing blank.
        const std::string wh = Padded(warehouseKey, 5);
        line +=
            (SinglePlantMode ? "   " + wh.substr(2, 3) : wh.substr(0, 2) + "/" + wh.substr(2, 3)) +
            " ";
    }
    line += mark;
    return line;
}

// Adds one finished line to memory_, or nothing when the item has no card in that warehouse. The
// caller sets InMemory and calls SyncCount after its last line.
void TLookupSklPol::AddItemLine(int warehouseNumber, std::string_view itemText, double quantity,
                                double salePrice) {
    const std::string stored = ItemKeyFromText(Trimmed(itemText));
    const std::string code = WarehouseNumberText(warehouseNumber);
    if (UseAllWarehouseIndex()) {
        ItemIndexRecord record{};
        const std::string key = ItemIndexKey(stored, warehouseNumber);
        const std::int32_t position = ItemIndex->FindItemRecord(key, record);
        StockCardRecord card{};
        std::string wh;
        std::int32_t at = -1;
        // The search stops at the next entry (or the end): an item without
        // a card in that warehouse gets no line.
        if (position < 0 || position >= ItemIndex->TotalRecords() ||
            std::string(record.key.View()) != key || !RecordAt(position, card, wh, at))
            return;
        memory_.push_back({BuildLine(card, true, salePrice, quantity, wh),
                           std::string(card.item.View()), position});
        return;
    }
    // This changes the program-wide card file; a caller that needs the earlier one must open it
    // again, as CustomerPriceFill does.
    if (!OpenCardFile(code) || !CardFile) return;
    CardFile->ReadCard(stored);
    if (!CardFile->Found) return;
    // A cancelled card still gets a line, marked in the first column; -1 says that no index entry
    // belongs to it.
    memory_.push_back({BuildLine(CardFile->Card, CardFile->CardIsActive(), salePrice, quantity, ""),
                       std::string(CardFile->Card.item.View()), -1});
}

void TLookupSklPol::GetText(std::int32_t index, std::string& line) {
    if (InMemory) {
        line = index >= 0 && index < static_cast<std::int32_t>(memory_.size()) ? memory_[index].text
                                                                               : " ";
        return;
    }
    StockCardRecord card{};
    std::string wh;
    std::int32_t position = -1;
    if (!RecordAt(index, card, wh, position)) {
        // An unreadable record shows as a blank line, so the lines after it keep their numbers.
        line = " ";
        return;
    }
    line = BuildLine(card, AllWarehouses || (card.flags & 1) != 0, 0, 0, wh);
}

// Gives the stored key and not the display text; an empty string means no item, which KeyCommand
// tests for.
std::string TLookupSklPol::ItemOfLine(std::int32_t index) {
    if (index < 0 || index >= Count()) return {};
    if (InMemory) return memory_[index].item;
    StockCardRecord card{};
    std::string wh;
    std::int32_t position = -1;
    return RecordAt(index, card, wh, position) ? std::string(card.item.View()) : std::string();
}

void TLookupSklPol::GetKeyText(std::int32_t index, std::string& text) {
    text = FileToScreen(Trimmed(ItemKeyText(ItemOfLine(index))));
}

// Moves Current to the typed item or else near the place where it would stand. Memory lines are
// scanned one by one, the index does its own search, and the card file tries an exact read before
// a binary search.
void TLookupSklPol::Locate(std::string_view text) {
    std::string typed = ScreenToFile(text);
    StripSearchPrefix(typed);
    const std::string wanted = StockItemSearchText(typed, ItemKeyType());
    if (InMemory) {
        Current = 0;
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(memory_.size()); ++i) {
            if (Padded(ItemKeyText(memory_[i].item), 15) >= wanted.substr(0, 15)) {
                Current = i;
                return;
            }
        }
        // With no line at or above the text the last one is taken; an empty list gives 0.
        Current = std::max<std::int32_t>(0, static_cast<std::int32_t>(memory_.size()) - 1);
        return;
    }
    if (UseAllWarehouseIndex()) {
        // Warehouse 00000 is the lowest five-digit ending, so the search aims at the item's first
        // warehouse.
        Current = ItemIndex->FindItem(wanted.substr(0, 15) + "00000");
        return;
    }
    if (!CardFile) return;
    CardFile->ReadCard(Trimmed(wanted));
    if (CardFile->Found) {
        Current = CardFile->CardListPosition(CardFile->Card, ByName);
        return;
    }
    // The first card not below the text, by its stored key.
    const std::string key = TextToItemKey(Trimmed(wanted), ItemKeyType());
    // With keys 10, 20, 30, 40 and 25 wanted, mid 2 is not below, so hi = 2; mid 1 is below, so lo
    // = 2, the card 30. The reads use number order even in a list by name, because halving needs
    // sorted keys.
    std::int32_t lo = 0, hi = CardFile->TotalRecords();
    StockCardRecord probe{};
    while (lo < hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        CardFile->ReadCardByPosition(mid, probe, false);
        if (std::string(probe.item.View()) < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    // lo equals the number of cards when every key is below the text; the last card is used then,
    // and 0 for an empty file.
    const std::int32_t logical =
        std::min(lo, std::max<std::int32_t>(0, CardFile->TotalRecords() - 1));
    if (!ByName) {
        Current = logical;
        return;
    }
    // Turns the place in number order into the same card's place in name order.
    CardFile->ReadCardByPosition(logical, probe, false);
    Current = CardFile->CardListPosition(probe, true);
}

bool TLookupSklPol::SearchTyped(std::string_view text) {
    if (!ByName || InMemory) {
        std::string digits(text);
        // On a Czech keyboard the digit row types accented letters; where keys are numeric they
        // are read as the digits.
        if (!ByName && NumericKeys())
            for (char& c : digits) c = CzKeyToDigit(c);
        Locate(digits);
        return true;
    }
    if (UseAllWarehouseIndex())
        Current = ItemIndex->FindNamePosition(ScreenToFile(text));
    else if (CardFile)
        Current = CardFile->FindByName(ScreenToFile(text));
    return true;
}

// Current moves even when the answer is false. The text may match as typed or in its filled form,
// and with MustExist off, as Setup leaves it, any text is accepted.
bool TLookupSklPol::CheckKey(std::string_view text) {
    Locate(text);
    const std::string wanted = Trimmed(StockItemSearchText(ScreenToFile(text), ItemKeyType()));
    const std::string have = Trimmed(ItemKeyText(ItemOfLine(Current)));
    return have == Trimmed(ScreenToFile(text)) || have == wanted || !MustExist;
}

void TLookupSklPol::KeyCommand(std::uint16_t& command, std::int32_t index) {
    const std::string item = ItemOfLine(index);
    if (item.empty()) return;
    // Either hook may be unset, and its key then does nothing.
    if (command == kCmLookupCard && StockItemLookupCalls.showItemState)
        StockItemLookupCalls.showItemState(item);
    if (command == kCmLookupMonthMoves && StockItemLookupCalls.showMonthMoves)
        StockItemLookupCalls.showMonthMoves(item);
}

void TLookupSklPol::AfterSelect(std::int32_t& index) {
    if (!UseAllWarehouseIndex()) return;
    // A memory line's number is not its place in the index, so the place saved with the line is
    // used; in a plain list the number is the place itself.
    const std::int32_t position =
        InMemory ? (index >= 0 && index < static_cast<std::int32_t>(memory_.size())
                        ? memory_[index].position
                        : -1)
                 : index;
    if (position >= 0) LookupChosenWarehouse = ItemIndex->WarehouseAt(position);
}

bool TLookupSklPol::HotKeyPressed() {
    if (!ProgramOptionOn(kOptItemsByName) || InMemory) return false;
    ByName = !ByName;
    // The index has to change order together with the list, because PlainFill takes ByName back
    // from it.
    if (UseAllWarehouseIndex()) ItemIndex->ByName = ByName;
    SearchPrompt = ByName ? " Název: "_kam : " Číslo: "_kam;
    // The number of lines stays the same, but a number may now mean another card.
    ClearCache();
    return true;
}

void TLookupSklPol::BeforeLookup() {
    // These lists were filled by their constructors, and a new fill would replace them.
    if (supplierMode_ || orderMode_) return;
    // Ctrl+F4: the items the current customer has a price for, at that price.
    if (LookupCtrlPressed && CustomerPriceList)
        CustomerPriceFill();
    else
        PlainFill();
}

void TLookupSklPol::CustomerPriceFill() {
    memory_.clear();
    ClearCache();
    // A line of another warehouse opens that warehouse's card file: the
    // current one is opened again afterwards.
    const std::string current = CardFile ? CardFile->Warehouse : std::string();
    for (const std::string& line : *CustomerPriceList) {
        // The first 24 characters are the key and the price is cut from what follows, so a line of
        // 30 has a price text of six characters.
        if (line.size() < 24) continue;
        const std::string_view key = std::string_view(line).substr(0, 24);
        const std::int32_t warehouse = CustomerPricesFromCurrentWarehouse()
                                           ? CurrentWarehouseNumber()
                                           : CustomerPriceKeyWarehouse(key);
        // The price stands in the line's last 11 characters.
        const std::string_view price = std::string_view(line).substr(
            line.size() - std::min<std::size_t>(11, line.size() - 24));
        AddItemLine(warehouse, ItemKeyText(CustomerPriceItemKey(key)), 0,
                    StrToReal(Trimmed(price)));
    }
    if (!current.empty()) OpenCardFile(current);
    InMemory = true;
    ByName = false;
    SyncCount(static_cast<std::int32_t>(memory_.size()));
}

std::int32_t TLookupSklPol::AdjustBounds(int which, std::int32_t value) {
    return which == kLookupBoundTop ? 0 : value;
}

// The name filter is offered where the order can be switched, and is enabled while the list is in
// name order.
void TLookupSklPol::FilterButtonState(bool& visible, bool& enabled) {
    visible = HotKey != 0;
    enabled = ByName;
}

// Replaces the list by the lines whose name contains the text. The result is a memory list, so a
// second filter narrows the first until PlainFill loads the plain list again.
void TLookupSklPol::ApplyFilter(std::string_view text) {
    const std::string wanted = StockItemFilterText(text, true);
    // A name's filter form (StockItemFilterText) is compared where it lies.
    const std::array<char, 256> fold = PlainUpperTable(kKamenicky);
    const auto nameHolds = [&](std::string_view name) {
        return ContainsThrough(fold, name, wanted);
    };
    std::vector<MemoryLine> kept;
    const auto keep = [&](const StockCardRecord& card, bool valid, std::string_view warehouseKey,
                          std::int32_t position) {
        // The name is looked at first: only the kept lines are built.
        if (!nameHolds(card.name.View())) return;
        kept.push_back(
            {BuildLine(card, valid, 0, 0, warehouseKey), std::string(card.item.View()), position});
    };
    if (InMemory) {
        // The name lies behind the mark, the code and a blank: at offset 17 for a code of 15.
        const std::size_t nameAt = 1 + static_cast<std::size_t>(CodeWidth) + 1;
        for (const MemoryLine& line : memory_) {
            const std::string_view name = line.text.size() > nameAt
                                              ? std::string_view(line.text).substr(nameAt, 30)
                                              : std::string_view();
            // The line is kept as built, so a price or quantity from an order or a customer's list
            // survives the filter.
            if (nameHolds(name)) kept.push_back(line);
        }
    } else if (!AllWarehouses && CardFile && !ByName) {
        // The cards in key order, read one after another.
        StockCardRecord card{};
        if (!CardFile->First()) {
            while (!CardFile->Eof() && CardFile->OK()) {
                CardFile->ReadSE(&card);
                if (!CardFile->OK()) break;
                keep(card, (card.flags & 1) != 0, "", -1);
            }
        }
        // The walk may end with an error set; it is cleared because the card file is shared and
        // used on after this.
        CardFile->LastError = 0;
    } else if (!AllWarehouses && CardFile && CardFile->NameIndex) {
        // The name index in its order, each entry's card read at its place.
        TCardNameIndex& index = *CardFile->NameIndex;
        StockCardRecord card{};
        if (!index.First()) {
            while (!index.Eof() && index.OK()) {
                index.ReadSE(&index.Record);
                if (!index.OK()) break;
                // A dead entry has no card position to read.
                if (index.Record.position == kDeadNameEntry) continue;
                CardFile->ReadPhys(index.Record.position, &card);
                if (CardFile->OK()) keep(card, (card.flags & 1) != 0, "", -1);
            }
        }
        index.LastError = 0;
        CardFile->LastError = 0;
    } else {
        // Here the list's positions are read one by one through RecordAt. The index position is
        // stored with the line, so AfterSelect still finds its warehouse.
        for (std::int32_t i = 0; i < Count(); ++i) {
            StockCardRecord card{};
            std::string wh;
            std::int32_t position = -1;
            if (RecordAt(i, card, wh, position)) keep(card, true, wh, position);
        }
    }
    // Swapped in only after the walk, because memory_ may itself have been the source.
    memory_ = std::move(kept);
    InMemory = true;
    Current = 0;
    SyncCount(static_cast<std::int32_t>(memory_.size()));
}

}  // namespace kavlen
