#pragma once
// The order form "Objednací list" of a sent order (command 204): title, the
// firm's and the supplier's framed boxes, the framed table of the lines with
// the columns chosen by command 306, totals, terms, bank, signature line.
//
// It goes to the printer of document kind 6, or, when [Global] TISKOBJO_FD
// of the firm's KAVLEN.INI names a file and the user agrees, to that file
// (through the drive map, so "A:Objedn.Txt" is a file of drive A's folder).
// On a Windows printer the frames are drawn as rectangles and the frame
// characters print as blanks; in a file they become "-", "I" and "="; a
// text printer on a port gets them as they are.

#include <cstdint>
#include <string>

#include "orders/sent/sent_order_records.h"

namespace kavlen {

class TObjednavkyO;

// The order-form column bits of the parameter record (command 306).
inline constexpr std::uint16_t kFormItemCode = 1;
inline constexpr std::uint16_t kFormUnit = 2;
inline constexpr std::uint16_t kFormVatRate = 4;
inline constexpr std::uint16_t kFormUnitPrice = 8;
std::uint16_t OrderFormColumns();

// The table width for the column bits: 31 + 11 + 3 and the shown columns.
int OrderFormWidth(std::uint16_t columns);
// An order of `entries` list entries (its blank one included) and `extra`
// more lines would no longer fit on one page of the form: the page less its
// header (15 lines on a Windows printer, 14 otherwise), the table head (4),
// the footer (15) and the table's bottom line.
bool OrderWouldOverflowPage(std::int32_t entries, int extra, bool windowsPrinter);
// Prints the list's entry.
void PrintSentOrder(TObjednavkyO& orders, std::int32_t index);
// Prints an order to the output chosen as above.
void PrintSentOrderRecord(const SentOrderRecord& order);

}  // namespace kavlen
