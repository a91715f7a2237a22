#pragma once
// The cash posting pair of an invoice paid in cash, in the accounting
// system's posting table (definition UCSPO): the invoice total debited to the
// given account and credited to the invoice's customer account, then the
// reverse record, numbered by the cash document.
//
//     auto ucspo = OpenUcspoTarget("", 0);
//     WriteCashPostingPair(*ucspo, header, 211000, 17, 311, CashDeskBookCode(1));

#include <cstdint>

#include "base/storage/rda_file.h"
#include "core/program/invoice_header_record.h"

namespace kavlen {

// p1 zero-filled 4 into P1, p2 zero-filled 6 into P2.
void WriteCashPostingPair(TRdaFile& table, const InvoiceHeaderRecord& header, std::int32_t account,
                          std::int32_t documentNumber, std::int32_t p1, std::int32_t p2);

}  // namespace kavlen
