// The sales reports reached through the main window's dispatcher, as a user
// reaches them from "Sestavy".

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/item_keys.h"
#include "core/program/site_switches.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "main_window_tests/support/packaging_probe_test_support.h"
#include "main_window_tests/support/report_file_test_support.h"
#include "main_window_tests/support/stock_report_test_support.h"
#include "partners/prices/customer_prices.h"
#include "print/channel/windows_printer.h"
#include "print/report_print_dialog.h"
#include "reports/stock/stat_work_test_support.h"
#include "sales/invoices/invoice_list.h"
#include "shell/command_dispatcher.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_registry.h"
#include "testing/program_output.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/reports/sales/chart_window.h"
#include "windows/reports/sales/purchase_sales_recap.h"
#include "windows/reports/sales/sales_pie_chart.h"
#include "windows/reports/sales/sales_statistics.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen {
namespace {

// Runs sales reports end to end in a real main window and checks what reaches the user: report
// text, charts, PDF pages and dialog focus. A test starts the window, sets the item key format,
// writes movements and month documents, registers a handler for the next modal dialog, and then
// dispatches the menu command. The order matters, because the dispatch runs the dialogs and the
// handlers must already be waiting. Text reports go to one fixed file, which is read back after
// the dispatch and overwritten by the next report. Settings, site switches and statistics
// parameters are globals, so the fixture resets several of them after a test.
class SalesReportEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm(2);
    }
    // The month document file is closed and the globals are put back before the base fixture takes
    // down its own part. The price list and recipe switches are turned on by single tests, and
    // left on they would change what later tests in the same process see.
    void TearDown() override {
        CloseMonthDocumentFile();
        StatParams = StatSettings{};
        GlobalSettings.customerPriceList = false;
        SiteSwitches.recipeProduction = false;
        MainWindowFirmTest::TearDown();
    }
    // Sets key type 2 both as the override and in the working period, so code that reads either
    // gets the same type. The expected report lines further down rely on the ten-place code and
    // the 20-character name. Call it before building any item key, since TextToItemKey is given
    // the type in force at that moment.
    static void UseNarrowItems() {
        ItemKeyConfig.overrideKeyType = 2;
        WorkingPeriod.ItemKeyType = 2;
        ItemKeyConfig.itemCodeMask = "$$$$$$$$$$";
        ItemKeyConfig.itemNameLength = 20;
    }
    // The next print dialog sends the report to C:\OUT\SESTAVA.TXT.
    static void NextReportToFile() { testing::NextReportToFile("C:\\OUT\\SESTAVA.TXT"); }
    // The next month choice takes the months of the mask.
    template <class D>
    static void NextMonths(std::uint16_t months, std::function<void(D*)> more = {}) {
        // Bit 0 of the mask is January, so March alone is 0b100. The mask and the extra step are
        // captured by value because the handler runs after this function has returned.
        testing::OnNextModalOf<D>([months, more](D* dialog) {
            dialog->SetMonthSet(months);
            // The extra step runs after the months are set and before OK, so it can adjust the
            // dialog's other controls for this run.
            if (more) more(dialog);
            // The print dialog's handler is registered before the click, because the click on OK
            // is what leads to the print dialog.
            NextReportToFile();
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
    }
    // Reads the file that NextReportToFile names, so the result belongs to the latest report. A
    // test that runs several reports has to take this copy before starting the next one.
    static std::vector<std::string> Printed() {
        return testing::ReportFileLines(HostPath("C:\\OUT\\SESTAVA.TXT"));
    }
};

// The months group takes the focus at its working month: when the dialog
// opens, and when Tab from a later control comes round into the group.
void ExpectMonthsEnteredAtTheWorkingMonth(TCheckBoxes* months, QWidget* later) {
    // The last box has to be the working month for this check to mean anything; the group is
    // expected to end there.
    const auto& boxes = months->Boxes();
    // With a single box, first and last would be the same and the focus check would prove nothing.
    // The size also has to be at least 2 for the index size - 2 at the end.
    ASSERT_GT(boxes.size(), 1u) << "the working month is not the first box";
    EXPECT_EQ(QApplication::focusWidget(), boxes.back()) << "on opening";
    // Focus is moved to a control outside the group and then tabbed on until the focused widget is
    // a child of the group. The limit of 40 steps turns a tab order that never reaches the group
    // into a failed expectation instead of an endless loop, and the null check stops the loop if
    // focus is lost.
    later->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < 40 && QApplication::focusWidget() != nullptr &&
                    QApplication::focusWidget()->parentWidget() != months;
         ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), boxes.back()) << "tabbing round into the group";
    // Within the group the focus moves freely.
    QTest::keyClick(boxes.back(), Qt::Key_Backtab);
    // Shift+Tab goes one box back: with three boxes the focus moves from index 2 to index 1. This
    // shows that the jump to the working month applies on entering the group, not to moves inside
    // it.
    EXPECT_EQ(QApplication::focusWidget(), boxes[boxes.size() - 2]);
}

