#pragma once
// One received order printed through the document text printer (printer of
// document kind 3): "&Dodací list" (306), "N&abídka" (307) and "Opis
// objednávky" (308) of the received-orders window.
//
//     PrintReceivedOrder(order, OrderPrintKind::kOffer);
//
// The order becomes an invoice header (its customer, texts, dates, the
// delivery-note number or else the order number as the document number) and
// its lines invoice lines of movement type 51 named from their stock cards;
// a line of a second unit prints in that unit, a line's note as a text line
// after it, and a line of quantity 0 or less not at all. The order's note is
// the document's note; a site that prints delivery notes as issue slips
// prints 306 as a dispatch slip ('X'). A delivery note and an offer open the
// working month's document file first (it stays open); a copy does not.

#include <vector>

#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"
#include "orders/blocking_cards/order_records.h"

namespace kavlen {

class TPolozkyObj;

enum class OrderPrintKind { kDeliveryNote = 0, kOffer = 1, kCopy = 2 };

// The header the order prints under.
InvoiceHeaderRecord OrderPrintHeader(const OrderRecord& order);
// The printed lines of the order's lines, in list order.
std::vector<DocumentRecord> OrderPrintItems(TPolozkyObj& lines);
// Prints the order; nothing when the printer cannot be opened.
void PrintReceivedOrder(const OrderRecord& order, OrderPrintKind kind);

}  // namespace kavlen
