// The sales reports reached through the main window's dispatcher, as a user
// reaches them from "Sestavy".

#include "app/shell/sales_report_entries.h"

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/core/item_keys.h"
#include "app/core/program_ini.h"
#include "app/core/working_period.h"
#include "app/shell/main_window_test_fixture.h"
#include "app/shell/report_file_test_support.h"
#include "app/shell/packaging_probe_test_support.h"
#include "app/shell/stock_report_test_support.h"
#include "app/core/site_switches.h"
#include "app/shell/command_dispatcher.h"
#include "partners/customer_prices.h"
#include "reports/purchase_sales_recap.h"
#include "sales/invoice_list.h"
#include "base/message_box_script.h"
#include "print/report_print_dialog.h"
#include "reports/sales_statistics.h"
#include "reports/stat_work_test_support.h"
#include "sales/invoice_book_test_support.h"
#include "stock/document_registry.h"
#include "ui/choice_controls.h"
#include "ui/input_field.h"
#include "ui/ui_test_support.h"

namespace kavlen {
namespace {

// Runs each sales report by its command or menu item into a text file and checks the printed
// lines. The firm's data are written beforehand, and the dialogs' answers are queued before the
// command that opens them.
class SalesReportEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm(2);
    }
    void TearDown() override {
        CloseMonthDocumentFile();
        // These settings are global and single tests change them, so they return to their defaults
        // here and no test inherits them.
        StatParams = StatSettings{};
        GlobalSettings.customerPriceList = false;
        SiteSwitches.site392 = false;
        MainWindowFirmTest::TearDown();
    }
    // The tests call this after Start and before they build any item key or document, so that the
    // stored keys and the ones the reports look for are of the same type.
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
        // Both arguments are captured by value, because this function has long returned when the
        // dialog opens. The extra step runs after the months are set and before OK, and the print
        // dialog's answer is queued ahead of the click that leads to it.
        testing::OnNextModalOf<D>([months, more](D* dialog) {
            dialog->SetMonthSet(months);
            if (more) more(dialog);
            NextReportToFile();
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
    }
    static std::vector<std::string> Printed() { return testing::ReportFileLines(HostPath("C:\\OUT\\SESTAVA.TXT")); }
};

// One customer buys 2 and another 4 of the same item at 10, so the report has to show separate
// sums as well as a total.
TEST_F(SalesReportEntriesTest, SalesStatisticsByCustomer) {
    THlavni window;
    Start(window);
    UseNarrowItems();
    testing::UseMovementTypes({{61, 4}});
    const int m = WorkingPeriod.Month;
    // The date is day times 100 plus month, so 100 + m is the first of the working month.
    testing::WriteDocuments("0", WorkingPeriod.MonthText,
                            {{1, 61, 7, 100 + m, {{"100", 2, 10}}}, {2, 61, 9, 100 + m, {{"100", 4, 10}}}});
    // Gathers the message boxes from here on; the loop at the end turns each into a failure that
    // carries its text.
    MessageBoxScript script;
    testing::OnNextModalOf<TParametryStaDlg>([](TParametryStaDlg* dialog) {
        dialog->Podrobnost->SetItemIndex(1);  // "jen součty"
        NextReportToFile();
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    window.Dispatch(384);
    const std::string text = testing::Joined(Printed());
    EXPECT_NE(text.find("Rekapitulace odbytu v měsíci " + std::to_string(m)), std::string::npos) << text;
    EXPECT_NE(text.find("   7 "), std::string::npos) << text;
    // 40.00 is customer 9's 4 at 10, and 60.00 adds customer 7's 2 at 10.
    EXPECT_NE(text.find("40.00"), std::string::npos) << text;
    EXPECT_NE(text.find("60.00"), std::string::npos) << text;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// Builds an active price whose key joins customer, warehouse and item. The item is coded in the
// key type in force at the call, so UseNarrowItems has to come before it.
CustomerPriceRecord Price(int partner, int warehouse, const char* code, double price) {
    CustomerPriceRecord r{};
    r.key.Assign(CustomerPriceRecordKey(partner, warehouse, TextToItemKey(code, ItemKeyType()), '0'), true);
    r.price = price;
    r.active = 1;
    return r;
}

// Prints the same stored prices twice, once grouped by customer and once by goods, and checks the
// grouping, the order and the names taken from the stock cards.
TEST_F(SalesReportEntriesTest, CustomerPriceListByCustomerAndByGoods) {
    GlobalSettings.customerPriceList = true;  // the firm keeps customer prices: "Ceník odběratelský" shows
    THlavni window;
    Start(window);
    UseNarrowItems();
    testing::UseMovementTypes({{10, 1}});
    // Item 100 is named apart in each warehouse.
    testing::PostStockLines({{1, 10, 1001, "100", 1, 10, "Sroub sklad 1"},
                             {2, 10, 1002, "100", 1, 10, "Sroub sklad 2"},
                             {3, 10, 1001, "120", 1, 10, "Matice"}});
    OpenCustomerPriceList();
    // Customer 12 is stored before customer 7, so finding 7 first in the print shows that the
    // report sorts and does not follow the order of entry.
    StoreCustomerPrice(*CustomerPriceFile, Price(12, 1001, "100", 11.5));
    StoreCustomerPrice(*CustomerPriceFile, Price(7, 1001, "100", 10.25));
    StoreCustomerPrice(*CustomerPriceFile, Price(12, 1002, "100", 12));
    StoreCustomerPrice(*CustomerPriceFile, Price(12, 1001, "120", 3));
    // Item 120 has no other price, so its name, "Matice", may not appear anywhere in the print.
    DeleteCustomerPrice(*CustomerPriceFile, Price(12, 1001, "120", 3).key.View());
    CloseCustomerPriceList();
    MessageBoxScript script;

    NextReportToFile();
    window.Dispatch(1371);
    const auto byCustomer = Printed();
    const std::string c = testing::Joined(byCustomer);
    EXPECT_NE(c.find("Odběratelský ceník - dle odběratelů"), std::string::npos) << c;
    EXPECT_EQ(c.find("Matice"), std::string::npos) << "a deleted price is not listed\n" << c;
    const std::size_t seven = testing::IndexOf(byCustomer, "   7"), twelve = testing::IndexOf(byCustomer, "  12");
    ASSERT_LT(seven, twelve) << c;
    // The line under a customer's heading is a row of asterisks exactly as long as the heading, so
    // the items start two lines below it.
    EXPECT_EQ(byCustomer[twelve + 1], std::string(byCustomer[twelve].size(), '*'));
    // Under customer 12 the item of each warehouse, named from its own card.
    ASSERT_LT(twelve + 3, byCustomer.size()) << c;
    std::vector<std::string> ofTwelve = {byCustomer[twelve + 2], byCustomer[twelve + 3]};
    // Sorted before the comparison, because the order of the two warehouses within a customer is
    // left open.
    std::sort(ofTwelve.begin(), ofTwelve.end());
    EXPECT_EQ(ofTwelve, (std::vector<std::string>{" 100         Sroub sklad 1                             11.50",
                                                  " 100         Sroub sklad 2                             12.00"}))
        << c;

    NextReportToFile();
    window.Dispatch(1372);
    const auto byGoods = Printed();
    const std::string g = testing::Joined(byGoods);
    EXPECT_NE(g.find("dle zboží"), std::string::npos) << g;
    const std::size_t head = testing::IndexOf(byGoods, "Sroub sklad 1");
    // Makes sure the lines read below exist. Under the item's heading the customers start at the
    // second line, 7 before 12.
    ASSERT_LT(head + 4, byGoods.size()) << g;
    EXPECT_TRUE(byGoods[head + 2].starts_with("   7")) << g;
    EXPECT_TRUE(byGoods[head + 3].starts_with("  12")) << g;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// Two months of data tell the chosen months from the rest: the working month has a receipt and an
// issue of item 100, the month before only a receipt of item 999. Each report is then asked for
// one month and must leave out the movements of the other.
TEST_F(SalesReportEntriesTest, PurchasesBySupplierAndGoodsTurnover) {
    THlavni window;
    Start(window);
    UseNarrowItems();
    testing::UseMovementTypes({{10, 1}, {61, 4}});
    const int m = WorkingPeriod.Month;
    // The working month: 10 of item 100 received for 100, 4 sold.
    testing::PostStockLines({{1, 10, 1001, "100", 10, 100, "Sroub"}, {2, 61, 1001, "100", 4, 40, "Sroub"}});
    // The documents of those movements, as the document agenda keeps them.
    testing::WriteDocuments(UserLetter, WorkingPeriod.MonthText,
                            {{1, 10, 3, 100 + m, {{"100", 10, 20}}}, {2, 61, 7, 200 + m, {{"100", 4, 20}}}});
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    // The month before: item 999, which has no card, received 5 at 2.
    const std::string before = IntToStrZero(m - 1, 2);
    // 500 + m - 1 is the fifth day of the month before. The item's last figure is 4, but the
    // receipt is expected at 2 apiece, so 5 pieces come to 10.
    testing::WriteDocuments(UserLetter, before, {{7, 10, 3, 500 + m - 1, {{"999", 5, 4}}}});
    EnsureInvoiceMonthFile(before, WorkingPeriod.YearText2);
    // Turns a month number into its place in the mask: month 3 gives 1 shifted by 2, which is 4.
    const auto bit = [](int month) { return static_cast<std::uint16_t>(1u << (month - 1)); };
    testing::WritePartnerRegister(File("."), 3);
    MessageBoxScript script;

    NextMonths<TMesiceDlg>(bit(m));
    window.Dispatch(354);
    const auto purchases = Printed();
    const std::string p = testing::Joined(purchases);
    EXPECT_NE(p.find("Nákupy dle dodavatelů v měsíci " + WorkingPeriod.MonthText), std::string::npos) << p;
    // Supplier 3 delivered 10 pieces at 10.00, together 100.00. Item 999 came in the month before,
    // which was not chosen, so it may not appear.
    EXPECT_NE(testing::LineOf(purchases, "    3     001  100").find("10.00      10.00       100.00"), std::string::npos) << p;
    EXPECT_EQ(p.find("Zbozi 999"), std::string::npos) << p;

    // Only the month before: the card keeps its balance without movements,
    // the movement without a card has no balance.
    NextMonths<TMesiceOdbytDlg>(bit(m - 1));
    window.Dispatch(439);
    const auto turnover = Printed();
    const std::string t = testing::Joined(turnover);
    EXPECT_NE(t.find("Obraty zboží"), std::string::npos) << t;
    // The balance is what was posted to the card: 10 less 4 leaves 6 pieces, and 100 less 40
    // leaves 60. The columns of movements are zero, because both movements belong to the working
    // month.
    EXPECT_NE(testing::LineOf(turnover, "Sroub").find("      6.00       60.00      0.00        0.00      0.00        0.00"),
              std::string::npos) << t;
    // The other way round: no card, so no balance, but 5 pieces received for 10.00.
    EXPECT_NE(testing::LineOf(turnover, "Zbozi 999").find("      0.00        0.00      5.00       10.00      0.00        0.00"),
              std::string::npos) << t;

    // "Saldo" over the working month: purchases less issues.
    NextMonths<TMesiceOdbytDlg>(bit(m), [](TMesiceOdbytDlg* d) { d->Sloupec->SetItemIndex(1); });
    window.Dispatch(439);
    const auto saldo = Printed();
    const std::string sl = testing::Joined(saldo);
    EXPECT_NE(sl.find("saldo"), std::string::npos) << sl;
    // 10 received for 100 and 4 sold for 80.
    EXPECT_NE(testing::LineOf(saldo, "Sroub").find("      6.00       20.00     10.00      100.00      4.00       80.00"),
              std::string::npos) << sl;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// Production and sale of one item in the same month, so that what was made can be valued both at
// its cost and at the price it was sold for.
TEST_F(SalesReportEntriesTest, ProductionAtMarketPricesFromItsMenuItem) {
    SiteSwitches.site392 = true;  // the site that shows "Výroba v tržb. cenách"
    THlavni window;
    Start(window);
    UseNarrowItems();
    testing::UseMovementTypes({{80, 10}, {61, 4}, {10, 1}});
    PeriodSettings.installationMonth = WorkingPeriod.Month;
    // Only the last two digits of the year are kept, so 2026 is stored as 26.
    PeriodSettings.installationYear2 = WorkingPeriod.Year % 100;
    testing::PostStockLines({{1, 10, 1001, "100", 10, 1000, "Vyrobek"}});
    testing::WriteDocuments(UserLetter, WorkingPeriod.MonthText, {{1, 80, 0, 100 + WorkingPeriod.Month, {{"100", 10, 200}}},
                                                                  {2, 61, 7, 100 + WorkingPeriod.Month, {{"100", 4, 150}}}});
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    MessageBoxScript script;
    NextMonths<TMesiceDlg>(static_cast<std::uint16_t>(1u << (WorkingPeriod.Month - 1)));
    // Starts the report by the handler of its menu item and not by a command number. The test
    // stops here if that fails, since there would be no print to read.
    ASSERT_TRUE(RunItemHandler(window, "VyrobaTrzbCeny"));
    const auto lines = Printed();
    const std::string all = testing::Joined(lines);
    // The 10 pieces made stand at 100.00 each, together 1000.00, and then at the 150.00 of the
    // sale, together 1500.00, although only 4 were sold. The last pair equals the 10 pieces for
    // 1000 posted to the card.
    EXPECT_NE(testing::LineOf(lines, "Vyrobek").find("    10.00     1000.00    100.00     1500.00    150.00     10.00     1000.00"),
              std::string::npos) << all;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

}  // namespace
}  // namespace kavlen
