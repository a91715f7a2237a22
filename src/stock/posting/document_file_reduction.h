#pragma once
// The reduction of the month's document file (reserved mode, request 1000 of
// the document list): the records of every live document of every warehouse,
// the transfers' receiving records and what the invoices keep in the file
// (own items, message texts, document overflow lists) are copied in order
// into the work file KVD010.$$$ of the year data directory; every other
// record (deleted documents, orphans a dead station left) is dropped.
//
// Record numbers change, so every link is rewritten from one old-to-new map:
// the document links (142) and card links (138) of the copied records, the
// card files' month links (145 + 4 x (month - 1)) and tails (193) of every
// warehouse, and the invoice headers' record numbers (through the invoice
// layer's step, which joins the invoice month file to the saved files). A card link to a dropped
// record follows the old chain to the next copied one.
//
// Safety. Only a station alone in the network reduces, holding the month's
// update lock (KVD01Z.M<mm>). The month's files are copied into Old\ first
// (when no copy of that name is there). The work file is written, flushed
// and read back; any failure up to there leaves the month byte for byte as
// it was. Then every file the reduction changes (the month file, its index,
// every warehouse's card file of the month) is saved under the month's
// marker (core/program/month_run_marker.h, base/files/file_set_rollback.h),
// and in order: the work file renamed over the month file, each card file's
// links rewritten in place, the index deleted, the marker cleared in one
// write. A kill anywhere from the marker to its clearing leaves the marker:
// the next opening of the month's documents or invoices, or the station's
// next start, puts every file back as it was before the reduction. A card
// file that cannot be opened or rewritten puts them back at once, and the
// reduction says "Redukce souboru dat se nezdařila, soubor dokladů zůstal
// beze změny." with the file's name.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/program/document_record.h"

namespace kavlen {

class TDocumentFile;

// Copies chains of the old file into the work file and keeps the map.
class ReductionCopier {
public:
    virtual ~ReductionCopier() = default;
    // Copies the chain (document links) from the old record; its new first
    // record, -1 when the old one lies outside the file.
    virtual std::int32_t CopyChain(std::int32_t oldFirst) = 0;
    // Copies one record on its own; its new number, -1 outside.
    virtual std::int32_t CopySingle(std::int32_t oldRecord) = 0;
};

// Extension point: the invoice layer's steps of the reduction (sales/, above stock/).
struct DocumentFileReductionCallTable {
    // The invoice layer's step: copies what the month's invoices keep in the
    // document file and rewrites their headers with the new numbers; false stops
    // the reduction before anything is replaced. Empty: there are no invoices.
    std::function<bool(ReductionCopier& copier)> reduceInvoiceRecords;
    // The invoice layer's step once the reduced file has replaced the month
    // file: the invoice headers rewritten; false puts every file back.
    std::function<bool()> commitInvoiceRecords;
};
extern DocumentFileReductionCallTable DocumentFileReductionCalls;

// Copies the month's live records into the work file and replaces the month
// file with it; false (said, and the month's files unchanged) on any failure.
bool ReduceDocumentFile(TDocumentFile& file);

// Request 1000 after the document list closed: "Nemohu provést,\rnejsem v
// síti sám!" unless this station is alone; else the reduction.
void ReduceMonthDocumentFile();

// Every record of a document file as it stands on disk; false when the
// file cannot be opened or read whole.
bool ReadAllDocumentRecords(const std::string& name, std::vector<DocumentRecord>& records);

// Writes the records as the whole file and reads them back; false (the
// file then not to be used) when anything differs or failed.
bool WriteDocumentRecordsVerified(const std::string& name,
                                  const std::vector<DocumentRecord>& records);

// "Redukce souboru dat se nezdařila, soubor dokladů zůstal beze změny." with
// the file that stopped it on the next line (none when empty).
void ReportFailedReduction(const std::string& file);

// The work file of the reduction.
std::string ReductionWorkFileName();

}  // namespace kavlen
