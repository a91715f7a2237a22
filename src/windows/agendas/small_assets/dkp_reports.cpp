/*
 * Prints the small-asset reports (journal of movements, inventory list, map and yearly turnover),
 * edits the inventory's footer text and sets up the archive for a transfer disk. A report names
 * its break fields, sums and group routines in the constructor, gathers its data in PrepareData
 * and then delivers them through ReadRecord until AtEnd. Break levels count from the last field
 * added, level 1, outwards. Break fields, sums and conditions hold pointers into the report
 * object, so each record must be read into that same member, and the object must live until
 * printing ends.
 */
#include "windows/agendas/small_assets/dkp_reports.h"

#include <algorithm>
#include <cstring>

#include "agendas/small_assets/dkp_change_run.h"
#include "agendas/small_assets/dkp_responsible_places.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/storage/external_sort.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "period/archive/archive_sets.h"
#include "platform/file_system.h"
#include "print/channel/print_channel.h"
#include "print/line_report.h"
#include "print/report_print_dialog.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "windows/period/archive/archive_dialogs.h"

namespace kavlen {

namespace {

constexpr int kPageLength = 63;
constexpr int kFooterStyle = 4610;
// The program option that prints the inventory by name within a place instead of in the order of
// the state file.
constexpr std::uint8_t kByNameOption = 8;

long double Value(const Real48& r) {
    return static_cast<long double>(r);
}

// Plant 2 and centre 15 give 02/015, six characters, the width the column heads allow for.
std::string Place(int plant, int centre) {
    return IntToStrZero(plant, 2) + "/" + IntToStrZero(centre, 3);
}

std::string Rule(char c, int width) {
    return RepeatChar(c, width);
}

// Movement type, plant, centre, responsible place, inventory number.
bool JournalOrder(const void* a, const void* b) {
    const auto& x = *static_cast<const DkpMovementRecord*>(a);
    const auto& y = *static_cast<const DkpMovementRecord*>(b);
    if (x.type != y.type) return x.type < y.type;
    return DkpChangeRunOrder(a, b);
}

// The selection fields every report of items offers.
void AppendItemConditions(CondFieldList& list, const std::int16_t* plant,
                          const std::int16_t* centre, const std::int32_t* place,
                          const std::int32_t* inventory, const Real48* quantity,
                          const Real48* unitPrice) {
    AppendCondField(list, NewCondField("Závod"_kam, 'I', plant));
    AppendCondField(list, NewCondField("Středisko"_kam, 'I', centre));
    AppendCondField(list, NewCondField("Odpověd. místo"_kam, 'L', place));
    AppendCondField(list, NewCondField("Invent. číslo"_kam, 'L', inventory));
    AppendCondField(list, NewCondField("Množství"_kam, 'R', quantity));
    AppendCondField(list, NewCondField("Cena/jednotku"_kam, 'R', unitPrice));
}

}  // namespace

// ---------------------------------------------------------------- footer text

std::string DkpFooterFileName() {
    return DataDirectory + "\\DKP01.Par";
}

void TDkpFooterText::Read() {
    // At most 12 lines are taken. Lines the file lacks become empty, and longer ones are cut to 76
    // characters, the width of the fields in the footer dialog.
    const std::vector<std::string> lines = ReadTextLines(DkpFooterFileName(), 12);
    for (std::size_t i = 0; i < Lines.size(); ++i)
        Lines[i] = i < lines.size() ? lines[i].substr(0, 76) : std::string();
}

bool TDkpFooterText::Write() const {
    std::string bytes;
    // Empty lines are written too, so that each line keeps its place when the file is read back;
    // only trailing blanks are lost.
    for (const std::string& line : Lines) bytes += StripChar('R', ' ', line.substr(0, 76)) + "\r\n";
    return ReplaceFileContents(DkpFooterFileName(), bytes) == 0;
}

int TDkpFooterText::UsedLines() const {
    int n = 0;
    for (int i = 0; i < static_cast<int>(Lines.size()); ++i)
        if (!StripChar('L', ' ', Lines[static_cast<std::size_t>(i)]).empty()) n = i + 1;
    return n;
}

// ---------------------------------------------------------------- 703

namespace {

std::string JournalHead() {
    // The length of this head becomes the report width: 103 columns with the centre alone, 106
    // with plant and centre. PrintRecord has to fill the same columns.
    return "DP  doklad  datum  "_kam.str() +
           (SinglePlantMode ? "stř"_kam.str() : "za/stř"_kam.str()) +
           "  odp.m.  inv.č  n á z e v   D K P             "_kam.str() +
           "   cena/j.    množství      koruny"_kam.str();
}

}  // namespace

TDkpJournalReport::TDkpJournalReport()
    : TDataReport(ReportPeriodHeading(), "", static_cast<std::int32_t>(JournalHead().size()),
                  kPageLength, "D E N Í K   p o h y b ů   D K P"_kam, JournalHead(), "", "") {
    AddBreakField('B', 2, &Rec.type);
    AddBreakField('I', 2, &Rec.plant);
    AddBreakField('I', 3, &Rec.centre);
    AddSumField('R', 12, 2, &Amount);
    auto group = std::make_unique<TReportGroup>(this);
    group->HeaderRoutine = [this](TLineReport& r) {
        // Level 3 is the movement type, the first break field. Changes of plant or centre come in
        // at the lower levels and print nothing.
        if (r.Level() != 3) return;
        PrintLine(Rule('-', Width));
        PrintLine(IntToStrZero(Rec.type, 2) + " " + DkpMovementTypeName(Rec.type));
        PrintLine(Rule('-', Width));
    };
    group->FooterRoutine = [this](TLineReport& r) {
        if (r.Level() != 3) return;
        PrintLine(Rule('-', Width));
        PrintLine(JustifyRight(FormatSum(1), Width));
        PrintLine("");
    };
    SetGroup(std::move(group));
}

// PrepareData sets open_ only after a successful sort, so a file that was never opened is not
// closed here. The work file is deleted in either case.
TDkpJournalReport::~TDkpJournalReport() {
    if (open_) work_.Done();
    DeleteFile(DkpWorkFileName());
}

CondFieldList TDkpJournalReport::ConditionFields() {
    CondFieldList list;
    AppendCondField(list, NewCondField("Závod"_kam, 'I', &Rec.plant));
    AppendCondField(list, NewCondField("Středisko"_kam, 'I', &Rec.centre));
    AppendCondField(list, NewCondField("Doklad číslo"_kam, 'L', &Rec.document));
    AppendCondField(list, NewCondField("Druh pohybu"_kam, 'B', &Rec.type));
    AppendCondField(list, NewCondField("Datum [DDMM]"_kam, 'I', &Rec.date));
    AppendCondField(list, NewCondField("Odpověd. místo"_kam, 'L', &Rec.place));
    AppendCondField(list, NewCondField("Invent. číslo"_kam, 'L', &Rec.inventory));
    AppendCondField(list, NewCondField("Množství"_kam, 'R', &Rec.quantity));
    AppendCondField(list, NewCondField("Cena/jednotku"_kam, 'R', &Rec.unitPrice));
    return list;
}

void TDkpJournalReport::PrepareData() {
    const std::int32_t rc = SortDkpWorkFile(JournalOrder);
    if (rc != kSortOk) {
        DeleteFile(DkpWorkFileName());
        ShowWorkFileSortError(rc);
        DataFailed = true;
        return;
    }
    work_.InitWork();
    open_ = true;
    count_ = work_.FileSize();
}

void TDkpJournalReport::ReadRecord() {
    work_.ReadAt(next_++);
    // The break fields, sums and conditions point at Rec and not at the file's own buffer, so the
    // record has to be copied.
    Rec = work_.Record;
    // The amount is rounded before it is summed, so the totals add up the amounts as rounded for
    // each line.
    Amount = RoundMoney(Value(Rec.quantity) * Value(Rec.unitPrice));
}

bool TDkpJournalReport::AtEnd() {
    return next_ >= count_;
}
std::int32_t TDkpJournalReport::RecordCount() {
    return count_;
}

void TDkpJournalReport::PrintRecord() {
    const std::string place =
        SinglePlantMode ? IntToStrWidth(Rec.centre, 3) : Place(Rec.plant, Rec.centre);
    // The date is stored as day times 100 plus month; divided by 100 with two decimals, 2503
    // prints as 25.03.
    PrintLine(IntToStrZero(Rec.type, 2) + IntToStrWidth(Rec.document, 8) +
              RealToStr(Rec.date / 100.0L, 7, 2) + "  " + place + IntToStrWidth(Rec.place, 8) +
              IntToStrWidth(Rec.inventory, 7) + "  " + PadRightCh(Rec.name.View(), 30, ' ') +
              RealToStr(Rec.unitPrice, 10, 2) + RealToStr(Rec.quantity, 12, 2) +
              RealToStr(Amount, 12, 2));
}

void DkpJournalReport() {
    auto report = std::make_unique<TDkpJournalReport>();
    // The conditions must be taken before the report is handed over. They point into the report
    // object, which stays at its address when the unique_ptr is moved.
    CondFieldList fields = report->ConditionFields();
    PrintReport("Deník pohybů DKP"_kam, std::move(fields), std::move(report), 22);
}

// ---------------------------------------------------------------- 704

namespace {

// The sum of the columns in PrintRecord: 4 + 8 + 7 + 2 + 30 + 10 + 12 + 12 + 10.
constexpr int kInventoryWidth = 95;
const char* const kInventoryName = "I N V E N T U R N Í   S E Z N A M   D K P";

std::string InventoryHead() {
    return "p.č.  odp.m.  inv.č  n á z e v   D K P                cena/j.    množství      koruny  zařazeno"_kam;
}

// MMYY as month.year: 1203 gives 12.2003, 0571 05.1971.
long double InclusionDate(std::uint16_t mmyy) {
    const int month = mmyy / 100, yy = mmyy % 100;
    // The years 00 to 70 fall in 2000 to 2070, and 71 to 99 in 1971 to 1999.
    const int year = yy <= 70 ? 2000 + yy : 1900 + yy;
    // The month stands before the point and the year fills four decimals: (12 * 10000 + 2003) /
    // 10000 is 12.2003. It has to be printed with four decimals.
    return (month * 10000L + year) / 10000.0L;
}

bool InventoryOrder(const void* a, const void* b) {
    const auto& x = *static_cast<const DkpInventorySortRecord*>(a);
    const auto& y = *static_cast<const DkpInventorySortRecord*>(b);
    // Plants and centres are compared without sign, so a value above 32767 sorts last and not
    // first as a negative number.
    const auto px = static_cast<std::uint16_t>(x.plant), py = static_cast<std::uint16_t>(y.plant);
    if (px != py) return px < py;
    const auto cx = static_cast<std::uint16_t>(x.centre), cy = static_cast<std::uint16_t>(y.centre);
    if (cx != cy) return cx < cy;
    if (x.place != y.place) return x.place < y.place;
    // Names are compared by their Czech sort key, since the byte values of the file's code page do
    // not follow the alphabet for accented letters.
    return SortKeyCz(x.name.View(), FileCodePage) < SortKeyCz(y.name.View(), FileCodePage);
}

}  // namespace

TDkpInventoryReport::TDkpInventoryReport()
    : TDataReport(ReportPeriodHeading(), "", kInventoryWidth, kPageLength, kInventoryName,
                  InventoryHead(), "", "") {
    AddBreakField('I', 2, &Rec.plant);
    AddBreakField('I', 3, &Rec.centre);
    AddBreakField('L', 6, &Rec.place);
    AddSumField('R', 12, 2, &Rec.value);
    auto group = std::make_unique<TReportGroup>(this);
    group->HeaderRoutine = [this](TLineReport& r) {
        // Level 1 is the responsible place and level 2 the centre; a change of plant has no
        // heading of its own. The line numbers start again at each place.
        if (r.Level() == 1) {
            // Directly under a page header the separating blank line is left out.
            if (LinesSinceHeader > 0) PrintLine("");
            PrintLine(Rule('-', Width));
            PrintLine(IntToStrWidth(Rec.place, 12) + " " +
                      (ResponsiblePlaces ? ResponsiblePlaces->NameOf(Rec.place) : std::string()));
            PrintLine(Rule('-', Width));
            lineNumber_ = 0;
        } else if (r.Level() == 2) {
            // Each centre starts a new page except the first, for which nothing has been printed
            // yet that would need separating.
            if (!firstCentre_) NewPage();
            firstCentre_ = false;
        }
    };
    group->FooterRoutine = [this](TLineReport& r) {
        if (r.Level() == 1) {
            PrintLine(Rule('-', Width));
            // The label is padded to the 73 columns that stand before the value in PrintRecord, so
            // the sum, 12 wide, falls under the values.
            PrintLine(PadRightCh("CELKEM odpovědnostní místo"_kam.str(), 73, ' ') + FormatSum(1));
        } else if (r.Level() == 2) {
            PrintLine("");
            PrintLine(PadRightCh("CELKEM středisko          "_kam.str(), 73, ' ') + FormatSum(1));
        }
    };
    SetGroup(std::move(group));
}

TDkpInventoryReport::~TDkpInventoryReport() {
    work_.Done();
    if (State.IsOpen()) State.CloseIS();
}

CondFieldList TDkpInventoryReport::ConditionFields() {
    CondFieldList list;
    AppendItemConditions(list, &Rec.plant, &Rec.centre, &Rec.place, &Rec.inventory, &Rec.quantity,
                         &Rec.unitPrice);
    return list;
}

void TDkpInventoryReport::PrepareData() {
    // DkpInventoryReport has opened the state already; it is opened here only if that was not
    // done.
    if (!State.IsOpen()) State.Init(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    count_ = State.TotalRecords();
    next_ = 0;
    firstCentre_ = true;
    byName_ = ProgramOptionOn(kByNameOption);
    // In file order the state is simply read from its first record. By name, short records holding
    // the sort keys and the position in the state are sorted instead, and ReadRecord fetches the
    // full record by that position.
    if (!byName_) {
        State.First();
        return;
    }
    // The work file reads and writes through sortRecord_, so filling that member is all WriteAt
    // needs.
    work_.Init(&sortRecord_, sizeof sortRecord_);
    DkpStateRecord record{};
    const std::int32_t rc = SortRecords(
        sizeof(DkpInventorySortRecord),
        [&] {
            // The first routine feeds one short record per item to the sort, with i as its
            // position in the state. The second takes them back in order and writes them to the
            // work file from place 0 on.
            for (std::int32_t i = 0; i < count_; ++i) {
                State.ReadInd(i, &record);
                DkpInventorySortRecord s{record.plant, record.centre, record.place, record.name, i};
                SortPut(&s);
            }
        },
        [&] {
            std::int32_t n = 0;
            while (!SortEnd()) {
                SortGet(&sortRecord_);
                work_.WriteAt(n++);
            }
        },
        InventoryOrder);
    if (rc != kSortOk) {
        ShowWorkFileSortError(rc);
        DataFailed = true;
    }
}

void TDkpInventoryReport::ReadRecord() {
    if (byName_) {
        work_.ReadAt(next_++);
        // The position read into sortRecord_ leads back to the whole item, whose quantity, price
        // and value the short record does not carry.
        State.ReadInd(sortRecord_.position, &Rec);
    } else {
        State.ReadSE(&Rec);
        // Here the state moves on by itself and next_ only counts the records for AtEnd.
        ++next_;
    }
}

bool TDkpInventoryReport::AtEnd() {
    return next_ >= count_;
}
std::int32_t TDkpInventoryReport::RecordCount() {
    return count_;
}

void TDkpInventoryReport::PageHeader() {
    const std::string where =
        SinglePlantMode ? IntToStrZero(Rec.centre, 3) : Place(Rec.plant, Rec.centre);
    // The centre in the name changes during the report, so the name is set for each page from the
    // record in Rec, before the base class prints the header.
    SetReportName(std::string(kInventoryName) + "   na středisku "_kam.str() + where);
    TDataReport::PageHeader();
}

void TDkpInventoryReport::PrintRecord() {
    PrintLine(IntToStrWidth(++lineNumber_, 4) + IntToStrWidth(Rec.place, 8) +
              IntToStrWidth(Rec.inventory, 7) + "  " + PadRightCh(Rec.name.View(), 30, ' ') +
              RealToStr(Rec.unitPrice, 10, 2) + RealToStr(Rec.quantity, 12, 2) +
              RealToStr(Rec.value, 12, 2) + RealToStr(InclusionDate(Rec.included), 10, 4));
}

void TDkpInventoryReport::PrintTotals() {
    PrintLine("");
    PrintLine(PadRightCh("CELKEM podnik             ", 73, ' ') + FormatSum(1));
    TDkpFooterText footer;
    footer.Read();
    const int n = footer.UsedLines();
    // Without a footer text nothing follows the total, not even the blank line.
    if (n == 0) return;
    // The footer stays in one piece: it needs its n lines and the blank one before them, so 4 used
    // lines need 5 left on the page.
    if (LinesLeft() < n + 1) NewPage();
    if (OutputKind != 1) SetLSTFont(kFooterStyle);
    PrintLine("");
    for (int i = 0; i < n; ++i) PrintLine(footer.Lines[static_cast<std::size_t>(i)]);
}

void DkpInventoryReport() {
    // The places must stay open until PrintReport returns, because the group headings look up
    // their names. They are closed only if they were opened here.
    const bool placesOpened = !ResponsiblePlaces;
    if (placesOpened) OpenResponsiblePlaces();
    auto report = std::make_unique<TDkpInventoryReport>();
    report->State.Init(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    CondFieldList fields = report->ConditionFields();
    PrintReport("Inventurní sestava DKP"_kam, std::move(fields), std::move(report), 23);
    if (placesOpened) CloseResponsiblePlaces();
}

// ---------------------------------------------------------------- 427

TPatiDKPDlg::TPatiDKPDlg(QWidget* owner) : TDialogSet(owner, 12 * 77) {
    SetCaption("Text do patičky sestavy"_kam);
    SetHelpContext(555);
    // Each field of 76 characters takes 77 bytes with its length byte, which gives the 12 * 77
    // passed to the base class. The array of ShortString<76> in EditDkpReportFooter must keep the
    // same layout.
    for (int i = 0; i < 12; ++i) {
        auto* field = new TInpStr(this);
        field->SetTypItem(ioString);
        field->SetSizeInChars(76);
        field->move(12, 12 + i * 28);
        field->setObjectName(QStringLiteral("Radek%1").arg(i + 1));
        Lines[i] = field;
    }
    resize(24 + 76 * 8 + 40, 12 + 12 * 28 + 60);
    EnsureBuilt();
}

void EditDkpReportFooter(QWidget* owner) {
    TDkpFooterText text;
    text.Read();
    std::array<ShortString<76>, 12> buffer{};
    for (std::size_t i = 0; i < 12; ++i) buffer[i].Assign(text.Lines[i], true);
    auto* dialog = new TPatiDKPDlg(owner);
    // Any ending other than OK drops the edited buffer and leaves the file as it was.
    if (ExecuteDialog(dialog, buffer) != kModalOk) return;
    for (std::size_t i = 0; i < 12; ++i) text.Lines[i] = std::string(buffer[i].View());
    if (!text.Write()) ShowErrorBox(DkpFooterFileName() + ":\r" + "Soubor nelze zapsat"_kam.str());
}

// ---------------------------------------------------------------- 707

TDkpMapReport::TDkpMapReport()
    // The column head is 44 wide; the total line needs room for its two further sums.
    : TDataReport(ReportPeriodHeading(), "", 44 + 2 * 13, kPageLength, "M A P A   D K P",
                  "závod  středisko  počet položek        Kč   "_kam, "", "") {
    // The first four widths, 4 + 9 + 18 + 13, make up the 44 columns of the head.
    AddBreakField('I', 4, &Rec.plant);
    AddBreakField('I', 9, &Rec.centre);
    AddSumField('R', 18, 2, &Rec.quantity);
    AddSumField('R', 13, 2, &Rec.value);
    // The split of the items by unit price these two columns were meant for is not made.
    AddSumField('R', 13, 2, &Zero);
    AddSumField('R', 13, 2, &Zero);
    auto group = std::make_unique<TReportGroup>(this);
    // The lines of the map are made by the group footers: level 1 prints the sums of a centre,
    // level 2 those of a plant with nine blanks in place of the centre.
    group->FooterRoutine = [this](TLineReport& r) {
        if (r.Level() == 1)
            PrintLine(FormatBreakField(1) + FormatBreakField(2) + FormatSum(1) + FormatSum(2));
        else if (r.Level() == 2)
            PrintLine(FormatBreakField(1) + std::string(9, ' ') + FormatSum(1) + FormatSum(2));
    };
    SetGroup(std::move(group));
}

TDkpMapReport::~TDkpMapReport() {
    if (State.IsOpen()) State.CloseIS();
}

void TDkpMapReport::PrepareData() {
    State.Init(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    count_ = State.TotalRecords();
    State.First();
}

void TDkpMapReport::ReadRecord() {
    State.ReadSE(&Rec);
    ++next_;
}

bool TDkpMapReport::AtEnd() {
    return next_ >= count_;
}
std::int32_t TDkpMapReport::RecordCount() {
    return count_;
}

void TDkpMapReport::PrintTotals() {
    PrintLine(Rule('=', Width));
    // The label has 13 characters, as many as the plant and centre columns together, so the sums
    // stand under their columns.
    PrintLine("CELKEM podnik" + FormatSum(1) + FormatSum(2) + FormatSum(3) + FormatSum(4));
}

void DkpMapReport() {
    PrintReport("Mapa DKP", {}, std::make_unique<TDkpMapReport>(), 0);
}

// ---------------------------------------------------------------- 387

namespace {

std::string TurnoverHead1() {
    return std::string(100, ' ') + "příjem/výdej"_kam.str();
}
std::string TurnoverHead2() {
    return "inv.č. n á z e v                     záv/stř/odp.m. DP n á z e v   z m ě n y          doklad DD.MM záv/stř/odp.m.   cena/j.  množ"_kam;
}

// Types that take quantity away from an item: 50, 80 to 89 and 96. The turnover counts them with a
// minus sign.
bool Leaves(int type) {
    return type == 50 || (type >= 80 && type <= 89) || type == 96;
}

// Plant 2, centre 15 and place 123 give 02/015/000123, 13 characters.
std::string FullPlace(int plant, int centre, std::int32_t place) {
    return Place(plant, centre) + "/" + IntToStrZero(place, 6);
}

// The first four keys must follow the order of the break fields, or the lines of one group would
// be scattered and summed in parts. Within a place the lines run by date, month before day. The
// opening record carries 1 January and type 0, so it comes before the numbered movements of that
// day.
bool TurnoverOrder(const void* a, const void* b) {
    const auto& x = *static_cast<const DkpTurnoverRecord*>(a);
    const auto& y = *static_cast<const DkpTurnoverRecord*>(b);
    if (x.inventory != y.inventory) return x.inventory < y.inventory;
    const auto px = static_cast<std::uint16_t>(x.plant), py = static_cast<std::uint16_t>(y.plant);
    if (px != py) return px < py;
    const auto cx = static_cast<std::uint16_t>(x.centre), cy = static_cast<std::uint16_t>(y.centre);
    if (cx != cy) return cx < cy;
    if (x.place != y.place) return x.place < y.place;
    if (x.month != y.month) return x.month < y.month;
    if (x.day != y.day) return x.day < y.day;
    if (x.type != y.type) return x.type < y.type;
    return x.document < y.document;
}

}  // namespace

TDkpTurnoverReport::TDkpTurnoverReport()
    : TDataReport(ReportPeriodHeading(), "", static_cast<std::int32_t>(TurnoverHead2().size()),
                  kPageLength, "Obratová soupiska DKP - roční"_kam, TurnoverHead1(),
                  TurnoverHead2(), "") {
    AddBreakField('L', 6, &Rec.inventory);
    AddBreakField('I', 2, &Rec.plant);
    AddBreakField('I', 3, &Rec.centre);
    AddBreakField('L', 6, &Rec.place);
    AddSumField('R', 6, 0, &Rec.signedQuantity);
    auto group = std::make_unique<TReportGroup>(this);
    group->FooterRoutine = [this](TLineReport& r) {
        // Level 1 is the place, the innermost break, so its footer gives the opening quantity plus
        // the signed movements of one item at one place.
        if (r.Level() != 1) return;
        PrintLine(Rule('-', Width));
        PrintLine(JustifyRight(FormatSum(1), Width));
        PrintLine("");
    };
    SetGroup(std::move(group));
}

TDkpTurnoverReport::~TDkpTurnoverReport() {
    work_.Done();
}

CondFieldList TDkpTurnoverReport::ConditionFields() {
    CondFieldList list;
    AppendItemConditions(list, &Rec.plant, &Rec.centre, &Rec.place, &Rec.inventory, &Rec.quantity,
                         &Rec.unitPrice);
    return list;
}

void TDkpTurnoverReport::Put() {
    // Records that fail the user's conditions are not stored at all; count_ then stays put and the
    // next record takes that place.
    if (!EvalActiveCondition()) return;
    work_.WriteAt(count_++);
}

void TDkpTurnoverReport::PrepareData() {
    // Rec itself is the buffer of the work file: WriteAt stores what Rec holds, and ReadAt in
    // ReadRecord fills it again for printing.
    work_.Init(&Rec, sizeof Rec);
    // Gathers the movements from January to the working month in one file: the first month starts
    // it and the later ones are added.
    for (int month = 1; month <= WorkingPeriod.Month; ++month)
        BuildDkpWorkFile(month, month == 1 ? 'W' : 'A');
    {
        TDKPMovementFile movements;
        movements.InitWork();
        SetProgressMax(movements.FileSize());
        movements.ForEachActive([&](std::int32_t n, const DkpMovementRecord& m) {
            SetProgress(n);
            // Type 99 is entered without a quantity, so it has no part in the turnover.
            if (m.type == 99) return;
            // Rec is used again for each record and is cleared first, so that nothing of the
            // previous one remains.
            Rec = DkpTurnoverRecord{};
            Rec.type = m.type;
            Rec.document = m.document;
            // The stored date 2503 is split into day 25 and month 3, because the sort needs the
            // month first.
            Rec.day = static_cast<std::uint8_t>(m.date / 100);
            Rec.month = static_cast<std::uint8_t>(m.date % 100);
            Rec.plant = m.plant;
            Rec.centre = m.centre;
            Rec.place = m.place;
            Rec.inventory = m.inventory;
            Rec.toPlant = m.toPlant;
            Rec.toCentre = m.toCentre;
            Rec.toPlace = m.toPlace;
            Rec.toInventory = m.toInventory;
            Rec.name = m.name;
            Rec.unitPrice = m.unitPrice;
            Rec.quantity = m.quantity;
            // The printed quantity is signed: 3 pieces of type 96 count as -3, 3 pieces of type 1
            // as 3.
            Rec.signedQuantity = Leaves(m.type) ? -Value(m.quantity) : Value(m.quantity);
            Put();
        });
        // The file is closed before it is deleted; the turnover has its own copy of the data in
        // work_ by now.
        movements.Done();
        DeleteFile(DkpWorkFileName());
    }
    {
        // The opening of 1 January: the state of December of the year before.
        TDKPStateFile december;
        december.InitMerge("12", DkpPreviousPeriod("01", WorkingPeriod.YearText2).year);
        // If the December state cannot be opened the loop is skipped and the report has no opening
        // lines.
        while (december.OK() && !december.Eof()) {
            december.ReadNext();
            // After a failed read the buffer holds no new item, so nothing may be put.
            if (!december.OK()) break;
            const DkpStateRecord& s = december.Record;
            Rec = DkpTurnoverRecord{};
            // The type stays 0 from the clearing above, and PrintRecord prints such a record as
            // the opening state.
            Rec.day = 1;
            Rec.month = 1;
            Rec.plant = s.plant;
            Rec.centre = s.centre;
            Rec.place = s.place;
            Rec.inventory = s.inventory;
            Rec.name = s.name;
            Rec.unitPrice = s.unitPrice;
            Rec.quantity = s.quantity;
            Rec.signedQuantity = s.quantity;
            Put();
        }
        december.CloseIS();
    }
    const std::int32_t rc = SortWorkFile<DkpTurnoverRecord>(
        work_, count_, [](const DkpTurnoverRecord& a, const DkpTurnoverRecord& b) {
            return TurnoverOrder(&a, &b);
        });
    if (rc != kSortOk) FatalError("\x03"_kam.str() + WorkFileSortErrorText(rc));
}

void TDkpTurnoverReport::ReadRecord() {
    work_.ReadAt(next_++);
}
bool TDkpTurnoverReport::AtEnd() {
    return next_ >= count_;
}
std::int32_t TDkpTurnoverReport::RecordCount() {
    return count_;
}

void TDkpTurnoverReport::PrintRecord() {
    const std::string change = Rec.type == 0
                                   ? "Počáteční stav k 1.1."_kam.str() + WorkingPeriod.YearText2
                                   : DkpMovementTypeName(Rec.type);
    // Only types 40 to 49 and 80 to 89 print the receiving side. The others get 15 blanks, as wide
    // as two blanks and the 13 characters of FullPlace, so price and quantity keep their columns.
    const bool receiving = (Rec.type >= 40 && Rec.type <= 49) || (Rec.type >= 80 && Rec.type <= 89);
    PrintLine(IntToStrWidth(Rec.inventory, 6) + " " + PadRightCh(Rec.name.View(), 30, ' ') + " " +
              FullPlace(Rec.plant, Rec.centre, Rec.place) + IntToStrWidth(Rec.type, 3) + " " +
              PadRightCh(change, 30, ' ') + IntToStrWidth(Rec.document, 7) + " " +
              IntToStrZero(Rec.day, 2) + "." + IntToStrZero(Rec.month, 2) +
              (receiving ? "  " + FullPlace(Rec.toPlant, Rec.toCentre, Rec.toPlace)
                         : std::string(15, ' ')) +
              RealToStr(Rec.unitPrice, 10, 2) + RealToStr(Rec.signedQuantity, 6, 0));
}

void DkpTurnoverReport() {
    auto report = std::make_unique<TDkpTurnoverReport>();
    CondFieldList fields = report->ConditionFields();
    PrintReport("", std::move(fields), std::move(report), 24);
}

// ---------------------------------------------------------------- 705

void DkpTransferDiskette() {
    const std::string dir = WorkingPeriod.YearDataDir;
    const std::string& mm = WorkingPeriod.MonthText;
    RParArc set;
    set.setName = "Přenos DKP"_kam;
    // The responsible places by their full name: the set has no source
    // directory, and the bare name would be looked for wherever the program runs.
    set.fileMasks = dir + "DKPD01.M" + mm + "/F," + dir + "DKPD02.M" + mm + "/F," + dir +
                    "DKPM01.M" + mm + "," + DataDirectory + "\\DKPC01.DAT/F";
    set.archivePath = "DKP" + WorkingPeriod.YearText2;
    char drive = ' ', cd = ' ';
    ArchiveDriveSetting(&drive, &cd);
    ArchiveMedium medium = ArchiveMediumOf(ParamRecord());
    medium.drive = " ";
    // The parameters are stored with a blank drive before the copy gets its real drive and
    // expanded directory. In the other order these passing values would stay in the parameters,
    // and the directory would lose its macros.
    StoreArchiveMedium(medium, ParamRecord());
    // A drive setting of zero is turned into a blank, so the string never holds a null character.
    medium.drive = std::string(1, drive == '\0' ? ' ' : drive);
    medium.directory = ExpandArchiveDirMacros(medium.directory.Str(), 72);
    // The dialog is given the address of the local set, which has to live until exec returns.
    TDialogArc dialog(0, &set, 0, medium, cd);
    dialog.exec();
}

}  // namespace kavlen
