/*
 * Gathers invoices from the chosen months into a work file, sorts them there and prints them as a
 * book with group footers and closing totals. Collection writes one record per accepted invoice,
 * and in mode 2 one more per item; the sort then merges and thins the item records while writing
 * them back. Printing reads the result record by record: ReadRecord fills the variables that the
 * sum fields point at, PrintRecord adds to the VAT accumulators, and PrintTotals prints what both
 * have built up. Collection must finish before reading starts.
 */
#include "windows/sales/invoice_reports/issued_invoice_book.h"

#include <cstring>

#include "base/condition.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/storage/record_run_reader.h"
#include "base/storage/record_run_writer.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/revenue_accounts.h"
#include "codelists/own_lists/payment_forms.h"
#include "codelists/own_lists/quality_grades.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "platform/file_system.h"
#include "print/report_print_dialog.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/station_walk.h"
#include "stock/cards/card_lookups.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_run_reader.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

constexpr int kGradeColumns = 9;
// Sum fields are addressed by the order in which the constructor adds them. Four general ones come
// first, then three per grade: grade 1 has 5, 6 and 7, grade 3 has 11, 12 and 13, and grade 9 ends
// at 31.
int GradeBeforeField(int k) {
    return 5 + 3 * (k - 1);
}
int GradeDiffField(int k) {
    return 6 + 3 * (k - 1);
}
int GradeAfterField(int k) {
    return 7 + 3 * (k - 1);
}

std::string Date8(std::uint16_t day) {
    return DateNumToText(day, 2);
}
std::string Amount(long double v, int width = 14) {
    return RealToStr(v, width, 2);
}

// Item records carry the customer and number of their invoice, so this also ties items to their
// invoice and to each other. Grade is not compared here; the sort callback checks it separately.
bool SameInvoice(const KofWorkRecord& a, const KofWorkRecord& b) {
    return a.customer == b.customer && a.number == b.number;
}

// The sort orders of the four modes.
bool KofLess(int mode, const KofWorkRecord& a, const KofWorkRecord& b) {
    switch (mode) {
        case 0:
            if (a.issueDate != b.issueDate) return a.issueDate < b.issueDate;
            return a.number < b.number;
        case 1:
            if (a.customer != b.customer) return a.customer < b.customer;
            return a.number < b.number;
        case 2:
            if (a.dealer != b.dealer) return a.dealer < b.dealer;
            if (a.number != b.number) return a.number < b.number;
            // Grade as the last key puts the invoice's own record, grade 0, ahead of its items and
            // brings items of equal grade together. SortWorkFile needs both to merge items and to
            // start counting them anew.
            return a.grade < b.grade;
        default:
            return a.number < b.number;
    }
}

// The titles are 30 and 20 characters long, the same widths that TextColumn gives its text.
// Changing one without the other moves the amounts away from their heading.
std::string TextColumnTitle(bool deliveryText) {
    return deliveryText ? std::string("specifikace dodávky           "_kam)
                        : std::string("konečný příjemce    "_kam);
}

// The length of this heading is also the report's width, so a space added or removed here shifts
// whatever is justified to Width. Mode 2 has no text column and ignores deliveryText.
std::string HeadOf(int mode, bool deliveryText) {
    const std::string ending = "        koruny   splatno    uhrazeno   ";
    switch (mode) {
        case 1:
            return std::string(
                       "     o d b ě r a t e l        faktura vystavena   dod. list  "_kam) +
                   TextColumnTitle(deliveryText) + ending;
        case 2:
            return std::string(
                "     d e a l e r              faktura vystavena   dod. list        koruny   z á k l a d     s l e v a      po slevě"_kam);
        default:
            return std::string(
                       "   faktura vystavena   dod. list       o d b ě r a t e l     "_kam) +
                   TextColumnTitle(deliveryText) + ending;
    }
}

std::string NameOf(int mode) {
    if (mode == 1) return "Vystavené faktury dle odběratelů"_kam;
    if (mode == 2) return "Vystavené faktury dle dealerů"_kam;
    return "Kniha odeslaných faktur"_kam;
}

// The 30 characters of a record's name as the delivery text.
void TakeSpecification(const DocumentRecord& record, ShortString<30>& out) {
    out = record.name;
}

}  // namespace

