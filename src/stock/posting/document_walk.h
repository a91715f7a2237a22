#pragma once
// Walks over the month's documents: the stock lines of the month, document
// by document through the registry, each document along its document links
// (TDocumentFile::ForEachRecordOfDocument, document_file.h).
//
//     for (const MonthLine& line : MonthStockLines(*DocumentFile, "01/001", item)) ...
//
// A stock line is a live or cancelled movement record of a document whose
// posting reaches a card (PostsWithoutCard is false); the receiving side of a
// transfer (type 40, directly after its type-80 line, outside the document
// chain) counts as a line of the target warehouse. Only records reachable
// from a registered document count: a record written behind the end and
// never linked into its document is no line.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/program/document_record.h"

namespace kavlen {

class TDocumentFile;

struct MonthLine {
    std::int32_t recno = -1;
    DocumentRecord record{};
    bool Live() const { return (static_cast<std::uint16_t>(record.flags) & kDocCancelled) == 0; }
};

// The stock lines of a warehouse (ZZ/SSS), of one item when `item` (stored
// key) is not empty, in record order with opening states (type 2) first.
std::vector<MonthLine> MonthStockLines(TDocumentFile& documents, std::string_view warehouse,
                                       std::string_view item);

}  // namespace kavlen
