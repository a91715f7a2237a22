#pragma once
// The stock-card agenda of one warehouse: the window "Karty" over the card
// file of the working period, one line per card, in item-number (key) order
// or in name order through the card file's name index.
//
//     OpenStockCardAgenda(2);    // main-menu command 302: the second warehouse
//
// The list holds no cards: its count mirrors the card file (or the name
// index) and each line is read on demand into the program-wide card buffer,
// with a cache of 100 lines. Cards never change here except through the
// postings of a card view, the recalculation of one card and the attribute
// writes of card_attribute_dialogs.h, each under the card file's update lock.
//
// Searches. Typing searches incrementally (name order: the name index;
// number order: the item key, the Czech top-row keys typed as digits). Find
// by number in name order and find by name in number order walk the list
// from the line after the current one and wrap; they end back at the current
// line, which then stays selected.
//
// Reports that belong to other agendas (181, 182, 183, 189, 213, 1390) are
// posted to the main window; blocking cards, excise duty, recipes, the .DBF
// export and the warehouse recalculation call their agendas directly;
// "Doplňky INTRASTAT" opens the item's price-list
// extension. A card's line carries the excise-duty mark and, with blocking
// cards, their blocked and free quantities (order_stock_hooks.h).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/access_collection.h"
#include "ui/dialogs/list_box_dialog.h"

class QMenu;

namespace kavlen {

class StatusPanelButton;
class TStockCardFile;
struct StockCardRecord;

// The process-wide order flag (true: name order) and the second-name switch.
extern bool CardListByName;
extern bool CardListSecondNames;

class TSeznamKaret : public TAccessCollection {
public:
    TSeznamKaret(TStockCardFile& file, int warehouseNumber);
    ~TSeznamKaret() override;

    void FreeItem(Item) override {}
    void GetText(std::int32_t index, std::string& line) override;
    char ConvertKeyChar(char character) override;
    bool SearchText(std::string_view text) override;
    void SetSearchPrompt(std::string_view text) override;

    // Count from the file (name index in name order).
    void Recount();
    // Reads the card of a line into the card buffer; false when none.
    bool ReadLine(std::int32_t index);
    // Switches the order; the line of the card that was current is returned.
    std::int32_t SwitchOrder(std::int32_t current);
    // Number order: the line of the key (or where it would stand).
    std::int32_t LineOfNumber(std::string_view typed);
    // Find by number (501) from the line after `current`, wrapping; -1 when
    // no line holds the number.
    std::int32_t FindNumberFrom(std::int32_t current, std::string_view typed);
    // Find by name (502, 801) from the line after `current`, wrapping; -1 when
    // no card's name contains the text (number order) or the name index's
    // position (name order).
    std::int32_t FindNameFrom(std::int32_t current, std::string_view screenText);

    // The lines show the item names (else blocked and free quantities).
    bool ShowsNames() const { return !lineBuilder_; }

    int NameWidth = 30;
    int WarehouseNumber = 0;

private:
    TStockCardFile& file_;
    // The line of a card as the blocking cards build it (order_stock_hooks.h);
    // empty: the plain line.
    std::function<std::string(const StockCardRecord& card, int nameWidth)> lineBuilder_;
};

// The plain line of a card: mark, item code, name and balance quantity.
std::string CardListLine(const StockCardRecord& card, int nameWidth, char mark, bool secondName);
// The upper-cased name without accents (file code page in).
std::string PlainUpperName(std::string_view fileText);
// The information box text of a card file (screen code page, lines separated by "\r").
std::string CardFileInfoText(const TStockCardFile& file);

class TDialogSklad : public TListBoxDialog2 {
    Q_OBJECT
public:
    TDialogSklad(QWidget* owner, TSeznamKaret* list);
    bool HandleCommand(int command) override;
    void MenuItemClick(QObject* sender) override;
    // At site 206 an item in a sales promotion today shows the promotion's colour.
    QColor GetItemBackColor(std::int32_t index) override;
    // 200 switches Stav, 205 Karta and 17 Hledání, besides the list's own.
    void SetCmdState(const CommandSet& commands, bool enable) override;

    QPushButton* Stav = nullptr;
    QPushButton* Karta = nullptr;
    QPushButton* Hledani = nullptr;
    QMenu* MenuHledej = nullptr;
    // "Index" while in number order: opens the material-group side window.
    StatusPanelButton* IndexPanel = nullptr;
    std::string NameSearchText;  // kept for 801, screen code page
    bool CloseRequested = false;
    // 711 switched the names and blocked quantities: the agenda opens the
    // list anew, on the same line, with the other view.
    bool ViewSwitched = false;

private:
    void ShowIndexPanel();
    bool CurrentCard();
    void OpenView(int kind);
    void ShelfLabels();
    // 430 calculation price, 708 sale prices, 726 margins of the current card's price record.
    void EditPrices(int command);
    void ItemLabels();
    void SelectLine(std::int32_t line);
    TSeznamKaret* list_;
};

// Main-menu commands 300 to 340: the card list of warehouse n (1-based).
void OpenStockCardAgenda(int n);

}  // namespace kavlen
