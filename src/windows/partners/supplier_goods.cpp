/*
 * Keeps two sorted lists over the item-partner file and a printed report built on them.
 * TDodavatele opens the file, scans it in key order and makes one line per supplier with a live
 * link; TZbozi borrows that open file for the goods of one supplier, so the supplier list must
 * outlive it. Deleting or moving a goods line sets the link's state to 0, and the supplier list's
 * destructor rebuilds the file when Modified is set. SupplierTurnoverReport merges the stock cards
 * of a TZbozi by item in PrepareData, then hands the results out through ReadRecord and
 * PrintRecord.
 */
#include "windows/partners/supplier_goods.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "base/files/library_twins.h"
#include "base/storage/indexed_file.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "stock/documents/item_partner_file.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

std::string StripRight(std::string_view text) {
    return StripChar('R', ' ', text);
}

std::string Cut(std::string_view text, std::size_t n) {
    return std::string(text.substr(0, std::min(n, text.size())));
}

// The start is clamped to the string's size because string_view::substr throws beyond it; a line
// too short to hold a name compares as an empty one.
int CompareNames(const std::string& a, const std::string& b, std::size_t from, std::size_t length) {
    const std::string_view x = std::string_view(a).substr(std::min(from, a.size()), length);
    const std::string_view y = std::string_view(b).substr(std::min(from, b.size()), length);
    return CompareCz(x, y, InputCodePage);
}

// The card is reset first, with a name of 30 blanks, because AddGoodsLine and GetText ignore the
// result and format whatever the card holds.
bool ReadCardOf(int warehouse, std::string_view item, std::string_view month, std::string_view year,
                StockCardRecord& card) {
    card = StockCardRecord{};
    card.name.Assign(std::string(30, ' '));
    return ReadStockCardOfPeriod(warehouse, item, month, year, card);
}

// A goods line is cut by fixed positions: "01005" at 0, the item padded to 15 at 5, the card name
// at 20. AddGoodsLine builds it, and Compare, GetText and SearchText rely on the same offsets.
int LineWarehouse(const std::string& line) {
    return std::atoi(line.substr(0, 5).c_str());
}
std::string LineItem(const std::string& line) {
    return StripRight(line.substr(5, 15));
}

}  // namespace

std::string SupplierNumberText(int supplier) {
    return PadLeft(4, std::to_string(supplier));
}

std::string SupplierPrefix(std::string_view numberText) {
    std::string prefix(numberText.substr(0, 4));
    std::replace(prefix.begin(), prefix.end(), ' ', '0');
    return prefix;
}

std::string SupplierGoodsKey(std::string_view prefix, int warehouse, std::string_view item) {
    // The item in the displayed form the postings store too (ItemPartnerKey).
    const std::string stored = ItemKeyFromText(StripRight(item));
    // Text that gives no stored key is used as typed, so the key is still built. The parts fill 4
    // + 5 + 15 = 24 characters, the length the result is cut to.
    const std::string shown = stored.empty() ? StripRight(item) : ItemKeyText(stored);
    return Cut(std::string(prefix) + IntToStrZero(warehouse, 5) + shown, 24);
}

// ---------------------------------------------------------------- TDodavatele

TDodavatele::TDodavatele() : TAccessCollection(10, 10) {
    // Compare looks at the name alone, so two suppliers with the same name count as equal and both
    // still need a line.
    Duplicates = true;
    file_ = OpenItemPartnerFile();
    std::string remembered;
    if (file_) {
        for (std::int32_t n = 0; n < file_->TotalRecords(); ++n) {
            ItemPartnerRecord r{};
            file_->ReadInd(n, &r);
            if (!file_->OK()) break;
            const std::string supplier = Cut(r.key.View(), 4);
            // Equal suppliers are neighbours in key order, so remembering the last one is enough
            // to avoid repeats. It is remembered at a live link only: a supplier whose first link
            // has state 0 is still listed if a later one is live.
            if (supplier != remembered && r.state != 0) {
                remembered = supplier;
                AddSupplier(std::atoi(supplier.c_str()));
            }
        }
    }
    SetSearchPrompt(" Zadejte název: "_kam);
    // AddSupplier moved Current to each inserted line; the list opens on the first one.
    Current = 0;
}

