#pragma once
// The line write in flight: what makes storing or deleting one received-order
// line all or nothing across the files it writes (its note and the line in
// KVO01<u>.POL, the link to it in the line before or in the order's record,
// the line's blocking card), as every station sees it after a crash.
//
// On disk. The line-file lock KVO01<u>.ZAM itself carries it: the file is
// held exclusively by the one station that writes lines of the year, so only
// that station reads or writes it. Little-endian, packed, at offset 0: an
// OrderLineIntent with the magic "KVOJ" while a write is in flight; zeros (or
// an empty file) when none is.
//
//     TPolozkyObj::TakeIn / delete:  Lock (completes what a dead station left)
//         -> write 1: the intent (note, line as written, chain start, order)
//         -> the note, the line, the link (order_lines.h)
//         -> the blocking card, by the difference of the line
//         -> last write: the magic cleared
//
// Recovery. OrderLineFile::Lock completes an intent it finds before anything
// else, whoever left it. Completing is idempotent, so a station that dies
// while completing leaves the same intent to the next one:
// - the note and the line are written again whole at their records;
// - a new line not yet in its order's chain is linked behind the chain's
//   last line (or becomes the order's first line); a deleted line still in
//   the chain is unlinked from the line whose next link names it (or from
//   the order's first-line link);
// - each card the line touches (its warehouse and item, and the ones before
//   a change) is set to what the order's live lines of that warehouse and
//   item still reserve: ordered less covered, summed (the rule of a delivery).
// What a kill at each write leaves: at the intent's write, nothing of the
// line (an appended note before it is an unused record); at any later write,
// the next lock completes the line; at the clearing write, completing again
// changes nothing.
//
// A move of a line to another order ("Př&enos") is one intent: the line is
// appended to the target's chain (as an append) and its old record is marked
// deleted and unlinked from the source's chain (as a delete), the cards of
// both orders settled under their own customers. Once the intent is written
// the line ends in the target alone; before, it stays in the source alone.

#include <cstdint>

#include "base/text/short_string.h"
#include "orders/blocking_cards/order_records.h"

namespace kavlen {

class OrderLineFile;

enum class OrderLineOp : std::uint8_t {
    kNone = 0,
    kAppend = 1,
    kChange = 2,
    kDelete = 3,
    kMove = 4
};

#pragma pack(push, 1)
struct OrderLineIntent {
    char magic[4] = {};
    OrderLineOp op = OrderLineOp::kNone;
    std::uint8_t book = 0;         // the line's blocking cards follow it
    std::int32_t record = -1;      // the line's record
    std::int32_t chainStart = -1;  // the order's first line before the write
    std::int32_t customer = 0;     // of the order (the cards' customer)
    std::uint16_t delivery = 0;    // the order's delivery date (the cards')
    ShortString<8> orderKey;
    std::int32_t noteLink = 0;  // 0: no note is written
    ShortString<60> note;
    OrderLineRecord line{};         // as it is written
    std::int32_t oldWarehouse = 0;  // the card of a changed line before
    ShortString<10> oldItem;
    // kMove: the order the line leaves (record, chain start before the
    // write, the cards' customer and delivery date).
    std::int32_t sourceRecord = -1;
    std::int32_t sourceChainStart = -1;
    std::int32_t sourceCustomer = 0;
    std::uint16_t sourceDelivery = 0;
    ShortString<8> sourceKey;
};
#pragma pack(pop)
static_assert(sizeof(OrderLineIntent) == 20 + 9 + 4 + 61 + 149 + 4 + 11 + 14 + 9);

// One write each to the lock file the line file holds.
void BeginLineWrite(OrderLineFile& lines, const OrderLineIntent& intent);
void EndLineWrite(OrderLineFile& lines);

// Completes what a station left in flight; called by OrderLineFile::Lock once
// the lock is held. Nothing when the lock file holds no intent.
void CompleteInterruptedLineWrite(OrderLineFile& lines);

// The quantity the live lines of an order's chain still reserve on the card
// of a warehouse and item: ordered less covered, summed.
double OpenChainQuantity(OrderLineFile& lines, std::int32_t chainStart, std::int32_t warehouse,
                         std::string_view item);

}  // namespace kavlen
