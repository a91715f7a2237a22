#pragma once
// The repairs of the link test's faults (invoice_links.h). Each asks
// first, naming how many records change, and writes one trace line per
// changed record (TraceInvoiceLine, Protokol51.CHB). KOF and the posting
// tables are opened read-write, deny all (mode 18), as the hand-over opens them: while another
// station has one open the repair refuses and changes nothing.
//
// Unposting (kinds 6 to 11), write order:
//   1. every invoice's handed-over marks cleared (items, header, index),
//   2. the revenue postings of kinds 6 and 8 to 11 marked deleted (VM "1"),
//      in the financial module's table, then the accounting module's,
//   3. the invoices deleted from KOF.
// A station stopped anywhere leaves each invoice either as it was or
// unmarked and still in KOF (kind 6, revenue possibly unposted already):
// the next link test shows it, and unposting it again finishes the job
// (marking a record deleted twice changes nothing).

#include <cstdint>
#include <vector>

#include "sales/invoices/invoice_fault_list.h"

namespace kavlen {

class TSeznamFAK;

// "&Odblokovat": kind 5 loses its handed-over marks, kind 6 gets them.
bool ReconcileMarks(TSeznamFAK& list, const std::vector<FaultEntry>& faults);
// "O&dúčtovat".
bool UnpostFaultInvoices(TSeznamFAK& list, const std::vector<FaultEntry>& faults);
// "&Učt. tržby": the revenue postings of kind 8; the faults repaired are
// taken off the list.
bool PostMissingRevenue(TSeznamFAK& list, std::vector<FaultEntry>& faults);
// The pop-up's repair of one fault: 12 creates the cash document, 13 deletes
// it, 14 posts its cash pair, 15 marks its postings deleted. True when done.
bool RepairCashFault(TSeznamFAK& list, const FaultEntry& fault);

}  // namespace kavlen
