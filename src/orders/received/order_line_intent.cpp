/*
 * Makes a line write of several steps repeatable, so that one cut off halfway can be finished by
 * whichever station takes the lock next. BeginLineWrite puts the whole intended change into the
 * held lock file, and EndLineWrite wipes its mark. CompleteInterruptedLineWrite, run from
 * OrderLineFile::Lock, finds a mark still standing and carries out the note, the line, the chain
 * links and the blocking cards in that order. Each step sets a final state instead of adding to
 * the present one, so steps already done do no harm when repeated.
 */
#include "orders/received/order_line_intent.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/messages/error_text.h"
#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "core/program/data_file_names.h"
#include "orders/blocking_cards/blocking_card_list.h"
#include "orders/received/order_line_file.h"
#include "orders/received/received_order_file.h"
#include "platform/file_system.h"
#include "platform/file_variable.h"

namespace kavlen {

namespace {

constexpr char kMagic[4] = {'K', 'V', 'O', 'J'};

// Writes at the start of the lock file, over the previous intent. The line-file lock must be held,
// as LockFile dereferences it; a failed seek or write ends the program.
void WriteIntentBytes(OrderLineFile& lines, const void* bytes, std::uint32_t size) {
    FileVar& file = lines.LockFile().file();
    int rc = SeekFile(file, 0);
    if (rc == 0) rc = BlockWrite(file, bytes, size);
    if (rc != 0) FatalError(lines.LockFile().name() + ":\r" + ErrorNumberText(rc));
}

// The order's first-line link in its record, when the order is still there.
void StoreFirstLine(OrderLineFile& lines, std::string_view key, std::int32_t record) {
    // An order file the caller already has open is used as it is; otherwise one is opened just for
    // this link.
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
        // A damaged chain must not loop for ever: links 2, 3, 2 give the records 2 and 3 and stop.
        // A start of −1 gives an empty chain.
        if (std::find(chain.begin(), chain.end(), r) != chain.end()) break;
        chain.push_back(r);
        OrderLineRecord line{};
        lines.ReadLine(r, line);
        r = line.nextLine;
    }
    return chain;
}

}  // namespace

// Call it under the lock and before the first change to the line file, or an interruption would
// leave nothing to finish from. The mark is set on a copy, so callers need not fill it in.
void BeginLineWrite(OrderLineFile& lines, const OrderLineIntent& intent) {
    OrderLineIntent stamped = intent;
    std::memcpy(stamped.magic, kMagic, sizeof kMagic);
    WriteIntentBytes(lines, &stamped, sizeof stamped);
}

void EndLineWrite(OrderLineFile& lines) {
    // Clearing the mark alone is enough, since the bytes behind it are ignored without it.
    const char clear[sizeof kMagic] = {};
    WriteIntentBytes(lines, clear, sizeof clear);
}

// Adds quantity minus covered over the chain's live lines of this warehouse and item: 10 with 4
// covered and 5 with none covered give 11. Deleted lines do not count.
double OpenChainQuantity(OrderLineFile& lines, std::int32_t chainStart, std::int32_t warehouse,
                         std::string_view item) {
    double open = 0;
    for (const std::int32_t r : ChainOf(lines, chainStart)) {
        OrderLineRecord line{};
        lines.ReadLine(r, line);
        if ((line.flags & kLineDeleted) || line.warehouse != warehouse || line.item.View() != item)
            continue;
        open += line.quantity.ToDouble() - line.covered.ToDouble();
    }
    return open;
}

