#pragma once
// TDoObjListBox: "Seznam došlých objednávek", the received orders of the
// working year (TObjednavky) in a list window (command 145 of the main
// menu). Orders are made and corrected in TObjEdit (order_header_dialog.h);
// "O&bjednávka" (203, F2) opens the order's lines (order_lines_window.h);
// "&Hledej dle CIF" (17) and "Opakuj hledání" (801) find the next order of a
// customer; "&Odemknutí" (316) clears a mark left by a station that died;
// "Zrušení příznaku objednávky" (324) clears the order's mark 0x40;
// "Př&epočítání dle kursu" (317) reprices the order's lines after the
// exchange-rate sheet; "O&bnov ztracené položky" (321) links the order's
// lost lines back into its chain;
// the reports 300 to 325 are those of received_order_reports.h.
//
// With the period locked, or with OBJEDNAVKYD NEEDI (unless OrdersEditable),
// the orders are shown, searched and printed only.

#include <cstdint>
#include <string>

namespace kavlen {

class TObjednavky;
class TListBoxDialog;

// Command 145.
void ShowReceivedOrders();

// From the current index on (wrapping), the index of the next order of the
// customer; -1 when there is none or the customer is 0 or less.
std::int32_t SearchOrderByCustomer(TObjednavky& orders, std::int32_t current,
                                   std::int32_t customer);

}  // namespace kavlen
