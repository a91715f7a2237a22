/*
 * Prints the packaging accounts as a balance for each card and as a list of turnovers. The account
 * report reads the open card file directly, while the turnover list first gathers openings and
 * document lines into a work file, sorts them and prints from there. Both constructors bind break
 * and sum columns to member fields, so ReadRecord has to fill those fields before a line is
 * grouped, summed or printed. The account report needs the card file open around the whole
 * printing; the turnover list opens and closes it itself in PrepareData.
 */
#include "agendas/packaging/packaging_reports.h"

#include <algorithm>

#include "agendas/packaging/packaging_carry_over.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "print/channel/print_channel.h"
#include "print/line_report.h"
#include "print/report_print_dialog.h"

namespace kavlen {
namespace {

std::string Cut(std::string text, std::size_t n) {
    if (text.size() > n) text.resize(n);
    return text;
}

// --- the account report's heads
std::string AccountDescriptive() {
    return Cut(" sklad " + ScreenToFile(ItemCodeHeading()) + " " + ScreenToFile(ItemNameHeading()) +
                   "   měrná j."_kam.str(),
               132);
}
std::string AccountHead2() {
    return AccountDescriptive() +
           "  množství      koruny  množství      koruny  množství      koruny"_kam.str();
}
std::string AccountHead1() {
    // Blanks as wide as the descriptive part push the titles over the three pairs of columns in
    // the second head line.
    return std::string(AccountDescriptive().size(), ' ') +
           "     přijaté obaly        poskytnuté obaly           má vrátit"_kam.str();
}

// --- the turnover list's heads
constexpr int kTurnoverWidth = 95;
std::string TurnoverHead1() {
    const std::string tail = "přijaté obaly        poskytnuté obaly  "_kam.str();
    std::string head =
        " sklad " + ScreenToFile(ItemCodeHeading()) + " " + ScreenToFile(ItemNameHeading());
    // The item heading is first padded, then cut to the same width, so the tail ends at the
    // report's right edge whether the configured headings are short or long.
    head.resize(std::max<std::size_t>(head.size(), kTurnoverWidth - tail.size()), ' ');
    head.resize(kTurnoverWidth - tail.size());
    return head + tail;
}
std::string TurnoverHead2() {
    return "                               DP   doklad   ze dne  množství      koruny  množství      koruny"_kam
        .str();
}

// A work record of a card: its openings (the opening line) or its
// movements (a line's own card).
PackagingTurnoverRecord TurnoverRecord(const PackagingCardRecord& card, DateNum date,
                                       std::int32_t document, int type, bool opening) {
    // One card serves two kinds of record: for an opening the opening fields are taken, for a
    // document line the movement fields of the card made from that line.
    PackagingTurnoverRecord r{};
    r.key = card.key;
    r.date = date;
    r.document = document;
    r.type = static_cast<std::uint8_t>(type);
    r.name = card.name;
    r.unit = card.unit;
    r.received = opening ? card.receivedOpeningQuantity : card.receivedQuantity;
    r.receivedAmount = opening ? card.receivedOpeningAmount : card.receivedAmount;
    r.provided = opening ? card.providedOpeningQuantity : card.providedQuantity;
    r.providedAmount = opening ? card.providedOpeningAmount : card.providedAmount;
    return r;
}

std::string ItemKeyTextOf(std::string_view key) {
    // Cut to 15 characters, the width of the item break field in the turnover list.
    return Cut(ItemKeyText(PackagingKeyItem(key)), 15);
}

}  // namespace

// ---------------------------------------------------------------- 342

TPackagingAccountReport::TPackagingAccountReport()
    : TDataReport(ReportPeriodHeading(), "", static_cast<std::int32_t>(AccountHead2().size()), 63,
                  "Obalové konto"_kam, AccountHead1(), AccountHead2(), "") {
    AddBreakField('L', 4, &Partner);
    // The order of these calls numbers the sums: 1 and 2 received, 3 and 4 provided, 5 and 6 the
    // balance. FormatSum and SumValue below rely on it, so a column put in between shifts them.
    AddSumField('R', 10, 2, &Received);
    AddSumField('R', 12, 2, &ReceivedAmount);
    AddSumField('R', 10, 2, &Provided);
    AddSumField('R', 12, 2, &ProvidedAmount);
    AddSumField('R', 10, 2, &Balance);
    AddSumField('R', 12, 2, &BalanceAmount);
    auto group = std::make_unique<TReportGroup>(this);
    group->HeaderRoutine = [this](TLineReport&) {
        PrintLine(FormatBreakField(1) + " " + PartnerName(Partner));
        PrintLine(RepeatChar('*', 25));
    };
    group->FooterRoutine = [this](TLineReport&) {
        PrintLine(RepeatChar('-', Width));
        std::string sums;
        for (int n = 1; n <= 6; ++n) sums += FormatSum(n);
        // The partner's name is laid over the left part of a line whose sums are set to the right,
        // so both share one line without moving the columns.
        PrintLine(OverlayText(1, PartnerName(Partner) + " CELKEM", JustifyRight(sums, Width)));
        PrintLine(" ");
    };
    SetGroup(std::move(group));
}

CondFieldList TPackagingAccountReport::ConditionFields() {
    CondFieldList list;
    AppendCondField(list, NewCondField("Firma", 'L', &Partner));
    AppendCondField(list, NewCondField("Obal", 'S', ItemText));
    return list;
}

void TPackagingAccountReport::PrepareData() {
    // The card file is opened by the caller; if it is not open, AtEnd reports the end at once and
    // nothing is read.
    if (PackagingCards) PackagingCards->First();
}

void TPackagingAccountReport::ReadRecord() {
    PackagingCards->ReadSE(&Card);
    const std::string key(Card.key.View());
    Partner = PackagingKeyPartner(key);
    ItemText.Assign(ItemKeyTextOf(key), true);
    Received = TotalReceived(Card);
    ReceivedAmount = TotalReceivedAmount(Card);
    Provided = TotalProvided(Card);
    ProvidedAmount = TotalProvidedAmount(Card);
    // Provided less received, so a positive balance is what the partner has to return: 22 provided
    // against 15 received gives 7, while 4 against 30 gives -26. The subtraction is done in long
    // double and rounded once at the end.
    Balance = RoundMoney(static_cast<long double>(Provided) - static_cast<long double>(Received));
    BalanceAmount = RoundMoney(static_cast<long double>(ProvidedAmount) -
                               static_cast<long double>(ReceivedAmount));
}

bool TPackagingAccountReport::AtEnd() {
    // A file error ends the report as well, otherwise a failing read would keep the loop going.
    return !PackagingCards || PackagingCards->Eof() || !PackagingCards->OK();
}

std::int32_t TPackagingAccountReport::RecordCount() {
    return PackagingCards ? PackagingCards->TotalRecords() : 0;
}

void TPackagingAccountReport::PrintRecord() {
    const std::string key(Card.key.View());
    std::string line = WarehouseDisplayText(PackagingKeyWarehouse(key)) + " " +
                       FormatItemCode(PackagingKeyItem(key)) + " " +
                       ItemNameField(Card.name.View()) + " " + UnitOfMeasureName(Card.unit);
    for (int n = 1; n <= 6; ++n) line += FormatSum(n);
    PrintLine(line);
}

void TPackagingAccountReport::PrintTotals() {
    PrintLine(RepeatChar('=', Width));
    const auto line = [this](const std::string& label, const std::string& sums, int end) {
        // The sums are set to end at column `end`, counted with the label; a label longer than
        // that gives width 0 instead of a negative one.
        PrintLine(label + JustifyRight(sums, std::max(0, end - static_cast<int>(label.size()))));
    };
    // A quantity of 10 and an amount of 12 make each pair 22 wide. Ending 44 before the edge puts
    // the received totals under their own columns, and the next line's 22 does the same for the
    // provided ones.
    line("Záloha od odběratelů  "_kam.str(), FormatSum(1) + FormatSum(2), Width - 44);
    line("Zálohováno dodavatelům"_kam.str(), FormatSum(3) + FormatSum(4), Width - 22);
    const int level = Level();
    // The balance is worked out from the totals of columns 1 to 4 and printed under the provided
    // pair. Here each figure has width 12, so the quantity reaches two places further left than in
    // the lines above.
    line("S a l d o             ",
         RealToStr(SumValue(3, level) - SumValue(1, level), 12, 2) +
             RealToStr(SumValue(4, level) - SumValue(2, level), 12, 2),
         Width - 22);
}

void PrintPackagingAccountReport() {
    if (!OpenPackagingCardFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2)) return;
    auto report = std::make_unique<TPackagingAccountReport>();
    // Taken before the report is moved away. The conditions point into the report's fields, which
    // stay at their address because only the owning pointer moves.
    CondFieldList fields = report->ConditionFields();
    PrintReport("Obalové konto"_kam, std::move(fields), std::move(report), 342);
    // Closed only after PrintReport returns, since the report reads its cards while printing.
    ClosePackagingCardFile();
}