bool KofShowsSpecification() {
    return (ParamRecord().invoiceDiscountWord & 1) != 0;
}

KofBookReport::KofBookReport(int mode, std::uint16_t months)
    : TDataReport(ReportPeriodHeading(), "",
                  static_cast<std::int32_t>(HeadOf(mode, KofShowsSpecification()).size()), 64,
                  NameOf(mode), HeadOf(mode, KofShowsSpecification()), "", ""),
      Mode(mode),
      Months(months),
      specification_(KofShowsSpecification()) {
    // Modes 0 to 2 break on the first key of their sort order, so each group comes as one unbroken
    // stretch. Mode 3 adds no break field, and GroupFooter then prints nothing.
    if (Mode == 0) AddBreakField('D', 8, &Rec.issueDate);
    if (Mode == 1) AddBreakField('I', 4, &Rec.customer);
    if (Mode == 2) AddBreakField('I', 4, &Rec.dealer);
    AddSumField('R', 14, 2, &total_);
    AddSumField('R', 14, 2, &before_);
    AddSumField('R', 14, 2, &discount_);
    AddSumField('R', 14, 2, &after_);
    // The order must match the field numbers computed at the top. Each pass adds the difference
    // and result of grade k and then the before value of grade k + 1, which is why grade 1 starts
    // ahead of the loop and grade 9 is completed after it.
    AddSumField('R', 14, 2, &gradeBefore_[1]);
    for (int k = 1; k <= 8; ++k) {
        AddSumField('R', 14, 2, &gradeDiff_[k]);
        AddSumField('R', 14, 2, &gradeAfter_[k]);
        AddSumField('R', 14, 2, &gradeBefore_[k + 1]);
    }
    AddSumField('R', 14, 2, &gradeDiff_[9]);
    AddSumField('R', 14, 2, &gradeAfter_[9]);
    auto group = std::make_unique<TReportGroup>(this);
    group->FooterRoutine = [this](TLineReport& r) { GroupFooter(r); };
    SetGroup(std::move(group));
}

KofBookReport::~KofBookReport() {
    work_.Done();
}

// The list holds pointers into Cond, not values, so the report must outlive it and stay at the
// same address. The type letter tells how the bytes behind the pointer are read.
CondFieldList KofBookReport::ConditionFields() {
    CondFieldList list;
    const auto add = [&list](std::string_view name, char type, const void* data) {
        AppendCondField(list, NewCondField(name, type, data));
    };
    add("Číslo faktury"_kam, 'L', &Cond.number);
    add("Datum odeslání"_kam, 'D', &Cond.issueDate);
    add("Datum usk. DP"_kam, 'D', &Cond.supplyDate);
    add("Období DPH"_kam, 'W', &Cond.vatPeriod);
    add("Odběratel (CIF)"_kam, 'I', &Cond.customer);
    add("Dealer", 'I', &Cond.dealer);
    add("Koruny", 'R', &Cond.total);
    add("Den splatnosti", 'D', &Cond.dueDate);
    add("Způsob platby"_kam, 'B', &Cond.paymentForm);
    add("Datum úhrady"_kam, 'D', &Cond.paidDate);
    return list;
}

void KofBookReport::PrepareData() {
    Collect();
}

std::int32_t KofBookReport::Collect() {
    // The flag is set before the work begins, so a second call returns the count without
    // collecting again. If the work file could not be opened, that count is 0 and the book is
    // empty.
    if (collected_) return count_;
    collected_ = true;
    work_.InitNamed("KOF.$$$", &buffer_, sizeof buffer_);
    if (!work_.OK()) return 0;
    printed_.reset();
    // The work file is this run's own: its records go to it in runs.
    RecordRunWriter<KofWorkRecord> out(work_, 0);
    out_ = &out;
    std::int32_t progress = 0;
    for (int month = 1; month <= 12 && !ReportPrintAborted; ++month) {
        // Each month has one bit: with Months 0b110, only 1 << 1 and 1 << 2 match, so February and
        // March are walked.
        if ((Months & (1u << (month - 1))) == 0) continue;
        const std::string mm = IntToStrZero(month, 2);
        SetProgressWindowCaption("Zpracování faktur měsíc "_kam.str() + mm);
        SetProgressMax(0);
        ForEachStationInvoiceMonth(mm, [&](TSeznamFAK& list) {
            if (!ReportPrintAborted) CollectStationMonth(list, progress);
        });
    }
    // The records must be in the file before the sort reads it. SortWorkFile sets out_ to a writer
    // of its own, so the pointer to this one is dropped first.
    out.Flush();
    out_ = nullptr;
    SortWorkFile();
    next_ = 0;
    return count_;
}