TDodavatele::~TDodavatele() {
    // The file has to be closed before the rebuild, since the rebuild is skipped while the file is
    // held open. The goods window passes its own changes on through this flag.
    const bool rebuild = Modified;
    FreeAll();
    file_.reset();
    if (rebuild) RebuildItemPartnerFile();
}

// The name starts at 16, after number (4), two blanks, company number (8) and two blanks, and is
// 20 long. A change to the layout in AddSupplier must be repeated here, in SearchText and in
// FindCompanyNumber.
int TDodavatele::Compare(Key key1, Key key2) {
    return CompareNames(*static_cast<const std::string*>(key1),
                        *static_cast<const std::string*>(key2), 16, 20);
}

void TDodavatele::FreeItem(Item item) {
    delete static_cast<std::string*>(item);
}

void TDodavatele::GetText(std::int32_t index, std::string& line) {
    line = Line(index);
}

void TDodavatele::SetNew(void* record) {
    *static_cast<std::int32_t*>(record) = 0;
}

// Adds the line to the list and writes nothing to the file; a supplier gets into the file with its
// first stored goods link. The number is read as 16 bits, as the dialog's ioWord field holds it,
// from the buffer SetNew zeroed.
void TDodavatele::TakeIn(void* record) {
    AddSupplier(*static_cast<const std::uint16_t*>(record));
}

void TDodavatele::AddSupplier(int supplier) {
    PartnerRecord partner{};
    ReadPartner(supplier, partner);
    auto* line = new std::string(SupplierNumberText(supplier) + "  " +
                                 PadRight(8, partner.companyNumber.View()) + "  " +
                                 PadRight(20, partner.name.View()));
    Insert(line);
    // The sorted insert decides the position, so it has to be looked up afterwards.
    Current = IndexOf(line);
    ClearCache();
}

bool TDodavatele::SearchText(std::string_view text) {
    std::string typed = Cut(text, 30);
    ConvertCPVar(typed, 0, ScreenCodePage);
    UpperCaseCz(typed, ScreenCodePage);
    // Sixteen blanks put the typed text where Compare expects the name.
    const std::string probe = std::string(16, ' ') + typed;
    std::int32_t at = 0;
    Search(&probe, at);
    // A text sorting after the last name would point past the end, so the last line is taken
    // instead; with an empty list the -1 becomes 0.
    FoundIndex = std::min(at, Count() - 1);
    if (FoundIndex < 0) FoundIndex = 0;
    return true;
}

// Compares the whole eight-character column, so part of a company number finds nothing.
std::int32_t TDodavatele::FindCompanyNumber(std::string_view ico) const {
    for (std::int32_t i = 0; i < Count(); ++i)
        if (Line(i).substr(6, 8) == ico) return i;
    return -1;
}

// ---------------------------------------------------------------- TZbozi

TZbozi::TZbozi(std::string_view numberText, TIndexedFile* file)
    : TAccessCollection(10, 10), Prefix(SupplierPrefix(numberText)), file_(file) {
    Duplicates = true;
    if (file_ && file_->TotalRecords() > 0) {
        Record = ItemPartnerRecord{};
        // The search key is the prefix filled up with zeros, for supplier 12 "0012" and twenty
        // zeros, which leads to the start of that supplier's links. An exact hit is not needed:
        // FoundLogicalNo gives the position to read on from.
        Record.key.Assign(PadRightCh(Prefix, 24, '0'));
        bool found = false;
        file_->ReadIS(&Record, found);
        for (std::int32_t n = file_->FoundLogicalNo(); n < file_->TotalRecords(); ++n) {
            file_->ReadInd(n, &Record);
            // Keys are in order, so the first one with another prefix ends this supplier's links.
            if (!file_->OK() || Cut(Record.key.View(), 4) != Prefix) break;
            if (Record.state != 0) AddGoodsLine();
        }
    }
    SetSearchPrompt(" Název: "_kam);
    Current = 0;
}

