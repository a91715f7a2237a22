#pragma once
// The cash book's documents of cash purchases (characteristic 11): the
// accounting cash book "Výkup druhotných surovin " of a cash desk, as the
// document list's cash voucher needs it.
//
//     PurchaseCashEntry entry;
//     if (!FindPurchaseCashEntry(desk, header.accountMd2, entry))
//         CreatePurchaseCashEntry(desk, header, total, entry);   // POK (and POKC) written

#include <cstdint>

#include "base/numbers/date_num.h"
#include "core/program/document_record.h"

namespace kavlen {

struct PurchaseCashEntry {
    std::int32_t number = 0;
    DateNum date = 0;
    double amount = 0;  // KCS
    std::int16_t firm = 0;
};

// The entry of that number in the desk's book; false when the book is
// missing or does not hold it.
bool FindPurchaseCashEntry(int desk, std::int32_t number, PurchaseCashEntry& entry);

// A new entry for the document's total (WriteReceiptCashDocument,
// cash_documents.h); false when none was made.
bool CreatePurchaseCashEntry(int desk, const DocumentRecord& header, double total,
                             PurchaseCashEntry& entry);

}  // namespace kavlen
