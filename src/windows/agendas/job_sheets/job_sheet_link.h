#pragma once
// The job sheet a new stock document is made from. In job-sheet mode the
// header dialog's "&Zakáz.list" (122) asks for a job sheet of the document's
// firm (ChooseJobSheetForDocument); the one chosen is held (no other station
// uses it) in HeaderJobSheet until the list's take-in has made the
// document's lines from its parts and work (CreateFromJobSheet), which marks
// it invoiced and lets it go. A header dialog closed without OK lets it go
// unchanged.
//
// TJobSheetLink finds the sheet of the working year, checks that it is the
// document's customer's, not invoiced and not held by another station, and
// holds it with this station's mark until Release stores it back (invoiced
// when MarkInvoiced was called). TLookupZak lists a customer's open sheets.
//
//     TJobSheetLink link(number, customer);   // status shown unless 0
//     if (link.Status == 0) ... link.Lines() ...; link.MarkInvoiced();
//     link.Release();                         // for every status

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "agendas/job_sheets/job_sheet_files.h"
#include "base/lookup_collection.h"
#include "core/program/document_record.h"

class QWidget;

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

// Status of a link.
inline constexpr int kLinkUsable = 0;
inline constexpr int kLinkNotFound = 1;
inline constexpr int kLinkOtherCustomer = 2;
inline constexpr int kLinkHeld = 3;
inline constexpr int kLinkInvoiced = 4;
inline constexpr int kLinkNoData = 9;

class TJobSheetLink : public TJobSheetItems {
public:
    TJobSheetLink(std::int32_t number, std::int32_t customer);
    ~TJobSheetLink() override;

    std::vector<JobSheetItem> Items() override;
    void MarkInvoiced() override;
    void Release() override;
    void ShowStatus() const;

    int Status = kLinkNoData;
    JobSheetRecord Record{};
    bool Found = false;
    bool Locked = false;  // this link set the sheet's mark

private:
    std::unique_ptr<TJobSheetFile> file_;
    std::unique_ptr<JobSheetChain> lines_;
};

// The customer's active, not invoiced sheets with parts or work, in key
// order: a blank, the number with leading zeros, three blanks, the date.
class TLookupZak : public TLookupColl {
public:
    explicit TLookupZak(std::int32_t customer);
};

// The header's job-sheet step: "Zakázkové listy" with the number field and
// the customer's open sheets to pick from; the sheet held, or null.
std::unique_ptr<TJobSheetItems> ChooseJobSheetForDocument(QWidget* owner, std::int32_t customer);

}  // namespace kavlen
