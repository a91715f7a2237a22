// The card export: one row per card of the current warehouse in key order.

#include "reports/exports/card_dbf_export.h"

#include <memory>
#include <vector>

#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/storage/indexed_file.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "partners/prices/price_list.h"
#include "partners/prices/price_list_prices.h"
#include "platform/file_system.h"
#include "reports/exports/dbf_export.h"
#include "stock/cards/barcode_table.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

// The order matters: WriteCardTable's Column enum indexes this list by position, so a column
// added, removed or moved here needs the same change there.
const std::vector<DbfColumn> kCardColumns = {
    {"Sklad", 'C', 5, 0},       {"Ident", 'C', 15, 0},      {"Ident2", 'C', 13, 0},
    {"Nazev", 'C', 30, 0},      {"Regal", 'N', 5, 0},       {"Jednotka", 'C', 10, 0},
    {"Cena_Jedn", 'N', 10, 3},  {"Konecne_MN", 'N', 10, 3}, {"Konecne_KC", 'N', 12, 3},
    {"Pocatek_MN", 'N', 10, 3}, {"Pocatek_KC", 'N', 12, 3}, {"Prijem_MN", 'N', 10, 3},
    {"Prijem_KC", 'N', 12, 3},  {"Vydej_MN", 'N', 10, 3},   {"Vydej_KC", 'N', 12, 3},
    {"Cena_A", 'N', 10, 3},     {"Cena_B", 'N', 10, 3},     {"Cena_C", 'N', 10, 3},
    {"Cena_D", 'N', 10, 3},     {"Cena_E", 'N', 10, 3},
};

// Thirteen zeros fill the whole width of the Ident2 column, so an item without a barcode still has
// a value there.
const std::string kNoBarcode = "0000000000000";

// ZZSSS of a warehouse text ZZ/SSS (or SSS).
std::string WarehouseDigits(const std::string& warehouse) {
    // Six characters or more are read as ZZ/SSS: "12/345" gives plant 12 and centre 345, and 12 *
    // 1000 + 345 becomes "12345". A bare "345" has plant 00 and becomes "00345".
    const std::string plant = warehouse.size() >= 6 ? warehouse.substr(0, 2) : std::string("00");
    const std::string centre =
        warehouse.size() >= 3 ? warehouse.substr(warehouse.size() - 3) : warehouse;
    return IntToStrZero(TextToInt(plant) * 1000 + TextToInt(centre), 5);
}

}  // namespace

// Loads the barcode file into codes_ once, so KodOf needs no file access per card. When the file
// is missing or does not open, the map stays empty and KodOf answers the zeros for every item.
TKody::TKody() {
    if (!FileOrFolderExists(BarcodeFileName())) return;
    TIndexedFile file;
    BarcodeRecord r{};
    file.ResetSE(BarcodeFileName(), &r);
    if (!file.OK()) return;
    if (!file.First()) {
        while (!file.Eof() && file.OK()) {
            file.ReadSE(&r);
            if (!file.OK()) break;
            // Skipped before the map is touched, so an inactive record neither takes an item's
            // place nor counts as a duplicate.
            if (!file.IsActive(&r)) continue;
            const std::string item(StripChar('R', ' ', r.item.View()));
            const std::string code(r.code.View());
            // emplace does not overwrite: with codes 111 and then 222 for one item, 111 stays in
            // the map, `added` is false and `at` points to the 111 entry, so the message can name
            // both codes.
            const auto [at, added] = codes_.emplace(item, code);
            if (!added) {
                MessageBoxCaptioned(FileToScreen("Duplicita v převodovém můstku"_kam),
                                    FileToScreen("Položka "_kam.str() + item + "\r\n má kód " +
                                                 code + " a " + at->second),
                                    kWarningBox, kButtonOk);
            }
        }
    }
    file.Done();
}

std::string TKody::KodOf(std::string_view itemText) const {
    // Trailing blanks are dropped here just as the constructor drops them from the keys; a padded
    // item text would otherwise miss its entry.
    const auto it = codes_.find(StripChar('R', ' ', itemText));
    return it == codes_.end() ? kNoBarcode : it->second;
}

std::string CardTableProposedName(const std::string& warehouse) {
    return ExportFolder() + "\\Karty sklad " + WarehouseDigits(warehouse) + " " +
           ScreenToFile(MonthName(WorkingPeriod.Month)) + " " + WorkingPeriod.YearText4 + ".DBF";
}

