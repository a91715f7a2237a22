// The pie-chart engine drawn on an image, the sales chart's slices and titles
// from work-file records, and the chart definitions with their dialog.

#include "windows/reports/sales/sales_pie_chart.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <numbers>
#include <sstream>

#include "base/messages/message_box.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "reports/stock/stat_work_test_support.h"
#include "testing/program_output.h"
#include "ui/screen/screen_text.h"

namespace kavlen {
namespace {

// Checks the chart on three levels: the engine's geometry on an off-screen image, the slices,
// titles and statistics settings computed from records in memory, and the definition files written
// and erased through the dialog. The engine tests need no fixture; the others run in
// SalesPieChartTest, which resets the shared ChartParams and StatParams and answers message boxes
// from a script. The assertions here pin the byte offsets of PieChartParams, because a definition
// file is the raw bytes of that record: a moved field would make saved files read wrongly.
static_assert(offsetof(PieChartParams, customer) == 2);
static_assert(offsetof(PieChartParams, item) == 4);
static_assert(offsetof(PieChartParams, summing) == 15);
static_assert(offsetof(PieChartParams, detail) == 17);
static_assert(offsetof(PieChartParams, itemIdentification) == 19);
static_assert(offsetof(PieChartParams, itemName) == 21);
static_assert(offsetof(PieChartParams, allGoods) == 52);

// Colours run down from 13 and labels count from 1, so a test can tell a slice by its colour and
// foresee its label length: "slice 9" has 7 characters, "slice 10" has 8.
GraphSeriesList SeriesOf(const std::vector<double>& values) {
    std::vector<GraphItem> items;
    for (std::size_t i = 0; i < values.size(); ++i)
        items.push_back(NewGraphItem(static_cast<std::int16_t>(13 - i), 1,
                                     "slice " + std::to_string(i + 1), values[i]));
    return {NewGraphSeries(std::move(items))};
}

// The chart drawn on a black image as the window draws it.
QImage Drawn(TGraph& chart, const GraphSeriesList& series, QSize size = {1000, 700}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    // The chart keeps a pointer to the caller's list, so the series must outlive the drawing.
    chart.Series = &series;
    QPainter painter(&image);
    chart.Draw(painter, 0, 10, false, size.height(), size.width());
    // The painter ends with this function, so the chart must not go on pointing at it.
    chart.Canvas = nullptr;
    return image;
}

// The pixel half-way out from the centre along the slice's mid-angle.
QColor MidPixel(const QImage& image, const TGraph& chart, const DrawnSlice& slice) {
    // For a slice from 0 to 180 the mid-angle is 90 degrees, and the pixel lies straight above the
    // centre.
    const double mid = (slice.start + slice.end) / 2.0 * std::numbers::pi / 180.0;
    const int x = chart.CentreX + static_cast<int>(std::lround(std::cos(mid) * chart.Radius / 2));
    // Image rows grow downwards while the angles run counter-clockwise, so the sine is subtracted.
    const int y = chart.CentreY - static_cast<int>(std::lround(std::sin(mid) * chart.Radius / 2));
    return image.pixelColor(x, y);
}

TEST(ChartEngineTest, SlicesFollowTheRunningSum) {
    struct Case {
        const char* name;
        std::vector<double> values;
        std::vector<std::pair<int, int>> angles;
        int numberWidth;
    };
    // The ends follow the running sum: for {1, 0, 1} they are 180, 180 and 360, and the empty
    // slice stays in the list. For {1000, 1} the first end is 359.64 degrees, expected as 360, so
    // nothing is left for the second value.
    const Case cases[] = {
        {"quarters", {1, 1, 1, 1}, {{0, 90}, {90, 180}, {180, 270}, {270, 360}}, 1},
        {"zero total: one full circle", {0, 0, 0}, {{0, 360}}, 1},
        {"negative total: one full circle", {-5, 2}, {{0, 360}}, 1},
        {"thin tail not drawn", {1000, 1}, {{0, 360}}, 1},
        {"empty slice keeps its number", {1, 0, 1}, {{0, 180}, {180, 180}, {180, 360}}, 1},
        {"ten slices: two places",
         std::vector<double>(10, 1.0),
         {{0, 36},
          {36, 72},
          {72, 108},
          {108, 144},
          {144, 180},
          {180, 216},
          {216, 252},
          {252, 288},
          {288, 324},
          {324, 360}},
         2},
    };
    for (const Case& c : cases) {
        // Each case gets a new chart, so widths measured for one set of values cannot reach the
        // next.
        TGraph chart("Titulek", "", {}, "", {}, true);
        const GraphSeriesList series = SeriesOf(c.values);
        (void)Drawn(chart, series);
        std::vector<std::pair<int, int>> angles;
        for (const DrawnSlice& s : chart.Slices) angles.emplace_back(s.start, s.end);
        EXPECT_EQ(angles, c.angles) << c.name;
        EXPECT_EQ(chart.NumberWidth, c.numberWidth) << c.name;
        // Only drawn slices widen the legend: "slice 10" is the longest.
        const int longest = chart.Slices.size() >= 10 ? 8 : 7;
        // The width is the label, the slice number and two more characters: 7 + 1 + 2 = 10 below
        // ten slices, 8 + 2 + 2 = 12 for ten.
        EXPECT_EQ(chart.LongestLabel, longest + c.numberWidth + 2) << c.name;
        // A repaint lays the legend out the same way.
        (void)Drawn(chart, series);
        EXPECT_EQ(chart.LongestLabel, longest + c.numberWidth + 2) << c.name << ", repainted";
    }
}

// The ray at the angle is cut by the square of half-side 50 around (100, 100), so one coordinate
// is pinned to 50 or 150. At 30 degrees x is 150 and y is 100 - 50 * tan 30 = 71; at 60 degrees y
// is 50 and x is 100 + 50 / tan 60 = 129.
TEST(ChartEngineTest, RadialPointsLieOnTheSquareAroundTheCircle) {
    const std::pair<int, GraphPoint> cases[] = {
        {0, {150, 100}},   {30, {150, 71}},   {45, {150, 50}},   {60, {129, 50}},
        {90, {100, 50}},   {135, {50, 50}},   {180, {50, 100}},  {200, {50, 118}},
        {270, {100, 150}}, {300, {129, 150}}, {330, {150, 129}}, {360, {150, 100}},
    };
    for (const auto& [angle, point] : cases)
        EXPECT_EQ(RadialPoint(100, 100, 50, angle), point) << angle;
}

TEST(ChartEngineTest, SalesChartDrawsPaletteSlicesAndAWhiteLegendOnBlack) {
    TSalesPieGraph chart("Odbyt zboži"_kam, "Odberatel 7");
    const GraphSeriesList series = SeriesOf({50, 30, 20});
    // SeriesOf makes just the items, so the sum of 50, 30 and 20 is set by hand.
    chart.Total = 100;
    const QImage image = Drawn(chart, series);
    // The pie sits in the left half, the legend from the top at 30.
    EXPECT_EQ(chart.CentreX, 250);
    // A wrong count must end the test here, since the loop below indexes three slices.
    ASSERT_EQ(chart.Slices.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(MidPixel(image, chart, chart.Slices[i]), GraphColor(13 - static_cast<int>(i)))
            << i;
    // The legend: white text right of the pie, three lines, then the total.
    int white = 0;
    // Counts pure white pixels, which leaves out blended letter edges, and the low bound of 100
    // keeps the test from depending on one font. It also fails when LegendTop is not past row 30
    // after the drawing.
    for (int y = 30; y < chart.LegendTop; ++y)
        for (int x = chart.LegendLeft; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(Qt::white)) ++white;
    EXPECT_GT(white, 100);
    EXPECT_GT(chart.LegendLeft, chart.CentreX + chart.Radius);
    EXPECT_EQ(image.pixelColor(5, image.height() - 5), QColor(Qt::black));
}

class SalesPieChartTest : public testing::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        testing::UseTextItemKeys();
        // ChartParams is shared by the whole program, so it is cleared before and after each test
        // and the order of the tests does not matter.
        ChartParams = PieChartParams{};
    }
    void TearDown() override {
        ChartParams = PieChartParams{};
        StatParams = StatSettings{};
        DocumentTest::TearDown();
    }
    static StatRecord Record(std::int32_t key, const char* name, double value,
                             std::uint16_t month = 0) {
        // The name is padded to 30 while the item takes the bare text; fields not set here stay
        // zero.
        StatRecord r{};
        r.groupKey = key;
        r.name.Assign(PadRight(30, name));
        r.item.Assign(name);
        r.value = value;
        r.month = month;
        return r;
    }
    static std::vector<SalesPieSlice> Slices(const std::vector<StatRecord>& records, int grouping,
                                             bool byMonths) {
        // The callback keeps its place in this index and answers false at the end without touching
        // the record. The records must already be in group order, as the sorted work file gives
        // them.
        std::size_t next = 0;
        PieChartParams chart{};
        return SalesPieSlices(
            [&](StatRecord& r) {
                if (next == records.size()) return false;
                r = records[next++];
                return true;
            },
            grouping, byMonths, chart);
    }

