#pragma once
// "Rekapitace převodu prodejek" (the document list's command 1005): every
// cash sale of the working month seen three ways side by side, each as its
// value without VAT: the sales slip in the stock documents, its cash document
// in the cash book POK and its revenue postings (P2 ending in "323") in the
// financial and the accounting module's posting tables. One line per variable
// symbol and cash document; a lone cash document or posting that no slip
// shares its keys with is left out.
//
// Only reads: the entries go into 28-byte work records of "PREVOD.$$$" in
// the run's work folder and are sorted there. A failed sort is reported and
// nothing is printed.

#include <cstdint>
#include <functional>

#include "base/numbers/real48.h"
#include "base/storage/work_file.h"
#include "core/program/document_record.h"
#include "print/report_run.h"

namespace kavlen {

#pragma pack(push, 1)
struct CashSalesRecapRecord {
    std::int16_t source;          // 0: 1 a sales slip, 0 the cash book or a posting
    std::int32_t variableSymbol;  // 2: the slip's number or the entry's VS
    std::int32_t cashDocument;    // 6: the slip's cash document or the entry's CD
    Real48 stockValue;            // 10: "ze Kavlen"
    Real48 cashValue;             // 16: "z pokladny"
    Real48 revenueValue;          // 22: "zaúčt. tržby"
};
#pragma pack(pop)
static_assert(sizeof(CashSalesRecapRecord) == 28, "the cash-sales recapitulation's work record");

class TCashSalesRecapReport : public TDataReport {
public:
    TCashSalesRecapReport();
    ~TCashSalesRecapReport() override;

    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PrintTotals() override;

    CashSalesRecapRecord Rec{};
    bool SortFailed = false;

private:
    void AddSlips();
    void AddPostings(const std::string& table);
    void AddCashBook();
    void Append(const CashSalesRecapRecord& record);
    void GroupFooter(TLineReport& report);

    TWorkFile work_;
    CashSalesRecapRecord buffer_{};
    std::int32_t count_ = 0;
    std::int32_t next_ = 0;
    Real48 stock_, cash_, revenue_;
    bool prepared_ = false;
};

// The value without VAT of a sales slip of the open document file (its
// header in `header`): its lines' recapitulation rounded as the slip is, less
// the VAT of VAT codes 4 and 5.
double SlipValueWithoutVat(const DocumentRecord& header);

void PrintCashSalesRecap();

}  // namespace kavlen