// Runs inside the station walk and reads through the DocumentFile open at that time. For each
// invoice it derives the bases before and after the discounts, finds the delivery text if needed,
// and lets the condition decide whether anything is written.
void KofBookReport::CollectStationMonth(TSeznamFAK& list, std::int32_t& progress) {
    SetProgressMax(list.Count());
    progress = 0;
    // One walk over the station's month: headers and document records in runs.
    TSeznamFAK::HeaderRunReader headers = list.HeaderRun();
    DocumentRunReader lines(*DocumentFile);
    for (int i = 0; i < list.Count() && !ReportPrintAborted; ++i) {
        ReportProgress(++progress);
        if (list.Entries[static_cast<std::size_t>(i)].record < 0) continue;
        InvoiceHeaderRecord h{};
        list.ReadHeader(i, h, headers);
        if (h.number == 0 || IsProForma(h)) continue;
        KofWorkRecord r{};
        r.number = h.number;
        r.customer = h.partner;
        r.paymentForm = h.paymentForm;
        r.issueDate = h.issueDate;
        r.supplyDate = h.supplyDate;
        r.dueDate = h.dueDate;
        r.paidDate = h.paidDate;
        r.vatPeriod = h.vatPeriod;
        r.deliveryNote = h.deliveryNote;
        r.customerName = h.customerName;
        r.finalRecipient = h.finalRecipient;
        r.dealer = h.dealer;
        r.total = h.total;
        // Lines that the old rules kept negative in rate code 6.
        InvoiceHeaderRecord stored = h;
        std::int32_t firstOwn = -1;
        {
            DocumentRecord line{};
            std::int32_t n = h.ownItems;
            // Own items form a chain through documentLink that ends at the first number outside
            // the file. The guard stops the walk after 100000 steps should a damaged chain lead
            // back into itself.
            for (int guard = 0; lines.InFile(n) && guard < 100000; ++guard) {
                lines.Read(n, line);
                if (firstOwn < 0) firstOwn = n;
                if (IsPre2004NegativeLine(line))
                    stored.bases[5] =
                        static_cast<double>(stored.bases[5]) - static_cast<double>(line.quantity);
                n = line.documentLink;
            }
        }
        long double before = 0;
        // Sums rate codes 1 to 6. Code 7 is left out here and in the sum after the discounts, so
        // that the discount, which is the difference of the two, compares the same codes.
        for (int k = 0; k < 6; ++k) before += static_cast<long double>(stored.bases[k]);
        r.baseBefore = static_cast<double>(before);
        // Opening fills CurrentItems, which the recap below and WriteItemRecords both read. The
        // matching close therefore comes only after the item records are written.
        OpenInvoiceItems(h, lines);
        InvoiceHeaderRecord recomputed = h;
        InvoiceVatRecap(*CurrentItems, recomputed);
        RecalcInvoiceVatRecap(recomputed, PricesWithVat(*CurrentItems));
        long double after = 0;
        for (int k = 0; k < 7; ++k) {
            r.bases[k] = recomputed.bases[k];
            r.vats[k] = recomputed.vats[k];
            if (k < 6) after += static_cast<long double>(recomputed.bases[k]);
        }
        r.baseAfter = static_cast<double>(after);
        if (Mode == 1 || specification_) {
            const NumberList documents = ExpandDocumentList(h);
            DocumentRecord first{};
            // The text comes from the first document of the invoice's list. If that is not found,
            // the first own item supplies it, and with neither the field is filled with 30 blanks.
            const std::int32_t head =
                documents[0] > 0 ? DocumentFile->FindDocument(documents[0]) : -1;
            if (lines.InFile(head)) {
                lines.Read(head, first);
                TakeSpecification(first, r.deliveryText);
            } else if (firstOwn >= 0) {
                lines.Read(firstOwn, first);
                TakeSpecification(first, r.deliveryText);
            } else {
                r.deliveryText.Assign(Spaces(30), true);
            }
        }
        // The condition fields point into Cond, so it must hold this invoice before the
        // evaluation. A rejected invoice leaves neither its own record nor item records.
        Cond = r;
        if (EvalActiveCondition()) {
            Emit(r);
            if (Mode == 2) WriteItemRecords(r, h);
        }
        CloseInvoiceItems();
    }
}

