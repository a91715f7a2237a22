#pragma once
// The invoices' part of the reduction of the month's document file
// (stock/posting/document_file_reduction.h): what each invoice of
// the month keeps in the document file, its own items (header offset 269,
// a chain), its message text (273, a chain) and its overflow list of
// documents (a negative first document slot, one record), is copied into
// the reduced file; the headers that the new record numbers change are kept
// in memory until the reduced file has replaced the month file.
//
// Safety. The reduction has saved the invoice month file with the other
// files it changes before the commit runs; the commit rewrites only the
// changed headers in place, each whole, and a failure or a kill puts every
// file back as it was (base/files/file_set_rollback.h). A deleted invoice
// (number 0) is left as it is: nothing reads it again.

#include "stock/posting/document_file_reduction.h"

namespace kavlen {

// Copies the invoices' records through the copier and keeps the changed
// headers; false (said, nothing written) when the invoice month file cannot
// be read or an overflow list would land where no list can point (record 0).
bool ReduceInvoiceRecords(ReductionCopier& copier);

// Writes the headers kept by ReduceInvoiceRecords into the invoice month
// file; false when a write failed.
bool CommitInvoiceRecords();

}  // namespace kavlen
