// "Koláčový graf" (385) of one item through the main window: the chart of an
// item counts that item's sales only, not those of items whose keys contain
// its key.

#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/text/text_routines.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "reports/stock/stat_work.h"
#include "reports/stock/stat_work_test_support.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_test_support.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/reports/sales/chart_window.h"
#include "windows/reports/sales/sales_pie_chart.h"

namespace kavlen {
namespace {

class SalesPieChartItemTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm(2);
    }
    void TearDown() override {
        CloseMonthDocumentFile();
        StatParams = StatSettings{};
        MainWindowFirmTest::TearDown();
    }
};

// Text keys "AB", "ABC" and "XAB", each bought by its own customer: the chart
// of "AB" (its customers) has the one slice of customer 7.
TEST_F(SalesPieChartItemTest, TheChartOfOneItemLeavesOutItemsWhoseKeysContainIt) {
    THlavni window;
    Start(window);
    ItemKeyConfig.overrideKeyType = 2;
    WorkingPeriod.ItemKeyType = 2;
    ItemKeyConfig.itemCodeMask = "$$$$$$$$$$";
    ItemKeyConfig.itemNameLength = 20;
    testing::UseMovementTypes({{61, 4}});
    const int m = WorkingPeriod.Month;
    testing::WriteDocuments("0", WorkingPeriod.MonthText,
                            {{1, 61, 7, 100 + m, {{"AB", 2, 10}}},
                             {2, 61, 9, 100 + m, {{"ABC", 4, 10}}},
                             {3, 61, 5, 100 + m, {{"XAB", 1, 10}}}});
    MessageBoxScript script;
    std::vector<std::string> legend;
    testing::OnNextModalOf<TDialogGraf>([](TDialogGraf* dialog) {
        dialog->Polozka->setFocus();
        testing::TypeScreenText(dialog->Polozka, "AB");
        QTest::keyClick(dialog->Polozka, Qt::Key_Return);
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    testing::OnNextModalOf<TGraphForm>([&](TGraphForm* form) {
        for (const GraphItem& item : form->Chart.Series->front().items)
            legend.push_back(*item.label);
        QTest::keyClick(form, Qt::Key_Escape);
    });
    window.Dispatch(385);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    std::string shown;
    for (const std::string& l : legend) shown += l + "\n";
    ASSERT_EQ(legend.size(), 1u) << shown;
    EXPECT_EQ(legend[0].substr(30), "     20.00") << legend[0];
}

}  // namespace
}  // namespace kavlen