// Writes one record per item of the invoice now open in CurrentItems. Each starts as a copy of the
// invoice record, so it sorts beside it, and has the invoice's amounts cleared, so that totals and
// cash sums do not count them again for every item.
void KofBookReport::WriteItemRecords(const KofWorkRecord& invoice,
                                     const InvoiceHeaderRecord& header) {
    // A grade list that is already loaded is used and left in place; one loaded here is freed at
    // the end. If there is still no list after loading, every item gets grade 1.
    const bool ownList = SeznamJak == nullptr;
    if (ownList) LoadQualityGrades();
    for (const TInvoiceLine& item : CurrentItems->Items) {
        KofWorkRecord r = invoice;
        for (int k = 0; k < 7; ++k) r.bases[k] = r.vats[k] = 0.0;
        r.total = r.baseBefore = r.baseAfter = 0.0;
        const std::int32_t warehouse = item.record.warehouse;
        const int group =
            CardMaterialGroupOf(item.record.item.Str(), WarehouseNumberText(warehouse));
        r.grade =
            static_cast<std::int16_t>(SeznamJak ? QualityGradeOf(*SeznamJak, warehouse, group) : 1);
        r.itemBefore = LineValueWithoutInvoiceDiscounts(item.record, header);
        r.itemAfter = LineValueAfterInvoiceDiscounts(item.record, header);
        Emit(r);
    }
    if (ownList) FreeQualityGrades();
}

void KofBookReport::SortWorkFile() {
    // The records kept are counted in count_ as they are written back.
    std::int32_t records = count_;
    count_ = 0;
    std::int32_t itemCount = 0;
    KofWorkRecord prev{};
    bool hasPrev = false;
    // Decides about a record once its successor is known. An item record is dropped when it is the
    // invoice's only grade and that grade is 1, since it would merely repeat the invoice line. An
    // invoice with grades 1 and 3 keeps both: the first because the next record belongs to the
    // same invoice, the second because itemCount is then 2.
    const auto passOn = [&](const KofWorkRecord& r, const KofWorkRecord* next) {
        if (r.grade == 0) {
            itemCount = 0;
        } else {
            ++itemCount;
            if (!((next && SameInvoice(*next, r)) || itemCount > 1 || r.grade > 1)) return;
        }
        Emit(r);
    };
    RecordRunWriter<KofWorkRecord> out(work_, 0);
    out_ = &out;
    const int mode = Mode;
    const std::int32_t rc = kavlen::SortWorkFile<KofWorkRecord>(
        work_, records,
        [mode](const KofWorkRecord& a, const KofWorkRecord& b) { return KofLess(mode, a, b); },
        [&](KofWorkRecord& r) {
            // Adjacent items of one invoice and grade are added into prev instead of being passed
            // on: 300 and 100 in grade 3 become one record of 400. Invoice records, grade 0, are
            // not merged.
            if (hasPrev && prev.grade != 0 && r.grade == prev.grade && SameInvoice(r, prev)) {
                prev.itemBefore =
                    static_cast<double>(prev.itemBefore) + static_cast<double>(r.itemBefore);
                prev.itemAfter =
                    static_cast<double>(prev.itemAfter) + static_cast<double>(r.itemAfter);
                return;
            }
            if (hasPrev) passOn(prev, &r);
            prev = r;
            hasPrev = true;
        });
    // The callback hands on a record only when the next one arrives, so the last is still waiting
    // here. It must go out before the flush.
    if (hasPrev) passOn(prev, nullptr);
    out.Flush();
    out_ = nullptr;
    if (rc != kSortOk) ShowErrorBox("Tříděné ukončeno s chybou "_kam.str() + std::to_string(rc));
}

void KofBookReport::Emit(const KofWorkRecord& record) {
    out_->Write(record);
    ++count_;
}

