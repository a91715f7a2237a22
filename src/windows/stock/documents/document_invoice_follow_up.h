#pragma once
// The issued invoice of a stock document (characteristic 4) as the document
// agenda's windows work on it: the month's invoice list, the invoice's in-use
// mark, the invoice brought up to date after a header or the lines window,
// and the VAT recapitulation of a received invoice's document. Attaching the
// invoice in the header dialog is document_invoice_attach.h; the end of the
// station's invoice work is EndDocumentInvoice (document_invoice_intent.h).
//
//     if (!UseDocumentInvoiceList(WorkingPeriod.MonthText)) return;   // the agenda opens
//     UpdateInvoiceAfterLines(header, empty, fresh, createdHere);     // the lines window closed
//
// Stations. An invoice being worked on carries its in-use mark in the yearly
// index: LockDocumentInvoice sets it, ReleaseDocumentInvoice takes it off;
// DocumentInvoiceHeldElsewhere asks whether another station holds it. Each
// does nothing (false) while no invoice list is in use.

#include <cstdint>
#include <string_view>

#include "core/program/document_record.h"

namespace kavlen {

// The month's invoice list for the document agenda, its file made first as
// the period choice would make it, and the invoice work dead stations left
// completed; false when unusable.
bool UseDocumentInvoiceList(std::string_view month);

bool LockDocumentInvoice(std::int32_t number);
void ReleaseDocumentInvoice(std::int32_t number);
bool DocumentInvoiceHeldElsewhere(std::int32_t number);

// "Faktura je zabrána jinou stanicí" when a document's invoice is held at
// another station, "Oprava zakázána,\rfaktura NNNNNN již vytištěna." when it
// is printed and printed invoices are blocked. True when the document may be
// edited.
bool DocumentInvoiceEditable(const DocumentRecord& header);
// Printed invoices are blocked and the document's issued invoice is printed:
// its lines window shows "Oprava zakázána, ..." and takes no change.
bool DocumentInvoicePrintedAndBlocked(const DocumentRecord& header);
// "Oprava zakázána,\rfaktura NNNNNN již vytištěna." shown in an error box.
void ShowPrintedInvoiceRefusal(std::int32_t invoiceNumber);

// The invoice follow-up of a header taken in: an accepted new document is
// named in the station's invoice work; an accepted edit moves the invoice
// from oldNumber to the header's number; a refused one deletes an invoice
// left without documents. Nothing while another station holds the invoice.
void UpdateInvoiceFromDocument(const DocumentRecord& header, bool accepted, bool isEdit,
                               std::int32_t oldNumber);

// After the lines window of an issued-invoice document: the document added
// to or removed from its invoice (empty), the invoice recalculated; an
// invoice left without documents deleted after "Zrušit též fakturu"
// (without asking when createdHere) and its number given back, else the
// invoice grid opened and, for a new document in the installation's month,
// the series raised to the number.
void UpdateInvoiceAfterLines(const DocumentRecord& header, bool empty, bool isNew,
                             bool createdHere);

// 212: the VAT recapitulation of a received invoice's document.
void ShowDocumentVatRecap(const DocumentRecord& header);

// The cash-book check of an invoice of the month (1 or 3: its cash document
// exists, so the document number stays); 0 when unknown.
int DocumentInvoiceCashEntryState(std::int32_t number);

}  // namespace kavlen
