#pragma once
// The accounting recapitulation under a printed invoice: one line per
// account to which the invoice's amounts belong ("311000/604000  12345.50
// Kč"), from the items' revenue accounts and, with the VAT lines asked for,
// the link accounts of the reduced and basic VAT and the rounding account.
//
// The link accounts come from the accounting system's table VAZBY01 (or
// VAZBY01A, VAZBY01B, ... by the period, [Global] VAZBY01): fields RAD (the
// row) and SUAU (the account). A missing table gives 0 for both.

#include <cstdint>
#include <vector>

#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"

namespace kavlen {

class TPrintedDoc;

struct LinkAccounts {
    std::int32_t a = 0;  // VAT of the reduced rate
    std::int32_t b = 0;  // VAT of the basic rate
};
// The link accounts of a VAT period (MMYY).
LinkAccounts LoadLinkAccounts(int period);

struct AccountingRecapEntry {
    std::int32_t account = 0;
    double amount = 0;
};
// The entries in the order their accounts first occur; withVat adds the
// reduced and basic VAT (vat4, vat5) and the rest of the total.
std::vector<AccountingRecapEntry> AccountingRecapEntries(const InvoiceHeaderRecord& header,
                                                         const std::vector<DocumentRecord>& items,
                                                         int sign, bool withVat,
                                                         const LinkAccounts& links, double vat4,
                                                         double vat5, std::int32_t roundingAccount);
// Prints the block at the document's line; pageLines is the invoice's usable
// page length.
void PrintAccountingRecap(TPrintedDoc& doc, int sign, bool withVat, std::int32_t pageLines);

}  // namespace kavlen
