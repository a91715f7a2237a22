#pragma once
// The packaging return printed after the items of an invoice or a delivery
// note: every packaging item of every warehouse (the material groups of
// received and own packaging) with its price and '_' fields in which the
// driver writes the returned quantities, and the totals to complete by hand.

#include <functional>
#include <string>
#include <vector>

#include "core/program/document_record.h"

namespace kavlen {

class TPrintedDoc;
class TPriceList;
struct StockCardRecord;

// Every live packaging card: for each warehouse in list order (its code), the
// cards of the received-packaging group, then of the own-packaging group, in
// key order, with the warehouse's price list open.
void ForEachPackagingCard(
    const std::function<void(const std::string& warehouse, const StockCardRecord& card,
                             TPriceList& prices)>& visit);

// The packaging lines: for each warehouse in list order, the cards of the
// received-packaging group, then of the own-packaging group, in key order;
// prices with VAT from the packaging price column (OBALY CENA), quantity 0.
std::vector<DocumentRecord> PackagingLines();
void PrintPackagingPriceList(TPrintedDoc& doc);
// The block after the items: a new page of the document, the heading, the
// price list and the frame with "Celkem dodávka" and the delivered total.
void PrintPackagingReturn(TPrintedDoc& doc, double deliveredTotal);

}  // namespace kavlen