    // The texts of the boxes shown from the n-th on.
    std::vector<std::string> BoxesFrom(std::size_t n) const {
        // A box count taken earlier and passed as n limits the result to the boxes shown since.
        std::vector<std::string> texts;
        for (std::size_t i = n; i < script_.Boxes().size(); ++i)
            texts.push_back(script_.Boxes()[i].text);
        return texts;
    }

    MessageBoxScript script_;
};

TEST_F(SalesPieChartTest, NineGroupsThenTheRemainder) {
    std::vector<StatRecord> records;
    // Values fall from 12 for G1 to 1 for G12, so G10, G11 and G12 are the ones left for the
    // remainder.
    for (int g = 1; g <= 12; ++g)
        records.push_back(Record(g, ("G" + std::to_string(g)).c_str(), 13 - g));
    // A group spread over two records sums.
    records.insert(records.begin() + 1, Record(1, "G1", 0.5));
    const auto slices = Slices(records, 0, false);
    ASSERT_EQ(slices.size(), 10u);
    EXPECT_EQ(slices[0].label, PadRight(30, "G1") + "     12.50");
    EXPECT_EQ(slices[0].colour, 13);
    EXPECT_EQ(slices[9].colour, 4);
    EXPECT_EQ(slices[9].label, PadRight(30, "Zbývající"_kam.str()) + "      6.00");  // 3 + 2 + 1

    // A group of no positive value ends its group but makes no slice.
    records[3].value = 0.0;   // G3
    records[4].value = -1.0;  // G4
    // G3 and G4 still use up two of the nine places: seven of the nine make slices and the
    // remainder is the eighth. If they gave up their places, there would be ten slices.
    EXPECT_EQ(Slices(records, 0, false).size(), 8u);
    // Only one group.
    EXPECT_EQ(Slices({Record(1, "G1", 5)}, 0, false).size(), 1u);
}

TEST_F(SalesPieChartTest, MonthSplitGivesOneSlicePerMonth) {
    // The three records share key 7, so the split can come from the month alone.
    const auto slices =
        Slices({Record(7, "A", 10, 1), Record(7, "A", 5, 2), Record(7, "A", 2, 3)}, 255, true);
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_EQ(slices[0].label.substr(0, 7), "leden  ");
    // The label is in the file code page, one byte a letter, so four letters and two blanks make 6
    // bytes; in UTF-8 they would make 7.
    EXPECT_EQ(slices[1].label.substr(0, 6), "únor"_kam.str() + "  ");
    EXPECT_EQ(slices[2].value, 2.0);
}

TEST_F(SalesPieChartTest, TitlesAndYearPivot) {
    EXPECT_EQ(ChartYearText("80"), " 2080");
    EXPECT_EQ(ChartYearText("81"), " 1981");
    EXPECT_EQ(ChartYearText("26"), " 2026");
    PieChartParams chart{};
    chart.allGoods = 1;
    // The blank inside "1, 2" is dropped in the title, and a chart of all goods has no bottom
    // title.
    auto t = SalesPieChartTitles(chart, 0, false, "1, 2", "26");
    EXPECT_EQ(t.chart, "Odbyt veškerého zboží v měsíci 1,2 2026"_kam.str());
    EXPECT_EQ(t.bottom, "");
    chart.allGoods = 0;
    chart.item.Assign(TextToItemKey("100", ItemKeyType()));
    chart.itemName.Assign("Sroub");
    // With the split by months the title leaves out the month list and gives the year alone; the
    // bottom title names the item.
    t = SalesPieChartTitles(chart, 1, true, "1", "81");
    EXPECT_EQ(t.chart, "Odbyt zbozi 1981");
    EXPECT_EQ(t.bottom, FormatItemCode(chart.item.View()) + " Sroub");
}

TEST_F(SalesPieChartTest, StatisticsFollowCustomerAndItem) {
    struct Case {
        const char* name;
        std::int16_t customer;
        bool item;
        std::uint16_t summing, detail;
        std::uint16_t wantSumming, wantDetail, wantByMonths;
        std::uint8_t wantAllGoods;
    };
    // A customer or an item in the definition overrides the chosen summing: both give 255, a
    // customer alone 0, an item alone 1. With neither, the choice stands and the all-goods flag is
    // set. The chosen detail comes out as byMonths, except that customer and item together force
    // it to 1.
    const Case cases[] = {
        {"customer and item: months", 7, true, 1, 0, 255, 1, 1, 0},
        {"customer: goods", 7, false, 1, 0, 0, 0, 0, 0},
        {"item: customers", 0, true, 0, 1, 1, 1, 1, 0},
        {"neither: all goods by customers", 0, false, 0, 0, 0, 1, 0, 1},
        {"neither, monthly", 0, false, 1, 1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        PieChartParams chart = PresetPieChartParams(3);
        chart.customer = c.customer;
        if (c.item) chart.item.Assign(TextToItemKey("100", ItemKeyType()));
        chart.summing = c.summing;
        chart.detail = c.detail;
        const StatSettings s = PieChartStatistics(chart);
        // March is month 3, hence bit 2. The unary plus passes a copy of the value, so the macro
        // binds no reference to a field of the record.
        EXPECT_EQ(+s.months, 0b100) << c.name;
        EXPECT_EQ(+s.summing, c.wantSumming) << c.name;
        EXPECT_EQ(+s.detail, c.wantDetail) << c.name;
        EXPECT_EQ(+s.byMonths, c.wantByMonths) << c.name;
        EXPECT_EQ(chart.allGoods, c.wantAllGoods) << c.name;
        EXPECT_EQ(+s.sort, 1) << c.name;
        EXPECT_EQ(+s.range, 2) << c.name;
    }
}

TEST_F(SalesPieChartTest, DefinitionsAreSavedAskedOverAndDeleted) {
    TDialogGraf dialog(WorkingPeriod.Month);
    PieChartParams params = PresetPieChartParams(WorkingPeriod.Month);
    params.customer = 12;
    params.item.Assign(TextToItemKey("100", ItemKeyType()));
    params.summing = 1;
    params.itemIdentification = 1;
    dialog.ShowParams(params);
    auto save = [&](const char* name) {
        dialog.Sestava->setEditText(QString::fromUtf8(name));
        dialog.UlozitBtnClick();
    };
    // A name with a directory in it and a blank name are refused with different messages, checked
    // below in the order of the calls.
    save("..\\Rocni");
    save("  ");
    EXPECT_EQ(BoxesFrom(0), (std::vector<std::string>{"Špatné jméno grafu."_win.str(),
                                                      "Zadejte jméno grafu."_win.str()}));
    save("Leden");
    const std::string file = HostPath(PieChartFileName("Leden"));
    ASSERT_EQ(std::filesystem::file_size(file), 53u);
    EXPECT_EQ(dialog.windowTitle(), ScreenToQString("Odbyt - koláčový graf: Leden"_win));
    int code = -1;
    // A separate reader checks the bytes, so a layout error made alike by WritePieChart and
    // ReadPieChart would still show.
    const std::string read =
        testing::ProgramOutput({"python3", KAVLEN_TEST_DATA_DIR "/read_pie_chart.py", file}, &code);
    ASSERT_EQ(code, 0) << read;
    EXPECT_EQ(read, std::to_string(params.months) + " 12 " +
                        std::to_string(params.item.View().size()) + " 1 0 1 0\n");
    // Overwriting asks; "No" keeps the file and the list.
    const std::size_t shown = script_.Boxes().size();
    // The dialog is about to show customer 3; after the refusal the file must still hold 12.
    script_.Answer(kResultNo);
    params.customer = 3;
    dialog.ShowParams(params);
    save("Leden");
    PieChartParams stored{};
    ASSERT_TRUE(ReadPieChart("Leden", stored));
    EXPECT_EQ(+stored.customer, 12);
    EXPECT_EQ(BoxesFrom(shown),
              (std::vector<std::string>{"Graf \"Leden\" již existuje. Mám ho přepsat?"_win.str(),
                                        "Zadejte jiné jméno a opakujte."_win.str()}));
    // A new dialog lists it; choosing it shows its fields; deleting removes it.
    TDialogGraf second(WorkingPeriod.Month);
    ASSERT_EQ(second.Sestava->count(), 1);
    second.SestavaClick(0);
    PieChartParams chosen{};
    // Reading back through the controls proves that the choice filled the dialog, not merely that
    // the file could be read.
    second.ReadParams(chosen);
    EXPECT_EQ(+chosen.customer, 12);
    EXPECT_EQ(chosen.item.View(), params.item.View());
    EXPECT_EQ(+chosen.itemIdentification, 1);
    script_.Answer(kResultYes);
    // SestavaClick was called directly, not through a choice in the list, so the name to delete is
    // typed in explicitly.
    second.Sestava->setEditText(QStringLiteral("Leden"));
    second.ZrusBtnClick();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(second.Sestava->count(), 0);
}

}  // namespace
}  // namespace kavlen