void KofBookReport::ReadRecord() {
    // The reader is created at the first read, when the sorted file is complete. Collect resets
    // it, so that no reader from before the sorting is used.
    if (!printed_) printed_ = std::make_unique<RecordRunReader<KofWorkRecord>>(work_);
    printed_->Read(next_++, Rec);
    if (Rec.grade == 0) Cond = Rec;
    // The sum fields point at these variables, so the columns a record does not use must be zero;
    // otherwise the previous record's amounts would be summed again.
    for (int k = 1; k <= kGradeColumns; ++k) gradeBefore_[k] = gradeDiff_[k] = gradeAfter_[k] = 0.0;
    total_ = Rec.total;
    before_ = Rec.baseBefore;
    after_ = Rec.baseAfter;
    discount_ = static_cast<double>(Rec.baseBefore) - static_cast<double>(Rec.baseAfter);
    const auto put = [this](int k, double b, double a) {
        gradeBefore_[k] = b;
        gradeAfter_[k] = a;
        gradeDiff_[k] = b - a;
    };
    // Column 1 first receives the whole invoice, and each item record of a higher grade moves its
    // share out. With a base of 500 and 400 in grade 3, column 1 gets 500 and then -400, column 3
    // gets 400, and the group sums are 100 and 400. Grade 1 records change nothing, as their value
    // is already in column 1.
    if (Rec.grade == 0) {
        put(1, Rec.baseBefore, Rec.baseAfter);
    } else if (Rec.grade >= 2 && Rec.grade <= kGradeColumns) {
        put(1, -static_cast<double>(Rec.itemBefore), -static_cast<double>(Rec.itemAfter));
        put(Rec.grade, Rec.itemBefore, Rec.itemAfter);
    }
    // Item records pass here too, with the payment form of their invoice, but their total is zero.
    if (Rec.paymentForm == 1) cashDesk_ += static_cast<long double>(Rec.total);
    if (Rec.paymentForm == 3) deliveryRound_ += static_cast<long double>(Rec.total);
}

bool KofBookReport::AtEnd() {
    return next_ >= count_;
}

std::int32_t KofBookReport::RecordCount() {
    return count_;
}

std::string KofBookReport::TextColumn() const {
    if (specification_) return JustifyLeft(Rec.deliveryText.Str(), 30).substr(0, 30);
    return PadRight(20, Rec.finalRecipient.Str());
}

// Each of the three results is 12 characters wide, which keeps the payment form in its column.
// Forms 1 and 3 show the due date as the date of payment when KofWritePaymentDate() allows it,
// whatever paidDate holds.
std::string KofBookReport::PaidColumn() const {
    if ((Rec.paymentForm == 1 || Rec.paymentForm == 3) && KofWritePaymentDate())
        return "    " + Date8(Rec.dueDate);
    if (Rec.paidDate != 0) return "    " + Date8(Rec.paidDate);
    return "  __________";
}

// Serves both the breakdown under an invoice, from the current record, and the footers, from the
// sums at the current level. Justified to the right, its three amounts of 14 characters stand
// under the columns for base, discount and result.
std::string KofBookReport::GradeLine(int grade, bool fromRecord) {
    long double b, d, a;
    if (fromRecord) {
        b = static_cast<long double>(Rec.itemBefore);
        a = static_cast<long double>(Rec.itemAfter);
        d = b - a;
    } else {
        b = SumValue(GradeBeforeField(grade), Level());
        d = SumValue(GradeDiffField(grade), Level());
        a = SumValue(GradeAfterField(grade), Level());
    }
    return JustifyRight(
        "jakost " + std::to_string(grade) + Spaces(14) + Amount(b) + Amount(d) + Amount(a), Width);
}

