/*
 * Builds the month's item index from the stock cards and manages the one program-wide index
 * object. OpenStockItemIndex creates and fills the file if the month has none, closes it, then
 * opens it a second time as ItemIndex. The build gathers the records in memory, sorts them and
 * writes them in one sequential pass. An index file that exists is opened as it is, without a
 * rebuild.
 */
#include "stock/cards/stock_item_index.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/files/file_helpers.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/storage/indexed_file.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

std::int32_t BuildStockItemIndex(TItemIndexFile& index) {
    const std::string savedWarehouse = CardWarehouse;
    std::vector<ItemIndexRecord> records;
    std::int32_t leftOut = 0;
    OpenProgressWindow("", 0, 0);
    ShowStatusHint("Selekce dat pro indexový soubor skladu"_kam);
    for (int n = 1; n <= WarehouseCount(); ++n) {
        const std::string code = WarehouseCodeAt(n);
        if (!StockCardFileExists(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) continue;
        // The program-wide warehouse follows the scan and is put back after the loop, also when
        // the last warehouse was skipped.
        CardWarehouse = code;
        std::unique_ptr<TStockCardFile> cards = NewCardFileObject(code);
        if (!cards) continue;
        SetProgressWindowCaption(" Selekce ze skladu "_kam.str() + code + " ");
        SetProgressWindowMax(cards->TotalRecords());
        std::int32_t read = 0;
        // A true result of First means that the reading could not start.
        if (!cards->First()) {
            while (!cards->Eof() && cards->OK()) {
                cards->ReadSE(&cards->Card);
                SetProgressWindowPos(++read);
                if (!cards->OK()) break;
                if (!cards->CardIsActive()) continue;
                // Once the limit is reached the scan goes on just to count, so the cards left out
                // are those read last; 70000 live cards leave 70000 - 65534 = 4466.
                if (static_cast<std::int32_t>(records.size()) >= kIndexedMaxRecords) {
                    ++leftOut;
                    continue;
                }
                ItemIndexRecord record{};
                MakeItemIndexRecord(cards->Card, record);
                records.push_back(record);
            }
        }
        cards->Done();
    }
    ClearStatusHint();
    CloseProgressWindow();
    CardWarehouse = savedWarehouse;
    // Item first, then warehouse: the key as a length-prefixed string.
    std::stable_sort(records.begin(), records.end(),
                     [](const ItemIndexRecord& a, const ItemIndexRecord& b) {
                         return a.key.View() < b.key.View();
                     });
    for (const ItemIndexRecord& record : records) index.WriteSE(&record);
    if (leftOut > 0)
        ShowErrorBox("Index položek všech skladů pojme jen 65534 karet, "_kam.str() +
                     std::to_string(leftOut) + " karet v něm chybí."_kam.str());
    return leftOut;
}

void OpenStockItemIndex(bool byName) {
    if (NoItemIndex() || ItemIndex) return;
    if (!FileOrFolderExists(CardIndexFileName(WorkingPeriod.MonthText, 1))) {
        TItemIndexFile fresh;
        if (fresh.Create()) {
            ShowStatusHint("Selekce dat pro indexový soubor skladu"_kam);
            BuildStockItemIndex(fresh);
            ClearStatusHint();
        }
        // Closes the new file before the open below. This also runs when Create failed, and the
        // open is then still tried.
        fresh.Done();
    }
    auto index = std::make_unique<TItemIndexFile>();
    // ItemIndex is set only after a good open; otherwise the local object is destroyed here and
    // ItemIndex stays null.
    if (index->Open(byName) && index->OK()) ItemIndex = std::move(index);
}

void CloseStockItemIndex() {
    CloseItemIndex();
}

}  // namespace kavlen
