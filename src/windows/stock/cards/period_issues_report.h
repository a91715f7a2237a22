#pragma once
// Issues in a period and the order basis ("Podklad pro objednávku", command
// 718 of the card list at site 206): for every card of the open card file
// the quantity issued between two dates against the current balance,
// grouped by the item's supplier (KS3M03.DAT), items without one first
// under supplier 0.
//
//     auto rows = PrepareIssuePeriodRows(from, to, folder);  // sorted
//
// The period may start months back, also in the previous year: every month
// from the from-date's month to the to-date's month (never past the working
// month) adds the issues of the card's chain in that month's document file,
// the chain start taken from that month's own card file when it exists (in
// the working year the current card's link stands in).
//
// Work files. The supplier links (CIFY.DAT, 20-byte records) and the
// 70-byte report records live in a private folder made for the run
// (mkdtemp) and removed with it; nothing is written anywhere else.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/condition.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/short_string.h"

namespace kavlen {

class TDataReport;

#pragma pack(push, 1)
struct SupplierLinkRecord {
    ShortString<15> item;   // 0: item-key text
    std::int32_t supplier;  // 16
};
struct IssuePeriodRecord {
    ShortString<15> item;    // 0: item-key text
    std::uint8_t promotion;  // 16: 1 in a sales promotion today
    ShortString<30> name;    // 17
    std::int32_t supplier;   // 48: 0 when none
    Real48 balance;          // 52
    Real48 issued;           // 58
    Real48 difference;       // 64
};
#pragma pack(pop)
static_assert(sizeof(SupplierLinkRecord) == 20);
static_assert(sizeof(IssuePeriodRecord) == 70);

// The run's private work folder: made with mkdtemp, removed with everything
// in it when the object goes.
class PrivateWorkFolder {
public:
    PrivateWorkFolder();
    ~PrivateWorkFolder();
    PrivateWorkFolder(const PrivateWorkFolder&) = delete;
    PrivateWorkFolder& operator=(const PrivateWorkFolder&) = delete;
    bool Ok() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }  // host path

private:
    std::string path_;
};

// The report's records for the open card file, sorted by supplier and then by
// name (program option 8) or item.
std::vector<IssuePeriodRecord> PrepareIssuePeriodRows(DateNum from, DateNum to,
                                                      const std::string& folder);

// The report's detail line of a record.
std::string IssuePeriodLine(const IssuePeriodRecord& record);

// The report "Podklad pro objednávku" (a line report grouped by supplier);
// with `fields` also the fields a condition may test ("Skladová položka",
// "Číslo firmy").
std::unique_ptr<TDataReport> NewIssuePeriodReport(DateNum from, DateNum to, CondFieldList* fields);
void PrintIssuePeriodReport(DateNum from, DateNum to);
// The dialog "Výdej v období": its "Tisk" (enabled once every field has
// passed) prints the report; OK keeps the dates for the next time (the
// issue period of the item-state view, item_state_view.h).
void EditIssuePeriod();

}  // namespace kavlen