void KofBookReport::PrintRecord() {
    // Item records end here, so they do not reach the VAT accumulators or the invoice count.
    if (Rec.grade != 0) {
        PrintLine(GradeLine(Rec.grade, true));
        return;
    }
    const std::string ending = Amount(Rec.total) + "  " + Date8(Rec.dueDate) + PaidColumn() + " " +
                               PaymentFormAbbrev(Rec.paymentForm);
    std::string line;
    switch (Mode) {
        case 1:
            line = IntToStrWidth(Rec.customer, 4) + " " + PadRight(20, Rec.customerName.Str()) +
                   IntToStrWidth(Rec.number, 12) + "  " + Date8(Rec.issueDate) + "  " +
                   PadRight(10, Rec.deliveryNote.Str()) + "  " + TextColumn() + ending;
            break;
        case 2:
            line = IntToStrWidth(Rec.dealer, 4) + " " +
                   PadRight(20, Rec.dealer != 0 ? PartnerName(Rec.dealer) : "") +
                   IntToStrWidth(Rec.number, 12) + "  " + Date8(Rec.issueDate) + "  " +
                   PadRight(10, Rec.deliveryNote.Str()) + FormatSum(1) + FormatSum(2) +
                   FormatSum(3) + FormatSum(4);
            break;
        default:
            line = IntToStrWidth(Rec.number, 10) + "  " + Date8(Rec.issueDate) + "  " +
                   PadRight(10, Rec.deliveryNote.Str()) + IntToStrWidth(Rec.customer, 6) + " " +
                   PadRight(20, Rec.customerName.Str()) + "  " + TextColumn() + ending;
            break;
    }
    PrintLine(line);
    // The VAT summary's accumulators.
    const auto base = [this](int code) { return static_cast<long double>(Rec.bases[code - 1]); };
    const auto vat = [this](int code) { return static_cast<long double>(Rec.vats[code - 1]); };
    for (int code : {1, 2, 3, 4, 5, 7}) {
        kindBases_[code] += base(code);
        vats_[code] += vat(code);
    }
    // Code 6 is kept as kind 0, so the loop in PrintTotals can take kinds 0 to 5 in one run.
    kindBases_[0] += base(6);
    const long double total = static_cast<long double>(Rec.total);
    withoutVat_ += total - vat(4) - vat(5);
    long double bases = 0;
    for (int code = 1; code <= 7; ++code) bases += base(code);
    // What remains of the total once the bases and the VAT of codes 1, 4, 5 and 7 are taken off. A
    // total of 121 with a base of 100 and VAT of 21 in code 4 adds 100 to withoutVat_ and 0 here.
    remainder_ += total - vat(4) - vat(5) - bases - vat(7) - vat(1);
    ++invoices_;
}

void KofBookReport::GroupFooter(TLineReport& r) {
    if (r.Level() != 1 || BreakCount() == 0) return;
    PrintLine(RepeatChar('-', Width));
    if (Mode == 0) {
        PrintLine(
            OverlayText(14, FormatBreakField(1), JustifyRight(FormatSum(1) + Spaces(25), Width)));
    } else if (Mode == 1) {
        PrintLine(OverlayText(1, FormatBreakField(1), JustifyRight(FormatSum(1), Width)));
    } else if (Mode == 2) {
        // The break field takes 4 characters, and with 55 blanks the sums start after 59, exactly
        // where the invoice lines of this mode start theirs.
        PrintLine(FormatBreakField(1) + Spaces(55) + FormatSum(1) + FormatSum(2) + FormatSum(3) +
                  FormatSum(4));
        for (int k = 1; k <= kGradeColumns; ++k)
            if (!IsZeroAmount(SumValue(GradeBeforeField(k), Level())))
                PrintLine(GradeLine(k, false));
    }
    PrintLine(" ");
}

// Lays out two amount columns, leaving a zero amount blank. The first ends 25 characters from the
// right edge, under the invoice totals of modes 0 and 3; the second ends 13 from it.
std::string KofBookReport::SummaryLine(std::string_view label, double a, double b) const {
    const std::string colA = IsZeroAmount(a) ? Spaces(12) : Amount(a, 12);
    const std::string colB = IsZeroAmount(b) ? Spaces(25) : Amount(b, 12) + Spaces(13);
    return JustifyRight(PadRight(30, label) + colA + colB, Width);
}