// Opens the card file, the passing table, the barcodes and the prices in turn, then makes one pass
// over the cards. An early return leaves the previous table alone, because ExportTable's
// destructor drops whatever was not committed. The early returns all come before the progress
// window opens, so the window is closed on every path that opened it.
bool WriteCardTable(const std::string& warehouse, const std::string& name, int coding,
                    bool withZero) {
    std::unique_ptr<TStockCardFile> cards = NewCardFileObject(warehouse);
    if (!cards) return false;
    ExportTable table;
    if (!table.Open(kCardColumns, name)) return false;
    const TKody codes;
    OpenPriceList(warehouse);
    // The prices of every item at once, under a short lock of the list: a
    // look-up per card would read the list's header and a block of keys
    // afresh each time, and a lock for the whole run would keep every other
    // station's price look-up waiting for its end.
    const PriceListPrices prices(PriceListFile);
    // An item without a price is written with zeros, so an incomplete price list could not be told
    // from real gaps in the finished table; no table is made from one.
    if (!prices.Whole()) return false;
    OpenProgressWindow("Generování "_kam.str() + ScreenToFile(name), 0, cards->TotalRecords());
    // The columns' field numbers, found once for the run: kCardColumns in order.
    std::vector<int> field;
    for (const DbfColumn& column : kCardColumns) field.push_back(table->FieldIndex(column.name));
    // Positions in kCardColumns, used to index `field`: kNazev is 3, and field[3] is the number of
    // the column "Nazev".
    enum Column {
        kSklad,
        kIdent,
        kIdent2,
        kNazev,
        kRegal,
        kJednotka,
        kCenaJedn,
        kKonecneMn,
        kKonecneKc,
        kPocatekMn,
        kPocatekKc,
        kPrijemMn,
        kPrijemKc,
        kVydejMn,
        kVydejKc,
        kCenaA,
    };
    // Texts from the cards go through the chosen coding here; the warehouse digits and the barcode
    // are set directly, without conversion.
    auto text = [&](Column column, std::string_view value) {
        table->SetFieldAt(field[column], ExportText(value, coding));
    };
    auto number = [&](Column column, long double value, int decimals) {
        table.SetNumberAt(field[column], value, decimals);
    };
    const std::string warehouseDigits = WarehouseDigits(warehouse);
    StockCardRecord card{};
    std::int32_t count = 0;
    bool whole = true;
    if (!cards->First()) {
        while (!cards->Eof() && cards->OK()) {
            cards->ReadSE(&card);
            if (!cards->OK()) break;
            // Counted before the zero-balance test, so skipped cards move the bar too and it keeps
            // pace with TotalRecords.
            SetProgressWindowPos(++count);
            // Only the balance quantity decides: a card that had receipts and issues this month
            // but ends at zero is left out as well.
            if (!withZero && IsZeroAmount(card.balanceQuantity)) continue;
            // This one text is the key for both the price and the barcode look-up.
            const std::string item = ItemKeyText(card.item.View());
            const PriceListPrices::Prices* price = prices.Find(item);
            table->BlankRecord();
            table->SetFieldAt(field[kSklad], warehouseDigits);
            text(kIdent, item);
            table->SetFieldAt(field[kIdent2], codes.KodOf(item));
            text(kNazev, card.name.View());
            number(kRegal, card.weight, 0);
            text(kJednotka, UnitOfMeasureName(card.unit));
            number(kCenaJedn, card.averagePrice, 3);
            number(kKonecneMn, card.balanceQuantity, 3);
            number(kKonecneKc, card.balanceValue, 3);
            number(kPocatekMn, card.monthOpeningQuantity, 3);
            number(kPocatekKc, card.monthOpeningValue, 3);
            number(kPrijemMn, card.receiptsQuantity, 3);
            number(kPrijemKc, card.receiptsValue, 3);
            number(kVydejMn, card.issuesQuantity, 3);
            number(kVydejKc, StockCardValue(card), 3);
            for (int i = 0; i < 5; ++i) {
                // Find gives null for an item that has no prices; its level is then written as 0.
                const long double level =
                    price != nullptr ? static_cast<long double>((*price)[i]) : 0.0L;
                number(static_cast<Column>(kCenaA + i), level, 3);
            }
            if (!table->AppendRecord()) {
                // The old table stays: the user hears why the new one is not there.
                ShowIOError(name, table->IoResult());
                whole = false;
                break;
            }
        }
    }
    // A failed read leaves the loop with `whole` still true, so the card file's own state is asked
    // as well; otherwise a table cut short would pass as complete.
    whole = whole && cards->OK();
    CloseProgressWindow();
    cards.reset();
    // When `whole` is false Commit is not called, and the passing table is deleted as `table` goes
    // out of scope.
    return whole && table.Commit();
}

}  // namespace kavlen
