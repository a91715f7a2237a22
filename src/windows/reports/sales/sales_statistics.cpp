// The sales statistics: its parameter dialog and sets, and the report over
// the statistics work file.

#include "windows/reports/sales/sales_statistics.h"

#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <fstream>

#include "base/files/path_parts.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/storage/external_sort.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "platform/file_search.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "print/report_print_dialog.h"
#include "reports/sales/report_work_sort.h"
#include "reports/stock/stock_list_report.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"
#include "windows/reports/sales/named_sets.h"
#include "windows/reports/sales/report_dialog_controls.h"

namespace kavlen {

// ------------------------------------------------------------ parameter sets

namespace {

// Lets the user choose what to sum, builds and sorts a work file accordingly, and prints it with
// group sums and totals. RunSalesStatistics first fills the global StatParams from the dialog and
// then constructs the report, whose headings, breaks and lines read StatParams, so the settings
// must be final by then and stay unchanged while it prints. PrepareData builds the work file,
// ReadRecord loads one record at a time into Rec, and the break and sum fields point into Rec. The
// header, line and footer routines share the remainder, the counters and the last record. Named
// parameter sets are stored through the common named-set routines.
const NamedSetKind& StatisticsSets() {
    // The texts are matched to the fields of NamedSetKind by position, so their order must stay as
    // it is.
    static const NamedSetKind kind{"SES",
                                   "Zadejte jméno sestavy."_kam,
                                   "Špatné jméno sestavy."_kam,
                                   "Sestava \""_kam,
                                   "\" již existuje. Mám ji přepsat?"_kam,
                                   "Mám zrušit sestavu \""_kam};
    return kind;
}

}  // namespace

std::string StatisticsSetFileName(std::string_view name) {
    return NamedSetFileName(StatisticsSets(), name);
}

std::vector<std::string> StatisticsSetNames() {
    return NamedSetNames(StatisticsSets());
}

bool ReadStatisticsSet(std::string_view name, StatSettings& params) {
    // A set is the raw bytes of StatSettings, so a change to that structure's layout or size
    // changes the meaning of sets already saved.
    return ReadNamedSet(StatisticsSets(), name, &params, sizeof params);
}

bool WriteStatisticsSet(std::string_view name, const StatSettings& params) {
    return WriteNamedSet(StatisticsSets(), name, &params, sizeof params);
}

StatSettings PresetStatisticsParams(int workingMonth) {
    StatSettings p{};
    // Months are a bit mask with January in bit 0: month 3 gives 1 << 2 = 4. A month outside 1 to
    // 12 leaves no month selected.
    if (workingMonth >= 1 && workingMonth <= 12)
        p.months = static_cast<std::uint16_t>(1u << (workingMonth - 1));
    return p;
}

void AdjustStatisticsParams(StatSettings& params, int workingMonth) {
    // The cumulative unit replaces the user's months by all months up to the working one: month 3
    // gives (1 << 3) - 1 = 7, January to March.
    if (params.unit == 2 && workingMonth >= 1 && workingMonth <= 12)
        params.months = static_cast<std::uint16_t>((1u << workingMonth) - 1);
    // The split by discounts is kept for unit 0 alone.
    if (params.unit != 0) params.byDiscounts = 0;
}

// ------------------------------------------------------------ the dialog

namespace {

TOneCheckBox* Check(QWidget* parent, const char* object, std::string_view caption, int x, int y) {
    // The Qt parent owns the box and deletes it, so callers keep a plain pointer.
    auto* c = new TOneCheckBox(parent);
    c->setObjectName(QString::fromLatin1(object));
    c->setText(ScreenToQString(caption));
    c->setGeometry(x, y, 120, 22);
    return c;
}

}  // namespace

TParametryStaDlg::TParametryStaDlg(int workingMonth) : TDialogSet(nullptr, sizeof(StatSettings)) {
    setObjectName(QStringLiteral("TParametryStaDlg"));
    SetCaption("Parametry");
    SetHelpContext(545);
    resize(640, 470);
    Mesice = new TCheckBoxes(this);
    Mesice->setObjectName(QStringLiteral("Mesice"));
    Mesice->setTitle(ScreenToQString("Měsíce"_win));
    Mesice->SetItemList(MonthNamesList(workingMonth));
    Mesice->move(12, 10);
    // The handler calls back into this dialog, so the dialog owns it and it goes away with the
    // dialog.
    mesiceEnter_ = std::make_unique<MonthGroupEnter>(Mesice, [this] { MesiceEnter(); });
    auto* label = new QLabel(ScreenToQString("Č l e n ě n í :"_win), this);
    label->setGeometry(150, 10, 200, 20);
    // The position of a choice is the number tested elsewhere: "kumulace" is third and is unit 2,
    // and the price-list choice is unit 3, which the switches on the unit handle in their default
    // branch. Reordering the texts would change the meaning of saved sets too.
    Jednotka = Radio(this, "Jednotka", "Evidenční jednotka:"_win,
                     "koruny;množství;kumulace;ceny z ceníku"_win, 150, 32);
    // These six choices are summing 0 to 5. The values 254 and 255 that the report also handles
    // cannot be chosen here.
    Soucet =
        Radio(this, "Soucet", "Součtovat:"_win,
              "dle odběratelů;dle sortimentu;dle regionů;dle dealerů;dle skladu;dle faktur"_win,
              150, 150);
    Zaklad = Radio(this, "Zaklad", "Základ % zisku:"_win, "nákup;tržba"_win, 320, 32);
    Setridit = Radio(this, "Setridit", "Setřídit:"_win, "běžné pořadí;dle množství"_win, 320, 110);
    // The second choice is range 1, which limits the printout to ten groups and to nine lines in a
    // group before the "zbytek" line.
    Rozsah = Radio(this, "Rozsah", "Rozsah:"_win, "vše;prvních 10"_win, 320, 190);
    Podrobnost = Radio(this, "Podrobnost", "Podrobnost:"_win, "vše;jen součty"_win, 480, 32);
    Sortiment = Radio(this, "Sortiment", "Sortiment součtovat:"_win,
                      "za skladovou položku;za materiál. skupinu"_win, 480, 110);
    DleMesicu = Check(this, "DleMesicu", "dle měsíců"_win, 480, 200);
    DleSkladu = Check(this, "DleSkladu", "dle skladů"_win, 480, 224);
    DleSlev = Check(this, "DleSlev", "dle slev"_win, 480, 248);
    const NamedSetControls sets = AddNamedSetControls(this, StatisticsSets(), "Název sestavy:"_win,
                                                      "Ulož sestavu"_win, "Zruš sestavu"_win, 330);
    Sestava = sets.names;
    Ulozit = sets.save;
    Zrusit = sets.erase;
    EnsureBuilt();
    connect(Ulozit, &QPushButton::clicked, this, [this] { UlozitBtnClick(); });
    connect(Zrusit, &QPushButton::clicked, this, [this] { ZrusBtnClick(); });
    // The activated signal comes from a choice made by the user, not from a change made by the
    // program, so filling the list does not load a set.
    connect(Sestava, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { SestavaClick(i); });
    connect(Sestava, &QComboBox::editTextChanged, this,
            [this](const QString& t) { SestavaChange(t); });
}

void TParametryStaDlg::CaptionFor(std::string_view name) {
    SetCaption("Parametry pro sestavu: " + std::string(name));
}

void TParametryStaDlg::MesiceEnter() {
    FocusLastMonth(*Mesice);
}

std::string TParametryStaDlg::CheckedName() const {
    return CheckedSetName(StatisticsSets(), *Sestava);
}

void TParametryStaDlg::UlozitBtnClick() {
    const std::string name = CheckedName();
    // An empty name means that the check has turned it down, so nothing is saved and the caption
    // stays.
    if (name.empty()) return;
    StatSettings params{};
    // The fields go into a local copy, so saving a set does not touch StatParams.
    GetRecord(params);
    SaveNamedSet(StatisticsSets(), *Sestava, name, &params, sizeof params);
    CaptionFor(name);
}

void TParametryStaDlg::ZrusBtnClick() {
    const std::string name = CheckedName();
    if (name.empty()) return;
    DeleteNamedSet(StatisticsSets(), *Sestava, name);
    CaptionFor(name);
}

void TParametryStaDlg::SestavaClick(int index) {
    if (index < 0) return;
    // The list holds Qt text, while set names are used in the file code page, hence the two
    // conversions.
    const std::string name = ScreenToFile(QStringToScreen(Sestava->itemText(index)));
    StatSettings params{};
    // When the set cannot be read, the dialog keeps its present values; the caption changes all
    // the same.
    if (ReadStatisticsSet(name, params)) SetRecord(params);
    CaptionFor(name);
}

void TParametryStaDlg::SestavaChange(const QString& text) {
    CaptionFor(ScreenToFile(QStringToScreen(text)));
}

// Returns true for OK alone. StatParams is preset before the dialog opens, so a new run starts
// from the working month and not from the previous answers.
bool ChooseStatisticsParams(int workingMonth) {
    StatParams = PresetStatisticsParams(workingMonth);
    // ChartParams is shared with the pie chart, so what a chart left in these two fields is
    // cleared before the statistics run.
    ChartParams.itemIdentification = 0;
    ChartParams.allGoods = 0;
    auto* dialog = new TParametryStaDlg(workingMonth);
    const bool ok = ExecuteDialog(dialog, StatParams) == kResultOk;
    // Must follow the dialog, because it corrects combinations the user can choose there. It runs
    // after a cancel too, when the caller goes no further.
    AdjustStatisticsParams(StatParams, workingMonth);
    return ok;
}

// ------------------------------------------------------------ value columns

namespace {

// A zero divisor gives 0, so a unit price for no quantity prints as 0.00.
long double Ratio(long double a, long double b) {
    return b == 0 ? 0 : a / b;
}

// Builds the heading over the key columns, which must be as wide as the start of a detail line.
// For summing 0 and a code of width w that is 5 + w + 32 here, against 4 for the key, a blank, w,
// a blank, 30 for the name and the blank that opens ExtraColumns.
std::string Lower(const StatSettings& p, int invoiceWidth) {
    const std::string code = ScreenToFile(ItemCodeHeading());
    // Each name head is padded so that it covers the detail line's name.
    const std::string name32 = PadRight(32, " n á z e v"_kam.str());
    std::string h;
    switch (p.summing) {
        case 0:
            h = " CIF " + code + name32;
            break;
        case 1:
            h = code + PadRight(37, " o d b ě r a t e l"_kam.str());
            break;
        case 2:
            h = "reg. " + code + name32;
            break;
        case 3:
            h = "deal." + code + name32;
            break;
        case 4:
            h = "sklad " + code + name32;
            break;
        case 5:
            // "faktura" has 7 letters, so a number of width 10 gets three blanks before it to end
            // the word above the last digit. The lower bound keeps the count from going negative.
            h = std::string(static_cast<std::size_t>(std::max(invoiceWidth - 7, 0)), ' ') +
                "faktura " + code + PadRight(30, " n á z e v"_kam.str());
            break;
        case 255:
            h = " CIF  skupina ND ";
            break;
        default:
            break;
    }
    // Each of these heads is 6 characters, matching the width of 5 and the blank in ExtraColumns;
    // the order must be the same there.
    if (p.byWarehouses) h += "sklad ";
    if (p.byMonths) h += "měsíc "_kam.str();
    if (p.byDiscounts) h += "sleva ";
    return h;
}

}  // namespace

// These are the sums of the field widths in StatisticsValueColumns: for unit 0, 10 + 10 + 12 + 10
// + 12 + 12 + 9 = 75. GroupFooter places its sums by them, so a changed width must be changed in
// both places.
int StatisticsColumnsWidth(int unit) {
    switch (unit) {
        case 0:
            return 75;
        case 1:
            return 12;
        case 2:
            return 70;
        default:
            return 56;
    }
}

// The numbers in v follow ValuesOf, but their meaning depends on the unit. For unit 0, v[1] is the
// sales amount and v[6] the quantity; for units 2 and 3, v[1] is printed under the quantity
// heading and v[4] under the sales amount.
std::string StatisticsValueColumns(const StatSettings& p, const StatValues& values) {
    const auto& v = values.v;
    auto n = [](long double x, int w) { return RealToStr(x, w, 2); };
    switch (p.unit) {
        case 0: {
            // With purchase 120, sales 150 and profit 30, the percentage is 25.00 on the purchase
            // base and 20.00 on the sales base.
            const long double base = p.profitBase == 0 ? v[2] : v[1];
            // A zero base prints nine blanks, which keeps the line at its full width.
            const std::string percent =
                base == 0 ? std::string(9, ' ') : n(RoundMoney(v[3] / base * 100), 9);
            return n(v[6], 10) + n(Ratio(v[1], v[6]), 10) + n(v[1], 12) + n(Ratio(v[2], v[6]), 10) +
                   n(v[2], 12) + n(v[3], 12) + percent;
        }
        case 1:
            return n(v[1], 12);
        case 2:
            return n(Ratio(v[4], v[1]), 11) + n(v[4], 12) + n(v[1], 12) + n(Ratio(v[5], v[6]), 11) +
                   n(v[5], 12) + n(v[6], 12);
        default: {
            const std::string percent = v[4] == 0 ? std::string(9, ' ') : n(v[5] / v[4] * 100, 9);
            return n(v[4], 12) + n(v[1], 12) + n(Ratio(v[5], v[1]), 11) + n(v[5], 12) + percent;
        }
    }
}

// ------------------------------------------------------------ the report

namespace {

// Returns the lower heading line and fills the upper one. The length of the lower line becomes the
// report's width, so its value heads must be as wide as the value columns.
std::string Heading(const StatSettings& p, int invoiceWidth, std::string& upper) {
    std::string lower = Lower(p, invoiceWidth);
    // Blanks over the key columns make the captions added below start exactly above the value
    // columns.
    upper = std::string(lower.size(), ' ');
    const std::string mm = IntToStrZero(WorkingPeriod.Month, 2);
    switch (p.unit) {
        case 0:
            lower +=
                "  množství prod.cena       tržba  nák.cena       nákup        zisk        %"_kam
                    .str();
            break;
        case 1:
            lower += "    množství"_kam.str();
            break;
        case 2:
            // Each of the two captions is 35 characters, covering its price, amount and quantity
            // columns of 11 + 12 + 12.
            upper += " ------------ měsíc "_kam.str() + mm +
                     " ------------ --------- kumulace 01-" + mm + " ---------";
            lower +=
                "       cena       tržba    množství       cena       tržba    množství"_kam.str();
            break;
        default:
            // The leading blanks pass over the first two columns, 24 characters, so the caption
            // stands above the price and amount from the price list.
            upper += "                         ----- dle ceníku -----"_kam.str();
            lower += "       tržba    množství       cena       tržba        %"_kam.str();
            break;
    }
    // Units 0 and 1 add no caption, and an upper line of blanks alone is dropped.
    if (upper.find_first_not_of(' ') == std::string::npos) upper.clear();
    return lower;
}

std::string StatisticsTitle(int summing) {
    switch (summing) {
        case 0:
            return "Odebrané zboží dle odběratelů"_kam.str();
        case 1:
            return "Odebrané zboží dle sortimentu"_kam.str();
        case 2:
            return "Odebrané zboží dle regiónů"_kam.str();
        case 3:
            return "Odebrané zboží dle dealerů"_kam.str();
        case 4:
            return "Odebrané zboží dle skladů"_kam.str();
        case 5:
            return "Rekapitulace faktur"_kam.str();
        case 255:
            return "ND DEMROL dle skupin a odběratelů"_kam.str();
        default:
            return {};
    }
}

// Rounds the number length to one of three widths: 9 digits give 8, 12 give 10, and anything below
// 8 gives 7.
int InvoiceKeyWidth() {
    const int length = InvoiceNumberLength();
    return length >= 10 ? 10 : length >= 8 ? 8 : 7;
}

std::string HeadingOf(const StatSettings& p, std::string& upper) {
    return Heading(p, InvoiceKeyWidth(), upper);
}

std::string UpperOf(const StatSettings& p) {
    std::string upper;
    Heading(p, InvoiceKeyWidth(), upper);
    return upper;
}

// Adds the five amounts and leaves the keys and names of the target alone. The addition is done in
// long double and narrowed just when stored.
void AddValues(StatRecord& to, const StatRecord& from) {
    to.value = static_cast<double>(static_cast<long double>(to.value) +
                                   static_cast<long double>(from.value));
    to.purchaseValue = static_cast<double>(static_cast<long double>(to.purchaseValue) +
                                           static_cast<long double>(from.purchaseValue));
    to.saleValue = static_cast<double>(static_cast<long double>(to.saleValue) +
                                       static_cast<long double>(from.saleValue));
    to.quantity = static_cast<double>(static_cast<long double>(to.quantity) +
                                      static_cast<long double>(from.quantity));
    to.cumulative = static_cast<double>(static_cast<long double>(to.cumulative) +
                                        static_cast<long double>(from.cumulative));
}

void ClearValues(StatRecord& r) {
    r.value = r.purchaseValue = r.saleValue = r.quantity = r.cumulative = 0.0;
}

}  // namespace

// The base class takes its width, title and headings while it is being constructed, so the lambdas
// work them out from StatParams without using any member of this report.
TStatisticsReport::TStatisticsReport(std::string_view title)
    : TDataReport(ReportPeriodHeading(), StockReportConfig.rightTitle,
                  static_cast<std::int32_t>([] {
                      std::string u;
                      return HeadingOf(StatParams, u).size();
                  }()),
                  63, StatisticsTitle(StatParams.summing), "", UpperOf(StatParams),
                  [] {
                      std::string u;
                      return HeadingOf(StatParams, u);
                  }()),
      Title(title) {
    invoiceWidth_ = InvoiceKeyWidth();
    itemWidth_ = std::min<int>(20, static_cast<int>(ItemCodeHeading().size()));
    // The work file reads and writes records of exactly this size, with Rec as its buffer.
    work_.Init(&Rec, sizeof Rec);
    // Break levels count from the field added last: the grade is level 1, the group key or item
    // level 2 and the prefix level 3. GroupHeader and GroupFooter test these numbers, so the order
    // of the calls must not change.
    AddBreakField('S', 2, &Rec.keyPrefix);
    const int summing = StatParams.summing;
    // Summing by goods breaks on the item; the other kinds break on the group number, with the
    // same widths as KeyText.
    if (summing == 1 || summing == 255)
        AddBreakField('S', static_cast<std::uint8_t>(itemWidth_), &Rec.item);
    else
        AddBreakField('L',
                      static_cast<std::uint8_t>(summing == 4   ? 5
                                                : summing == 5 ? invoiceWidth_
                                                               : 4),
                      &Rec.groupKey);
    AddBreakField('B', 1, &Rec.grade);
    // The order of these calls gives the sums their numbers 1 to 6, and ValuesOf must fill its
    // values in the same order. Profit is a member of the report, since the work record has no
    // such field.
    AddSumField('R', 12, 2, &Rec.value);
    AddSumField('R', 12, 2, &Rec.purchaseValue);
    AddSumField('R', 12, 2, &Profit);
    AddSumField('R', 12, 2, &Rec.saleValue);
    AddSumField('R', 12, 2, &Rec.cumulative);
    AddSumField('R', 12, 2, &Rec.quantity);
    auto group = std::make_unique<TReportGroup>(this);
    // The routines capture this report, which also owns the group, so they cannot outlive it.
    group->HeaderRoutine = [this](TLineReport& r) { GroupHeader(r); };
    group->FooterRoutine = [this](TLineReport& r) { GroupFooter(r); };
    SetGroup(std::move(group));
    // These are addresses inside Rec; PrepareData publishes them just for the time the work file
    // is being built.
    buildFields_ = {&Rec.lineWarehouse, &Rec.groupKey, &Rec.partner,     &Rec.item,
                    &Rec.name,          &Rec.date,     &Rec.partnerType, &Rec.movementType};
}

TStatisticsReport::~TStatisticsReport() {
    // The global is cleared only while it still points at this report's file, so a pointer set by
    // another report is left alone. This comes before the file is closed, so the global does not
    // refer to a finished file.
    if (StatWorkFile == &work_) StatWorkFile = nullptr;
    StatConditionFields = nullptr;
    work_.Done();
}

std::string StatisticsWarehouseHead() {
    std::string list, name;
    int count = 0;
    // The number shown and the number looked up can differ: station 1 is shown as 0 but its name
    // is found under warehouse 1. The name is overwritten by each call and used in the end only
    // when there was a single one.
    auto add = [&](std::int32_t shown, std::int32_t number) {
        list += " " + std::to_string(shown) + ",";
        const int at = FindWarehouseNo(number);
        name = at > 0 ? WarehouseNameAt(at) : std::string();
        ++count;
    };
    // The warehouses the condition names: its terms on "Sklad", and on
    // "Stanice", whose value stands for a warehouse number (1 shown as 0).
    if (ActiveCondition.terms) {
        for (const TCondTerm& term : *ActiveCondition.terms) {
            const TCondField* field = ActiveCondition.FieldOf(term);
            if (field == nullptr) continue;
            const std::int32_t value = TextToLong(StripChar('B', ' ', term.valueText));
            if (field->name == "Sklad") add(value, value);
            if (field->name == "Stanice") add(value == 1 ? 0 : value, value);
        }
    }
    // A condition that names no warehouse means all of them, so the whole list is shown.
    if (count == 0) {
        for (int i = 1; i <= WarehouseCount(); ++i) add(WarehouseNumberAt(i), WarehouseNumberAt(i));
    }
    // Each entry ends with a comma, so the last one is cut off: " 1, 2," becomes " 1, 2".
    if (!list.empty()) list.pop_back();
    return count == 1 ? "pro sklad" + list + " " + name : "pro sklady:" + list;
}

// Prepares the headings, work file and name before the first record is read, and reports through
// DataFailed whether there is anything to print.
void TStatisticsReport::PrepareData() {
    if (StatisticsWarehouseHeads()) {
        // The warehouses head the page; a report without an upper head gets
        // a blank one between them.
        if (ColumnHeads.size() < 2) ColumnHeads.insert(ColumnHeads.begin(), " ");
        ColumnHeads.insert(ColumnHeads.begin(), StatisticsWarehouseHead());
    }
    // BuildStatWorkFile is handed just the stop flag, so these globals must be set before the
    // call. StatWorkFile stays set for the sorting that follows; the two condition pointers are
    // cleared straight after the build.
    StatWorkFile = &work_;
    StatConditionFields = &buildFields_;
    StatConditionRecord = &Rec;
    bool stop = false;
    BuildStatWorkFile(stop);
    StatConditionFields = nullptr;
    StatConditionRecord = nullptr;
    SetReportName(Title + " v měsíci "_kam.str() + SelectedMonthsText);
    // A selection cancelled in the progress window prints nothing.
    DataFailed = stop || !SortedWorkFileReady(work_, SortStatWorkFile());
}

void TStatisticsReport::ReadRecord() {
    work_.ReadRec(&Rec);
    // Profit is worked out here for each record, before the sum field that points at it is used.
    Profit = static_cast<double>(static_cast<long double>(Rec.value) -
                                 static_cast<long double>(Rec.purchaseValue));
    if (StatGradesApply()) {
        // A grade outside 1 to 9 counts as grade 1, which also keeps the index within the totals.
        // The adding happens at reading, so records whose lines are later left out by the range
        // are included.
        const int grade = Rec.grade >= 1 && Rec.grade <= 9 ? Rec.grade : 1;
        gradeTotals_[static_cast<std::size_t>(grade)] += static_cast<long double>(Rec.value);
    }
}

bool TStatisticsReport::AtEnd() {
    return work_.Eof();
}

std::int32_t TStatisticsReport::RecordCount() {
    return work_.FileSize();
}

std::string TStatisticsReport::KeyText(std::int32_t key) const {
    const int summing = StatParams.summing;
    return PadLeft(summing == 4 ? 5 : summing == 5 ? invoiceWidth_ : 4, std::to_string(key));
}

// Fills numbers 1 to 6 in the order of the sum fields, so one routine can format both single lines
// and sums. The profit is passed separately because the remainder's profit is not the one held in
// Profit.
StatValues TStatisticsReport::ValuesOf(const StatRecord& r, long double profit) const {
    StatValues v;
    v.v[1] = r.value;
    v.v[2] = r.purchaseValue;
    v.v[3] = profit;
    v.v[4] = r.saleValue;
    v.v[5] = r.cumulative;
    v.v[6] = r.quantity;
    return v;
}

StatValues TStatisticsReport::SumsAt(int level) {
    StatValues v;
    for (int i = 1; i <= 6; ++i) v.v[i] = SumValue(i, level);
    return v;
}

std::string TStatisticsReport::ExtraColumns(const StatRecord& r) const {
    // The opening blank is there even without extra columns; the heading's name part allows for
    // it.
    std::string s = " ";
    if (StatParams.byWarehouses) s += PadLeft(5, std::to_string(r.warehouse)) + " ";
    if (StatParams.byMonths) s += PadLeft(5, std::to_string(r.month)) + " ";
    if (StatParams.byDiscounts) s += RealToStr(r.discount, 5, 2) + " ";
    return s;
}

void TStatisticsReport::PrintRemainder() {
    // The remainder is put into Rec and Profit for the printing, and both are put back afterwards,
    // because the break and sum fields point at them and must find the current record again.
    const StatRecord saved = Rec;
    Rec = remainder_;
    const long double profit = static_cast<long double>(remainder_.value) -
                               static_cast<long double>(remainder_.purchaseValue);
    const Real48 keptProfit = Profit;
    Profit = static_cast<double>(profit);
    {
        const int summing = StatParams.summing;
        std::string line;
        if (summing == 1 || summing == 255) {
            line = FormatItemCode(ItemKeyFromText(Rec.item.View())) + std::string(6, ' ') +
                   PadRight(30, "zbytek");
        } else {
            // Without a summing by goods the line shows no item, so the code serves just to
            // measure how many blanks keep the columns in place.
            const std::size_t itemWidth = FormatItemCode(ItemKeyFromText(Rec.item.View())).size();
            line = KeyText(Rec.groupKey) + " " + std::string(itemWidth, ' ') + " " +
                   PadRight(30, "zbytek");
        }
        PrintLine(line + ExtraColumns(Rec) +
                  StatisticsValueColumns(StatParams, ValuesOf(Rec, profit)));
    }
    Profit = keptProfit;
    Rec = saved;
}

void TStatisticsReport::PrintRecord() {
    const StatSettings& p = StatParams;
    // groupsPrinted_ grows in GroupFooter, so the tenth group still prints in full and lines are
    // left out from the eleventh on.
    if (p.range == 1 && groupsPrinted_ >= 10) return;
    if (p.range == 1 && linesInGroup_ >= 9) {
        // Every column of the lines past the first nine goes into the group's
        // "zbytek" line.
        AddValues(remainder_, Rec);
    } else if (!(p.detail == 1 && !p.byMonths && !p.byWarehouses && !p.byDiscounts)) {
        const int summing = p.summing;
        const std::string item = summing == 254 ? std::string(Rec.item.View())
                                                : FormatItemCode(ItemKeyFromText(Rec.item.View()));
        std::string line;
        if (summing == 1 || summing == 255) {
            // The key -1 marks a line that belongs to no single customer. With totals only, its
            // label names the split instead, for example "za měsíc, ze skladu" when both months
            // and warehouses are chosen.
            if (Rec.groupKey == -1) {
                std::string label = "zbytek";
                if (p.detail == 1) {
                    label = "";
                    if (p.byMonths) label += "za měsíc"_kam.str();
                    if (p.byMonths && p.byWarehouses) label += ", ";
                    if (p.byWarehouses) label += "ze skladu";
                }
                line = item + std::string(6, ' ') + PadRight(30, label);
            } else {
                line = item + PadLeft(5, std::to_string(Rec.groupKey)) + " " +
                       PadRight(30, PartnerName(Rec.groupKey)).substr(0, 30);
            }
        } else {
            line = KeyText(Rec.groupKey);
            if (summing == 254)
                line += "  " + item + std::string(4, ' ');
            else if (p.detail == 1)
                line += std::string(static_cast<std::size_t>(item.size() + 2 + 30), ' ');
            else
                line += " " + item + " " + PadRight(30, Rec.name.View()).substr(0, 30);
        }
        PrintLine(line + ExtraColumns(Rec) + StatisticsValueColumns(p, ValuesOf(Rec, Profit)));
    }
    ++linesInGroup_;
    // GroupFooter takes its labels from this copy, so it has to be kept even when the line itself
    // was not printed.
    last_ = Rec;
}

void TStatisticsReport::GroupHeader(TLineReport& report) {
    const StatSettings& p = StatParams;
    if (p.range == 1 && groupsPrinted_ >= 10) return;
    // Only a change of the group key opens a group; changes of grade and prefix print no header.
    if (report.Level() != 2) return;
    if (p.detail != 1) {
        PrintLine(std::string(static_cast<std::size_t>(Width), '-'));
        remainder_ = StatRecord{};
        if (p.summing == 1 || p.summing == 255) {
            // The item and the mark -1 let the remainder line be printed like the other lines
            // summed by goods.
            remainder_.groupKey = -1;
            remainder_.item = Rec.item;
        } else {
            remainder_.groupKey = Rec.groupKey;
        }
        remainder_.warehouse = Rec.warehouse;
        remainder_.month = Rec.month;
        remainder_.name.Assign(PadRight(30, "zbytek"));
        linesInGroup_ = 0;
    }
    // With totals only, the block above is skipped, so the amounts are cleared here for that case
    // as well.
    ClearValues(remainder_);
}

void TStatisticsReport::GroupFooter(TLineReport& report) {
    const StatSettings& p = StatParams;
    const int level = report.Level();
    if (p.range == 1 && groupsPrinted_ >= 10) return;
    // The prefix has no sum line of its own, and the next test lets a grade have one only where
    // grades apply.
    if (level == 3) return;
    if (level == 1 && !StatGradesApply()) return;
    if (p.detail == 0 || p.byMonths) {
        if (static_cast<long double>(remainder_.value) != 0) PrintRemainder();
        PrintLine(std::string(static_cast<std::size_t>(Width), '-'));
    }
    const int summing = p.summing;
    std::string label;
    const std::int32_t key = last_.groupKey;
    switch (summing) {
        case 0:
        case 3:
        case 254:
            label = KeyText(key) + " " + PadRight(30, PartnerName(key)).substr(0, 30);
            break;
        case 4: {
            const int at = FindWarehouseNo(key);
            label = KeyText(key) + " " +
                    PadRight(30, at > 0 ? WarehouseNameAt(at) : std::string()).substr(0, 30);
            break;
        }
        case 5:
            // The customer's number, a blank and 25 characters of the name make 30, the same width
            // as the name in the other labels.
            label = KeyText(key) + " " + PadLeft(4, std::to_string(last_.partner)) + " " +
                    PadRight(25, PartnerName(last_.partner)).substr(0, 25);
            break;
        case 2:
            label = KeyText(key);
            break;
        default:
            label = (FormatItemCode(ItemKeyFromText(last_.item.View())) + " " +
                     std::string(last_.name.View()))
                        .substr(0, 51);
            break;
    }
    if (level == 1 && StatGradesApply() && last_.grade != 0)
        label += "   jakost " + std::to_string(last_.grade);
    const int columns = StatisticsColumnsWidth(p.unit);
    // The label fills what the value columns leave free, so the sums stand under the detail
    // amounts: with a width of 120 and unit 0 it gets 120 - 75 = 45 characters.
    PrintLine(PadRight(std::max(Width - columns, 0), label) +
              StatisticsValueColumns(p, SumsAt(level)));
    // Sums of a grade are not counted, so they do not use up the ten groups of range 1.
    if (level == 2) ++groupsPrinted_;
    if (p.detail == 0 || p.byMonths || p.byWarehouses) PrintLine("");
}

void TStatisticsReport::PrintTotals() {
    PrintLine("");
    PrintLine(std::string(static_cast<std::size_t>(Width), '='));
    // One level above the last break stands for the whole report: with the three break fields
    // added in the constructor that is level 4.
    PrintLine(PadLeft(Width, StatisticsValueColumns(StatParams, SumsAt(BreakCount() + 1))));
    if (!StatGradesApply()) return;
    for (int g = 1; g <= 9; ++g) {
        const long double total = gradeTotals_[static_cast<std::size_t>(g)];
        // Grades without any amount print no line.
        if (total == 0) continue;
        PrintLine(PadLeft(
            Width, "jakost " + std::to_string(g) + RealToStr(total, 12, 2) + std::string(33, ' ')));
    }
}

// The fields point into the report's own Rec, so the report must outlive the list.
// StatisticsWarehouseHead finds "Sklad" and "Stanice" by these exact names, so a renamed field has
// to be renamed there too.
CondFieldList StatisticsConditionFields(TStatisticsReport& report, bool withStation) {
    CondFieldList list;
    StatRecord& r = report.Rec;
    auto add = [&list](std::string_view name, char type, const void* data) {
        AppendCondField(list, NewCondField(name, type, data));
    };
    if (withStation) AppendCondField(list, NewCondField("Stanice", 'S', r.station));
    add("Sklad", 'L', &r.lineWarehouse);
    // The group key is offered twice, here as a customer number and below as an invoice number.
    add("Číslo firmy"_kam, 'I', &r.groupKey);
    add("Číslo firmy F"_kam, 'I', &r.partner);
    add("Číslo faktury"_kam, 'L', &r.groupKey);
    add("Číslo DP"_kam, 'B', &r.movementType);
    // The item number is compared as type N or S according to the kind of item key in use.
    if (ItemKeyType() == 1)
        AppendCondField(list, NewCondField("Číslo zboží"_kam, 'N', r.item));
    else
        AppendCondField(list, NewCondField("Číslo zboží"_kam, 'S', r.item));
    AppendCondField(list, NewCondField("Název zboží"_kam, 'S', r.name));
    add("Datum", 'D', &r.date);
    AppendCondField(list, NewCondField("Typ odběratele"_kam, 'S', r.partnerType));
    add("Množství"_kam, 'R', &r.value);
    return list;
}

void RunSalesStatistics() {
    // Must come before the report is constructed, since the constructor reads StatParams; a
    // cancelled dialog ends the run here.
    if (!ChooseStatisticsParams(WorkingPeriod.Month)) return;
    const std::string title = "Rekapitulace odbytu";
    TStatisticsReport report(title);
    RunReportDialog(title, StatisticsConditionFields(report, BusinessConfig.remoteTransferOn),
                    &report, 31);
}

}  // namespace kavlen
