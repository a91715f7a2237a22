#pragma once
// Operations over all lines of one document, run by the document list and
// the cash routines on a line list opened for them (document_line_list.h).
// Every write-back of whole lines goes through RewriteDocumentLines under
// the document file's update lock.
//
//     TSeznamB lines(position);
//     double k = 0;
//     if (ExtraCostsFactor(false, 250.0, lines.AmountTotal, k)) DistributeExtraCosts(lines, k);

#include <cstdint>

#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"

namespace kavlen {

class TSeznamB;

// The number of the cash-book document into offset 122 of every line.
void SetLinesCashDocument(TSeznamB& lines, std::int32_t number);
// The header fields every record of a document repeats: number, invoice,
// date, firm, the header value and the invoiced price; the link field of a
// cash purchase (characteristic 11).
void CopyHeaderFields(const DocumentRecord& header, DocumentRecord& record);
// A changed header into every line (CopyHeaderFields), then into the stored
// header record.
void PropagateHeaderToLines(TSeznamB& lines, const DocumentRecord& header);
// Flips the transfer block (0x0010) of every line; nothing for no lines.
void ToggleLinesTransferBlock(TSeznamB& lines);
// Issued invoices and cash sales after a confirmed exchange rate: every
// line's card is read and its supplier price asked for; lines are written
// back as they stand.
void RepriceSalesLines(TSeznamB& lines);
// Extra costs or a discount (k = share, -1 < k) spread over the lines of a
// receipt: each line's unit price becomes round2(amount × (1 + k) / quantity)
// and it is posted again, so that its card and the month's issues follow.
// Lines without quantity stay. A line its card refuses (a negative result)
// takes every line back as it was; false then.
bool DistributeExtraCosts(TSeznamB& lines, double k);
// Quantity × unit price (at cost) or the sale value of every line, rounded.
double SumLineValues(const TSeznamB& lines, bool atCost);
// The VAT recapitulation of the lines without the VAT of the reduced and
// basic rates: bases plus the other VAT amounts.
double LinesInvoiceTotal(TSeznamB& lines, bool pricesWithVat);
// The document's total rounded by its mode into the record's invoiced
// price (offset 24); with withoutVat the reduced and basic VAT left out.
void RecalcDocumentTotal(TSeznamB& lines, DocumentRecord& record, bool withoutVat);
// The same total of a header copy whose recapitulation holds the lines'
// values before its discounts (as the line list keeps it).
double DocumentTotalOfRecap(InvoiceHeaderRecord copy, bool pricesWithVat, bool withoutVat);

}  // namespace kavlen
