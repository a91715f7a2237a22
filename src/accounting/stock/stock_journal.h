#pragma once
// The stock journal ("Deník Kavlen") and its variants: by documents, items or
// jobs, the price differences of received invoices (with lines or short), the
// reduced journal with one line per document and account quadruple, and the
// cancelled lines. The month's document records of the chosen station
// letters are gathered into a work file, sorted on disk (so a large month
// costs no more memory than a small one) and printed warehouse by warehouse.
// A firm of accounting kind "F" or "J" (core/accounting_kind.h) gets the
// heads of its own text blocks (14 and 16), its warehouses named by their
// centre, and the firm, centre and order number where kind "A" shows plant,
// performance, machine and plot.

#include <cstdint>
#include <memory>

#include "accounting/stock/stock_link_file.h"
#include "base/numbers/real48.h"
#include "base/storage/record_run_reader.h"
#include "base/storage/record_run_writer.h"
#include "base/storage/work_file.h"
#include "core/program/document_record.h"
#include "print/report_run.h"

namespace kavlen {

// The variant of the journal being printed; one journal runs at a time.
struct JournalSettings {
    int mode = 0;  // 0 journal, 1 price differences, 2 reduced, 3 cancelled lines
    bool byItems = false;
    bool byJobs = false;
    bool byFirm = false;
};
extern JournalSettings Journal;

class TStockJournalReport : public TDataReport {
public:
    TStockJournalReport(int scope, bool itemized);
    ~TStockJournalReport() override;

    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PrintRecord() override;
    void PrintTotals() override;
    void PageHeader() override;

    // Offers one document record to the work file.
    void AddJournalRecord(const DocumentRecord& record);
    void CollectJournalRecords(TDocumentFile& file);

    DocumentRecord Rec{};
    Real48 Quantity{};
    int Scope;
    bool ByDocuments = true;
    bool Itemized;

protected:
    bool Reduced() const { return Journal.mode == 2; }
    void SetUpBreaks();
    void GroupHeader();
    void GroupFooter();
    // The cost columns of a line: invoiced price, or cost plant/centre, performance, machine.
    void AppendCostPart(std::string& line, int characteristic) const;
    // FormatBreakField(n) onto the end of the line.
    void AppendBreakField(std::string& line, int n) const;
    std::string Totals(int level, bool withQuantity) const;
    int WarehouseLevel() const;
    // The warehouse of the group being printed (its saved break value): the
    // record buffer holds the next group's first record while a group closes.
    std::int32_t GroupWarehouse() const;
    int TypeLevel() const;

    TPriceDifference difference_;
    TWorkFile work_;
    // The work file is the run's own: its records go to it, into the sort,
    // back and to the print a run of records to one write or read.
    RecordRunWriter<DocumentRecord>* collected_ = nullptr;  // while gathering
    std::unique_ptr<RecordRunReader<DocumentRecord>> printed_;
    std::int32_t next_ = 0;
    std::int32_t count_ = 0;
    bool byUnit_ = false;  // consumption types totalled per unit of measure
    double unitTotals_[100] = {};
    double totalDifference_ = 0;
    int itemHeading_ = 0;
    std::string line_;  // the detail line being made, kept for the next one
};

// Flags: mode in the low four bits, 0x80 by items, 0x40 by jobs.
void PrintStockJournalReport(int flags, bool itemized, int scope);
void PrintReducedJournal(bool byFirm);
void PrintCancelledStockLines();

}  // namespace kavlen