namespace {

// Links a line that is not yet in its order's chain behind the chain's last
// line, or makes it the order's first line; gives the chain's start.
std::int32_t LinkAtEnd(OrderLineFile& lines, const std::string& key, std::int32_t start,
                       std::int32_t record) {
    const std::vector<std::int32_t> chain = ChainOf(lines, start);
    // Already linked by the interrupted write: linking it again would make the line its own
    // successor.
    if (std::find(chain.begin(), chain.end(), record) != chain.end()) return start;
    if (chain.empty()) {
        StoreFirstLine(lines, key, record);
        return record;
    }
    OrderLineRecord last{};
    lines.ReadLine(chain.back(), last);
    last.nextLine = record;
    lines.WriteLine(chain.back(), last);
    return start;
}

// Takes a deleted line (whose next link is `next`) out of its order's chain;
// gives the chain's start.
std::int32_t Unlink(OrderLineFile& lines, const std::string& key, std::int32_t start,
                    std::int32_t record, std::int32_t next) {
    // The first line has no line before it, so the order's own link moves on to `next`. Otherwise
    // the predecessor is bridged: in 2, 3, 5 the removal of 3 makes 2 point to 5. If no line
    // points to the record any more, nothing changes.
    if (start == record) {
        StoreFirstLine(lines, key, next);
        return next;
    }
    for (const std::int32_t r : ChainOf(lines, start)) {
        OrderLineRecord before{};
        lines.ReadLine(r, before);
        if (before.nextLine != record) continue;
        before.nextLine = next;
        lines.WriteLine(r, before);
        break;
    }
    return start;
}

// The order's card of a warehouse and item set to what its chain reserves.
void Settle(OrderLineFile& lines, std::int32_t customer, std::uint16_t delivery,
            const std::string& key, std::int32_t start, std::int32_t warehouse,
            std::string_view item) {
    // The firm and delivery date are shared state of the open card list, so they are saved, set
    // for this order and put back. The card receives the total computed from the chain, not a
    // difference, which makes a second run give the same quantity.
    BlockingCardsScope scope;
    TBloKarty& cards = *BlockingCards;
    const std::int32_t firm = cards.OrderFirm;
    const std::uint16_t date = cards.OrderDeliveryDate;
    cards.OrderFirm = customer;
    cards.OrderDeliveryDate = delivery;
    cards.SetOrderCardQuantity(warehouse, item, OrderReference(lines.Year2, OrderKeyNumber(key)),
                               OpenChainQuantity(lines, start, warehouse, item));
    cards.OrderFirm = firm;
    cards.OrderDeliveryDate = date;
}

}  // namespace

void CompleteInterruptedLineWrite(OrderLineFile& lines) {
    OrderLineIntent intent{};
    FileVar& file = lines.LockFile().file();
    std::uint32_t done = 0;
    // A lock file that is empty or shorter than an intent holds nothing to finish.
    if (SeekFile(file, 0) != 0 || BlockRead(file, &intent, sizeof intent, &done) != 0 ||
        done != sizeof intent)
        return;
    if (std::memcmp(intent.magic, kMagic, sizeof kMagic) != 0) return;

    const std::int32_t record = intent.record;
    if (intent.noteLink > 0) {
        const OrderLineRecord empty{};
        // Fills the gap up to the note's number with empty records: in an empty file with note
        // link 1, record 0 is written empty and the note goes into record 1.
        for (std::int32_t r = lines.Records(); r < intent.noteLink; ++r) lines.WriteLine(r, empty);
        OrderNoteRecord note{};
        note.note.Assign(intent.note.View(), true);
        lines.WriteRecAt(intent.noteLink, &note);
    }
    // Written before any link to it is stored, so no chain leads to a record that is not there
    // yet.
    lines.WriteLine(record, intent.line);

    const std::string key(intent.orderKey.View());
    std::int32_t start = intent.chainStart;
    // A changed line keeps its place, so for kChange the chain start stays as the intent gives it.
    if (intent.op == OrderLineOp::kAppend || intent.op == OrderLineOp::kMove) {
        start = LinkAtEnd(lines, key, start, record);
    } else if (intent.op == OrderLineOp::kDelete) {
        start = Unlink(lines, key, start, record, intent.line.nextLine);
    }
    // A move's old record: marked deleted, then out of the source's chain.
    const std::string sourceKey(intent.sourceKey.View());
    std::int32_t sourceStart = intent.sourceChainStart;
    OrderLineRecord left{};
    // The old record keeps its next link when it is marked deleted, and Unlink needs that link to
    // close the gap. Its warehouse and item are also used for the source's card below.
    if (intent.op == OrderLineOp::kMove && lines.ReadLine(intent.sourceRecord, left)) {
        left.flags = static_cast<std::int16_t>(left.flags | kLineDeleted);
        lines.WriteLine(intent.sourceRecord, left);
        sourceStart = Unlink(lines, sourceKey, sourceStart, intent.sourceRecord, left.nextLine);
    }

    // Cards come after the chains, because Settle sums what the chains hold by now.
    if (intent.book) {
        const auto settle = [&](std::int32_t warehouse, std::string_view item) {
            Settle(lines, intent.customer, intent.delivery, key, start, warehouse, item);
        };
        settle(intent.line.warehouse, intent.line.item.View());
        // A line that changed its warehouse or item leaves another card behind, whose quantity
        // must be worked out anew as well.
        if (intent.op == OrderLineOp::kChange && (intent.oldWarehouse != intent.line.warehouse ||
                                                  intent.oldItem.View() != intent.line.item.View()))
            settle(intent.oldWarehouse, intent.oldItem.View());
        if (intent.op == OrderLineOp::kMove)
            Settle(lines, intent.sourceCustomer, intent.sourceDelivery, sourceKey, sourceStart,
                   left.warehouse, left.item.View());
    }
    // Last of all: an interruption before this point leaves the mark, and the next Lock runs the
    // whole sequence again.
    EndLineWrite(lines);
}

}  // namespace kavlen