TZbozi::~TZbozi() {
    FreeAll();
}

// Orders by the card name alone; items sharing a name compare equal, which is why the constructor
// sets Duplicates.
int TZbozi::Compare(Key key1, Key key2) {
    return CompareNames(*static_cast<const std::string*>(key1),
                        *static_cast<const std::string*>(key2), 20, 30);
}

void TZbozi::FreeItem(Item item) {
    delete static_cast<std::string*>(item);
}

// Clears the whole of Record, not just its key, so values read from an earlier link cannot slip
// into the next one.
void TZbozi::BuildKey(const SupplierGoodsEditRecord& edit) {
    Record = ItemPartnerRecord{};
    Record.key.Assign(SupplierGoodsKey(Prefix, edit.warehouse, edit.item.View()));
}

// Builds the line from Record.key, so the key must be set before the call, by the constructor's
// scan or by BuildKey. The sizes are checked because substr throws when it starts beyond the end.
void TZbozi::AddGoodsLine() {
    const std::string key(Record.key.View());
    const std::string warehouse = PadRight(5, key.size() > 4 ? key.substr(4, 5) : std::string());
    const std::string item = PadRight(15, key.size() > 9 ? key.substr(9) : std::string());
    StockCardRecord card{};
    ReadCardOf(std::atoi(warehouse.c_str()), StripRight(item), WorkingPeriod.MonthText,
               WorkingPeriod.YearText2, card);
    auto* line = new std::string(warehouse + item + PadRight(30, card.name.View()).substr(0, 30));
    Insert(line);
    Current = IndexOf(line);
    ClearCache();
}

// Reads the card again for each line drawn, so price and balance come from the card while the name
// is the one kept in the line.
void TZbozi::GetText(std::int32_t index, std::string& text) {
    const std::string& line = Line(index);
    StockCardRecord card{};
    ReadCardOf(LineWarehouse(line), LineItem(line), WorkingPeriod.MonthText,
               WorkingPeriod.YearText2, card);
    // Both forms are six characters wide, which keeps the columns in place: "01005" shows as
    // "01/005", or as three blanks and "005" in single-plant mode.
    const std::string warehouse =
        SinglePlantMode ? "   " + line.substr(2, 3) : line.substr(0, 2) + "/" + line.substr(2, 3);
    text = warehouse + "  " + FormatItemCode(ItemKeyFromText(LineItem(line))) + " " +
           Cut(line.substr(20), static_cast<std::size_t>(std::max(0, ItemNameLength))) +
           RealToStr(card.averagePrice, 10, 2) + RealToStr(card.balanceQuantity, 12, 2);
}

bool TZbozi::ConfirmDelete(void* record) {
    if (!TAccessCollection::ConfirmDelete(record)) return false;
    BuildKey(*static_cast<const SupplierGoodsEditRecord*>(record));
    const std::string key(Record.key.View());
    // The lock spans the read and the store, so no other station can change the link in between.
    // The key is compared again after the read, so that state 0 goes to this link and no other.
    file_->LockWhole();
    file_->ReadIS(&Record, Found);
    if (Found && Record.key.View() == key) {
        Record.state = 0;
        file_->Store(&Record, true);
    }
    file_->UnlockWhole();
    return true;
}

void TZbozi::SetNew(void* record) {
    auto& edit = *static_cast<SupplierGoodsEditRecord*>(record);
    edit = SupplierGoodsEditRecord{};
    edit.warehouse = WarehouseCount() > 0 ? WarehouseNumberAt(1) : 0;
    // A new line replaces no link; a key left from an earlier edit would make TakeIn retire one.
    editedKey_.clear();
}

