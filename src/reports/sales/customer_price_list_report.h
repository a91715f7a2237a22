#pragma once
// "Odběratelský ceník" (1371 by customer, 1372 by goods): the live records
// of the year's customer price file, sorted into the work file and printed
// under a head per customer or per item.

#include <cstdint>

#include "base/numbers/real48.h"
#include "base/storage/work_file.h"
#include "base/text/short_string.h"
#include "print/report_run.h"

namespace kavlen {

#pragma pack(push, 1)
struct CustomerPriceWorkRecord {
    std::uint16_t partner;   // 0: CIF
    std::int32_t warehouse;  // 2: ZZSSS
    ShortString<15> item;    // 6: the key's item part
    Real48 price;            // 22
};
#pragma pack(pop)
static_assert(sizeof(CustomerPriceWorkRecord) == 28);

class TCustomerPriceListReport : public TDataReport {
public:
    // mode 1 by customer, 2 by goods.
    explicit TCustomerPriceListReport(int mode);
    ~TCustomerPriceListReport() override;

    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PrintRecord() override;

    CustomerPriceWorkRecord Rec{};

private:
    void GroupHeader(TLineReport& report);

    int mode_;
    TWorkFile work_;
};

// 1371 (1), 1372 (2).
void PrintCustomerPriceListReport(int mode);

}  // namespace kavlen
