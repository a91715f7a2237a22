#pragma once
// The invoice work of a stock document: what keeps an issued-invoice
// document and its invoice in agreement when the station working on them
// dies. The work spans the user's time: the header dialog makes (or takes)
// the invoice, the number is registered, the lines window posts the lines
// one by one, and only when that window closes does the invoice take the
// document into its list, recalculate and save, and the series give the
// number out for good. A station that dies in between would leave lines
// that name an invoice which does not list their document.
//
//     BeginDocumentInvoice(invoice, type, created);   // the header dialog attached it
//     NameInvoiceDocument(number);                    // the new document registered
//     ...                                             // lines, invoice follow-up
//     EndDocumentInvoice();                           // the lines window closed
//
// On disk. KVF01<u>J.M<mm>, beside the invoice month file KVF01<u>.M<mm> of
// the working year: 32 slots of 16 bytes (DocumentInvoiceSlot), zeros when
// free. A station working on a document's invoice owns one slot: it holds an
// exclusive lock of the slot's byte at 2^32 + slot from before the slot's
// first write until after its last, and keeps the file open meanwhile. The
// kernel drops the lock of a station that dies, so a slot with the magic
// whose lock another station can take was left by a dead station.
//
// Recovery. A station that begins invoice work, and every opening of the
// month's invoices by the document agenda, takes in turn the lock of every
// slot it can have and completes each one it finds written. Completing reads
// the document under the document file's update lock (so that a posting the
// dead station left in flight is completed first, posting_intent.h):
// - the document has live lines naming the invoice: the invoice lists the
//   document (added when missing), is recalculated and saved; the document
//   number and the invoice number are given out in their series (both only
//   ever raise: done twice, they change nothing). A slot that names no
//   document yet (a header edit attaches a new invoice to a document that
//   exists already) has the month's documents searched for live lines that
//   name the invoice made for it;
// - no live line (not registered yet, or nothing posted): the document is
//   taken off the invoice when listed there; an invoice made for this
//   document and left without documents is deleted and its number given back
//   (only by the station that deleted it, so a number given out again
//   meanwhile is never lowered a second time).
// The slot is cleared last, so a station that dies while completing leaves
// the slot to the next one, and completing again changes nothing. The
// invoice's in-use mark is not touched: it may no longer be the dead
// station's; a load of the month's invoices that finds nobody else holding
// the month file clears stale marks (invoice_list.h).
//
// What survives a kill (or a failed write, which ends the station) at each
// write of the work:
// - before the slot is written (inside the reservation and the store of a
//   new invoice): an empty invoice that no document names (or only its
//   reserved number), as the invoice store leaves it (invoice_list.h);
// - the slot written, the document not named yet or without lines: the
//   invoice made for it goes, an attached one is left as it was;
// - anywhere among the lines' postings and the follow-up's writes (the
//   invoice header and index entry, KVC07.DAT, KVC05.DAT or the parameter
//   file): the invoice lists the document and holds its total, the series
//   have given both numbers out;
// - at the clearing write: the work is done; the slot still written is
//   completed once more, which changes nothing.
// Walked write by write, with other stations making documents and invoices
// meanwhile, in document_invoice_stations_test.cpp.

#include <cstdint>
#include <string>
#include <string_view>

namespace kavlen {

#pragma pack(push, 1)
struct DocumentInvoiceSlot {
    char magic[4] = {};  // "KVFJ" while the work is in flight
    std::int32_t invoice = 0;
    std::int32_t document = 0;  // 0 until the new document is registered
    std::uint8_t movementType = 0;
    std::uint8_t created = 0;  // the invoice was made for this document
    std::uint8_t reserved[2] = {};
};
#pragma pack(pop)
static_assert(sizeof(DocumentInvoiceSlot) == 16);

inline constexpr int kDocumentInvoiceSlots = 32;

// KVF01<u>J.M<mm> of the working year.
std::string DocumentInvoiceIntentFileName(std::string_view month);

// The work of this station; each call is one write of its slot (Begin first
// completes what dead stations left). Nothing while no invoice list is open.
void BeginDocumentInvoice(std::int32_t invoice, int movementType, bool created);
void NameInvoiceDocument(std::int32_t document);
void EndDocumentInvoice();
bool DocumentInvoiceInFlight();

// Completes the slots of dead stations in the current invoice list's month;
// the number completed.
int CompleteAbandonedDocumentInvoices();

}  // namespace kavlen