// Two customers buy the same item: customer 7 takes 2 at 10 and customer 9 takes 4 at 10. The
// recapitulation should therefore hold 40.00 for customer 9 and 60.00 in total.
TEST_F(SalesReportEntriesTest, SalesStatisticsByCustomer) {
    THlavni window;
    Start(window);
    UseNarrowItems();
    testing::UseMovementTypes({{61, 4}});
    const int m = WorkingPeriod.Month;
    testing::WriteDocuments(
        "0", WorkingPeriod.MonthText,
        {{1, 61, 7, 100 + m, {{"100", 2, 10}}}, {2, 61, 9, 100 + m, {{"100", 4, 10}}}});
    MessageBoxScript script;
    testing::OnNextModalOf<TParametryStaDlg>([](TParametryStaDlg* dialog) {
        // The focus check comes first, while the dialog is as it opened; setting the detail level
        // or clicking OK beforehand could move the focus.
        ExpectMonthsEnteredAtTheWorkingMonth(dialog->Mesice, dialog->Zrusit);
        dialog->Podrobnost->SetItemIndex(1);  // "jen součty"
        NextReportToFile();
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    window.Dispatch(384);
    const std::string text = testing::Joined(Printed());
    EXPECT_NE(text.find("Rekapitulace odbytu v měsíci " + std::to_string(m)), std::string::npos)
        << text;
    // The spaces are part of the match: the customer number stands right-aligned in four places,
    // so a 7 inside an amount or a date does not satisfy it.
    EXPECT_NE(text.find("   7 "), std::string::npos) << text;
    EXPECT_NE(text.find("40.00"), std::string::npos) << text;
    EXPECT_NE(text.find("60.00"), std::string::npos) << text;
    // A message box raised during the report fails the test and shows its text, even when the
    // printed lines are right.
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// "r g b" of the PNG's pixels at the points, by the project's own reader.
std::vector<std::string> PngPixels(const std::string& file, const std::vector<QPoint>& points) {
    // The points go to the script as separate arguments of the form "x,y", for example "235,165".
    // Its output is read as one header line followed by a line per point, in the order given.
    std::vector<std::string> args{
        "python3", KAVLEN_SOURCE_DIR "/src/reports/sales/testdata/sample_png.py", file};
    for (const QPoint& p : points)
        args.push_back(std::to_string(p.x()) + "," + std::to_string(p.y()));
    int code = -1;
    const std::string out = testing::ProgramOutput(args, &code);
    // A failing script is recorded as a failure but the function carries on, so the caller's
    // comparison then reports whatever lines were read.
    EXPECT_EQ(code, 0) << out;
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Dropping the header makes line i belong to point i. The check for emptiness is needed
    // because erasing from an empty vector is undefined.
    if (!lines.empty()) lines.erase(lines.begin());  // width and height
    return lines;
}

// Gives a colour the same "r g b" text the pixel reader returns, so the two compare as strings;
// pure red becomes "255 0 0".
std::string Rgb(const QColor& c) {
    return std::to_string(c.red()) + " " + std::to_string(c.green()) + " " +
           std::to_string(c.blue());
}

// Half-way out from the centre along each slice's mid-angle, scaled.
std::vector<QPoint> MidPoints(const TGraph& chart, double scale = 1.0, QPointF origin = {}) {
    // Slice angles are in degrees and run counter-clockwise, while y grows downwards, hence the
    // minus on the sine. With centre (200, 200), radius 100 and a slice from 0 to 90, the
    // mid-angle is 45 and the point is (235, 165). Half the radius keeps the sample away from both
    // the centre and the rim. The scale is applied to the chart's coordinates before the origin is
    // added, so the origin must already be in target pixels.
    std::vector<QPoint> points;
    for (const DrawnSlice& s : chart.Slices) {
        const double mid = (s.start + s.end) / 2.0 * M_PI / 180.0;
        const double x = chart.CentreX + std::cos(mid) * chart.Radius / 2,
                     y = chart.CentreY - std::sin(mid) * chart.Radius / 2;
        points.emplace_back(static_cast<int>(std::lround(origin.x() + x * scale)),
                            static_cast<int>(std::lround(origin.y() + y * scale)));
    }
    return points;
}

// Follows the chart through the window, the printed page and the window image. Colours are sampled
// at points computed from the drawn slices, so the picture itself is tested and not just the data
// behind it.
TEST_F(SalesReportEntriesTest, SalesPieChartShowsPrintsAndCloses) {
    THlavni window;
    Start(window);
    UseNarrowItems();
    testing::UseMovementTypes({{61, 4}});
    const int m = WorkingPeriod.Month;
    testing::WriteDocuments(
        "0", WorkingPeriod.MonthText,
        {{1, 61, 7, 100 + m, {{"100", 2, 10}}}, {2, 61, 9, 100 + m, {{"100", 4, 10}}}});
    MessageBoxScript script;
    const std::filesystem::path folder = std::filesystem::path(HostPath("C:\OUT"));
    std::filesystem::create_directories(folder);
    const std::string png = (folder / "graf.png").string(), pdf = (folder / "graf.pdf").string();
    // The expectations inside the handlers count for nothing if a dialog never opens, so the flags
    // are asserted after the dispatch.
    bool dialogSeen = false, chartSeen = false;
    std::vector<std::string> windowPixels, pagePixels;
    std::vector<int> colours;
    std::string caption;
    // All goods by customers: the dialog's presets.
    testing::OnNextModalOf<TDialogGraf>([&](TDialogGraf* dialog) {
        dialogSeen = true;
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Odbyt - koláčový graf"));
        ExpectMonthsEnteredAtTheWorkingMonth(dialog->Mesice, dialog->Zrusit);
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    // The handler writes to the test's local variables by reference. That holds because the
    // dispatch runs the modal chart and returns before those variables go out of scope.
    testing::OnNextModalOf<TGraphForm>([&](TGraphForm* form) {
        chartSeen = true;
        caption = form->windowTitle().toStdString();
        ASSERT_TRUE(form->grab().save(QString::fromStdString(png)));
        for (const DrawnSlice& s : form->Chart.Slices) colours.push_back(s.colour);
        // The window is sampled before printing: the slices hold window coordinates now, and after
        // the print they are read as page coordinates.
        windowPixels = PngPixels(png, MidPoints(form->Chart));
        // "&Tisk" to a PDF file: the page drawn in landscape.
        SelectPdfPrinter(pdf);
        // The legend position is remembered here and compared after the click, because printing
        // lays the same chart out for a page and must not leave the window with the page's legend.
        const int legendLeft = form->Chart.LegendLeft;
        QTest::mouseClick(form->Tisk, Qt::LeftButton);
        EXPECT_EQ(form->Chart.LegendLeft, legendLeft)
            << "the window keeps its legend after printing";
        QPrinter& printer = CurrentQPrinter();
        // Landscape is switched on just long enough to read where the printable area starts on the
        // landscape page, then switched back.
        SetPrinterOrientation(true);
        const int dpi = printer.resolution();
        // Converts the printable area's corner from printer pixels to pixels at 50 dpi. At 600 dpi
        // a margin of 120 pixels becomes 120 * 50 / 600 = 10.
        const QPointF origin = printer.pageLayout().paintRectPixels(dpi).topLeft() * (50.0 / dpi);
        SetPrinterOrientation(false);
        // The slices now carry the geometry of the printed page, so the same scale of 50 / dpi
        // takes them to the bitmap made below.
        const std::vector<QPoint> onPage = MidPoints(form->Chart, 50.0 / dpi, origin);
        // The page is rasterised at 50 dpi, the resolution the points were computed for. With
        // -singlefile the output has no page number in its name, which is why page.png is read
        // afterwards.
        int code = -1;
        (void)testing::ProgramOutput(
            {"pdftoppm", "-png", "-r", "50", "-singlefile", pdf, (folder / "page").string()},
            &code);
        EXPECT_EQ(code, 0);
        pagePixels = PngPixels((folder / "page.png").string(), onPage);
        // Ctrl+P: the window's image on a page of its own.
        const std::string image = (folder / "okno.pdf").string();
        // The window image goes to a second PDF, so the chart's own page stays intact for the
        // checks after the dispatch.
        SelectPdfPrinter(image);
        QTest::keyClick(form, Qt::Key_P, Qt::ControlModifier);
        const std::string pages = testing::ProgramOutput({"pdfinfo", image});
        // The count stays 0 when the "Pages:" line is missing, so a PDF that was not written also
        // fails the expectation.
        int count = 0;
        const std::size_t at = pages.find("Pages:");
        if (at != std::string::npos) std::sscanf(pages.c_str() + at, "Pages: %d", &count);
        EXPECT_EQ(count, 1) << pages;
        // Escape closes the modal chart, which lets the dispatch return.
        QTest::keyClick(form, Qt::Key_Escape);
    });
    window.Dispatch(385);
    ASSERT_TRUE(dialogSeen);
    ASSERT_TRUE(chartSeen);
    // The year text has two digits, so "26" gives " 2026" at the end of the caption.
    const std::string year = " 20" + WorkingPeriod.YearText2;
    EXPECT_EQ(caption, "Odbyt veškerého zboží v měsíci " + std::to_string(m) + year);
    // Customer 9 bought more: its slice comes first in colour 13, then 7 in 12.
    ASSERT_EQ(colours, (std::vector<int>{13, 12}));
    // The pixels come back in slice order, so this also ties each colour to the place where its
    // slice was drawn: 13 for customer 9, 12 for customer 7.
    EXPECT_EQ(windowPixels, (std::vector<std::string>{Rgb(GraphColor(13)), Rgb(GraphColor(12))}));
    EXPECT_EQ(pagePixels, (std::vector<std::string>{Rgb(GraphColor(13)), Rgb(GraphColor(12))}));
    int code = -1;
    const std::string info = testing::ProgramOutput({"pdfinfo", pdf}, &code);
    ASSERT_EQ(code, 0) << info;
    // The size is given as width x height, so a landscape page has the larger number first, as in
    // 842 x 595 for A4.
    const std::size_t at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos) << info;
    double w = 0, h = 0;
    std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &w, &h);
    EXPECT_GT(w, h) << info;
    const std::string text = testing::ProgramOutput({"pdftotext", "-layout", pdf, "-"}, &code);
    EXPECT_NE(text.find("Odbyt veškerého zboží v měsíci"), std::string::npos) << text;
    EXPECT_NE(text.find("C E L K E M"), std::string::npos) << text;
    // The legend is looked for as text in the PDF: 4 * 10 = 40.00, 2 * 10 = 20.00 and the total
    // 60.00.
    EXPECT_NE(text.find("1. "), std::string::npos) << text;
    EXPECT_NE(text.find("40.00"), std::string::npos) << text;
    EXPECT_NE(text.find("20.00"), std::string::npos) << text;
    EXPECT_NE(text.find("60.00"), std::string::npos) << text;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// Runs the chart from a stored definition instead of the dialog's presets, which tests the month,
// customer and item filters together with the saving and loading of the parameters.
TEST_F(SalesReportEntriesTest, SalesPieChartOfACustomersItemByMonth) {
    THlavni window;
    Start(window);
    UseNarrowItems();
    testing::UseMovementTypes({{61, 4}});
    // Period 3/26: customer 9 bought item 100 in February and March; customer
    // 7 and item 120 stay out of the chart.
    testing::WriteDocuments(
        "0", "02",
        {{1, 61, 9, 102, {{"100", 1, 10}, {"120", 5, 10}}}, {2, 61, 7, 102, {{"100", 9, 10}}}});
    // March is written under another letter than February, so the chart has to gather documents
    // from both. The progress text checked at the end names this one, "03 - C".
    testing::WriteDocuments("C", "03", {{1, 61, 9, 103, {{"100", 3, 10}}}});
    PieChartParams saved = PresetPieChartParams(3);
    // Bits 1 and 2 are set, which is February and March, since bit 0 is January.
    saved.months = 0b110;
    saved.customer = 9;
    saved.item.Assign(TextToItemKey("100", ItemKeyType()), true);
    // The definition has to be stored before the dialog opens, because the dialog's list is
    // expected to hold this one entry.
    ASSERT_TRUE(WritePieChart("Mesice", saved));
    MessageBoxScript script;
    std::vector<std::string> legend;
    std::string caption;
    QString progress;
    testing::OnNextModalOf<TDialogGraf>([&progress](TDialogGraf* dialog) {
        ASSERT_EQ(dialog->Sestava->count(), 1);
        dialog->SestavaClick(0);  // the saved definition
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        // The title is read after the click has returned, when the selection has already run and
        // left its last progress text there.
        progress = dialog->Selekce->title();
    });
    testing::OnNextModalOf<TGraphForm>([&](TGraphForm* form) {
        caption = form->windowTitle().toStdString();
        for (const GraphItem& item : form->Chart.Series->front().items)
            legend.push_back(*item.label);
        QTest::keyClick(form, Qt::Key_Escape);
    });
    window.Dispatch(385);
    // A label is the name padded to 30 characters and the amount in ten. March is 3 * 10 = 30 and
    // February 1 * 10 = 10. Without the item filter February would be 60, and without the customer
    // filter 100.
    EXPECT_EQ(legend, (std::vector<std::string>{PadRight(30, "březen  "_kam.str()) + "     30.00",
                                                PadRight(30, "únor  "_kam.str()) + "     10.00"}));
    EXPECT_EQ(caption.substr(caption.size() - 5), " 2026") << caption;
    // The selection showed its progress on the dialog's own bar.
    EXPECT_TRUE(progress.contains(QString::fromUtf8("měsíc 03 - C"))) << progress.toStdString();
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// Builds a live price record with its other fields zeroed. The key joins partner, warehouse and
// item, so the same item may have a price in each warehouse. The item key follows the current key
// type, so the format must be set first.
CustomerPriceRecord Price(int partner, int warehouse, const char* code, double price) {
    CustomerPriceRecord r{};
    r.key.Assign(
        CustomerPriceRecordKey(partner, warehouse, TextToItemKey(code, ItemKeyType()), '0'), true);
    r.price = price;
    r.active = 1;
    return r;
}

TEST_F(SalesReportEntriesTest, CustomerPriceListByCustomerAndByGoods) {
    GlobalSettings.customerPriceList =
        true;  // the firm keeps customer prices: "Ceník odběratelský" shows
    THlavni window;
    Start(window);
    UseNarrowItems();
    testing::UseMovementTypes({{10, 1}});
    // Item 100 is named apart in each warehouse.
    testing::PostStockLines({{1, 10, 1001, "100", 1, 10, "Sroub sklad 1"},
                             {2, 10, 1002, "100", 1, 10, "Sroub sklad 2"},
                             {3, 10, 1001, "120", 1, 10, "Matice"}});
    OpenCustomerPriceList();
    // Customer 12 is stored before customer 7, so the ascending order expected in the reports
    // cannot come from the order of entry.
    StoreCustomerPrice(*CustomerPriceFile, Price(12, 1001, "100", 11.5));
    StoreCustomerPrice(*CustomerPriceFile, Price(7, 1001, "100", 10.25));
    StoreCustomerPrice(*CustomerPriceFile, Price(12, 1002, "100", 12));
    StoreCustomerPrice(*CustomerPriceFile, Price(12, 1001, "120", 3));
    // The delete takes just the key, rebuilt from the same partner, warehouse and item, so the
    // price passed here plays no part.
    DeleteCustomerPrice(*CustomerPriceFile, Price(12, 1001, "120", 3).key.View());
    // The price file is closed before the reports are run.
    CloseCustomerPriceList();
    MessageBoxScript script;

    NextReportToFile();
    window.Dispatch(1371);
    const auto byCustomer = Printed();
    const std::string c = testing::Joined(byCustomer);
    EXPECT_NE(c.find("Odběratelský ceník - dle odběratelů"), std::string::npos) << c;
    EXPECT_EQ(c.find("Matice"), std::string::npos) << "a deleted price is not listed\n" << c;
    const std::size_t seven = testing::IndexOf(byCustomer, "   7"),
                      twelve = testing::IndexOf(byCustomer, "  12");
    ASSERT_LT(seven, twelve) << c;
    // The customer's heading is underlined with asterisks to exactly its own length, so the items
    // start two lines below the heading.
    EXPECT_EQ(byCustomer[twelve + 1], std::string(byCustomer[twelve].size(), '*'));
    // Under customer 12 the item of each warehouse, named from its own card.
    ASSERT_LT(twelve + 3, byCustomer.size()) << c;
    // The two lines are sorted before comparing because the order of the warehouses under a
    // customer is not what is tested here. The different names show that each line took its name
    // from the card of its own warehouse.
    std::vector<std::string> ofTwelve = {byCustomer[twelve + 2], byCustomer[twelve + 3]};
    std::sort(ofTwelve.begin(), ofTwelve.end());
    EXPECT_EQ(ofTwelve, (std::vector<std::string>{
                            " 100         Sroub sklad 1                             11.50",
                            " 100         Sroub sklad 2                             12.00"}))
        << c;

    // The handler serves one print dialog, so it is registered again for the second report.
    NextReportToFile();
    window.Dispatch(1372);
    const auto byGoods = Printed();
    const std::string g = testing::Joined(byGoods);
    EXPECT_NE(g.find("dle zboží"), std::string::npos) << g;
    const std::size_t head = testing::IndexOf(byGoods, "Sroub sklad 1");
    // The customers are expected two and three lines below the item's name, 7 before 12. The bound
    // is checked first so that those indexes are valid.
    ASSERT_LT(head + 4, byGoods.size()) << g;
    EXPECT_TRUE(byGoods[head + 2].starts_with("   7")) << g;
    EXPECT_TRUE(byGoods[head + 3].starts_with("  12")) << g;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// Posts stock movements and writes matching documents separately, because the reports draw on
// both: the card's balance comes from the movements, purchases and sales from the documents.
TEST_F(SalesReportEntriesTest, PurchasesBySupplierAndGoodsTurnover) {
    THlavni window;
    Start(window);
    UseNarrowItems();
    testing::UseMovementTypes({{10, 1}, {61, 4}});
    const int m = WorkingPeriod.Month;
    // The working month: 10 of item 100 received for 100, 4 sold.
    testing::PostStockLines(
        {{1, 10, 1001, "100", 10, 100, "Sroub"}, {2, 61, 1001, "100", 4, 40, "Sroub"}});
    // The documents of those movements, as the document agenda keeps them.
    testing::WriteDocuments(
        UserLetter, WorkingPeriod.MonthText,
        {{1, 10, 3, 100 + m, {{"100", 10, 20}}}, {2, 61, 7, 200 + m, {{"100", 4, 20}}}});
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    // The month before: item 999, which has no card, received 5 at 2.
    const std::string before = IntToStrZero(m - 1, 2);
    // The previous month is taken by subtracting one within the same year, so the working month
    // has to be February or later.
    testing::WriteDocuments(UserLetter, before, {{7, 10, 3, 500 + m - 1, {{"999", 5, 4}}}});
    EnsureInvoiceMonthFile(before, WorkingPeriod.YearText2);
    // Turns a month number from 1 to 12 into its mask bit; 3 gives 0b100.
    const auto bit = [](int month) { return static_cast<std::uint16_t>(1u << (month - 1)); };
    testing::WritePartnerRegister(File("."), 3);
    MessageBoxScript script;

    NextMonths<TMesiceDlg>(bit(m));
    window.Dispatch(354);
    const auto purchases = Printed();
    const std::string p = testing::Joined(purchases);
    EXPECT_NE(p.find("Nákupy dle dodavatelů v měsíci " + WorkingPeriod.MonthText),
              std::string::npos)
        << p;
    // The receipt was written at 20 but is expected at 10 apiece, 100.00 for 10 pieces; likewise
    // item 999, written at 4, comes out at 2. Sales keep the full price, 4 * 20 = 80.00.
    EXPECT_NE(
        testing::LineOf(purchases, "    3     001  100").find("10.00      10.00       100.00"),
        std::string::npos)
        << p;
    // Item 999 was received in the month before, so it must not slip into a report limited to the
    // working month.
    EXPECT_EQ(p.find("Zbozi 999"), std::string::npos) << p;

    // Only the month before: the card keeps its balance without movements,
    // the movement without a card has no balance.
    NextMonths<TMesiceOdbytDlg>(bit(m - 1));
    window.Dispatch(439);
    const auto turnover = Printed();
    const std::string t = testing::Joined(turnover);
    EXPECT_NE(t.find("Obraty zboží"), std::string::npos) << t;
    // The balance is 10 - 4 = 6 pieces worth 100 - 40 = 60, taken from the card, with zeros for
    // purchases and sales because the chosen month has none.
    EXPECT_NE(testing::LineOf(turnover, "Sroub")
                  .find("      6.00       60.00      0.00        0.00      0.00        0.00"),
              std::string::npos)
        << t;
    EXPECT_NE(testing::LineOf(turnover, "Zbozi 999")
                  .find("      0.00        0.00      5.00       10.00      0.00        0.00"),
              std::string::npos)
        << t;

    // "Saldo" over the working month: purchases less issues.
    NextMonths<TMesiceOdbytDlg>(bit(m), [](TMesiceOdbytDlg* d) { d->Sloupec->SetItemIndex(1); });
    window.Dispatch(439);
    const auto saldo = Printed();
    const std::string sl = testing::Joined(saldo);
    // In this mode the balance value is purchases less sales, 100 - 80 = 20, where the card's own
    // balance gave 60. The quantity is 10 - 4 = 6 either way.
    EXPECT_NE(sl.find("saldo"), std::string::npos) << sl;
    // 10 received for 100 and 4 sold for 80.
    EXPECT_NE(testing::LineOf(saldo, "Sroub")
                  .find("      6.00       20.00     10.00      100.00      4.00       80.00"),
              std::string::npos)
        << sl;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// Checks the layout used for site code 331 line by line, as its columns differ from the common
// one.
TEST_F(SalesReportEntriesTest, GoodsTurnoverAtSite331ShowsTheVatRate) {
    THlavni window;
    Start(window);
    SiteCode = "331";
    UseNarrowItems();
    // The rate table is shared by the whole process, so the old rate is kept here and put back at
    // the end. The value 21 is what appears as "21 %" in the expected row.
    const double keptRate = VatKinds[2].rate;
    VatKinds[2].rate = 21;  // the cards' VAT rate code 2
    testing::UseMovementTypes({{10, 1}, {61, 4}});
    const int m = WorkingPeriod.Month;
    testing::PostStockLines(
        {{1, 10, 1001, "100", 10, 100, "Sroub"}, {2, 61, 1001, "100", 4, 40, "Sroub"}});
    testing::WriteDocuments(
        UserLetter, WorkingPeriod.MonthText,
        {{1, 10, 3, 100 + m, {{"100", 10, 20}}}, {2, 61, 7, 200 + m, {{"100", 4, 20}}}});
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    MessageBoxScript script;
    NextMonths<TMesiceOdbytDlg>(static_cast<std::uint16_t>(1u << (m - 1)));
    window.Dispatch(439);
    const auto lines = Printed();
    const std::string all = testing::Joined(lines);
    // The name with the rate in place of the unit's minimum and maximum.
    const std::size_t at = testing::IndexOf(lines, " ------ zůstatek -----");
    // Seven lines are compared from the heading on, so the bound must hold before the iterators
    // below are formed.
    ASSERT_LT(at + 7, lines.size()) << all;
    // The row shows 10 bought for 100 and 4 sold for 80, while the balance of 6 is worth 60 from
    // the stock movements, 100 - 40. With a single item the totals line repeats its figures.
    const std::vector<std::string> want = {
        "                                                                 ------ zůstatek ----- ------- nákup ------- ------ prodej -------",
        " sklad skl.pol.   n á z e v                       DPH   měrná j.  množství      koruny  množství      koruny  množství      koruny",
        std::string(130, '='),
        "   001 100        Sroub                          21 %          g      6.00       60.00     10.00      100.00      4.00       80.00",
        "",
        std::string(130, '='),
        "                                                                      6.00       60.00     10.00      100.00      4.00       80.00",
    };
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(at),
                                 lines.begin() + static_cast<std::ptrdiff_t>(at + want.size())),
        want)
        << all;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    VatKinds[2].rate = keptRate;
}

// Starts the report through its menu item's handler by name instead of a dispatched tag. The
// recipe switch is set before the window starts, since it decides whether that item is shown.
TEST_F(SalesReportEntriesTest, ProductionAtMarketPricesFromItsMenuItem) {
    SiteSwitches.recipeProduction = true;  // the site that shows "Výroba v tržb. cenách"
    THlavni window;
    Start(window);
    UseNarrowItems();
    testing::UseMovementTypes({{80, 10}, {61, 4}, {10, 1}});
    PeriodSettings.installationMonth = WorkingPeriod.Month;
    // The installation year is kept in two digits, so 2026 is stored as 26.
    PeriodSettings.installationYear2 = WorkingPeriod.Year % 100;
    testing::PostStockLines({{1, 10, 1001, "100", 10, 1000, "Vyrobek"}});
    testing::WriteDocuments(UserLetter, WorkingPeriod.MonthText,
                            {{1, 80, 0, 100 + WorkingPeriod.Month, {{"100", 10, 200}}},
                             {2, 61, 7, 100 + WorkingPeriod.Month, {{"100", 4, 150}}}});
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    MessageBoxScript script;
    NextMonths<TMesiceDlg>(static_cast<std::uint16_t>(1u << (WorkingPeriod.Month - 1)));
    ASSERT_TRUE(RunItemHandler(window, "VyrobaTrzbCeny"));
    const auto lines = Printed();
    const std::string all = testing::Joined(lines);
    // The 10 pieces produced are valued twice: at 100 each, which gives 1000.00, and at the
    // selling price of 150 from the sales document, which gives 1500.00.
    EXPECT_NE(
        testing::LineOf(lines, "Vyrobek")
            .find("    10.00     1000.00    100.00     1500.00    150.00     10.00     1000.00"),
        std::string::npos)
        << all;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

}  // namespace
}  // namespace kavlen
