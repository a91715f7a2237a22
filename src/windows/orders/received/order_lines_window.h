#pragma once
// TObjPolListBox: the window "Objednávka číslo <key>" over the lines of one
// received order (TPolozkyObj), edited in TObjPolEdit (order_line_dialog.h).
// "&Blo.k" (311) shows the blocking cards of the line's item, "Př&enos"
// (318) moves the line to another order of the year.
//
//     EditOrderLines(orders, index);   // command 203 of the orders window
//
// The order is held (its edit mark) while the window runs; the blocking
// cards are open, so every line written books its card under the order's
// customer.
//
// Moving a line: the target order is held, the line is appended to its
// chain (its card booked under the target's customer), then taken out of
// the source's chain as a delete does (the source's card booked 0). The
// target key is the order source code's prefix and six digits; a number
// above 999,999 must carry the working year.

#include <cstdint>

#include "orders/blocking_cards/order_records.h"

namespace kavlen {

class TObjednavky;
class TPolozkyObj;

// Holds the order at `index`, opens its lines and cards and runs the window;
// the order is stored afterwards with its first line and covered flag.
void EditOrderLines(TObjednavky& orders, std::int32_t index);
// Runs the window over `lines`; `editable` false shows the lines only. On
// return the order's first-line link and covered flag follow the lines.
void RunOrderLinesWindow(OrderRecord& order, TPolozkyObj& lines, bool editable);
// Moves the index-th line of `lines` (the lines of `source`) to the order
// numbered `target` (text as typed); messages as the window shows them.
// True when moved.
bool MoveLineToOrder(OrderRecord& source, TPolozkyObj& lines, std::int32_t index,
                     std::string_view target);

}  // namespace kavlen
