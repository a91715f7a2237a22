/*
 * Picks the qualifying lines out of the chosen month files, values them, sorts them in a work file
 * and prints them with totals. PrepareData must run first: it fills and sorts the work file and
 * sets count_, which bounds the reading. AtEnd and ReadRecord then walk the file forward once.
 * buffer_ is the work file's transfer area in both directions, while Rec and the three sum members
 * are what the break, sum and condition fields point to.
 */
#include "sales/invoice_reports/shop_transfer_recap.h"

#include "base/messages/message_box.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/working_period.h"
#include "print/report_print_dialog.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_file.h"
#include "stock/documents/movement_type_link.h"

namespace kavlen {

namespace {

std::string HeadLine() {
    return std::string("střed-B  doklad  ze dne   dod.li.   ČIF  zakázka  "_kam) +
           ScreenToFile(ItemCodeHeading()) + "  " +
           "     základ        rabat       celkem"_kam.str();
}

}  // namespace

// A cancelled line is refused even when its movement flag is set. The unpaired issue type is
// accepted by its code alone, before a characteristic is looked up.
bool IsShopTransferLine(const DocumentRecord& line) {
    const auto flags = static_cast<std::uint16_t>(line.flags);
    if ((flags & kDocCancelled) != 0 || (flags & kDocMovement) == 0) return false;
    return line.movementType == kMovementUnpairedCentreIssue ||
           MovementCharacteristic(line.movementType) == 8;
}

ShopTransferWorkRecord ShopTransferRecordOf(const DocumentRecord& line) {
    ShopTransferWorkRecord r{};
    r.centre = line.costCentre;
    r.document = line.number;
    r.deliveryNote = line.headerValue;
    r.firm = line.firm;
    r.date = EncodeDateNum(static_cast<std::uint16_t>(line.dayMonth / 100),
                           static_cast<std::uint16_t>(line.dayMonth % 100), WorkingPeriod.Year);
    r.job = line.job;
    r.item.Assign(ItemKeyText(line.item.Str()), true);
    const long double amount = static_cast<long double>(line.amount);
    // The discount is held in hundredths of a percent: with amount 200 and discount 1250 the
    // factor is 100 - 12.5 = 87.5, giving 175.00. The total below adds the mark-up to this rounded
    // value, not to the raw product.
    const double value = RoundMoney(amount * (100.0L - line.discount / 100.0L) / 100.0L);
    const double markup = LineTradeMargin(line);
    r.value = value;
    r.markup = markup;
    r.total = RoundMoney(static_cast<long double>(value) + markup);
    return r;
}

TShopTransferReport::TShopTransferReport(std::uint16_t months)
    : TDataReport(ReportPeriodHeading(), "Rekapitulace převodu na prodejnu"_win,
                  static_cast<std::int32_t>(HeadLine().size()), 64,
                  "Rekapitulace převodu na prodejnu"_kam, HeadLine(), "", ""),
      Months(months) {
    // The order of these calls gives the numbers that FormatBreakField and FormatSum take: break 1
    // is the centre, 2 the document, 3 the date. The fields are given addresses, so ReadRecord
    // refills the same members in place.
    AddBreakField('L', 6, &Rec.centre);
    AddBreakField('L', 9, &Rec.document);
    AddBreakField('D', 8, &Rec.date);
    AddSumField('R', 13, 2, &value_);
    AddSumField('R', 13, 2, &markup_);
    AddSumField('R', 13, 2, &total_);
    auto group = std::make_unique<TReportGroup>(this);
    group->FooterRoutine = [this](TLineReport& r) { GroupFooter(r); };
    SetGroup(std::move(group));
}

TShopTransferReport::~TShopTransferReport() {
    work_.Done();
}

CondFieldList TShopTransferReport::ConditionFields() {
    CondFieldList list;
    const auto add = [&list](std::string_view name, char type, const void* data) {
        AppendCondField(list, NewCondField(name, type, data));
    };
    add("Středisko"_kam, 'L', &Rec.centre);
    add("Zakázka"_kam, 'L', &Rec.job);
    add("Doklad", 'L', &Rec.document);
    add("Dodací list"_kam, 'L', &Rec.deliveryNote);
    add("Čílo firmy"_kam, 'L', &Rec.firm);
    add("Datum", 'D', &Rec.date);
    AppendCondField(list, NewCondField("Skladová položka"_kam, 'S', Rec.item));
    return list;
}

// A month that yields no file object is skipped. An abort leaves the loop but still closes the
// file, and the lines already written stay counted.
void TShopTransferReport::ScanMonth(int month) {
    std::unique_ptr<TDocumentFile> file = TDocumentFile::InitNoIndex(IntToStrZero(month, 2));
    if (!file) return;
    const std::int32_t records = file->RecordCount();
    SetProgressMax(records);
    DocumentRecord line{};
    for (std::int32_t n = 0; n < records; ++n) {
        ReportProgress(n + 1);
        if (ReportPrintAborted) break;
        file->ReadRecordInto(n, line);
        if (!IsShopTransferLine(line)) continue;
        buffer_ = ShopTransferRecordOf(line);
        work_.Write();
        ++count_;
    }
    file->Close();
}

void TShopTransferReport::PrepareData() {
    work_.InitNamed("PRODEJNA.$$$", &buffer_, sizeof buffer_);
    // Without a work file count_ stays 0, so AtEnd answers true at once.
    if (!work_.OK()) return;
    // Months 5 (binary 101) selects January and March, but with working month 2 only January is
    // read.
    for (int month = 1; month <= WorkingPeriod.Month && !ReportPrintAborted; ++month)
        if ((Months & (1u << (month - 1))) != 0) ScanMonth(month);
    const std::int32_t rc = SortWorkFile<ShopTransferWorkRecord>(
        work_, count_, [](const ShopTransferWorkRecord& a, const ShopTransferWorkRecord& b) {
            // The keys follow the order of the break fields: lines of one group must lie together,
            // or its sums would be split.
            if (a.centre != b.centre) return a.centre < b.centre;
            if (a.document != b.document) return a.document < b.document;
            return a.date < b.date;
        });
    if (rc != kSortOk) ShowErrorBox("Tříděné ukončeno s chybou "_kam.str() + std::to_string(rc));
}

void TShopTransferReport::ReadRecord() {
    work_.ReadAt(next_++);
    Rec = buffer_;
    value_ = Rec.value;
    markup_ = Rec.markup;
    total_ = Rec.total;
}

bool TShopTransferReport::AtEnd() {
    return next_ >= count_;
}

std::int32_t TShopTransferReport::RecordCount() {
    return count_;
}

void TShopTransferReport::PrintRecord() {
    PrintLine(FormatBreakField(1) + FormatBreakField(2) + "  " + FormatBreakField(3) +
              IntToStrWidth(Rec.deliveryNote, 8) + IntToStrWidth(Rec.firm, 6) +
              IntToStrWidth(Rec.job, 9) + "  " + FormatItemCode(ItemKeyFromText(Rec.item.Str())) +
              FormatSum(1) + FormatSum(2) + FormatSum(3));
}

void TShopTransferReport::GroupFooter(TLineReport& r) {
    if (r.Level() != 1) return;  // only the date groups
    PrintLine(RepeatChar('-', Width));
    // The sums are set flush right to stay under their columns, then the centre is laid over the
    // left end.
    PrintLine(OverlayText(1, FormatBreakField(1),
                          JustifyRight(FormatSum(1) + FormatSum(2) + FormatSum(3), Width)));
    PrintLine("");
}

void ShopTransferRecap(std::uint16_t months) {
    auto report = std::make_unique<TShopTransferReport>(months);
    // Taken before the report is moved into PrintReport, as the local pointer is empty afterwards.
    // The fields point into the report's Rec, which stays where it is when the pointer moves.
    CondFieldList fields = report->ConditionFields();
    PrintReport("", std::move(fields), std::move(report), 426);
}

}  // namespace kavlen
