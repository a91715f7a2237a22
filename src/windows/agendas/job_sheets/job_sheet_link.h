#pragma once
// A job sheet as a stock document made from it sees it (windows/stock/documents/job_sheet_step.h):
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

#include "agendas/job_sheets/job_sheet_files.h"
#include "base/lookup_collection.h"
#include "windows/stock/documents/job_sheet_step.h"

class QWidget;

namespace kavlen {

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
