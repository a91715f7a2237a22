/*
 * Gathers cash sales from the stock documents, the posting tables and the cash book, and prints
 * them side by side for comparison. PrepareData turns each entry into a work record with one of
 * the three values filled, sorts the records by variable symbol and cash document, and puts only
 * the groups worth showing back through Append. The report run then takes them one by one through
 * ReadRecord, and GroupFooter prints one summed line per key pair. All work file traffic passes
 * through buffer_, and PrepareData must have run before the first ReadRecord.
 */
#include "accounting/handover/cash_sales_recap.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "accounting/books/accounting_table_reads.h"
#include "accounting/books/cash_book.h"
#include "base/files/file_helpers.h"
#include "base/files/library_twins.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/storage/rda_file.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/data_file_names.h"
#include "core/program/document_record.h"
#include "core/program/working_period.h"
#include "print/report_print_dialog.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/movement_type_link.h"

namespace kavlen {

namespace {

std::string Head1() {
    return ScreenToFile("                    ============ hodnota základu ============"_win);
}
// The length of this line is also the report's width, so a column changed here has to be changed
// in the footer and the totals line too.
std::string Head2() {
    return ScreenToFile("  doklad pokl.dokl.      ze Kavlen    z pokladny  zaúčt. tržby"_win);
}

// The file is looked for first, so a missing table just contributes no entries and the callers
// return quietly.
bool OpenForReading(TRdaFile& table, std::string_view definition, const std::string& data) {
    return FileFound(data) && OpenAccountingTableForReading(table, definition, data);
}

}  // namespace

// Sums the slip's live lines by VAT code, rounds the total as on the slip and takes off the VAT of
// codes 4 and 5. A total of 1210 with 210 in vats[4] and 0 in vats[5] gives 1000.
double SlipValueWithoutVat(const DocumentRecord& header) {
    RecapArray bases{}, vats{};
    // Month and year in one number: month 12 with Year2 26 gives 1226.
    const int period = WorkingPeriod.Month * 100 + WorkingPeriod.Year2;
    int visited = 0;
    DocumentFile->ForEachRecordOfDocument(
        DocumentFile->FindDocument(header.number), [&](std::int32_t, const DocumentRecord& r) {
            const auto flags = static_cast<std::uint16_t>(r.flags);
            if ((flags & kDocMovement) != 0 && (flags & kDocCancelled) == 0)
                AddLineToVatRecap(bases, vats, r, 255, period, nullptr);
            // Skipped records count as well. The 256th record is the first to return false, after
            // it has itself been handled.
            return ++visited <= 255;
        });
    ComputeVatRecapNoDiscount(bases, vats, period,
                              (static_cast<std::uint16_t>(header.flags) & kDocPricesWithVat) != 0);
    double total = 0;
    // RoundedRecap is shared outside this function, so it is put back after the rounding and a
    // slip valued for the report leaves no trace in it.
    const RoundedVatRecap saved = RoundedRecap;
    RoundDocumentTotal(bases, vats, total, CashSaleFlags(0, header), period);
    RoundedRecap = saved;
    return total - vats[4] - vats[5];
}

TCashSalesRecapReport::TCashSalesRecapReport()
    : TDataReport(ReportPeriodHeading(), ReportVersionText(),
                  static_cast<std::int32_t>(Head2().size()), 62,
                  "Prevod prodeje za hotove do Pokladny", Head1(), Head2(), "") {
    // Break and sum fields are bound to the addresses of members, so ReadRecord has to refresh Rec
    // and the three sums for every record.
    AddBreakField('L', 8, &Rec.variableSymbol);
    AddBreakField('L', 8, &Rec.cashDocument);
    AddSumField('R', 14, 2, &stock_);
    AddSumField('R', 14, 2, &cash_);
    AddSumField('R', 14, 2, &revenue_);
    auto group = std::make_unique<TReportGroup>(this);
    group->FooterRoutine = [this](TLineReport& r) { GroupFooter(r); };
    SetGroup(std::move(group));
}

TCashSalesRecapReport::~TCashSalesRecapReport() {
    work_.Done();
}

void TCashSalesRecapReport::Append(const CashSalesRecapRecord& record) {
    // The work file was opened on buffer_ and writes from there, so the record must be copied in
    // first.
    buffer_ = record;
    work_.Write();
    ++count_;
}

void TCashSalesRecapReport::AddSlips() {
    if (!DocumentFile) return;
    const int documents = DocumentFile->DocumentCount();
    SetProgressMax(documents);
    for (int p = 1; p <= documents; ++p) {
        ReportProgress(p);
        if (!DocumentFile->GoToDocument(p)) continue;
        // A copy, so that the header does not depend on what the walk over the slip's lines leaves
        // in Rec.
        const DocumentRecord header = DocumentFile->Rec;
        // Slips already transferred (0x0010) are deliberately not skipped: they are the ones with
        // counterparts in the book and the postings.
        if (header.ordinal == 0 || MovementCharacteristic(header.movementType) != 5 ||
            (static_cast<std::uint16_t>(header.flags) & 0x0800) != 0)
            continue;
        CashSalesRecapRecord r{};
        r.source = 1;
        r.variableSymbol = header.number;
        r.cashDocument = header.accountMd2;
        r.stockValue = SlipValueWithoutVat(header);
        Append(r);
    }
}

void TCashSalesRecapReport::AddPostings(const std::string& name) {
    TRdaFile table;
    if (!OpenForReading(table, "UCSPO", name)) return;
    table.ReadEach(0, [&](std::int32_t) {
        if (!table.IsActive()) return true;
        std::string p2;
        table.GetText("P2", p2);
        p2 = StripChar('B', ' ', p2);
        const double km = TableFieldAmount(table, "KM");
        // The length is tested first because size() - 3 is unsigned and would wrap around on a
        // shorter text. "2323" passes, "23" does not.
        if (p2.size() < 3 || p2.compare(p2.size() - 3, 3, "323") != 0 || km == 0) return true;
        CashSalesRecapRecord r{};
        r.variableSymbol = RdaIntField(table, "VS");
        r.cashDocument = RdaIntField(table, "CD");
        r.revenueValue = km;
        Append(r);
        return true;
    });
    table.Done();
}

void TCashSalesRecapReport::AddCashBook() {
    TRdaFile table;
    if (!OpenForReading(table, "POK", FinancialDir() + "POK.RDA")) return;
    // A table may lack either tax field; each is looked up once here and counts as 0 below when
    // absent.
    const bool dan5 = table.HasField("DAN5"), dan23 = table.HasField("DAN23");
    table.ReadEach(0, [&](std::int32_t) {
        if (!table.IsActive()) return true;
        CashSalesRecapRecord r{};
        r.cashDocument = RdaIntField(table, "CD");
        r.variableSymbol = RdaIntField(table, "VS");
        if (r.cashDocument == 0 || r.variableSymbol == 0) return true;
        // With KCS 1210, DAN23 210 and no DAN5 the entry counts as 1000, comparable with the
        // slip's value without VAT.
        r.cashValue = TableFieldAmount(table, "KCS") -
                      (dan5 ? TableFieldAmount(table, "DAN5") : 0) -
                      (dan23 ? TableFieldAmount(table, "DAN23") : 0);
        Append(r);
        return true;
    });
    table.Done();
}

void TCashSalesRecapReport::PrepareData() {
    // PrintCashSalesRecap calls this itself before the print dialog; a further call must not
    // gather the entries a second time.
    if (prepared_) return;
    prepared_ = true;
    work_.InitNamed("PREVOD.$$$", &buffer_, sizeof buffer_);
    if (!work_.OK()) return;
    AddSlips();
    AddPostings(FinancialDir() + AccountingLinkFileName());
    AddPostings(AccountingLinkFileOfKind(2));
    AddCashBook();

    // Records of one key pair wait here, because whether they are kept is known only once the
    // whole group has been seen.
    std::vector<CashSalesRecapRecord> group;
    const auto flush = [&] {
        const bool slip =
            std::any_of(group.begin(), group.end(), [](const auto& r) { return r.source == 1; });
        // A slip is kept even when alone, which shows that it was not booked. A single cash entry
        // or posting is dropped, but two records sharing their keys stay even without a slip.
        if (group.size() > 1 || slip)
            for (const CashSalesRecapRecord& r : group) Append(r);
        group.clear();
    };
    const std::int32_t rc = SortWorkFile<CashSalesRecapRecord>(
        work_, count_,
        [](const CashSalesRecapRecord& a, const CashSalesRecapRecord& b) {
            // Ordering by both keys brings equal pairs next to each other, on which the grouping
            // below relies.
            if (a.variableSymbol != b.variableSymbol) return a.variableSymbol < b.variableSymbol;
            return a.cashDocument < b.cashDocument;
        },
        [&](CashSalesRecapRecord& r) {
            if (!group.empty() && (group.front().variableSymbol != r.variableSymbol ||
                                   group.front().cashDocument != r.cashDocument))
                flush();
            group.push_back(r);
        });
    // No later record closes the last group, so it is flushed by hand.
    flush();
    if (rc != kSortOk) {
        SortFailed = true;
        count_ = 0;
        ShowErrorBox("Třídění skončilo s chybou "_kam.str() + std::to_string(rc));
    }
    next_ = 0;
}

void TCashSalesRecapReport::ReadRecord() {
    // Positions count from 0; the record arrives in buffer_ and is copied to Rec, where the break
    // fields look.
    work_.ReadAt(next_++);
    Rec = buffer_;
    stock_ = Rec.stockValue;
    cash_ = Rec.cashValue;
    revenue_ = Rec.revenueValue;
}

bool TCashSalesRecapReport::AtEnd() {
    return SortFailed || next_ >= count_;
}

std::int32_t TCashSalesRecapReport::RecordCount() {
    return SortFailed ? 0 : count_;
}

void TCashSalesRecapReport::GroupFooter(TLineReport& r) {
    if (r.Level() != 1) return;
    // The closed group's keys: the record in hand already opens the next group.
    r.PrintLine(r.FormatBreakField(1) + " " +
                PadLeft(10, StripChar('L', ' ', r.FormatBreakField(2))) + r.FormatSum(1) +
                r.FormatSum(2) + r.FormatSum(3));
}

void TCashSalesRecapReport::PrintTotals() {
    if (SortFailed) return;
    PrintLine(RepeatChar('=', Width));
    // The label is padded to 19 columns, the footer's 8 + 1 + 10 for its keys, so the totals stand
    // under their columns.
    PrintLine("CELKEM             " + FormatSum(1) + FormatSum(2) + FormatSum(3));
}

void PrintCashSalesRecap() {
    auto report = std::make_unique<TCashSalesRecapReport>();
    // The data first: a failed sort is reported and nothing is printed.
    OpenProgressWindow("Příprava před tiskem"_kam, 0, 100);
    report->PrepareData();
    CloseProgressWindow();
    if (report->SortFailed) return;
    RunReportDialog("Rekapitace převodu prodejek"_kam, {}, report.get(), 0);
}

}  // namespace kavlen
