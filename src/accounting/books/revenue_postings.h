#pragma once
// Revenue postings of issued invoices into the accounting system's posting
// table (definition UCSPO of the common directory): every item line's value
// without VAT is credited to its revenue account and debited to the invoice's
// customer account, summed per cost plant, centre, performance, job, revenue
// account and variable symbol; a rounding difference between the invoice
// total and its lines with their VAT goes to the parameter record's rounding
// account. Each sum is a pair of records, debit side first.
//
// Target: the month's posting table of the financial directory
// (AccountingLinkFileName) for a direct hand-over, created empty when
// missing and appended to in mode U (every record followed by its end
// record, so that a station that stops mid-run leaves a table that reads),
// or a fresh UCSPO.RDA in the batch folder (mode W, its end record written
// at close). The run holds it with the file mode read-write, deny all (18),
// across every write: another station's open of it is refused while the run
// lasts.
//
//     auto ucspo = OpenUcspoTarget("", 0);
//     SetCustomerAccountText(header);
//     WriteRevenuePostings(*ucspo, header, items, 0, 0);

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/storage/rda_file.h"
#include "core/program/invoice_header_record.h"

namespace kavlen {

class TSeznamPOL;

// The posting table of one run; its mode-18 open is undone by the destructor.
class TUcspoFile : public TRdaFile {
public:
    ~TUcspoFile();
};

// Null (after its message) when the table cannot be opened. Kind 0 is the
// direct hand-over; any other kind a batch in `batchFolder`.
std::unique_ptr<TUcspoFile> OpenUcspoTarget(std::string_view batchFolder, int kind);

// The revenue sums of one invoice, keyed by plant (2), centre (3),
// performance (3), job (4), revenue account (6 wide) and variable symbol (10).
struct RevenueSum {
    double value = 0;
    double foreign = 0;
    double quantity = 0;
};
class TSouctPolozky {
public:
    void AddSum(int plant, int centre, int performance, int job, std::string_view account,
                double value, double foreign, double quantity, std::string_view variableSymbol);
    std::map<std::string, RevenueSum> Sums;  // in key order
};

// The customer account of the invoice zero-filled to 6 digits, kept for the writers.
void SetCustomerAccountText(const InvoiceHeaderRecord& header);
const std::string& CustomerAccountText();

// The revenue account of one item line of the invoice (0: none).
std::int32_t ItemRevenueAccount(const InvoiceHeaderRecord& header, const TSeznamPOL& items,
                                int index);

// The revenue postings of one invoice (nothing when revenue posting is
// switched off); every item line gets 0x0010 in the list. bookCode and
// cashDocument 0: none given.
void WriteRevenuePostings(TRdaFile& table, const InvoiceHeaderRecord& header, TSeznamPOL& items,
                          std::int32_t bookCode, std::int32_t cashDocument);

}  // namespace kavlen