// ---------------------------------------------------------------- 3421, 3422

TPackagingTurnoverReport::TPackagingTurnoverReport(int mode)
    // The printer set-up's page length, not the report's own (not yet made).
    : TDataReport(ReportPeriodHeading(), "", kTurnoverWidth, kavlen::PageLength,
                  "Obratová soupiska obalů - "_kam.str() +
                      (mode == 1 ? "měsíční"_kam.str() : "roční"_kam.str()),
                  TurnoverHead1(), TurnoverHead2(), ""),
      Mode(mode) {
    // The partner is the outer break and the item the inner one; the group routines below see them
    // as level 2 and level 1.
    AddBreakField('L', 4, &Partner);
    AddBreakField('S', 15, &ItemText);
    AddSumField('R', 10, 2, &Rec.received);
    AddSumField('R', 12, 2, &Rec.receivedAmount);
    AddSumField('R', 10, 2, &Rec.provided);
    AddSumField('R', 12, 2, &Rec.providedAmount);
    // Copied into the footer routine, which runs long after this local variable of the constructor
    // is gone.
    const auto sums = [this] { return FormatSum(1) + FormatSum(2) + FormatSum(3) + FormatSum(4); };
    auto group = std::make_unique<TReportGroup>(this);
    group->HeaderRoutine = [this](TLineReport& r) {
        if (r.Level() == 2) {
            PrintLine(FormatBreakField(1) + " " + PartnerName(Partner));
            PrintLine(RepeatChar('*', 25));
            PrintLine("");
        } else {
            const std::string key(Rec.key.View());
            // Kept in a member so that the footer can repeat the heading of its card without
            // building it from Rec again.
            cardHeader_ = WarehouseDisplayText(PackagingKeyWarehouse(key)) + " " +
                          FormatItemCode(PackagingKeyItem(key)) + " " +
                          ItemNameField(Rec.name.View());
            PrintLine(cardHeader_);
            PrintLine(RepeatChar('-', Width));
        }
    };
    group->FooterRoutine = [this, sums](TLineReport& r) {
        if (r.Level() == 2) {
            PrintLine(RepeatChar('*', Width));
            PrintLine(
                OverlayText(1, PartnerName(Partner) + " CELKEM", JustifyRight(sums(), Width)));
            PrintLine(" ");
        } else {
            PrintLine(RepeatChar('-', Width));
            PrintLine(OverlayText(1, cardHeader_, JustifyRight(sums(), Width)));
            PrintLine("");
        }
    };
    SetGroup(std::move(group));
}

