#pragma once
// The main menu as data: every item with its component name, caption,
// command tag and help number, the visibility rules that run after every
// command, and the warehouse, month and year sub-menus. The main window
// mirrors this model in its Qt menu; the dispatcher asks it whether a command
// may run, so that a posted command obeys the same rules as a click.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavlen {

inline constexpr int kExitTag = 9999;
inline constexpr int kMaxMenuWarehouses = 40;  // tags 301..340, 501..540, 601..640
inline constexpr int kMaxMenuYears = 27;       // tags 273..299
inline constexpr int kFirstYearTag = 273;
inline constexpr int kFirstMonthTag = 260;

// One item of the fixed menu (and of the tool bar's pop-ups and buttons).
struct MenuItemDef {
    const char* name;     // component name; "" for a separator
    const char* caption;  // UTF-8, with "&" before the hot key
    int tag;              // command tag; 0 none; below 100 a sub-menu header
    int help;             // help number of the one-line help text; 0 none
    int depth;            // 0 top-level item of its bar or pop-up
    bool hidden;          // hidden in the form (a rule or [Menu] may show it)
    int bar;              // kMainBar, kPrinterPopup, kColorPopup, kToolBar
};
enum MenuBar : int { kMainBar = 0, kPrinterPopup = 1, kColorPopup = 2, kToolBar = 3 };

// The fixed items in menu order.
const std::vector<MenuItemDef>& MenuItems();
// Index of a named item, -1 when none.
int MenuItemIndex(std::string_view name);

// What the visibility rules read; CurrentMenuRuleInputs gathers it from the
// program's settings.
struct MenuRuleInputs {
    std::string site;
    bool satellite = false;
    bool remoteTransfer = false;
    bool singlePlant = false;
    bool oldPeriodLock = false;
    bool blockingCardsNotFromOrders = false;
    bool reservedMode = false;
    bool zeroValueSite517 = false;
    bool recipeProduction = false;
    bool lptPrinting = false;
    bool cooperativeSection = false;
    bool periodLocked = false;
    bool intrastatRecords = false;
    bool jobSheets = false;
    bool english = false;
    bool noAccountingTransfer = false;
    bool newMonthForbidden = false;
    bool productDirectoryMode = false;
    bool singleEntryBookkeeping = false;
    bool programOptionBit1 = false;
    bool cashDeskMode = false;
    int cashDeskMenu = 0;
    bool exciseProof = false;
    bool tarmek = false;
    bool ftpMailbox = false;
    bool receiptFileExists = false;
    bool customerPriceList = false;
};
MenuRuleInputs CurrentMenuRuleInputs();

// The keys of the [Menu] section that were present.
struct MenuIniKeys {
    bool sestavy = false, rozvoz = false, receptar = false, dodavatele = false;
    bool obaly = false, dkp = false;
};

class MainMenuModel {
public:
    MainMenuModel();

    struct ItemState {
        bool visible = true;
        bool enabled = true;
    };
    const ItemState& State(int index) const { return state_[static_cast<std::size_t>(index)]; }
    const ItemState& State(std::string_view name) const;
    // Visible and enabled, and so are all the sub-menus that hold it.
    bool Usable(int index) const;

    // [Menu] keys and the customer price list: the form's own visibility.
    void ApplyMenuIni(const MenuIniKeys& keys, bool customerPriceList);
    // The visibility rules, in their order; later rules win. A locked period
    // also switches remote transfer off for the rest of the run (reported in
    // remoteTransferSwitchedOff).
    void UpdateMenuVisibility(const MenuRuleInputs& in);
    bool remoteTransferSwitchedOff = false;

    // --- sub-menus built at run time
    // Warehouses offered under Karty, NulKarty and NabidkaZbozi: 0 or 1 means
    // the item itself dispatches its base tag; more than 40 are never offered.
    void SetWarehouseCount(int count);
    int WarehouseItems() const { return warehouseItems_; }
    void SetMonthCount(int count);  // items "leden".. with tags 260..
    int MonthCount() const { return monthCount_; }
    // The year list's entries shown in the year menu: at most the last 27,
    // so that the tags stay inside 273..299. YearListIndex maps a tag back.
    void SetYearList(const std::vector<int>& years);
    const std::vector<int>& ShownYears() const { return shownYears_; }
    int YearListIndex(int tag) const;

    // True when the tag may run now: a tag that no item carries runs (other
    // windows post such commands); a tag that items carry runs when one of
    // them is usable.
    bool CommandAllowed(int tag) const;
    // The same for an item that runs its own handler.
    bool ItemAllowed(std::string_view name) const;

private:
    void Set(std::string_view name, bool visible);
    void Enable(std::string_view name, bool enabled);
    std::vector<ItemState> base_;  // the form's state after [Menu]
    std::vector<ItemState> state_;
    std::vector<int> parent_;
    bool satellite_ = false;
    int warehouseItems_ = 0;
    int monthCount_ = 0;
    std::vector<int> shownYears_;
    int yearOffset_ = 0;
};

// Reads [Menu] of the company's KAVLEN.INI.
MenuIniKeys ReadMenuIniKeys();

// The one-line help text of a help number (screen code page), empty when the
// number has none.
std::string CommandHelpText(int help);

// Warehouse sub-menu caption: the code (the centre alone in single-plant
// mode), a blank and the name, the name (file code page) converted to the
// screen code page without trailing blanks; the whole cut to maxLength.
std::string WarehouseMenuCaption(std::string_view code, std::string_view storedName,
                                 bool singlePlant, std::size_t maxLength);

}  // namespace kavlen
