#pragma once
// "Likvidace diference": the value a stock card holds beyond its quantity at
// the average price written off, in every local warehouse of this station,
// by one value-only document of movement type 91 per warehouse, dated the
// 30th of the working month (the month's last day in February). Each line
// is posted as any other, so the cards end with value = quantity × average.
// A document holds at most 255 lines; a second run writes the rest.

#include <string_view>

#include "core/program/document_record.h"

namespace kavlen {

// Scope 2: every local warehouse; 1: the current warehouse.
void WriteOffDifferences(int scope);
void WriteOffWarehouse(std::string_view warehouse);
// The document's common fields in `record`, its number registered and held;
// false when the document file is not in order.
bool CreateWriteOffHeader(std::string_view warehouse, DocumentRecord& record);

}  // namespace kavlen
