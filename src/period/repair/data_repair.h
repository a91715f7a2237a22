#pragma once
// "Oprava dat": the working month's document file put in order record by
// record. Every document's records are chained again in file order (byte 2
// numbering them 1, 2, 3 ..., at most 255 in one chain), a transfer half
// whose partner is missing is cancelled (a cancelled issue whose receipt
// follows alive is live again), a line kept in a second unit gets its amount
// from its stock quantity, and card links pointing outside the file are
// reported for a recalculation.
//
// Safety. The repaired records are computed in memory and written beside
// the month file, then renamed over it (ReplaceFileContents): a station that
// dies meanwhile leaves the old file or the new one, and a second run gives
// the bytes of an uninterrupted one. The index and its update-lock file are
// dropped only after the file was replaced.

#include <string>
#include <vector>

#include "core/program/document_record.h"

namespace kavlen {

// The key that tells documents apart: type (41 as 81, 43 as 83), document
// number, invoice number and firm as 22 digits packed two a byte.
std::string DocumentKey(const DocumentRecord& record);

// The repair of the records of one file in file order; true when a live
// record's card link points outside the file.
bool RepairDocumentRecords(std::vector<DocumentRecord>& records);

// Command 175 (the caller has freed the invoice list).
void RepairMonthData();

}  // namespace kavlen
