#pragma once
// Stock on a card for the window tests that enter orders, job sheets or
// documents against it: item 100 received into warehouse 01/001.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen::testing {

// Item 100 on warehouse 01/001's card of the working month: a receipt of
// 100 at 2 CZK (document 1, movement type 10, dated 5 March). Leaves the card
// and document files closed.
inline void PostReceiptOfItem100() {
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    OpenDocumentFile(WorkingPeriod.MonthText);
    CreateStockCardFile("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    ASSERT_TRUE(OpenCardFile("01/001"));
    DocumentRecord r{};
    r.flags = kDocMovement;
    r.ordinal = 2;
    r.number = 1;
    r.warehouse = 1001;
    r.movementType = 10;
    r.firm = 9;
    r.dayMonth = 503;
    r.item = TextToItemKey("100", ItemKeyType());
    r.name = "Hrebik";
    r.quantity = 100.0;
    r.amount = 200.0;
    r.unitPrice = 2;
    r.unit = 1;
    r.vatRateCode = 2;
    r.cardLink = r.documentLink = -1;
    std::int32_t n = -1;
    ASSERT_TRUE(PostMovement(*CardFile, r, n, -1, 201));
    CloseCardFile();
    CloseMonthDocumentFile();
}

}  // namespace kavlen::testing