void TZbozi::TakeIn(void* record) {
    const auto& edit = *static_cast<const SupplierGoodsEditRecord*>(record);
    BuildKey(edit);
    // Record is overwritten further down, so the key is kept apart for the comparison, the search
    // and the store.
    const std::string key(Record.key.View());
    // An edit that moved the line to another warehouse or item retires the old link.
    if (!editedKey_.empty() && editedKey_ != key) {
        file_->LockWhole();
        ItemPartnerRecord old{};
        old.key.Assign(editedKey_);
        bool found = false;
        file_->ReadIS(&old, found);
        if (found && old.key.View() == editedKey_ && old.state != 0) {
            old.state = 0;
            file_->Store(&old, true);
        }
        file_->UnlockWhole();
    }
    editedKey_.clear();
    AddGoodsLine();
    file_->LockWhole();
    ItemPartnerRecord stored{};
    stored.key.Assign(key);
    file_->ReadIS(&stored, Found);
    Found = Found && stored.key.View() == key;
    // An existing link is updated in place and keeps what the dialog does not edit. This also
    // revives a link deleted earlier: its state goes from 0 back to 1 and no second record with
    // the same key is added.
    Record = Found ? stored : ItemPartnerRecord{};
    Record.key.Assign(key);
    Record.volume = edit.volume;
    Record.alcohol = edit.alcohol;
    Record.ean = edit.ean;
    Record.state = 1;
    file_->Store(&Record, Found);
    file_->UnlockWhole();
}

// Works through the shared Record and Found, so both change with each call. When the link is
// missing, volume, alcohol and EAN stay at zero or empty.
void TZbozi::GetRecord(std::int32_t index, void* record) {
    auto& edit = *static_cast<SupplierGoodsEditRecord*>(record);
    edit = SupplierGoodsEditRecord{};
    const std::string& line = Line(index);
    edit.warehouse = LineWarehouse(line);
    edit.item.Assign(LineItem(line));
    BuildKey(edit);
    const std::string key(Record.key.View());
    file_->ReadIS(&Record, Found);
    Found = Found && Record.key.View() == key;
    if (Found) {
        edit.volume = Record.volume;
        edit.alcohol = Record.alcohol;
        edit.ean = Record.ean;
    }
}

void TZbozi::TakeOut(std::int32_t index, void* record) {
    GetRecord(index, record);
    editedKey_ = std::string(Record.key.View());
    TAccessCollection::TakeOut(index, record);
}

bool TZbozi::SearchText(std::string_view text) {
    // The typed text comes in the screen code page and the lines hold the input code page; both
    // sides are then upper-cased, so case does not matter.
    std::string typed = ScreenToInput(Cut(text, 30));
    UpperCaseCz(typed, InputCodePage);
    for (std::int32_t i = 0; i < Count(); ++i) {
        std::string name = Line(i).substr(20, 30);
        UpperCaseCz(name, InputCodePage);
        if (!(name < typed)) {
            FoundIndex = i;
            break;
        }
    }
    return true;
}

// ---------------------------------------------------------------- the turnover

namespace {

std::string TurnoverHeading() {
    return Cut(ScreenToFile(ItemCodeHeading()) + " " +
                   PadRight(30, std::string("název položky"_kam)) + "    nákup   prodej  zůstatek",
               132);
}

}  // namespace

// The report keeps a reference to the goods list, which must live until printing ends. The
// heading's length is computed from the heading itself, so the two change together.
SupplierTurnoverReport::SupplierTurnoverReport(int supplier, TZbozi& goods)
    : TDataReport(ReportPeriodHeading(), ReportVersionText(),
                  static_cast<std::int32_t>(TurnoverHeading().size()), 62,
                  StripRight(PartnerName(supplier)) + std::string(": Obraty zboží"_kam), "",
                  TurnoverHeading(), ""),
      goods_(goods) {}

