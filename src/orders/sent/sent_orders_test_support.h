#pragma once
// Sent orders for the tests on the order firm of orders_test_support.h
// (March 2026, letter "A"): orders stored straight into the year's file and
// lines appended to a month's line file, chained in the order given.

#include <initializer_list>
#include <string>

#include "base/numbers/date_num.h"
#include "orders/received/orders_test_support.h"
#include "orders/sent/sent_order_file.h"

namespace kavlen::testing {

struct SentLine {
    std::int32_t warehouse = 1001;  // -1: a note
    std::string item;               // the item text, or the note
    double base = 0;
    double covered = 0;
    double price = 10;
};

// Stores order `number` of `partner`, issued on the day in 2026, with the
// lines appended to its month's file and chained in the given order.
inline SentOrderRecord StoreSentOrder(SentOrderFile& file, std::int32_t number, int partner,
                                      std::initializer_list<SentLine> lines, int day = 10,
                                      int month = 3, bool active = true) {
    SentOrderRecord order{};
    InitSentOrderRecord(order);
    order.key.Assign(SentOrderKey(number), true);
    order.partner = static_cast<std::int16_t>(partner);
    order.issued = EncodeDateNum(day, month, 2026);
    order.delivery = EncodeDateNum(28, month, 2026);
    if (!active) order.flags = 0;
    SentOrderLineFile lineFile(month, 26);
    std::int32_t previous = -1;
    for (const SentLine& wanted : lines) {
        SentOrderLineRecord line{};
        if (wanted.warehouse < 0) {
            SetSentNoteText(line, wanted.item);
        } else {
            line.warehouse = wanted.warehouse;
            line.item.Assign(Item(wanted.item), true);
            line.price = static_cast<long double>(wanted.price);
            line.quantity = line.baseQuantity = static_cast<long double>(wanted.base);
            line.covered = static_cast<long double>(wanted.covered);
            line.orderNumber = number;
        }
        line.nextLine = -1;
        const std::int32_t record = lineFile.Records();
        lineFile.WriteLine(record, line);
        if (previous < 0) {
            order.firstLine = record;
        } else {
            SentOrderLineRecord before{};
            lineFile.ReadLine(previous, before);
            before.nextLine = record;
            lineFile.WriteLine(previous, before);
        }
        previous = record;
    }
    file.LockWhole();
    file.InsertOrUpdate(&order);
    file.UnlockWhole();
    return order;
}

}  // namespace kavlen::testing

#include "orders/sent/sent_order_lines.h"

namespace kavlen::testing {

// Adds a line before entry `index` as the lines window does after an
// accepted editor; a warehouse of -1 adds a note.
inline void AddSentLine(sent::TPolozkyObj& lines, std::int32_t index, std::int32_t warehouse,
                        std::string_view item, double quantity = 1) {
    SentOrderLineRecord line{};
    lines.NoteFlag = warehouse < 0;
    lines.Current = index;
    lines.IsNew = true;
    lines.Accepted = true;
    lines.NoDialog = false;
    lines.SetNew(&line);
    if (warehouse < 0) {
        SetSentNoteText(line, item);
    } else {
        line.warehouse = warehouse;
        line.item.Assign(Item(item), true);
        line.quantity = line.baseQuantity = static_cast<long double>(quantity);
        line.price = 10.0L;
    }
    lines.TakeIn(&line);
    lines.NoteFlag = false;
}

// The order as its year's file holds it now (key "" when there is none).
inline SentOrderRecord StoredSentOrder(int yy, std::int32_t number) {
    auto orders = OpenSentOrderFile(yy);
    SentOrderRecord order{};
    order.key.Assign(SentOrderKey(number), true);
    bool found = false;
    orders->ReadIS(&order, found);
    if (!found) order.key.Assign("", true);
    return order;
}

// The records of the order's chain as the file holds it now.
inline std::vector<std::int32_t> StoredChain(const std::string& key, int month = 3) {
    const SentOrderRecord order = StoredSentOrder(26, SentOrderKeyNumber(key));
    if (order.key.Empty()) return {-2};
    SentOrderLineFile lines(month, 26);
    return lines.Chain(order.firstLine);
}

}  // namespace kavlen::testing
