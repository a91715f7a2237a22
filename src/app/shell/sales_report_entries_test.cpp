// The sales reports reached through the main window's dispatcher, as a user
// reaches them from "Sestavy".

#include "app/shell/sales_report_entries.h"

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <filesystem>

#include "app/core/item_keys.h"
#include "app/core/program_ini.h"
#include "app/core/working_period.h"
#include "app/shell/main_window_test_fixture.h"
#include "app/shell/stock_report_test_support.h"
#include "partners/customer_prices.h"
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

class SalesReportEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm(2);
    }
    void TearDown() override {
        CloseMonthDocumentFile();
        StatParams = StatSettings{};
        GlobalSettings.customerPriceList = false;
        MainWindowFirmTest::TearDown();
    }
    static void UseNarrowItems() {
        ItemKeyConfig.overrideKeyType = 2;
        WorkingPeriod.ItemKeyType = 2;
        ItemKeyConfig.itemCodeMask = "$$$$$$$$$$";
        ItemKeyConfig.itemNameLength = 20;
    }
    // The next print dialog sends the report to C:\OUT\SESTAVA.TXT.
    static void NextReportToFile() {
        const std::string name = "C:\\OUT\\SESTAVA.TXT";
        std::filesystem::create_directories(HostPath("C:\\OUT"));
        std::filesystem::remove(HostPath(name));
        testing::OnNextModalOf<TTiskSestavy>([name](TTiskSestavy* dialog) {
            dialog->Vystup->SetItemIndex(kOutputFile);
            testing::OnNextModalOf<TNameOfFileDlg>([name](TNameOfFileDlg* files) {
                files->NazevSoub->ShowText(name);
                QTest::mouseClick(files->OKButton, Qt::LeftButton);
            });
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
    }
    static std::vector<std::string> Printed() { return testing::ReportFileLines(HostPath("C:\\OUT\\SESTAVA.TXT")); }
};

TEST_F(SalesReportEntriesTest, SalesStatisticsByCustomer) {
    THlavni window;
    Start(window);
    UseNarrowItems();
    testing::UseMovementTypes({{61, 4}});
    const int m = WorkingPeriod.Month;
    testing::WriteDocuments("0", WorkingPeriod.MonthText,
                            {{1, 61, 7, 100 + m, {{"100", 2, 10}}}, {2, 61, 9, 100 + m, {{"100", 4, 10}}}});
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
    EXPECT_NE(text.find("40.00"), std::string::npos) << text;
    EXPECT_NE(text.find("60.00"), std::string::npos) << text;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

CustomerPriceRecord Price(int partner, int warehouse, const char* code, double price) {
    CustomerPriceRecord r{};
    r.key.Assign(CustomerPriceRecordKey(partner, warehouse, TextToItemKey(code, ItemKeyType()), '0'), true);
    r.price = price;
    r.active = 1;
    return r;
}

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
    StoreCustomerPrice(*CustomerPriceFile, Price(12, 1001, "100", 11.5));
    StoreCustomerPrice(*CustomerPriceFile, Price(7, 1001, "100", 10.25));
    StoreCustomerPrice(*CustomerPriceFile, Price(12, 1002, "100", 12));
    StoreCustomerPrice(*CustomerPriceFile, Price(12, 1001, "120", 3));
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
    EXPECT_EQ(byCustomer[twelve + 1], std::string(byCustomer[twelve].size(), '*'));
    // Under customer 12 the item of each warehouse, named from its own card.
    ASSERT_LT(twelve + 3, byCustomer.size()) << c;
    std::vector<std::string> ofTwelve = {byCustomer[twelve + 2], byCustomer[twelve + 3]};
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
    ASSERT_LT(head + 4, byGoods.size()) << g;
    EXPECT_TRUE(byGoods[head + 2].starts_with("   7")) << g;
    EXPECT_TRUE(byGoods[head + 3].starts_with("  12")) << g;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

}  // namespace
}  // namespace kavlen
