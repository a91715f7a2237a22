#pragma once
// Month-wide work of the invoice agenda on the current invoice list:
// the transfer of cash invoices to the accounting system's cash book
// (command 176), the recalculation of every invoice (494) and the reduction
// of the month's invoice file (174).
//
// Stations. The transfer and the recalculation take each invoice's in-use
// mark in the yearly index for its step (read, check and set while the index
// is held, as the agenda's own edit does) and give it back after; an invoice
// another station has in use is left alone and its number listed at the end.
// The reduction runs only when this station is alone in the network.
//
// The reduction writes the listed headers to KVF010.$$$ of the year folder,
// flushes and checks it, renames it over the month file and only then drops
// the yearly index; a failure before the rename removes the work file, keeps
// the month file as it was and says so.
//
// The cash book is the accounting subsystem's (accounting/books/cash_book.h,
// cash_documents.h): the transfer asks it for the entry and the next number
// and has it write the invoice's cash document.

#include <cstdint>
#include <string>
#include <vector>

#include "core/program/invoice_header_record.h"

namespace kavlen {

class TSeznamFAK;

// Takes the invoice's in-use mark without a message; false when another
// station has it in use or the invoice is gone.
bool ClaimInvoiceQuietly(TSeznamFAK& list, int index);

// One invoice of the transfer: the question for a missing cash document and
// the created number into its items.
void TransferCashInvoice(const InvoiceHeaderRecord& header);
// Command 176 over the current list; the numbers skipped as in use.
std::vector<std::int32_t> TransferCashInvoices();
// Command 494 over the current list; the numbers skipped as in use.
std::vector<std::int32_t> RecalculateInvoices();
// Command 174 on the current list (freed afterwards); true when reduced.
bool ReduceInvoiceMonth();

// "Faktury zabrané jinou stanicí nebyly zpracovány: " + the numbers, when any.
void ReportSkippedInvoices(const std::vector<std::int32_t>& numbers);

}  // namespace kavlen
