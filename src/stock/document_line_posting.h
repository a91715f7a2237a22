#pragma once
// Posting one document line, the end of the line dialog's OK: the line goes
// through PostMovement under the document file's update lock; a centre
// transfer (type 80) writes its receiving side (type 40) directly after it in
// the target warehouse.
//
//     std::int32_t recno = isNew ? -1 : line's position;
//     if (!PostDocumentLine(*CardFile, line, old, recno, chainTail, isNew, &transfer)) keep the dialog open;
//
// Outcome. True when everything was written. False when PostMovement refused
// (its message was shown: another station changed the card since the
// checks): then nothing was written and the caller keeps the dialog open on
// the working line. A transfer is both sides or neither: when the receiving
// side is refused, the issue just posted is taken back inside the same lock
// (a new one cancelled with 202, an edited one posted back to its old form).
//
// Crash safety. The writes are those of PostMovement for the line, then those
// of the receiving side. A station that dies in between leaves a valid issue
// without a receipt: every card equals its chain and the document reads as
// one issue line (walked in document_line_posting_test.cpp).

#include <cstdint>

#include "app/core/document_record.h"

namespace kavlen {

class TStockCardFile;

// The receiving side of a type-80 line and the target warehouse's card file.
struct TransferReceipt {
    DocumentRecord record{};
    TStockCardFile* cards = nullptr;
};

bool PostDocumentLine(TStockCardFile& file, DocumentRecord& line, const DocumentRecord& oldLine,
                      std::int32_t& recno, std::int32_t predecessor, bool isNew, TransferReceipt* transfer);

// The receiving side of a transfer line: a copy of type 40 into the target
// warehouse whose plant and centre (34, 36) name the source warehouse.
DocumentRecord MakeTransferReceipt(const DocumentRecord& line, int targetWarehouse);

// The country of origin of a stored line (low three digits of offset 34):
// under the update lock the stored record is read again and only those
// digits change, so that nothing another station wrote since is lost.
void FixLineCountry(std::int32_t recno, int country);

}  // namespace kavlen
