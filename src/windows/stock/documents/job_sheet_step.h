#pragma once
// The job sheet a new stock document is made from, as the document code
// sees it. In job-sheet mode the header dialog's "&Zakáz.list" (122) asks
// for a job sheet of the document's firm (ChooseJobSheetForDocument,
// windows/agendas/job_sheets/job_sheet_link.h);
// the one chosen is held (no other station uses it) in HeaderJobSheet until
// the list's take-in has made the document's lines from its parts and work
// (CreateFromJobSheet), which marks it invoiced and lets it go. A header
// dialog closed without OK lets it go unchanged.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/program/document_record.h"

namespace kavlen {

// One parts-and-work line of a job sheet.
struct JobSheetItem {
    std::int32_t warehouse = 0;  // ZZSSS
    std::string item;            // stored item key
    double quantity = 0;
    double salePrice = 0;
};

class TJobSheetItems {
public:
    virtual ~TJobSheetItems() = default;
    virtual std::vector<JobSheetItem> Items() = 0;
    // The sheet is stored invoiced by Release.
    virtual void MarkInvoiced() = 0;
    // Stores the sheet without its held mark and closes its files.
    virtual void Release() = 0;
};

extern std::unique_ptr<TJobSheetItems> HeaderJobSheet;
// Lets HeaderJobSheet go unchanged.
void CloseHeaderJobSheet();

// The lines of a new document from HeaderJobSheet: one posted line for each
// line of the sheet whose quantity is above zero, chained after each other;
// then the sheet is marked invoiced and let go.
void CreateFromJobSheet(DocumentRecord& header);

}  // namespace kavlen
