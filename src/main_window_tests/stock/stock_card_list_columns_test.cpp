// The columns of the stock-card list opened from the main window: the
// heading names what the lines show, with the station's names switched off
// (balance, blocked and free quantities) and on ("Zobrazit názvy").

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <string>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_list.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_registry.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"
#include "windows/stock/cards/stock_card_list.h"

namespace kavlen {
namespace {

class StockCardListColumnsTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm(1);
    }
    void TearDown() override {
        ItemKeyConfig.stationItemNames = false;
        testing::CloseProgramCardFile();
        testing::CloseProgramPriceList();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    // The card list of the first warehouse (menu "Karty", 300): its heading
    // and first line as the window shows them; `inList` runs before Esc.
    static void OpenCardList(std::string& heading, std::string& line,
                             std::function<void(TDialogSklad*)> inList = {}) {
        testing::OnNextModalOf<TDialogSklad>([&heading, &line, inList](TDialogSklad* list) {
            heading = QStringToScreen(list->Nadpis->text());
            list->GetItemText(0, line);
            if (inList) inList(list);
            if (list->isVisible()) QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        testing::PostAndWait(300);
    }
};

// Where the text ends in the heading (-1 when absent).
int EndOf(const std::string& heading, std::string_view text) {
    const auto at = heading.find(text);
    return at == std::string::npos ? -1 : static_cast<int>(at + text.size());
}

// The line's end of the number as its column ends on screen: the icon of
// the line's first character takes the place of three heading characters.
int ScreenEndOf(const std::string& line, std::string_view text) {
    const auto at = line.find(text);
    return at == std::string::npos ? -1 : static_cast<int>(at + text.size()) + 2;
}

TEST_F(StockCardListColumnsTest, TheHeadingNamesTheColumnsTheLinesShow) {
    MessageBoxScript script;
    THlavni window;
    Start(window);
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    testing::CreateWarehouseCards(CurrentWarehouse);
    testing::PutCardBalance(CurrentWarehouse, "100", "Sroub M8", 12, 3.5);

    // A new station shows no names: the balance, blocked and free quantities.
    ASSERT_FALSE(ItemKeyConfig.stationItemNames);
    std::string heading, line, switched;
    OpenCardList(heading, line, [&switched](TDialogSklad* list) {
        // "Zobrazit názvy" from the list's menu: the list comes back with the names.
        QAction* names = nullptr;
        for (QAction* a : list->findChildren<QAction*>())
            if (a->objectName() == QStringLiteral("Zobrazit")) names = a;
        ASSERT_NE(names, nullptr);
        EXPECT_EQ(QStringToScreen(names->text()), "Zobrazit názvy"_win.str());
        testing::OnNextModalOf<TDialogSklad>([&switched](TDialogSklad* again) {
            switched = QStringToScreen(again->Nadpis->text());
            QTest::keyClick(again->ListBox, Qt::Key_Escape);
        });
        names->trigger();
    });
    EXPECT_NE(switched.find("n á z e v"_win), std::string::npos) << switched;
    EXPECT_EQ(heading.find("n á z e v"_win), std::string::npos) << heading;
    EXPECT_EQ(line.find("Sroub"), std::string::npos) << line;
    const int quantity = EndOf(heading, "množství"_win);
    EXPECT_EQ(quantity, ScreenEndOf(line, "12.00")) << heading << "\n" << line;
    EXPECT_NE(heading.find("blokováno"_win), std::string::npos) << heading;
    EXPECT_EQ(EndOf(heading, "volné"_win), static_cast<int>(line.size()) + 2)
        << "the free quantity ends the line\n"
        << heading << "\n"
        << line;

    // Opened again: the name under "n á z e v", the balance under "množství".
    EXPECT_TRUE(ItemKeyConfig.stationItemNames);
    OpenCardList(heading, line);
    const auto nameColumn = heading.find("n á z e v"_win);
    ASSERT_NE(nameColumn, std::string::npos) << heading;
    EXPECT_EQ(line.find("Sroub M8") + 2, nameColumn) << heading << "\n" << line;
    EXPECT_EQ(EndOf(heading, "množství"_win), ScreenEndOf(line, "12.00")) << heading << "\n"
                                                                          << line;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

}  // namespace
}  // namespace kavlen