TPackagingTurnoverReport::~TPackagingTurnoverReport() {
    work_.Done();
}

CondFieldList TPackagingTurnoverReport::ConditionFields() {
    CondFieldList list;
    AppendCondField(list, NewCondField("Firma", 'L', &Partner));
    AppendCondField(list, NewCondField("Obal", 'S', ItemText));
    return list;
}

void TPackagingTurnoverReport::Put(const PackagingTurnoverRecord& record) {
    // The work file was given buffer_ as its record in PrepareData, so a record has to be copied
    // there before it is written.
    buffer_ = record;
    work_.Write();
    ++count_;
}

void TPackagingTurnoverReport::PrepareData() {
    work_.Init(&buffer_, sizeof buffer_);
    if (!work_.OK()) return;
    const DateNum newYear = EncodeDateNum(1, 1, static_cast<std::uint16_t>(WorkingPeriod.Year));
    // Opening lines: the cards' openings at 1 January.
    if (OpenPackagingCardFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2)) {
        if (!PackagingCards->First()) {
            PackagingCardRecord card{};
            while (!PackagingCards->Eof() && PackagingCards->OK()) {
                PackagingCards->ReadSE(&card);
                // Checked again after the read, so a failed one does not put the previous card in
                // a second time.
                if (!PackagingCards->OK()) break;
                Put(TurnoverRecord(card, newYear, 0, 1, true));
            }
        }
        ClosePackagingCardFile();
    }
    // Movement lines of the months of the year so far.
    for (int month = 1; month <= WorkingPeriod.Month && !ReportPrintAborted; ++month) {
        const std::string mm = IntToStrZero(month, 2);
        SetProgressWindowCaption("Selekce dat - měsíc "_kam.str() + mm);
        ForEachPackagingLine(
            mm,
            {[this](std::int32_t n) { SetProgressMax(n); },
             [this](std::int32_t n) { SetProgress(n); }},
            [&](const PackagingCardRecord& card, const DocumentRecord& line) {
                // Openings come from the cards above, so lines that change an opening are not
                // listed as movements.
                if (line.movementType == kMovementOpeningChange) return;
                // Day and month share one number: 1503 is split into day 15 and month 3, and the
                // year is that of the working period.
                const DateNum date = EncodeDateNum(static_cast<std::uint16_t>(line.dayMonth / 100),
                                                   static_cast<std::uint16_t>(line.dayMonth % 100),
                                                   static_cast<std::uint16_t>(WorkingPeriod.Year));
                Put(TurnoverRecord(card, date, line.number, line.movementType, false));
            });
    }
    const DateNum firstDay = EncodeDateNum(1, static_cast<std::uint16_t>(WorkingPeriod.Month),
                                           static_cast<std::uint16_t>(WorkingPeriod.Year));
    PackagingTurnoverRecord held{};
    bool holding = false, heldWritten = false;
    const std::int32_t rc = SortWorkFile<PackagingTurnoverRecord>(
        work_, count_,
        [](const PackagingTurnoverRecord& a, const PackagingTurnoverRecord& b) {
            // Cards stay together, then run by date and document. An opening has document 0 and 1
            // January, which puts it before the numbered lines of the same day.
            if (a.key.View() != b.key.View()) return a.key.View() < b.key.View();
            if (a.date != b.date) return a.date < b.date;
            return a.document < b.document;
        },
        [&](PackagingTurnoverRecord& r) {
            if (Mode == 2) {
                Put(r);
                return;
            }
            // The month: everything before its first day folds into the opening.
            if (!holding || r.key.View() != held.key.View()) {
                // A card without any line in the month has not been written yet when the next card
                // begins, so its opening is put out now.
                if (holding && !heldWritten) Put(held);
                held = r;
                held.document = 0;
                held.date = firstDay;
                holding = true;
                heldWritten = false;
                return;
            }
            // In March, an opening of 10 and a February line of 5 leave 15 held under 1 March; a
            // March line of 2 then follows as a record of its own.
            if (r.date < firstDay) {
                const auto add = [](Real48& a, const Real48& b) {
                    a = RoundMoney(static_cast<long double>(a) + static_cast<long double>(b));
                };
                add(held.received, r.received);
                add(held.receivedAmount, r.receivedAmount);
                add(held.provided, r.provided);
                add(held.providedAmount, r.providedAmount);
                return;
            }
            // The held opening goes out once, just ahead of the card's first line of the month, so
            // the sorted order is kept in the result.
            if (!heldWritten) {
                Put(held);
                heldWritten = true;
            }
            Put(r);
        });
    // The last card has no following one to push it out, so an opening still held is written here.
    if (holding && !heldWritten) Put(held);
    if (rc != kSortOk) ShowErrorBox("Tříděné ukončeno s chybou "_kam.str() + std::to_string(rc));
}

