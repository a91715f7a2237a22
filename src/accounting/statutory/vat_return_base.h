#pragma once
// "Podklad pro přiznání k DPH" (4611): the working month's taxable supplies
// made (sales: issued invoices, invoice-sale documents without an invoice of
// the year, cash sales) and received (purchases: received invoices,
// reversals of uninvoiced receipts) by VAT rate, the output tax, the input
// tax deduction, the own tax liability or excess deduction, and the profit.
// Lines of the material groups listed in [VykazDPH] BezMS of the data
// directory's KAVLEN.INI are left out. Only reads.

#include <cstdint>
#include <string>
#include <vector>

#include "base/numbers/date_num.h"
#include "core/program/invoice_header_record.h"

namespace kavlen {

struct VatBaseSums {
    double purchaseBase4 = 0, purchaseVat4 = 0, purchaseBase5 = 0, purchaseVat5 = 0,
           purchaseFree = 0;
    double salesBase4 = 0, salesVat4 = 0, salesBase5 = 0, salesVat5 = 0, salesFree = 0;
    double liability = 0, profit = 0;
};
// The last run's sums.
extern VatBaseSums VatSums;

// [VykazDPH] BezMS, at most 40 characters; empty: nothing left out.
std::string ExcludedMaterialGroups();

// The records of the document whose header is at position p of the open
// document file, added to the sums by the characteristic of its movement
// type; true when a record was counted.
bool AddDocumentVat(VatBaseSums& sums, std::int32_t headerRecord, int characteristic,
                    const std::string& excluded, int period);
// One issued invoice's recapitulation (prices with VAT by its first item).
void AddInvoiceVat(VatBaseSums& sums, const InvoiceHeaderRecord& header);
// Whether the document at position p enters the VAT base: its
// characteristic (0 when it does not).
int VatDocumentCharacteristic(int p);

// The run over the month; a date 0 leaves its side of the range open.
void ComputeVatBase(DateNum start, DateNum end);
// The 20 rows of the table (screen code page); the printout's texts when
// `printout`.
std::vector<std::string> VatBaseRows(const VatBaseSums& sums, DateNum start, DateNum end,
                                     bool printout);
// "Pro období od dd.mm.yy do dd.mm.yy".
std::string VatBasePeriodText(DateNum start, DateNum end);
// The printout on the printer of document kind 1.
void PrintVatReturnBase(DateNum start, DateNum end);

}  // namespace kavlen