void KofBookReport::PrintTotals() {
    PrintLine(RepeatChar('=', Width));
    std::string total = FormatSum(1);
    if (Mode == 2) total += FormatSum(2) + FormatSum(3) + FormatSum(4);
    // The 25 blanks stand for the due date, paid date and payment form that follow the amount on
    // the invoice lines, so the sum lands under the amounts.
    if (Mode == 0 || Mode == 3) total += Spaces(25);
    PrintLine(OverlayText(1, "Celkem " + std::to_string(invoices_) + " faktur",
                          JustifyRight(total, Width)));
    if (Mode == 2)
        for (int k = 1; k <= kGradeColumns; ++k)
            if (!IsZeroAmount(SumValue(GradeBeforeField(k), Level())))
                PrintLine(GradeLine(k, false));
    PrintLine("");
    if (Mode != 0 && Mode != 3) return;
    const int period = CurrentPeriodCode();
    const std::string dash = "          - ";
    const auto d = [](long double v) { return static_cast<double>(v); };
    PrintLine(SummaryLine("z toho: bez daně celkem       "_kam, d(withoutVat_), 0));
    for (int kind = 0; kind <= 5; ++kind)
        if (!IsZeroAmount(kindBases_[kind]))
            PrintLine(SummaryLine(dash + VatBaseColumnTitle(kind, period), 0, d(kindBases_[kind])));
    // The second index is that of the title, not of the rate code: the base of code 7 uses title
    // 8, its VAT title 9, and the VAT of code 1 title 10.
    if (!IsZeroAmount(kindBases_[7]))
        PrintLine(SummaryLine(dash + VatBaseColumnTitle(8, period), 0, d(kindBases_[7])));
    if (!IsZeroAmount(vats_[7]))
        PrintLine(SummaryLine(dash + VatBaseColumnTitle(9, period), 0, d(vats_[7])));
    if (!IsZeroAmount(vats_[1]))
        PrintLine(SummaryLine(dash + VatBaseColumnTitle(10, period), 0, d(vats_[1])));
    if (!IsZeroAmount(remainder_))
        PrintLine(SummaryLine(dash + "Neevidováno v DPH"_kam.str(), 0, d(remainder_)));
    // Adding 0.5 before the cast rounds the rate to a whole percent, so 21.0 prints as 21%.
    for (int code : {4, 5})
        if (!IsZeroAmount(vats_[code]))
            PrintLine(SummaryLine(
                "        Daň "_kam.str() +
                    std::to_string(static_cast<int>(VatRateForPeriod(code, period) + 0.5)) + "%",
                d(vats_[code]), 0));
    PrintLine("");
    PrintLine("Placeno hotově na pokladně   : "_kam.str() + Amount(cashDesk_, 12));
    PrintLine("Placeno hotově na při rozvozu: "_kam.str() + Amount(deliveryRound_, 12));
}

void RunKofBook(int mode, std::uint16_t months) {
    auto report = std::make_unique<KofBookReport>(mode, months);
    // The fields are taken before the report is moved away. Moving the unique_ptr leaves the
    // report itself where it is, so their pointers into Cond stay valid.
    CondFieldList fields = report->ConditionFields();
    PrintReport("", std::move(fields), std::move(report), static_cast<std::int16_t>(350 + mode));
}

TNastavVzhledDlg::TNastavVzhledDlg(QWidget* owner) : TDialogSet(owner, sizeof(std::int16_t)) {
    SetCaption("Vzhled tištěné KOF"_kam);
    SetHelpContext(548);
    resize(260, 130);
    TisknoutNaSestave = new TRadioButtons(this);
    TisknoutNaSestave->setTitle(ScreenToQString("Tisknout na sestavě"_win));
    // The order of the entries gives the stored value: the final recipient is 0 and the item name
    // is 1, matching bit 0 of the parameter word.
    TisknoutNaSestave->SetItemList("konečný příjemce;název položky"_win);
    TisknoutNaSestave->move(12, 10);
    EnsureBuilt();
}

void KofReportLook(QWidget* owner) {
    std::int16_t choice = static_cast<std::int16_t>(ParamRecord().invoiceDiscountWord & 1);
    // The parameter file is released before the dialog opens and locked again only for the write,
    // so it is not held while the user decides.
    ReleaseParamFile();
    auto* dialog = new TNastavVzhledDlg(owner);
    if (ExecuteDialog(dialog, choice) != kModalOk) return;
    if (LockParamFile()) {
        auto& word = ParamRecord().invoiceDiscountWord;
        // Replaces bit 0 alone and keeps the others: a word of 6 with choice 1 becomes 7. The word
        // is taken anew under the lock rather than from the value read before the dialog.
        word = static_cast<std::int16_t>((word & ~1) | (choice & 1));
        WriteParamFile();
    }
}

}  // namespace kavlen
