#pragma once
// A firm for the order tests: the stock-document station of
// document_test_support.h (F:\FIRMA, March 2026, letter "A") with warehouses
// 01/001 and 01/002, and helpers that enter, change and delete order lines
// as the lines window does and read the blocking cards back.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "orders/blocking_cards/blocking_card_list.h"
#include "orders/blocking_cards/blocking_card_test_support.h"
#include "orders/received/order_batch_test_support.h"
#include "orders/received/order_lines.h"
#include "orders/received/received_order_file.h"
#include "orders/received/received_orders.h"
#include "platform/host_path.h"
#include "stock/posting/stock_card_test_support.h"

namespace kavlen::testing {

class OrdersTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        SetUpStation();
        UseWarehouses({{"01/001", 0}, {"01/002", 0}});
        UseCardMovementTypes();
        OrderSourceCode = "??";
    }
    void TearDown() override {
        PendingListCommand = 0;  // the lists asked their windows for commands
        CloseOrderLines();
        CloseBlockingCards();
        FreeReceivedOrders();
        OrderSourceCode = "00";
        FreeMovementTypes();
        FreeWarehouseList();
        ConfigTest::TearDown();
    }
};

inline std::string Item(std::string_view text) {
    return TextToItemKey(text, ItemKeyType());
}
// The item as lists show it (the key type pads it).
inline std::string Shown(std::string_view text) {
    return StripChar('R', ' ', ItemKeyText(Item(text)));
}

// An order stored in the year's file (active, first line -1).
inline OrderRecord StoreOrder(OrderFile& file, std::int32_t number, int customer,
                              double discount = 0) {
    OrderRecord order{};
    file.InitRecord(&order);
    order.key.Assign(OrderKeyOf(OrderKeyPrefix(), number), true);
    order.customer = static_cast<std::int16_t>(customer);
    order.discount = static_cast<long double>(discount);
    file.LockWhole();
    file.InsertOrUpdate(&order);
    file.UnlockWhole();
    return order;
}

// Enters a line as the lines window does after an accepted dialog.
inline void EnterLine(TPolozkyObj& lines, std::int32_t warehouse, std::string_view item,
                      double quantity, std::string_view note = {}) {
    OrderLineBuffer buffer{};
    lines.IsNew = true;
    lines.Accepted = true;
    lines.NoDialog = false;
    lines.SetNew(&buffer);
    buffer.line.warehouse = warehouse;
    buffer.line.item.Assign(Item(item), true);
    buffer.line.quantity = static_cast<long double>(quantity);
    buffer.line.price = 10.0L;
    buffer.note.Assign(note, true);
    lines.TakeIn(&buffer);
}

// Changes the quantity of the index-th line.
inline void ChangeLine(TPolozkyObj& lines, std::int32_t index, double quantity) {
    OrderLineBuffer buffer{};
    lines.IsNew = false;
    lines.NoDialog = false;
    lines.TakeOut(index, &buffer);
    lines.Accepted = true;
    buffer.line.quantity = static_cast<long double>(quantity);
    lines.TakeIn(&buffer);
}

// Deletes the index-th line, confirming the question.
inline void DeleteLine(TPolozkyObj& lines, std::int32_t index) {
    MessageBoxScript script;
    script.Answer(kResultYes);
    OrderLineBuffer buffer{};
    lines.IsNew = false;
    lines.NoDialog = false;
    lines.TakeOut(index, &buffer);
    ASSERT_TRUE(lines.ConfirmDelete(&buffer));
}

}  // namespace kavlen::testing
