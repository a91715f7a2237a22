/*
 * Prices a job sheet by turning its lines into document records, gathering them in a VAT recap and
 * rounding that as a document.
 */
#include "agendas/job_sheets/job_sheet_total.h"

#include "core/program/document_record.h"
#include "core/program/working_period.h"
#include "stock/documents/document_arithmetic.h"

namespace kavlen {

double JobSheetTotal(JobSheetChain& parts) {
    RecapArray bases{}, vats{};
    // Month times 100 plus the two-digit year: month 3 of year 26 gives 326.
    const int period = WorkingPeriod.Month * 100 + WorkingPeriod.Year2;
    for (std::int32_t k = 0; k < parts.Count(); ++k) {
        const JobSheetLine line = parts.Read(k);
        if (line.warehouse < 0) continue;
        DocumentRecord r{};
        r.quantity = line.quantity;
        r.salePrice = line.price;
        r.vatRateCode = line.vatRate;
        AddLineToVatRecap(bases, vats, r, 255, period, nullptr);
    }
    ComputeVatRecapNoDiscount(bases, vats, period, false);
    double total = 0;
    // RoundedRecap is global, so it is put back after the rounding and pricing leaves it
    // unchanged.
    const RoundedVatRecap saved = RoundedRecap;
    RoundDocumentTotal(bases, vats, total, 0, period);
    RoundedRecap = saved;
    return total;
}

}  // namespace kavlen
