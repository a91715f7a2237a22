/*
 * Lets the write of an order line, which touches several records and files, be finished after an
 * interruption. BeginLineWrite stores the whole intended change at the start of the line file's
 * lock file, and EndLineWrite wipes its mark once the change is done. If the mark is still there,
 * CompleteInterruptedLineWrite repeats the change: note and line first, then the chain of the
 * order's lines, then the blocking cards, and the mark last. Each step gives the same result
 * whether or not it had been done before.
 */
#include "orders/order_line_intent.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/core/data_file_names.h"
#include "base/error_text.h"
#include "base/message_box.h"
#include "base/real48.h"
#include "orders/blocking_card_list.h"
#include "orders/order_line_file.h"
#include "orders/received_order_file.h"
#include "platform/file_system.h"
#include "platform/file_variable.h"

namespace kavlen {

namespace {

constexpr char kMagic[4] = {'K', 'V', 'O', 'J'};

void WriteIntentBytes(OrderLineFile& lines, const void* bytes, std::uint32_t size) {
    FileVar& file = lines.LockFile().file();
    int rc = SeekFile(file, 0);
    if (rc == 0) rc = BlockWrite(file, bytes, size);
    if (rc != 0) FatalError(lines.LockFile().name() + ":\r" + ErrorNumberText(rc));
}

// The order's first-line link in its record, when the order is still there.
void StoreFirstLine(OrderLineFile& lines, std::string_view key, std::int32_t record) {
    // An order file already open is used as it is; otherwise the year's file is opened for this
    // one change, and a missing index means there is nothing to link.
    if (lines.Orders) {
        StoreOrderFirstLine(*lines.Orders, key, record);
        return;
    }
    if (!FileOrFolderExists(OrderIndexFileName(lines.Year2, 1))) return;
    std::unique_ptr<OrderFile> orders = OpenOrderFile(lines.Year2);
    StoreOrderFirstLine(*orders, key, record);
}

// The chain's records from `start`, stopping at a repetition or at a link
// outside the file.
std::vector<std::int32_t> ChainOf(OrderLineFile& lines, std::int32_t start) {
    std::vector<std::int32_t> chain;
    const std::int32_t size = lines.Records();
    for (std::int32_t r = start; r >= 0 && r < size;) {
        // A damaged chain such as 3, 7, 3 gives {3, 7} instead of looping for ever; the link -1
        // ends it normally.
        if (std::find(chain.begin(), chain.end(), r) != chain.end()) break;
        chain.push_back(r);
        OrderLineRecord line{};
        lines.ReadLine(r, line);
        r = line.nextLine;
    }
    return chain;
}

}  // namespace

void BeginLineWrite(OrderLineFile& lines, const OrderLineIntent& intent) {
    OrderLineIntent stamped = intent;
    std::memcpy(stamped.magic, kMagic, sizeof kMagic);
    WriteIntentBytes(lines, &stamped, sizeof stamped);
}

void EndLineWrite(OrderLineFile& lines) {
    // Clearing the four mark bytes is enough: the rest of the old intent stays in the file but no
    // longer passes the comparison.
    const char clear[sizeof kMagic] = {};
    WriteIntentBytes(lines, clear, sizeof clear);
}

double OpenChainQuantity(OrderLineFile& lines, std::int32_t chainStart, std::int32_t warehouse,
                         std::string_view item) {
    double open = 0;
    for (const std::int32_t r : ChainOf(lines, chainStart)) {
        OrderLineRecord line{};
        lines.ReadLine(r, line);
        if ((line.flags & kLineDeleted) || line.warehouse != warehouse || line.item.View() != item) continue;
        // A line of 10 with 4 covered and one of 5 with none covered give 6 + 5 = 11.
        open += line.quantity.ToDouble() - line.covered.ToDouble();
    }
    return open;
}

void CompleteInterruptedLineWrite(OrderLineFile& lines) {
    OrderLineIntent intent{};
    FileVar& file = lines.LockFile().file();
    std::uint32_t done = 0;
    // A file too short for a whole intent, or one that cannot be read, counts as nothing pending.
    if (SeekFile(file, 0) != 0 || BlockRead(file, &intent, sizeof intent, &done) != 0 || done != sizeof intent)
        return;
    if (std::memcmp(intent.magic, kMagic, sizeof kMagic) != 0) return;

    const std::int32_t record = intent.record;
    if (intent.noteLink > 0) {
        const OrderLineRecord empty{};
        // Notes share the file with the lines, so records between the present end and the note's
        // place are filled with empty ones first.
        for (std::int32_t r = lines.Records(); r < intent.noteLink; ++r) lines.WriteLine(r, empty);
        OrderNoteRecord note{};
        note.note.Assign(intent.note.View(), true);
        lines.WriteRecAt(intent.noteLink, &note);
    }
    lines.WriteLine(record, intent.line);

    const std::string key(intent.orderKey.View());
    std::int32_t start = intent.chainStart;
    // Read after the line is written, so the chain shows how far the interrupted change had got.
    const std::vector<std::int32_t> chain = ChainOf(lines, start);
    const bool inChain = std::find(chain.begin(), chain.end(), record) != chain.end();
    // A record already in the chain was linked before the interruption; linking it again could
    // make the last line point to itself.
    if (intent.op == OrderLineOp::kAppend && !inChain) {
        if (chain.empty()) {
            start = record;
            StoreFirstLine(lines, key, record);
        } else {
            OrderLineRecord last{};
            lines.ReadLine(chain.back(), last);
            last.nextLine = record;
            lines.WriteLine(chain.back(), last);
        }
    } else if (intent.op == OrderLineOp::kDelete) {
        if (start == record) {
            start = intent.line.nextLine;
            StoreFirstLine(lines, key, start);
        } else if (inChain) {
            for (const std::int32_t r : chain) {
                OrderLineRecord before{};
                lines.ReadLine(r, before);
                if (before.nextLine != record) continue;
                // Deleting 9 from the chain 4, 9, 12 makes 4 point to 12. If that was done before,
                // 9 is no longer in the chain and this search is not reached.
                before.nextLine = intent.line.nextLine;
                lines.WriteLine(r, before);
                break;
            }
        }
    }

    if (intent.book) {
        BlockingCardsScope scope;
        TBloKarty& cards = *BlockingCards;
        // BlockingCards is shared, so the firm and delivery date of its present order are put
        // aside and restored after the settling.
        const std::int32_t firm = cards.OrderFirm;
        const std::uint16_t delivery = cards.OrderDeliveryDate;
        cards.OrderFirm = intent.customer;
        cards.OrderDeliveryDate = intent.delivery;
        const std::int32_t reference = OrderReference(lines.Year2, OrderKeyNumber(key));
        const auto settle = [&](std::int32_t warehouse, std::string_view item) {
            // The card is set to what the chain now leaves open, not changed by a difference, so
            // it comes out right whether or not it was booked before. `start` already reflects a
            // changed first line.
            cards.SetOrderCardQuantity(warehouse, item, reference, OpenChainQuantity(lines, start, warehouse, item));
        };
        settle(intent.line.warehouse, intent.line.item.View());
        // A change that moved the line to another warehouse or item leaves a card under the old
        // pair, which has to be settled too.
        if (intent.op == OrderLineOp::kChange &&
            (intent.oldWarehouse != intent.line.warehouse || intent.oldItem.View() != intent.line.item.View()))
            settle(intent.oldWarehouse, intent.oldItem.View());
        cards.OrderFirm = firm;
        cards.OrderDeliveryDate = delivery;
    }
    // Wiped only now, so an interruption during the steps above leaves the intent in place to be
    // repeated.
    EndLineWrite(lines);
}

}  // namespace kavlen
