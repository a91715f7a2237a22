/*
 * Lists the documents behind the VAT base one by one. PrepareData writes a work record for each
 * stock document and invoice that counts, using the same selection and summing routines as the VAT
 * return base, and sorts them by kind. ReadRecord then brings them back one at a time into Rec, to
 * whose members the break, sum and condition fields are bound by address. A change of kind closes
 * one group with totals and starts the next on a new page.
 */
#include "accounting/statutory/vat_document_list.h"

#include <memory>

#include "accounting/statutory/vat_return_base.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/business_predicates.h"
#include "core/program/document_record.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "print/report_print_dialog.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"

namespace kavlen {

namespace {

// The columns name the period's rates of VAT codes 4 and 5: the fixed "5%" and
// "19%" of old would misname the columns of any later period.
std::string Head() {
    // Code 4 is the reduced rate and code 5 the basic one. The text before the first amount is 24
    // characters wide, which the detail and total lines must match; five columns of 13 follow, so
    // the line has 89.
    const std::string reduced = StripChar('B', ' ', CurrentVatRateText(4));
    const std::string basic = StripChar('B', ' ', CurrentVatRateText(5));
    const std::string base = "základ "_kam.str(), vat = "daň "_kam.str();
    return "    doklad       ze dne " + PadLeft(13, base + "0%") + PadLeft(13, base + reduced) +
           PadLeft(13, vat + reduced) + PadLeft(13, base + basic) + PadLeft(13, vat + basic);
}

// Both branches return ten characters, so a record without a date keeps the amount columns in
// place.
std::string LongDate(std::uint16_t date) {
    if (date == 0) return "00.00.0000";
    const DateParts d = DecodeDateNum(date);
    return IntToStrZero(d.day, 2) + "." + IntToStrZero(d.month, 2) + "." + IntToStrZero(d.year, 4);
}

// Copies one side of the sums; a work record is either a purchase or a sale.
void Fill(VatDocumentRecord& r, const VatBaseSums& s, bool purchase) {
    r.base4 = purchase ? s.purchaseBase4 : s.salesBase4;
    r.vat4 = purchase ? s.purchaseVat4 : s.salesVat4;
    r.base5 = purchase ? s.purchaseBase5 : s.salesBase5;
    r.vat5 = purchase ? s.purchaseVat5 : s.salesVat5;
    r.free = purchase ? s.purchaseFree : s.salesFree;
}

}  // namespace

TVatDocumentReport::TVatDocumentReport()
    : TDataReport(ReportPeriodHeading(), "Daňové doklady pro výkaz DPH - nákupy"_win,
                  static_cast<std::int32_t>(Head().size()), 64, "Doklady pro DPH", Head(), "", "") {
    // The order of the sum fields gives the numbers used with FormatSum: 1 is the amount without
    // VAT, 2 and 3 base and VAT of code 4, 4 and 5 those of code 5. It has to follow the column
    // order of Head.
    AddBreakField('I', 1, &Rec.kind);
    AddSumField('R', 13, 2, &Rec.free);
    AddSumField('R', 13, 2, &Rec.base4);
    AddSumField('R', 13, 2, &Rec.vat4);
    AddSumField('R', 13, 2, &Rec.base5);
    AddSumField('R', 13, 2, &Rec.vat5);
    auto group = std::make_unique<TReportGroup>(this);
    group->HeaderRoutine = [this](TLineReport& r) { GroupHeader(r); };
    group->FooterRoutine = [this](TLineReport& r) { GroupFooter(r); };
    SetGroup(std::move(group));
}

TVatDocumentReport::~TVatDocumentReport() {
    work_.Done();
}

// The fields point into Rec of this object, so they are usable only while the report exists.
CondFieldList TVatDocumentReport::ConditionFields() {
    CondFieldList list;
    AppendCondField(list, NewCondField("Datum", 'D', &Rec.date));
    // The condition field's name as the program has always shown it.
    AppendCondField(list, NewCondField("Typ doklau", 'I', &Rec.kind));
    return list;
}

// The work file was opened on buffer_, so a record has to be copied there before Write.
void TVatDocumentReport::Append(const VatDocumentRecord& record) {
    buffer_ = record;
    work_.Write();
    ++count_;
}

void TVatDocumentReport::PrepareData() {
    work_.InitNamed("DPH.$$$", &buffer_, sizeof buffer_);
    // Without a work file count_ stays 0 and AtEnd is true at once.
    if (!work_.OK()) return;
    const std::string excluded = ExcludedMaterialGroups();
    // Month times 100 plus the two-digit year: March 2004 gives 304.
    const int period = WorkingPeriod.Month * 100 + WorkingPeriod.Year2;
    const int documents = DocumentFile ? DocumentFile->DocumentCount() : 0;
    SetProgressWindowCaption("Selekce dat a nápočet pro DPH"_kam);
    SetProgressMax(documents);
    for (int p = 1; p <= documents; ++p) {
        ReportProgress(p);
        const int characteristic = VatDocumentCharacteristic(p);
        if (characteristic == 0) continue;
        // A copy, because the calls below work on the same file object that owns Rec, and the
        // header is still needed afterwards.
        const DocumentRecord header = DocumentFile->Rec;
        VatBaseSums sums;
        // A document of which no line was counted gets no record.
        if (!AddDocumentVat(sums, DocumentFile->FindDocument(header.number), characteristic,
                            excluded, period))
            continue;
        const bool purchase = characteristic == 1 || characteristic == 3;
        VatDocumentRecord r{};
        r.kind = purchase ? 1 : 2;
        // A purchase is listed under the supplier's invoice number, a sale under the document's
        // own.
        r.number = purchase ? header.invoiceNumber : header.number;
        r.letter = "D";
        // The header holds day and month in one number: 1503 is split into 15 and 3. The year
        // comes from the working period.
        r.date = EncodeDateNum(static_cast<std::uint16_t>(header.dayMonth / 100),
                               static_cast<std::uint16_t>(header.dayMonth % 100),
                               static_cast<std::uint16_t>(WorkingPeriod.Year));
        Fill(r, sums, purchase);
        Append(r);
    }
    if (InvoiceList) {
        SetProgressWindowCaption("Zpracování faktur za měsíc "_kam.str() + WorkingPeriod.MonthText +
                                 "." + WorkingPeriod.YearText2);
        SetProgressMax(InvoiceList->Count());
        for (int i = 0; i < InvoiceList->Count(); ++i) {
            ReportProgress(i);
            // An entry with a negative record number is passed over before its header is read.
            if (InvoiceList->Entries[static_cast<std::size_t>(i)].record < 0) continue;
            InvoiceHeaderRecord header{};
            InvoiceList->ReadHeader(i, header);
            if (header.number == 0 || IsProForma(header)) continue;
            VatBaseSums sums;
            AddInvoiceVat(sums, header);
            VatDocumentRecord r{};
            r.kind = 2;
            r.number = header.number;
            r.letter = "F";
            Fill(r, sums, false);
            Append(r);
        }
    }
    // Kind comes first because the group break needs all records of a kind together. Within a kind
    // "D" sorts before "F", then the number decides, then the date.
    const std::int32_t rc = SortWorkFile<VatDocumentRecord>(
        work_, count_, [](const VatDocumentRecord& a, const VatDocumentRecord& b) {
            if (a.kind != b.kind) return a.kind < b.kind;
            if (a.letter.Str() != b.letter.Str()) return a.letter.Str() < b.letter.Str();
            if (a.number != b.number) return a.number < b.number;
            return a.date < b.date;
        });
    // After a failed sort nothing is printed: unsorted records could switch between the kinds and
    // split the totals.
    if (rc != kSortOk) {
        ShowErrorBox("Třídění skončilo s chybou "_kam.str() + std::to_string(rc));
        count_ = 0;
    }
    next_ = 0;
}

// ReadAt fills buffer_; the copy into Rec is what the bound fields see.
void TVatDocumentReport::ReadRecord() {
    work_.ReadAt(next_++);
    Rec = buffer_;
}

bool TVatDocumentReport::AtEnd() {
    return next_ >= count_;
}

std::int32_t TVatDocumentReport::RecordCount() {
    return count_;
}

void TVatDocumentReport::PrintRecord() {
    PrintLine(IntToStrWidth(Rec.number, 10) + " " + Rec.letter.Str() + " " + LongDate(Rec.date) +
              " " + FormatSum(1) + FormatSum(2) + FormatSum(3) + FormatSum(4) + FormatSum(5));
}

void TVatDocumentReport::GroupHeader(TLineReport& r) {
    if (r.Level() != 1) return;
    // The title is set before NewPage so that the new page already carries it. The first kind
    // needs no page break of its own.
    RightTitle = Rec.kind == 1 ? "Daňové doklady pro výkaz DPH - nákupy"_win.str()
                               : "Daňové doklady pro výkaz DPH - prodeje"_win.str();
    if (!firstKind_) NewPage();
    firstKind_ = false;
}

void TVatDocumentReport::GroupFooter(TLineReport& r) {
    if (r.Level() != 1) return;
    PrintLine(RepeatChar('-', Width));
    PrintLine("C E L K E M             " + FormatSum(1) + FormatSum(2) + FormatSum(3) +
              FormatSum(4) + FormatSum(5));
}

void PrintVatDocumentList() {
    // Only what this routine opened is closed at the end; a file or list that was already open
    // stays with its owner. The invoice list is needed even for the stock documents, since it
    // decides which dispatches count themselves.
    const bool ownDocuments = !DocumentFile, ownInvoices = !InvoiceList;
    if (ownDocuments) OpenDocumentFile(WorkingPeriod.MonthText);
    if (ownInvoices) CreateInvoiceList(WorkingPeriod.MonthText);
    auto report = std::make_unique<TVatDocumentReport>();
    // Taken in a separate statement, because the report is moved away in the call below and the
    // order in which arguments are evaluated is not fixed.
    CondFieldList fields = report->ConditionFields();
    PrintReport("Doklady pro DPH", std::move(fields), std::move(report), 4612);
    if (ownInvoices) FreeCurrentInvoiceList();
    if (ownDocuments) CloseMonthDocumentFile();
}

}  // namespace kavlen
