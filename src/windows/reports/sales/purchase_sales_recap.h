#pragma once
// "Nákupy a prodeje": the recapitulations of the stock documents and issued
// invoices of chosen months in six kinds (purchases by supplier, sales by
// customer, by dealer, at purchase price, without issue note, purchases and
// sales by partner), each in a detail or a summary variant, and the goods
// turnover ("Obraty zboží") beside the stock cards' balances.
//
// The months are read over all 13 station letters; one month's document file
// and invoice list are open at a time, the lines go into the work file, which
// the external sort orders.

#include <cstdint>
#include <memory>
#include <string>

#include "base/numbers/real48.h"
#include "base/storage/record_run_reader.h"
#include "base/storage/record_run_writer.h"
#include "base/storage/work_file.h"
#include "base/text/short_string.h"
#include "print/report_run.h"
#include "ui/month_choice.h"

namespace kavlen {

class TdvrCheckBoxes;
class TRadioButtons;

// The work record (the cash recapitulation's RecapWorkRecord is another).
#pragma pack(push, 1)
struct PurchaseSalesRecapRecord {
    std::uint8_t marker;         // 0: 0 movement, 255 stock card (goods turnover)
    std::int32_t partner;        // 1: supplier, customer or dealer
    std::int32_t warehouse;      // 5: ZZSSS
    std::int32_t invoice;        // 9
    std::int32_t document;       // 13
    std::int32_t movementType;   // 17
    std::int32_t date;           // 21: day × 100 + month
    ShortString<15> item;        // 25: item key text
    std::int32_t materialGroup;  // 41
    ShortString<30> name;        // 45
    std::uint8_t vatCode;        // 76
    std::int32_t job;            // 77
    Real48 unitPrice;            // 81
    std::uint8_t unit;           // 87
    Real48 balanceQuantity;      // 88
    Real48 balanceValue;         // 94
    Real48 minimum;              // 100
    Real48 maximum;              // 106
    Real48 quantity;             // 112: the issue quantity in the goods turnover
    Real48 net;                  // 118: "základ-Kč"
    Real48 vat;                  // 124: "DPH-Kč"
    Real48 gross;                // 130: "tržba-Kč"
    Real48 purchaseQuantity;     // 136
    Real48 purchaseValue;        // 142
};
#pragma pack(pop)
static_assert(sizeof(PurchaseSalesRecapRecord) == 148);

// What one run collects.
struct RecapRun {
    int kind = 2;              // 1..6; the goods turnover runs as 6
    int variant = 2;           // 1 summary, 2 detail
    std::uint16_t months = 0;  // bit m-1 month m
    std::uint16_t lineSources =
        7;  // 1 "skladové položky z výdejky", 2 "položky z faktury", 4 "práce na prodejce"
    std::uint16_t issues = 1;  // 1 "prodej", 2 "spotřeba"
    bool saldo = false;        // goods turnover: "Saldo" in place of "Zůstatek"
};

std::string RecapTitle(int kind);

// The month choice of the sales kinds with the line sources.
class TMesiceProdejDlg : public TMesiceDlg {
    Q_OBJECT
public:
    TMesiceProdejDlg(std::string_view caption, int workingMonth);
    TdvrCheckBoxes* Polozky = nullptr;  // "Vybírat položky:"
};

// The month choice of the goods turnover with the issues and the column.
class TMesiceOdbytDlg : public TMesiceDlg {
    Q_OBJECT
public:
    TMesiceOdbytDlg(std::string_view caption, int workingMonth);
    TdvrCheckBoxes* Vydeje = nullptr;  // "Výdeje:"
    TRadioButtons* Sloupec = nullptr;  // "Sloupec:"
};

class TRecapReport : public TDataReport {
public:
    explicit TRecapReport(const RecapRun& run);
    ~TRecapReport() override;

    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PrintRecord() override;
    void PrintTotals() override;

    PurchaseSalesRecapRecord Rec{};

protected:
    TRecapReport(const RecapRun& run, bool turnover);
    // Reads the chosen months into the work file (unsorted).
    void Collect(bool onlyItemAndWarehouse);
    // After the sort: the print reads the work file from its start, a run of
    // records to one read (ReadWorkRecord, AtEnd).
    void StartReading();
    void ReadWorkRecord();
    TWorkFile work_;
    RecapRun run_;

private:
    void GroupHeader(TLineReport& report);
    void GroupFooter(TLineReport& report);
    void CollectStationMonth(int month);
    void WalkInvoices(class TDocumentFile& documents, class TSeznamFAK& invoices);
    void WalkDocuments(class TDocumentFile& documents, class TSeznamFAK* invoices);
    void ProcessDocument(class TDocumentFile& documents, std::int32_t first,
                         const struct InvoiceHeaderRecord& invoice);
    void ProcessLine(const struct DocumentRecord& line, const struct InvoiceHeaderRecord& invoice);
    std::string SumsText(int level, bool all);

    std::string keptName_;
    Real48 keptPrice_{};
    int detailLines_ = 0;
    bool onlyItemAndWarehouse_ = false;
    // The work file's records while Collect runs.
    RecordRunWriter<PurchaseSalesRecapRecord>* collected_ = nullptr;
    std::unique_ptr<RecordRunReader<PurchaseSalesRecapRecord>> printed_;
    std::int32_t printNext_ = 0, printCount_ = 0;
};

class TTurnoverReport : public TRecapReport {
public:
    explicit TTurnoverReport(const RecapRun& run);

    void PrepareData() override;
    void ReadRecord() override;
    void PrintRecord() override;
    void PrintTotals() override;
};

// 354..356, 400..404, 435, 436.
void RunRecapitulation(int kind, int variant);
// 439.
void RunGoodsTurnover();

}  // namespace kavlen
