/*
 * Keeps one year's sent orders as an editable list over the year's file, and builds the pick list
 * of a partner's open orders. The collection loads the keys once, and records are fetched by index
 * when a line is drawn. The pick list opens the file separately and walks it from the first order
 * to the end.
 */
#include "orders/sent/sent_orders.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/working_period.h"
#include "core/semaphore_file.h"
#include "orders/sent/sent_order_lines.h"
#include "partners/partner_register.h"

namespace kavlen {

TObjednavkyO::TObjednavkyO(int yy) : TAccessCollectionF(nullptr, kAccessNoLoad), yy_(yy % 100) {
    // file_ and File point to the same object. OwnsFile leaves its release to the collection, so
    // this class must not delete file_.
    file_ = OpenSentOrderFile(yy_).release();
    File = file_;
    OwnsFile = true;
    RecordLocking = true;
    ItemName = "Objednávku;ji"_kam;
    CreateCache(50);
    LoadKeys(StaleLockClearFlag() != 0);
}

TObjednavkyO::~TObjednavkyO() {
    FreeCache();
}

void TObjednavkyO::SetNew(void* record) {
    auto* order = static_cast<SentOrderRecord*>(record);
    InitSentOrderRecord(*order);
    // The last key is taken as the highest, so the keys must stay in ascending order: after 12
    // comes 13. With an empty list the key set by InitSentOrderRecord stays.
    if (Count() > 0)
        order->key.Assign(SentOrderKey(SentOrderKeyNumber(KeyAt(Count() - 1)) + 1), true);
}

bool TObjednavkyO::Edit(void* record, int command) {
    // Zeroed first, so a new order does not show the totals of the one edited before; the base
    // edit runs last, when both are ready.
    Value = Boxes = 0;
    if (command != kCmNew) {
        const auto& order = *static_cast<const SentOrderRecord*>(record);
        sent::TPolozkyObj lines(SentOrderMonth(order), order, yy_, file_);
        SentOrderValue(lines, Value, Boxes);
    }
    return TAccessCollectionF::Edit(record, command);
}

std::string SentOrderListLine(const SentOrderRecord& order) {
    std::string line = (order.flags & kSentOrderCovered) ? "\x05" : " ";
    line += "   " + order.key.Str() + " " + DateNumToShortText(order.issued) +
            IntToStrWidth(order.partner, 5) + " ";
    line += JustifyLeft(PartnerName(order.partner), 20) + " " + DateNumToShortText(order.delivery);
    return line;
}

void TObjednavkyO::GetText(std::int32_t index, std::string& line) {
    SentOrderRecord order{};
    // An order that cannot be read still gets a line, with its key alone.
    if (!FindRecord(index, &order)) {
        line = "   " + KeyAt(index);
        return;
    }
    line = SentOrderListLine(order);
}

TLookupObjO::TLookupObjO(std::int32_t partner) : TLookupColl(21, 2, 6) {
    Caption = "objednávka   ze dne─"_kam;
    auto orders = OpenSentOrdersToRead(WorkingPeriod.Year2);
    if (!orders || orders->First()) return;
    // Each order is looked at where the walk read it; only a chosen one is copied.
    std::string noKey;
    // Copies a field's bytes out of the raw buffer, so its alignment there does not matter; the
    // second argument only gives the type.
    auto field = [&](std::size_t at, auto value) {
        std::memcpy(&value, orders->Buffer() + at, sizeof value);
        return value;
    };
    while (!orders->Eof() && orders->OK()) {
        // Reading comes before the tests, so that a skipped order does not hold up the walk.
        orders->ReadSEKey(noKey, 0);
        if (!orders->OK()) break;
        const auto flags = field(offsetof(SentOrderRecord, flags), std::uint8_t{});
        if ((flags & kSentOrderActive) == 0 || (flags & kSentOrderCovered) != 0 ||
            field(offsetof(SentOrderRecord, firstLine), std::int32_t{}) < 0 ||
            field(offsetof(SentOrderRecord, partner), std::int16_t{}) != partner)
            continue;
        SentOrderRecord order{};
        std::memcpy(static_cast<void*>(&order), orders->Buffer(), sizeof order);
        std::string key = order.key.Str();
        // Blanks in the key become zeros: "    12" is listed as "000012".
        std::replace(key.begin(), key.end(), ' ', '0');
        Insert(new std::string(" " + key + "   " + DateNumToShortText(order.issued)));
    }
}

}  // namespace kavlen
