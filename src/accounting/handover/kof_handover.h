#pragma once
// Hand-over of issued invoices into the accounting system's book of issued
// invoices KOF (definition KOF of the common directory), one record per
// invoice, with its revenue postings (revenue_postings.h) unless the program
// runs in KOF-only mode, and the invoice marked handed over.
//
// Targets. A direct hand-over appends to <financial directory>KOF.RDA in mode
// U; the run opens it with the file mode read-write, deny all (18) after
// refusing while another station has it open ("KOF používá jiná stanice"),
// and every other station's FileInUse sees the run's handle until it ends. A
// batch writes a fresh KOF.RDA in the batch folder.
//
// Write order per invoice:
//   1. the KOF record (mode U: record, then end record),
//   2. the revenue postings (pairs appended to the posting table, mode U),
//   3. the handed-over mark: items' 0x0010, then the header's 0x0001 and its
//      index entry.
// An invoice in KOF whose mark is missing is refused by the next run with the
// duplicate box (KofHoldsInvoice), so neither it nor its postings are ever
// written twice; its missing postings are the link test's to report.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/storage/rda_file.h"
#include "core/program/invoice_header_record.h"

namespace kavlen {

class TSeznamFAK;
class TSeznamPOL;
class TUcspoFile;
struct InvoiceListEntry;

// The target table of one run.
class TKofFile : public TRdaFile {
public:
    ~TKofFile();
    std::string PostingMonth;  // "01".."12", into ZUCT
    bool Cancellation = false;
    bool Direct = true;
};

// KOF of the financial directory (kind 0) or a fresh one in the batch folder;
// null after the message when it cannot be opened.
std::unique_ptr<TKofFile> OpenKofTarget(std::string_view batchFolder, int kind,
                                        std::string_view postingMonth, bool cancellation);

// Whether the table holds a live record of the invoice in the configured book.
bool KofHoldsInvoice(TRdaFile& kof, std::int32_t number);
// The invoice agenda's check of a new number: the financial directory's KOF.
bool InvoiceInFinancialKof(std::int32_t number);

struct KofRun {
    TKofFile* kof = nullptr;
    TUcspoFile* ucspo = nullptr;
    bool cancellation = false;
    bool dateLimitInForce = false;
    std::uint16_t dateLimit = 0;
    bool errors = false;
    bool written = false;
    // Invoices that would have been written but were issued after the date
    // limit: the run's end says how many.
    int leftOutByDate = 0;
    // A batch run marks its invoices only once the batch is packed: the
    // invoices written meanwhile, and the partners met, in order.
    bool batch = false;
    std::vector<std::int32_t> pendingMarks;
    std::vector<std::int32_t> partners;
};

// One invoice of the list; true when it was written to KOF.
bool HandOverInvoice(TSeznamFAK& list, int index, KofRun& run);
// Fills and appends one KOF record.
void WriteKofRecord(TKofFile& kof, const InvoiceHeaderRecord& header, TSeznamPOL& items,
                    std::int32_t revenueAccount);

}  // namespace kavlen
