#pragma once
// A receipt document's lines made in one go from the open lines of a sent
// order ("Objednávky došlé"), through TSentOrderLink
// (orders/sent/sent_order_coverage.h).

#include "core/program/document_record.h"

namespace kavlen {

// A receipt's lines from a sent order (the document list calls it):
// 211 when lines were made, 208 otherwise (the lines are typed in).
int CreateFromPurchaseOrder(DocumentRecord& header);

}  // namespace kavlen
