// The postings of stock_report_test_support.h.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/stock_report_test_support.h"
#include "platform/host_path.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_test_support.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen::testing {

void PostStockLines(const std::vector<StockLine>& lines) {
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    OpenDocumentFile(WorkingPeriod.MonthText);
    // One card file object for each warehouse, opened at its first line and kept for the later
    // ones, so lines of several warehouses may be mixed.
    std::map<int, std::unique_ptr<TStockCardFile>> cards;
    for (const StockLine& l : lines) {
        const std::string warehouse = WarehouseNumberText(l.warehouse);
        if (!cards.count(l.warehouse)) {
            // An existing file is kept, with the cards already in it.
            if (!StockCardFileExists(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2))
                CreateStockCardFile(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
            cards[l.warehouse] = NewKeyedCardFileObject(warehouse);
        }
        // Each line has ordinal 2 and is posted with -1 for the header record, as no header is
        // written.
        DocumentRecord r = Movement(l.number, 2, l.type, l.warehouse);
        r.item = TextToItemKey(l.item, ItemKeyType());
        r.name = l.name;
        r.quantity = l.quantity;
        r.amount = l.amount;
        // An amount of 30 for 10 pieces gives 3, and type 61 then sells at 6; a zero quantity
        // gives price 0 instead of a division by zero.
        r.unitPrice = l.quantity != 0 ? l.amount / l.quantity : 0;
        r.salePrice = l.type == 61 ? 2 * r.unitPrice : 0.0;
        r.vatRateCode = 2;
        r.unit = 1;
        // Day 10 of month 3, so the working month should be March.
        r.dayMonth = 1003;
        r.cardLink = -1;
        r.documentLink = -1;
        std::int32_t recno = -1;
        // A failure is reported with its item, and the remaining lines are still posted.
        EXPECT_TRUE(PostMovement(*cards[l.warehouse], r, recno, -1, kOpNew)) << l.item;
    }
    for (auto& [n, file] : cards) file->Done();
    CloseMonthDocumentFile();
}

}  // namespace kavlen::testing