void TPackagingTurnoverReport::ReadRecord() {
    work_.ReadAt(next_++);
    // The sum columns are bound to Rec and not to the work file's buffer, so the record must be
    // copied before the sums are formed.
    Rec = buffer_;
    const std::string key(Rec.key.View());
    Partner = PackagingKeyPartner(key);
    ItemText.Assign(ItemKeyTextOf(key), true);
}

bool TPackagingTurnoverReport::AtEnd() {
    return next_ >= count_;
}

std::int32_t TPackagingTurnoverReport::RecordCount() {
    return count_;
}

void TPackagingTurnoverReport::PrintRecord() {
    std::string line;
    // Document 0 marks an opening. Otherwise name, blank, type and number take 30 + 1 + 2 + 9 = 42
    // characters, the width the opening's text is padded to, so the dates line up. Without the
    // list of movement types the name stays blank.
    if (Rec.document != 0) {
        line = PadRightCh(Cut(SeznamDP ? SeznamDP->NameOf(Rec.type) : std::string(), 30), 30, ' ') +
               " " + IntToStrZero(Rec.type, 2) + IntToStrWidth(Rec.document, 9);
    } else {
        line = PadRightCh("Počáteční stav"_kam.str(), 42, ' ');
    }
    PrintLine(line + DateNumToText(Rec.date, 2) + FormatSum(1) + FormatSum(2) + FormatSum(3) +
              FormatSum(4));
}

void TPackagingTurnoverReport::PrintTotals() {
    PrintLine(RepeatChar('=', Width));
    // Again laid over the left part of the line, with the four sums in the same widths as in the
    // detail lines so that they end under their columns.
    PrintLine(OverlayText(
        1, "Za podnik CELKEM",
        JustifyRight(FormatSum(1) + FormatSum(2) + FormatSum(3) + FormatSum(4), Width)));
}

void PrintPackagingTurnoverReport(int mode) {
    auto report = std::make_unique<TPackagingTurnoverReport>(mode);
    CondFieldList fields = report->ConditionFields();
    // The title is left empty here; the constructor has already made one from the mode. Both
    // places treat a mode other than 1 as the yearly list.
    PrintReport("", std::move(fields), std::move(report), mode == 1 ? 3421 : 3422);
}

}  // namespace kavlen
