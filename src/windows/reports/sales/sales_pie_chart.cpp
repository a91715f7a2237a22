// The sales pie chart: its definitions, dialog and chart.

#include "windows/reports/sales/sales_pie_chart.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <fstream>
#include <memory>

#include "base/condition.h"
#include "base/files/path_parts.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/storage/work_file.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "platform/file_search.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "reports/sales/report_work_sort.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/screen_text.h"
#include "windows/reports/sales/chart_window.h"
#include "windows/reports/sales/named_sets.h"
#include "windows/reports/sales/report_dialog_controls.h"

#include <QPainter>

namespace kavlen {

// ------------------------------------------------------------ definitions

namespace {

// Draws a pie chart of the sales of chosen months, for all goods or narrowed to a customer, an
// item or both. RunSalesPieChart owns the work file and lends it through PieWorkFile; on OK the
// dialog's EndOfExecute derives the statistics settings and the condition, and GenerujData fills
// and sorts the file. ShowSalesPieGraph then folds the sorted records into at most ten slices and
// passes them to the graph. ChartParams and PieStatistics carry the choice from the dialog to the
// chart, so the dialog has to run first. Choices can also be stored and loaded by name.
const NamedSetKind& PieCharts() {
    static const NamedSetKind kind{"GRF",
                                   "Zadejte jméno grafu."_kam,
                                   "Špatné jméno grafu."_kam,
                                   "Graf \""_kam,
                                   "\" již existuje. Mám ho přepsat?"_kam,
                                   "Mám zrušit graf \""_kam};
    return kind;
}

}  // namespace

std::string PieChartFileName(std::string_view name) {
    return NamedSetFileName(PieCharts(), name);
}

std::vector<std::string> PieChartNames() {
    return NamedSetNames(PieCharts());
}

// The parameters are passed as raw bytes with their size, here and in WritePieChart. The layout of
// PieChartParams is therefore part of the stored form, and a change to it affects charts saved
// before.
bool ReadPieChart(std::string_view name, PieChartParams& params) {
    return ReadNamedSet(PieCharts(), name, &params, sizeof params);
}

bool WritePieChart(std::string_view name, const PieChartParams& params) {
    return WriteNamedSet(PieCharts(), name, &params, sizeof params);
}

namespace {

// No item is chosen if the key is the empty key, is blank, or turns into blank text. All decisions
// about the item go through here, so the dialog, the settings and the condition agree on what
// counts as empty.
bool NoItem(const PieChartParams& chart) {
    const std::string_view key = chart.item.View();
    return key == EmptyItemKey() || StripChar('B', ' ', key).empty() ||
           StripChar('B', ' ', ItemKeyText(key)).empty();
}

}  // namespace

// Month 3 gives the mask 1 << 2 = 4; a month outside 1 to 12 leaves no month ticked. Customer 0
// and the empty item key together mean all goods.
PieChartParams PresetPieChartParams(int workingMonth) {
    PieChartParams p{};
    if (workingMonth >= 1 && workingMonth <= 12)
        p.months = static_cast<std::uint16_t>(1u << (workingMonth - 1));
    p.item.Assign(EmptyItemKey());
    return p;
}

// Settles what the slices stand for. Customer and item together give summing 255 and months as
// slices; a customer alone gives 0, the items sold to him; an item alone gives 1, its customers.
// With neither, the user's own summing stays and allGoods is set in the caller's chart, which the
// titles and labels read later.
StatSettings PieChartStatistics(PieChartParams& chart) {
    StatSettings s{};
    s.unit = 0;   // koruny
    s.sort = 1;   // dle množství: the largest groups first
    s.range = 2;  // set by the chart
    s.months = chart.months;
    s.detail = chart.detail;
    s.summing = chart.summing;
    chart.allGoods = 0;
    const bool item = !NoItem(chart);
    if (chart.customer != 0) {
        if (item) {
            s.summing = 255;
            s.detail = 1;
        } else {
            s.summing = 0;
        }
    } else if (item) {
        s.summing = 1;
    } else {
        chart.allGoods = 1;
    }
    // byMonths must be taken before detail is forced to 1 for all goods. With all goods and detail
    // 0 the result is byMonths 0 and detail 1; in the reverse order such a chart would always be
    // split by months.
    s.byMonths = s.detail != 0 ? 1 : 0;
    if (chart.allGoods != 0) s.detail = 1;
    return s;
}

// ------------------------------------------------------------ the dialog

namespace {

// The dialog's fields laid end to end: the item is typed as text.
#pragma pack(push, 1)
struct PieDialogRecord {
    // The fields stand in the order in which the constructor creates Mesice, Odberatel, Polozka,
    // Soucet, Podrobnost and Identifikace. Their packed size is handed to TDialogSet, so a new
    // data control needs its field at the matching place.
    std::uint16_t months;
    std::int16_t customer;
    ShortString<15> item;
    std::uint16_t summing;
    std::uint16_t detail;
    std::uint16_t itemIdentification;
};
#pragma pack(pop)

TInpStr* Field(QWidget* parent, const char* object, TTypItem type, int chars,
               std::string_view caption, int x, int y) {
    auto* label = new QLabel(ScreenToQString(caption), parent);
    label->setGeometry(x, y + 3, 120, 16);
    auto* field = new TInpStr(parent);
    field->setObjectName(QString::fromLatin1(object));
    field->SetTypItem(type);
    field->SetSizeInChars(chars);
    field->move(x + 125, y);
    field->SetMyLabel(label);
    return field;
}

}  // namespace

TDialogGraf::TDialogGraf(int workingMonth) : TDialogSet(nullptr, sizeof(PieDialogRecord)) {
    setObjectName(QStringLiteral("TDialogGraf"));
    SetCaption("Odbyt - koláčový graf"_kam);
    SetHelpContext(546);
    resize(600, 420);
    Mesice = new TCheckBoxes(this);
    Mesice->setObjectName(QStringLiteral("Mesice"));
    Mesice->setTitle(ScreenToQString("&Měsíce:"_win));
    Mesice->SetItemList(MonthNamesList(workingMonth));
    Mesice->move(12, 10);
    mesiceEnter_ = std::make_unique<MonthGroupEnter>(Mesice, [this] { MesiceEnter(); });
    Odberatel = Field(this, "Odberatel", ioInteger, 4, "Odběratel:"_win, 150, 14);
    Polozka = Field(this, "Polozka", ioString, 15, "Skladová položka:"_win, 150, 44);
    Soucet = Radio(this, "Soucet", "Součtovat:"_win, "dle odběratelů;dle sortimentu"_win, 150, 80);
    Podrobnost =
        Radio(this, "Podrobnost", "Podrobnost:"_win, "položky;měsíční součty"_win, 310, 80);
    Identifikace = Radio(this, "Identifikace", "Identifikace položky:"_win,
                         "název položky;číslo skl. položky"_win, 150, 170);
    Selekce = new TSlideBar(this);
    Selekce->setObjectName(QStringLiteral("Selekce"));
    Selekce->SetTitle("Selekce dat:"_kam);
    Selekce->setGeometry(150, 260, 300, 40);
    const NamedSetControls sets = AddNamedSetControls(this, PieCharts(), "Název grafu:"_win,
                                                      "Ulož graf"_win, "Zruš graf"_win, 320);
    Sestava = sets.names;
    Ulozit = sets.save;
    Zrusit = sets.erase;
    EnsureBuilt();
    // The signals are connected last, so nothing the setup puts into the name box reaches the
    // handlers. The activated signal comes only from a choice by the user, not from a change made
    // by the program.
    connect(Ulozit, &QPushButton::clicked, this, [this] { UlozitBtnClick(); });
    connect(Zrusit, &QPushButton::clicked, this, [this] { ZrusBtnClick(); });
    connect(Sestava, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { SestavaClick(i); });
    connect(Sestava, &QComboBox::editTextChanged, this,
            [this](const QString& t) { SestavaChange(t); });
}

// The stored key is shown as text without its trailing blanks, and an empty item as an empty
// field. ReadParams does the reverse.
void TDialogGraf::ShowParams(const PieChartParams& params) {
    PieDialogRecord r{};
    r.months = params.months;
    r.customer = params.customer;
    r.item.Assign(
        NoItem(params) ? std::string() : StripChar('R', ' ', ItemKeyText(params.item.View())),
        true);
    r.summing = params.summing;
    r.detail = params.detail;
    r.itemIdentification = params.itemIdentification;
    SetRecord(r);
}

// Overwrites only the six values the dialog holds. allGoods and itemName keep what the caller
// passed in, which is why the callers start from ChartParams and not from an empty record.
void TDialogGraf::ReadParams(PieChartParams& params) {
    PieDialogRecord r{};
    GetRecord(r);
    params.months = r.months;
    params.customer = r.customer;
    const std::string typed = StripChar('B', ' ', r.item.View());
    // A blank field becomes the empty item key and not the key of a blank text, so that NoItem
    // recognises it.
    params.item.Assign(typed.empty() ? EmptyItemKey() : ItemKeyFromText(typed), true);
    params.summing = r.summing;
    params.detail = r.detail;
    params.itemIdentification = r.itemIdentification;
}

void TDialogGraf::CaptionFor(std::string_view name) {
    SetCaption("Odbyt - koláčový graf: "_kam.str() + std::string(name));
}

void TDialogGraf::MesiceEnter() {
    FocusLastMonth(*Mesice);
}

std::string TDialogGraf::CheckedName() const {
    return CheckedSetName(PieCharts(), *Sestava);
}

// Without an acceptable name nothing is read or stored. ChartParams takes over the dialog's values
// before SaveNamedSet is called, so it holds them whatever comes of the saving.
void TDialogGraf::UlozitBtnClick() {
    const std::string name = CheckedName();
    if (name.empty()) return;
    PieChartParams params = ChartParams;
    ReadParams(params);
    ChartParams = params;
    SaveNamedSet(PieCharts(), *Sestava, name, &params, sizeof params);
    CaptionFor(name);
}

// Only the stored set is concerned: the fields and ChartParams stay as they are, and the chart can
// still be drawn from them.
void TDialogGraf::ZrusBtnClick() {
    const std::string name = CheckedName();
    if (name.empty()) return;
    DeleteNamedSet(PieCharts(), *Sestava, name);
    CaptionFor(name);
}

// The list shows names in the screen code page while sets are looked up in the file code page,
// hence the conversion. If the set cannot be read, the fields keep their values and only the
// caption changes.
void TDialogGraf::SestavaClick(int index) {
    if (index < 0) return;
    const std::string name = ScreenToFile(QStringToScreen(Sestava->itemText(index)));
    PieChartParams params{};
    if (ReadPieChart(name, params)) {
        ChartParams = params;
        ShowParams(params);
    }
    CaptionFor(name);
}

// Typing a name only changes the caption; a set is loaded when it is picked from the list.
void TDialogGraf::SestavaChange(const QString& text) {
    CaptionFor(ScreenToFile(QStringToScreen(text)));
}

namespace {

// The dialog's own bar for the life of the scope: the progress calls before
// it come back after, however the scope is left.
class ProgressCallsScope {
public:
    // The calls in force are copied in the initialiser, before the body replaces them.
    explicit ProgressCallsScope(ProgressWindowCallTable own) : saved_(ProgressWindowCalls) {
        ProgressWindowCalls = std::move(own);
    }
    ~ProgressCallsScope() { ProgressWindowCalls = std::move(saved_); }
    // A copy would put the saved calls back a second time from its own destructor, hence no
    // copying.
    ProgressCallsScope(const ProgressCallsScope&) = delete;
    ProgressCallsScope& operator=(const ProgressCallsScope&) = delete;

private:
    ProgressWindowCallTable saved_;
};

// The work file of one chart: built, sorted, read by the chart, then erased.
StatSettings PieStatistics{};
// Points to the local work file of RunSalesPieChart while the dialog runs and is null otherwise;
// it owns nothing.
TWorkFile* PieWorkFile = nullptr;

}  // namespace

// Does its work only on OK. PieChartStatistics also sets allGoods in ChartParams, and
// PieStatistics keeps a copy of the settings for the chart, which is drawn after the dialog has
// ended.
void TDialogGraf::EndOfExecute(int& result) {
    if (result != kModalOk) return;
    ReadParams(ChartParams);
    StatParams = PieChartStatistics(ChartParams);
    PieStatistics = StatParams;
    // The condition on the customer and the item, on the record the builder
    // writes.
    static StatRecord conditionRecord{};
    DoneCondition(ActiveCondition);
    const bool customer = ChartParams.customer != 0, item = !NoItem(ChartParams);
    if (customer || item) {
        CondFieldList nodes = nullptr;
        // The condition's fields hold addresses inside conditionRecord, so the builder must write
        // into that same record. The order of the two calls gives the numbers 0 and 1 that the
        // terms below use.
        AppendCondField(nodes, NewCondField("Číslo firmy"_kam, 'I', &conditionRecord.groupKey));
        AppendCondField(nodes, NewCondField("Číslo zboží"_kam, 'S', conditionRecord.item));
        InitCondition(ActiveCondition, nodes, true);
        // With both filters the first term is linked by "and" to the second; alone it closes the
        // condition. Customer 7 is compared as "0007".
        if (customer)
            AddCondTerm(ActiveCondition, 0, kRelEqual, item ? kLinkAnd : kLinkEnd, 'I',
                        IntToStrZero(ChartParams.customer, 4));
        // The whole key text, trailing blanks included: "=" on a text finds
        // the value anywhere in the field, so "AB" alone would also take "ABC".
        if (item)
            AddCondTerm(ActiveCondition, 1, kRelEqual, kLinkEnd, 'S',
                        ItemKeyText(ChartParams.item.View()));
    }
    // The builder is given the record only for this one run. It is withdrawn before the condition
    // is released, so no later statistics run meets either.
    StatConditionRecord = &conditionRecord;
    GenerujData();
    StatConditionRecord = nullptr;
    DoneCondition(ActiveCondition);
}

// Without a lent work file there is nothing to fill. StatWorkFile directs the shared builder and
// the sort to this chart's file and is reset at the end.
void TDialogGraf::GenerujData() {
    if (PieWorkFile == nullptr) return;
    StatWorkFile = PieWorkFile;
    StatConditionFields = nullptr;
    {
        // The builder's progress shows on this dialog's bar "Selekce dat:";
        // the progress window's cancel stops the selection as in every
        // other long run.
        ProgressWindowCallTable own;
        own.setCaption = [this](const std::string& caption) {
            Selekce->setTitle(ScreenToQString(caption));
        };
        // A range of 0 to 0 would turn the Qt bar into a busy indicator, so an empty selection
        // gets 0 to 1.
        own.setMax = [this](std::int32_t n) { Selekce->Bar->setRange(0, std::max(n, 1)); };
        own.setPos = [this](std::int32_t n) { Selekce->Bar->setValue(n); };
        own.cancelled = ProgressWindowCalls.cancelled;
        // The former cancel call had to be copied above, before this line replaces the table. The
        // scope ends with the inner block, so the sort already runs with the former calls, and the
        // functions bound to this dialog do not outlive it.
        ProgressCallsScope bar(std::move(own));
        bool stop = false;
        BuildStatWorkFile(stop);
        // A cancelled selection draws no chart of what it had gathered.
        if (stop) PieWorkFile->Rewrite();
    }
    (void)SortedWorkFileReady(*PieWorkFile, SortStatWorkFile());
    StatWorkFile = nullptr;
}

// ------------------------------------------------------------ the chart

std::string ChartYearText(std::string_view year2) {
    // Compares two-character texts: "99" gives " 1999", while "05" gives " 2005" and "80" itself "
    // 2080". The leading blank lets the result be appended straight to a title.
    const std::string yy(year2);
    return (yy > "80" ? " 19" : " 20") + yy;
}

// Expects the records of a group next to each other, as the sort leaves them. A group is gathered
// in pending and becomes a slice when the next one starts. Nine groups are handed on this way;
// everything after them is added into one remainder, so there are at most ten slices.
std::vector<SalesPieSlice> SalesPieSlices(const std::function<bool(StatRecord&)>& next,
                                          int labelGrouping, bool byMonths, PieChartParams& chart) {
    std::vector<SalesPieSlice> slices;
    const auto make = [&](const StatRecord& r) {
        const double value = static_cast<double>(static_cast<long double>(r.value));
        // The sign is tested on the sum of the whole group. A group of zero or negative value gets
        // no slice, though it still counts among the nine.
        if (!(value > 0)) return;
        chart.itemName.Assign(r.name.View(), true);
        std::string label;
        if (byMonths) label = ScreenToFile(MonthName(r.month)) + "  ";
        if (!byMonths) {
            // Items are labelled by name and customers by their register name. Key -2 is the mark
            // set below for the remainder, which has no partner to look up.
            if (labelGrouping == 0)
                label += std::string(r.name.View());
            else if (labelGrouping == 1)
                label += r.groupKey == -2 ? PadRight(20, "Zbývající"_kam.str())
                                          : PartnerName(r.groupKey);
        }
        // The name is padded to 30 and the amount takes 10, so the amounts stand under each other.
        // Colours run down from 13, so a tenth slice gets 4; groups left out use up no colour.
        label = PadRight(30, label) + RealToStr(value, 10, 2);
        slices.push_back(
            {label, value, static_cast<std::int16_t>(13 - static_cast<int>(slices.size()))});
    };
    StatRecord pending{};
    if (!next(pending)) return slices;
    int handed = 0;
    StatRecord r{};
    while (next(r)) {
        if (StatSameGroup(pending, r)) {
            pending.value =
                static_cast<long double>(pending.value) + static_cast<long double>(r.value);
        } else if (handed < 9) {
            make(pending);
            ++handed;
            pending = r;
        } else {
            pending.value =
                static_cast<long double>(pending.value) + static_cast<long double>(r.value);
        }
    }
    // Nine handed groups mean that pending is the tenth or the sum of the tenth and later ones,
    // and it is named as the remainder even if it is a single group. With exactly nine groups the
    // counter stops at 8 and the last keeps its own name.
    if (handed == 9) {
        pending.name.Assign(PadRight(30, "Zbývající"_kam.str()));
        pending.groupKey = -2;
    }
    make(pending);
    return slices;
}

SalesPieTitles SalesPieChartTitles(const PieChartParams& chart, int grouping, bool byMonths,
                                   std::string_view monthsText, std::string_view year2) {
    SalesPieTitles t;
    const std::string itemLine =
        FormatItemCode(chart.item.View()) + " " + std::string(chart.itemName.View());
    if (chart.allGoods != 0) {
        t.chart = "Odbyt veškerého zboží"_kam;
    } else if (grouping == 0) {
        t.chart = "Odbyt zboži"_kam;
        t.bottom = StripChar('R', ' ', PartnerName(chart.customer));
    } else if (grouping == 1) {
        t.chart = "Odbyt zbozi";
        t.bottom = itemLine;
    } else if (grouping == 255) {
        t.chart = PartnerName(chart.customer);
        t.bottom = itemLine;
    }
    // The chosen months are named only when the slices are not months themselves; otherwise each
    // slice's label already shows its month.
    if (!byMonths) t.chart += " v měsíci "_kam.str() + StripChar('A', ' ', monthsText);
    t.chart += ChartYearText(year2);
    return t;
}

TSalesPieGraph::TSalesPieGraph(std::string_view title, std::string_view bottomTitle)
    : TGraph(title, bottomTitle, {}, "", {}, true) {}

void TSalesPieGraph::GraphError(std::string_view storedMessage) {
    ShowErrorBox(storedMessage);
}

void TSalesPieGraph::AdjustLayout() {
    // The pie's centre goes to a quarter of the width, for example to 160 between 0 and 640, which
    // leaves the right part to the legend.
    CentreX = Left + (Right - Left) / 4;
    LegendTop = 30;
}

// Adds a rule and the total, starting from where LegendTop stands and moving it on. The pen is set
// between save and restore, so later drawing keeps its own.
void TSalesPieGraph::DrawExtra() {
    const int colour = Screen ? ExtraTextColour : 0;
    SetTextColour(colour);
    Canvas->save();
    Canvas->setPen(QPen(GraphColor(colour)));
    Canvas->drawLine(LegendLeft, LegendTop, Right, LegendTop);
    Canvas->restore();
    LegendTop += 6;
    const std::string blanks(static_cast<std::size_t>(NumberWidth + 2), ' ');
    // The widths 28 and 12 add up to the same 40 columns as the 30 and 10 of a slice's label,
    // which leaves the total two more digits.
    const std::string text =
        PadRight(28, blanks + "C E L K E M") + blanks + RealToStr(Total, 12, 2);
    GraphTextOut(LegendLeft, LegendTop, text);
}

void ShowSalesPieGraph(TStdFile& work, const StatSettings& statistics, PieChartParams& chart) {
    int grouping = statistics.summing;
    // For all goods the labels depend on the user's choice: 0, by customers, needs partner names
    // (1), and by goods needs item names (0). In the other cases the summing of the statistics
    // already fits the labels.
    if (chart.allGoods != 0) grouping = chart.summing == 0 ? 1 : 0;
    // A cancelled selection also ends here, because GenerujData has emptied the file.
    if (work.FileSize() == 0) {
        ShowErrorBox("Nebyla nalezena žádná položka"_kam);
        return;
    }
    const bool byMonths = statistics.byMonths != 0;
    work.Seek(0);
    std::vector<SalesPieSlice> slices = SalesPieSlices(
        [&work](StatRecord& r) {
            if (work.Eof()) return false;
            work.ReadRec(&r);
            return true;
        },
        grouping, byMonths, chart);
    // The slices must be built first, since SalesPieSlices fills chart.itemName, which the titles
    // read. The titles get the summing of the statistics and not the grouping turned round for the
    // labels.
    const SalesPieTitles titles = SalesPieChartTitles(chart, statistics.summing, byMonths,
                                                      SelectedMonthsText, WorkingPeriod.YearText2);
    auto graph = std::make_unique<TSalesPieGraph>(titles.chart, titles.bottom);
    std::vector<GraphItem> items;
    for (const SalesPieSlice& s : slices) {
        items.push_back(NewGraphItem(s.colour, 1, s.label, s.value));
        // The total covers just the drawn slices and has to be complete before the graph is moved
        // into ShowGraph.
        graph->Total += s.value;
    }
    GraphSeriesList series{NewGraphSeries(std::move(items))};
    ShowGraph(std::move(graph), series);
    FreeGraphSeries(series);
}

// PieWorkFile is set before the dialog runs, because the file is filled as the dialog closes with
// OK. The chart then reads the file, and Done comes last on both ways out.
void RunSalesPieChart() {
    StatRecord record{};
    TWorkFile work;
    work.Init(&record, sizeof record);
    PieWorkFile = &work;
    ChartParams = PresetPieChartParams(WorkingPeriod.Month);
    auto* dialog = new TDialogGraf(WorkingPeriod.Month);
    dialog->ShowParams(ChartParams);
    const bool ok = ExecuteDialog(dialog) == kModalOk;
    PieWorkFile = nullptr;
    if (ok) ShowSalesPieGraph(work, PieStatistics, ChartParams);
    work.Done();
}

}  // namespace kavlen