// Adds, per item over every warehouse, the year-to-date quantities of the
// cards of month/year into slot 1 (adding) or slot 2 (to be subtracted).
void SupplierTurnoverReport::Fill(int month, int year, int slot) {
    const std::string monthText = IntToStrZero(month, 2);
    const std::string yearText = IntToStrZero(year % 100, 2);
    const bool working = month == WorkingPeriod.Month && year == WorkingPeriod.Year;
    for (std::int32_t i = 0; i < goods_.Count(); ++i) {
        const std::string& line = goods_.Line(i);
        StockCardRecord card{};
        // A warehouse without a card for that month adds nothing.
        if (!ReadCardOf(LineWarehouse(line), LineItem(line), monthText, yearText, card)) continue;
        const std::string item = LineItem(line);
        // Lines of the same item in different warehouses meet in one record, found by item code
        // alone.
        auto at =
            std::find_if(records_.begin(), records_.end(),
                         [&](const SupplierTurnoverRecord& r) { return r.item.View() == item; });
        if (at == records_.end()) {
            records_.push_back(SupplierTurnoverRecord{});
            // push_back may move the vector's storage, so the iterator is taken anew.
            at = records_.end() - 1;
            at->item.Assign(item);
            at->period = WorkingPeriod.Year * 100 + WorkingPeriod.Month;
        }
        // Cards of the working month overwrite name, unit and price; cards of other months supply
        // them just for an item that has none yet.
        if (at->name.View().empty() || working) {
            at->name = card.name;
            at->unit = card.unit;
            at->averagePrice = card.averagePrice;
        }
        const long double purchases = card.purchasesQuantity, sales = card.salesQuantity;
        if (slot == 1) {
            at->purchases1 = at->purchases1 + purchases;
            at->sales1 = at->sales1 + sales;
        } else {
            at->purchases2 = at->purchases2 + purchases;
            at->sales2 = at->sales2 + sales;
        }
        // A balance is a state and not a flow, so it is summed over warehouses but taken from the
        // working month alone.
        if (working) at->balance = at->balance + static_cast<long double>(card.balanceQuantity);
    }
}

// Leaves the working month and the one before it by subtracting year-to-date sums. In June it is
// June minus April, giving May and June; in February the sum already covers both months. January
// adds last December and subtracts last November: purchases of 10, 120 and 100 give 10 + 120 - 100
// = 30.
void SupplierTurnoverReport::PrepareData() {
    records_.clear();
    next_ = 0;
    const int m = WorkingPeriod.Month, y = WorkingPeriod.Year;
    Fill(m, y, 1);
    if (m >= 3) {
        Fill(m - 2, y, 2);
    } else if (m == 1) {
        Fill(12, y - 1, 1);
        Fill(11, y - 1, 2);
    }
    for (SupplierTurnoverRecord& r : records_) {
        r.purchases1 = r.purchases1 - static_cast<long double>(r.purchases2);
        r.sales1 = r.sales1 - static_cast<long double>(r.sales2);
    }
    // Best-selling items come first; equal sales fall back to the item code, so the order is the
    // same on each run.
    std::sort(records_.begin(), records_.end(),
              [](const SupplierTurnoverRecord& a, const SupplierTurnoverRecord& b) {
                  const long double x = a.sales1, y2 = b.sales1;
                  if (x != y2) return x > y2;
                  return a.item.View() < b.item.View();
              });
}

// Has no bounds check: AtEnd must be false before the call.
void SupplierTurnoverReport::ReadRecord() {
    current_ = records_[next_++];
}

// Slot 1 holds the two-month result once PrepareData has run. The widths 9, 9 and 10 match the
// last three columns of TurnoverHeading.
void SupplierTurnoverReport::PrintRecord() {
    PrintLine(FormatItemCode(ItemKeyFromText(current_.item.View())) + " " +
              PadRight(30, current_.name.View()).substr(0, 30) +
              RealToStr(current_.purchases1, 9, 0) + RealToStr(current_.sales1, 9, 0) +
              RealToStr(current_.balance, 10, 0));
}

}  // namespace kavlen
