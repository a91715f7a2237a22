#pragma once
// The sums of a partner's issued invoices of the working year, behind F2
// ("úhrady") of the partner editor: what was invoiced and what was paid.
//
// Read only. The yearly invoice index names every invoice of the year; each
// of the partner's invoices is read from its month file. Paid is the whole
// total of an invoice paid at once (payment forms 1 and 3), else the payment
// the accounting system's payments table KOFUH records for the invoice
// number, else the amount paid stored on the invoice.

#include <cstdint>

namespace kavlen {

void SumPartnerInvoices(std::int32_t partner, double& invoiced, double& paid);

}  // namespace kavlen
