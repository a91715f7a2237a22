#pragma once
// The stock-status reports: the balance list and its variants, the opening
// state, the items without movement and the inventory list print from one
// work file of StockListRecords, one per stock card of each selected
// warehouse (stock_list_record.h).
//
//     StockRun = {...};                                 // the entry sets the run's switches
//                                                       //
//                                                       (windows/reports/stock/stock_list_entry.h)
//     TStockListReport report(scope);                   // heads of the balance list
//     RunReportDialog("Zůstatková soupiska", StockListFields(report), &report, 1);
//
// PrepareData fills WORK.$$$ of the run's work folder from the card files of
// the scope's warehouses (and, with sales, from the month's sales
// statistics), then sorts it with the external sort, which spills to the
// work folder: memory stays bounded whatever the warehouses hold. The card,
// price-list and item-partner files are read without locks; the work files
// are the run's own, so stations printing at once never meet.
//
// A sort that fails shows "Tříděné ukončeno s chybou" with the sort's own
// text and the run prints nothing (DataFailed): a partly written work file is
// never printed as if it were whole.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/condition.h"
#include "base/storage/record_run_reader.h"
#include "base/storage/work_file.h"
#include "print/report_run.h"
#include "reports/stock/stock_list_record.h"

namespace kavlen {

class TStockCardFile;
struct StockCardRecord;

// The kind of the running report.
enum StockReportKind : int {
    kKindBalanceList = 1,  // balance list, opening state
    kKindInventory = 2,
    kKindPriceList = 3,
    kKindGoodsOffer = 4,
    kKindMarketSales = 5,
    kKindStockLimits = 6,
    kKindWithoutMovement = 7,
};

// The flag word of PrintStockList.
enum StockListFlag : std::uint16_t {
    kListOpeningState = 0x01,
    kListBalance = 0x02,
    kListWithSales = 0x10,
    kListDuplicatesOnly = 0x20,  // with 0x80
    kListByShelf = 0x40,
    kListByItems = 0x80,
    kListBySupplier = 0x100,
};

// What an entry sets for one run; every entry starts from a fresh one.
struct StockListRun {
    int kind = kKindBalanceList;
    std::uint16_t flags = 0;  // 2 balance list, 1 opening state once the switches are taken out
    int scope = 1;            // 1 the current warehouse, 2 every warehouse of the list
    bool withSales = false;
    bool duplicatesOnly = false;
    bool byShelf = false;
    bool byWarehouse = true;
    bool bySupplier = false;
    bool priceChosen = false;
    std::uint16_t priceLevel = 1;    // 1 = A ... 5 = E
    bool byYearlyOpening = false;    // inventory list "dle ročního počátečního stavu"
    int inventorySort = 0;           // inventory list: 0 "regál", 1 "položka"
    std::uint16_t thresholdDay = 0;  // items without movement: first day of the threshold month
};
extern StockListRun StockRun;

// Settings of the parameter record the stock-status reports read.
struct StockReportSettings {
    // The report-appearance column mask (bit meanings in ColumnOn).
    std::uint16_t columnMask = 0;
    // The firm keeps no stock accounts: every group is listed and the
    // accounting stock value has no account column.
    bool noStockAccounts = false;
    // The firm is exempt from the test that a group's account is a stock account.
    bool accountTestExempt = false;
    // The right title of the reports.
    std::string rightTitle;
};
extern StockReportSettings StockReportConfig;

// No stock accounts: set, single-entry books, or no account map loaded.
bool FirmWithoutStockAccounts();

// Bits 0x10 and 0x4000 are on when set, every other bit when clear.
bool ColumnOnMask(std::uint16_t mask, std::uint16_t bit);

// The sort code: 0, or the failure's code; shown as the run's error.
void ShowSortFailure(std::int32_t code);

// The column layout of a report: head lines, the column mask as the run
// leaves it, the shelf column, the Intrastat columns, the name column.
struct StockListLayout {
    std::string upper, heads;
    std::uint16_t mask = 0;
    bool wide = false, intrastat = false;
    int nameWidth = 30, nameEnd = 0;
    int pageLength = 62;
};
// The balance list's layout for the run in StockRun.
StockListLayout BalanceListLayout();

class TStockListReport : public TDataReport {
public:
    // The heads of the balance list (balance_list.cpp), the work file created.
    explicit TStockListReport(int scope);
    TStockListReport(int scope, const StockListLayout& layout);
    ~TStockListReport() override;

    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;

    // Balance list, opening state, items without movement (balance_list.cpp).
    void PrintRecord() override;
    void PrintTotals() override;
    void PageHeader() override;
    void OutputOpened() override;
    // Break and sum fields of the balance list.
    virtual void Setup();
    // A report's own fields of the card just converted into Rec, before the
    // selection condition judges it (the market-sales profit).
    virtual void CardConverted(const StockCardRecord& /*card*/) {}
    // A report's own test of a card that passed the family's: false skips it
    // (the price list's prices, the limits).
    virtual bool KeepCard(const StockCardRecord& /*card*/) { return true; }

    // Adds the cards of one warehouse (ZZ/SSS).
    void PrepareWarehouse(const std::string& warehouse);
    // The month's sales as records of their own (with sales).
    void AddSalesStatistics();
    bool ColumnOn(std::uint16_t bit) const { return ColumnOnMask(columnMask_, bit); }

    StockListRecord Rec{};   // the record read last
    StockListRecord Held{};  // the previous record (footers)
    std::string Title;
    bool Wide = false;
    bool Aborted = false;
    bool TotalsOnly = false;
    bool IntrastatColumns = false;
    int NameWidth = 30;
    int WarehouseBreakField = 2;  // the break field that holds the warehouse
    int PriceDecimals = 2;
    Real48 AverageSaleValue{};  // balance at average sale price (with sales), sum 9
    long double AverageSalePrice = 0;
    Real48 Zero{};              // the opening state's receipts and issues columns
    std::int16_t KindWord = 1;  // the constant break field when not by warehouses
    // Supplier numbers by ZZSSS + item key (by suppliers).
    std::map<std::string, int> SupplierIndex;

protected:
    // Sorts the work file; false (message shown, work file empty) on a failure.
    bool SortWorkFile();
    virtual void GroupFooter(TLineReport& report);
    virtual void GroupHeader(TLineReport& report);
    std::string SumColumns();
    void PrintSumLine(std::string_view label);
    void BuildSupplierIndex();

    std::uint16_t columnMask_ = 0;
    TWorkFile work_;
    std::unique_ptr<RecordRunReader<StockListRecord>> printed_;  // the sorted work file
    std::int32_t readPosition_ = 0;
    std::int32_t recordCount_ = 0;
    std::unique_ptr<TStockCardFile> cards_;
    int nameEnd_ = 0;
    bool openedSpecs_ = false;  // the batch-text file opened by this report
};

// The selection fields of the stock-status reports over the report's record.
CondFieldList StockListFields(TStockListReport& report, CondFieldList extra = nullptr);

// Orders two work records (the stock-status sort).
bool StockListLess(const StockListRecord& a, const StockListRecord& b);

}  // namespace kavlen
