#pragma once
// The price of a job sheet: its parts and work as the lines of a stock
// document, with VAT, rounded as the document's total would be.

#include "agendas/job_sheets/job_sheet_files.h"

namespace kavlen {

// Lines with a warehouse >= 0, each with its quantity, unit sale price and
// VAT rate code, no discount, the working period's rates; 0 without lines.
double JobSheetTotal(JobSheetChain& parts);

}  // namespace kavlen
