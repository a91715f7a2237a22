// The grower-sales reports.

#include "windows/reports/sales/grower_sales_report.h"

#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "print/report_print_dialog.h"
#include "ui/month_choice.h"

namespace kavlen {

namespace {

// Prints the grower-sales records grouped by grower and delivery note, with one line per document
// and a margin per delivery. The Run functions build the report with a month mask, where 0 selects
// the balance, and hand it to PrintReport. PrepareData collects and sorts the records; ReadRecord
// then copies them one by one into Rec, which the break, sum and condition fields all point to.
// The group routines start pages and print the lines, using a saved copy of the document being
// closed.
const std::string kHead =
    " dod. list              faktura  var.symb.   doklad   ze dne   základ-Kč  uhr.dne"_kam.str();

}  // namespace

TGrowerSalesReport::TGrowerSalesReport(std::string_view title, std::uint16_t months)
    : TDataReport(ReportPeriodHeading(), "", static_cast<std::int32_t>(kHead.size()), 64, title,
                  kHead, "", ""),
      title_(title),
      months_(months) {
    // Levels count from the last field added: the document is level 1, the delivery note 4 and the
    // grower 5. GroupHeader and GroupFooter test these numbers, so the order must not change.
    AddBreakField('I', 2, &Rec.grower);
    AddBreakField('L', 10, &Rec.deliveryNote);
    AddBreakField('B', 6, &Rec.movementType);
    AddBreakField('D', 8, &Rec.date);
    AddBreakField('L', 8, &Rec.document);
    // Sums are numbered in the order they are added: FormatSum(1) is the value and FormatSum(3)
    // the signed value.
    AddSumField('R', 11, 2, &Rec.value);
    AddSumField('R', 9, 2, &Rec.vat);
    AddSumField('R', 11, 2, &Rec.signedValue);
    auto group = std::make_unique<TReportGroup>(this);
    group->HeaderRoutine = [this](TLineReport& r) { GroupHeader(r); };
    group->FooterRoutine = [this](TLineReport& r) { GroupFooter(r); };
    SetGroup(std::move(group));
}

// The list points into Rec, so it may be used only while the report lives.
CondFieldList TGrowerSalesReport::ConditionFields() {
    CondFieldList list;
    const auto add = [&list](std::string_view name, char type, const void* data) {
        AppendCondField(list, NewCondField(name, type, data));
    };
    add("Pěstitel"_kam, 'I', &Rec.grower);
    add("Dodací list"_kam, 'L', &Rec.deliveryNote);
    add("Číslo faktury"_kam, 'L', &Rec.invoice);
    add("Číslo dokladu"_kam, 'L', &Rec.document);
    add("Datum úhrady"_kam, 'D', &Rec.paid);
    return list;
}

void TGrowerSalesReport::PrepareData() {
    run_.progress.month = [this](const std::string&, std::int32_t max) { SetProgressMax(max); };
    run_.progress.position = [](std::int32_t n) { ReportProgress(n); };
    run_.progress.cancelled = [] { return ReportPrintAborted; };
    const PaymentBooks books = PaymentBooks::Load();
    // Points at a local object, so it is cleared again before the function ends; collecting,
    // merging and carrying over all happen in between.
    run_.books = &books;
    if (months_ != 0) {
        run_.Collect(months_);
    } else {
        // Bit 0 is January, so March gives the mask 4.
        run_.Collect(static_cast<std::uint16_t>(1u << (WorkingPeriod.Month - 1)));
        run_.Merge();
        run_.CarryOpenDeliveries(WorkingPeriod.Month, WorkingPeriod.Year);
    }
    run_.books = nullptr;
    // Groups are found by changes between neighbouring records, so the order has to be settled
    // before the first is read.
    run_.Sort();
    next_ = 0;
}

void TGrowerSalesReport::ReadRecord() {
    Rec = run_.records[next_++];
}

void TGrowerSalesReport::PageHeader() {
    // The name is set before the base prints the header, so the page carries the grower of the
    // current record.
    SetReportName(title_ + ": " + IntToStrWidth(Rec.grower, 2) + " " + PartnerName(Rec.grower));
    TDataReport::PageHeader();
}

void TGrowerSalesReport::GroupHeader(TLineReport& r) {
    // Kept because Rec may already hold the next document when the footer runs.
    if (r.Level() == 1) document_ = Rec;
    if (r.Level() == 5) {
        // The first grower uses the page already open; later ones start a new one.
        if (!firstGrower_) NewPage();
        firstGrower_ = false;
    }
}

void TGrowerSalesReport::GroupFooter(TLineReport& r) {
    if (r.Level() == 1) {
        const GrowerSaleRecord& d = document_;
        const std::string kind =
            d.issue ? "prodej "_kam.str() + d.kind.Str() : "nákup    "_kam.str();
        PrintLine(IntToStrWidth(d.deliveryNote, 10) + " " + kind + " " +
                  IntToStrWidth(d.invoice, 10) + " " + d.variableSymbol.Str() + " " +
                  IntToStrWidth(d.document, 8) + " " + DateNumToShortText(d.date) + " " +
                  FormatSum(1) + " " +
                  (d.paid == 0 ? std::string(8, ' ') : DateNumToShortText(d.paid)));
    } else if (r.Level() == 4) {
        PrintLine(RepeatChar('-', Width));
        PrintLine(std::string(11, ' ') + "Marže (zisk)"_kam.str() + std::string(38, ' ') +
                  FormatSum(3));
        PrintLine("");
    }
}

void RunGrowerSales() {
    std::uint16_t months = 0;
    if (!ChooseMonths(months, WorkingPeriod.Month, 0, "Prodeje přes pěstitele"_kam)) return;
    // A mask of 0 would make the report print the balance instead.
    if (months == 0) return;
    auto report = std::make_unique<TGrowerSalesReport>("Prodeje přes pěstitele"_kam, months);
    // Taken before the call, since moving the report empties the pointer.
    CondFieldList fields = report->ConditionFields();
    PrintReport("Prodeje přes pěstitele"_kam, std::move(fields), std::move(report), 45);
}

void RunGrowerBalance() {
    auto report = std::make_unique<TGrowerSalesReport>("Prodeje přes pěstitele - saldo"_kam, 0);
    CondFieldList fields = report->ConditionFields();
    PrintReport("Prodeje přes pěstitele - saldo"_kam, std::move(fields), std::move(report), 45);
}

}  // namespace kavlen
