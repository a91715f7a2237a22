#pragma once
// "Rekapitulace převodu na prodejnu" (command 426): every live stock-document
// line of the chosen months up to the working month that moved goods to the
// shop (movement types of characteristic 8, and type 82), at stock price with
// the shop's mark-up, grouped by centre, document and date.
//
// The lines are read straight from this station's month document files
// KVD01<u>.M<mm> (no index, nothing written) into 56-byte work records in the
// work file "PRODEJNA.$$$" of the run's work folder, sorted there by the
// external sort.

#include <cstdint>

#include "base/condition.h"
#include "base/numbers/real48.h"
#include "base/storage/work_file.h"
#include "base/text/short_string.h"
#include "print/report_run.h"

namespace kavlen {

struct DocumentRecord;

#pragma pack(push, 1)
struct ShopTransferWorkRecord {
    std::int32_t centre;        // 0: the line's cost centre
    std::int32_t document;      // 4
    std::int32_t deliveryNote;  // 8: the header field (record offset 12)
    std::int32_t firm;          // 12
    std::uint16_t date;         // 16: the line's DDMM in the working year
    std::int32_t job;           // 18
    ShortString<15> item;       // 22: item key in its text form
    Real48 value;               // 38: at stock price after the discount
    Real48 markup;              // 44
    Real48 total;               // 50
};
#pragma pack(pop)
static_assert(sizeof(ShopTransferWorkRecord) == 56, "the shop-transfer work record");

// The work record of a line (no filter applied).
ShopTransferWorkRecord ShopTransferRecordOf(const DocumentRecord& line);
// A live movement line that moved goods to the shop.
bool IsShopTransferLine(const DocumentRecord& line);

class TShopTransferReport : public TDataReport {
public:
    explicit TShopTransferReport(std::uint16_t months);
    ~TShopTransferReport() override;

    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PrintRecord() override;

    CondFieldList ConditionFields();

    std::uint16_t Months;
    ShopTransferWorkRecord Rec{};

private:
    void ScanMonth(int month);
    void GroupFooter(TLineReport& report);

    TWorkFile work_;
    ShopTransferWorkRecord buffer_{};
    std::int32_t count_ = 0;
    std::int32_t next_ = 0;
    Real48 value_, markup_, total_;
};

// The report over the chosen months (bit 0 = January).
void ShopTransferRecap(std::uint16_t months);

}  // namespace kavlen
