#pragma once
// The month's cash sales into the accounting system: every sales slip (a
// document of a cash-sale type, characteristic 5) that has lines and is
// neither blocked (0x0800) nor transferred (0x0010) gets a cash document in
// POK at its cash desk (the header's value at 16 modulo 100) and its revenue
// postings in the month's posting table, booked under desk × 1000 + 323.
//
//     TransferCashSales();   // 1752 "Převod prodejek do XW" of the document list
//
// Stations. A slip is held in the month's registry before anything is
// decided about it: the hold is taken under the document file's update lock
// only when no other station holds the slip, and its header is read again
// under the hold. Two stations transferring one month thus book every slip
// once; a slip another station has open is left for a later run.
//
// Write order per slip: the cash document's number onto the slip's records,
// then the POK record (under the CashBookGuard), then the revenue postings,
// then 0x0010 on the records. A run that stopped after the POK record finds
// the number on the slip and the document in the book, and refuses the slip
// with the book's "already exists" box instead of writing a second one.

#include <cstdint>

#include "base/storage/rda_file.h"
#include "core/program/document_record.h"

namespace kavlen {

class TCashBookFile;

// One slip (held by the caller; its header record as read under the hold):
// true when its cash document was written.
bool SalesSlipToCashBook(TCashBookFile& book, TRdaFile* ucspo, const DocumentRecord& header);

// The slip may be transferred: it has lines, is a cash sale, is neither
// blocked nor transferred.
bool IsSlipToTransfer(const DocumentRecord& header);

// The documents window's command: asks, then transfers the month's slips of
// the open document file.
void TransferCashSales();

}  // namespace kavlen
