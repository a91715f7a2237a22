#pragma once
// "Doklady pro DPH" (4612): every stock document and issued invoice of the
// working month that enters the VAT return base (vat_return_base.h), one
// line each with its amounts without VAT, bases and VAT by rate, unrounded;
// purchases first, sales on pages of their own, each kind with its totals.
// Only reads: 40-byte work records in "DPH.$$$" of the run's work folder.

#include <cstdint>

#include "base/condition.h"
#include "base/numbers/real48.h"
#include "base/storage/work_file.h"
#include "base/text/short_string.h"
#include "print/report_run.h"

namespace kavlen {

#pragma pack(push, 1)
struct VatDocumentRecord {
    std::int16_t kind;      // 0: 1 purchase, 2 sale
    std::int32_t number;    // 2: supplier's invoice, document or invoice number
    ShortString<1> letter;  // 6: "D" a stock document, "F" an issued invoice
    std::uint16_t date;     // 8: day number; 0 for an invoice
    Real48 base4;           // 10
    Real48 vat4;            // 16
    Real48 base5;           // 22
    Real48 vat5;            // 28
    Real48 free;            // 34: without VAT
};
#pragma pack(pop)
static_assert(sizeof(VatDocumentRecord) == 40, "the VAT document list's work record");

class TVatDocumentReport : public TDataReport {
public:
    TVatDocumentReport();
    ~TVatDocumentReport() override;

    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PrintRecord() override;

    CondFieldList ConditionFields();
    VatDocumentRecord Rec{};

private:
    void Append(const VatDocumentRecord& record);
    void GroupHeader(TLineReport& report);
    void GroupFooter(TLineReport& report);

    TWorkFile work_;
    VatDocumentRecord buffer_{};
    std::int32_t count_ = 0;
    std::int32_t next_ = 0;
    bool firstKind_ = true;
};

// 4612.
void PrintVatDocumentList();

}  // namespace kavlen
