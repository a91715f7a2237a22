// The green-diesel transfer to Pasmar (474) in the program a user runs: the
// fuel-issue movement types and Pasmar's folder set in 475, the fuel items
// listed in 463, the month's receipts and issues of the fuel's card written
// into Pasmar's tables Prijem and Vydej field by field, Cerpani made empty.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/dbf_read_test_support.h"
#include "platform/host_path.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_test_support.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/statutory/green_diesel_items_window.h"
#include "windows/tools/param_record_dialogs.h"

namespace kavlen {
namespace {

using testing::TypeAndEnter;

class GreenDieselTransferTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    void TearDown() override {
        CloseCardFile();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    // Fuel item 50 on warehouse 01/001's card: a receipt of 1000 l at 25 CZK
    // on supplier's invoice 7001 (type 10), issues (type 60) of 200 l to
    // plot 1 by machine 12, 50 l to plot 2, 30 l to plot 7 and a cancelled 5 l.
    static void PostFuelMonth() {
        testing::UseMovementTypes({{10, 1}, {60, 2}});
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        CreateStockCardFile("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        ASSERT_TRUE(OpenCardFile("01/001"));
        struct Line {
            int number, type, day, plot, machine;
            double quantity, price;
            bool cancelled;
        };
        const Line lines[] = {{1, 10, 5, 0, 0, 1000, 25, false},
                              {2, 60, 15, 1, 12, 200, 0, false},
                              {3, 60, 16, 2, 0, 50, 0, false},
                              {4, 60, 17, 7, 0, 30, 0, false},
                              {5, 60, 18, 1, 0, 5, 0, true}};
        for (const Line& l : lines) {
            DocumentRecord r{};
            r.flags = static_cast<std::int16_t>(kDocMovement | (l.cancelled ? kDocCancelled : 0));
            r.ordinal = 2;
            r.number = l.number;
            r.warehouse = 1001;
            r.movementType = static_cast<std::uint8_t>(l.type);
            r.firm = 9;
            r.dayMonth = static_cast<std::int16_t>(l.day * 100 + 3);
            r.item = TextToItemKey("50", ItemKeyType());
            r.name = "Nafta zelena";
            r.quantity = l.quantity;
            r.unitPrice = l.price;
            r.amount = l.quantity * l.price;
            r.unit = 1;
            r.vatRateCode = 2;
            r.invoiceNumber = l.type == 10 ? 7001 : 0;
            r.plotOrCategory = static_cast<decltype(r.plotOrCategory)>(l.plot);
            r.machine = static_cast<decltype(r.machine)>(l.machine);
            r.cardLink = r.documentLink = -1;
            std::int32_t n = -1;
            ASSERT_TRUE(PostMovement(*CardFile, r, n, -1, 201)) << l.number;
        }
        CloseCardFile();
        CloseMonthDocumentFile();
    }
    // 463: the items typed into the list's editor one after another.
    static void ListItems(THlavni& window, const std::vector<std::string>& items) {
        testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
            for (const std::string& item : items) {
                testing::OnNextModalOf<TZelNaEdi>([&](TZelNaEdi* d) {
                    TypeAndEnter(d->Sklad, "1001");
                    TypeAndEnter(d->Polozka, item);
                    QTest::mouseClick(d->OKButton, Qt::LeftButton);
                });
                QTest::keyClick(list->ListBox, Qt::Key_Insert);
            }
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        window.MenuAction("ZelenaNaftaC")->trigger();
    }
    // The table's fields line and its rows as dbfread reads them.
    static std::vector<std::string> Table(const std::string& folder, const char* name) {
        std::vector<std::string> lines;
        const std::string text = testing::DbfReadView(folder + "/" + name + ".DBF");
        std::size_t from = 0;
        for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
            lines.push_back(text.substr(from, at - from));
        return lines;
    }
};

TEST_F(GreenDieselTransferTest, TheMonthsFuelReachesPasmarsTablesFieldByField) {
    THlavni window;
    Start(window);
    SinglePlantMode = false;  // a firm of plants: its green-diesel menus show
    window.Dispatch(0);
    ASSERT_TRUE(window.MenuAction("PrevodPasmar")->isVisible());
    ASSERT_TRUE(window.MenuAction("ZelenaNaftaI")->isVisible());
    const std::string folder = HostPath("C:\\PASMAR");
    std::filesystem::create_directories(folder);

    // 475: issues of fuel are movement type 60; Pasmar's data in C:\PASMAR.
    testing::OnNextModalOf<TZelNaInitDlg>([](TZelNaInitDlg* d) {
        TypeAndEnter(d->Selekce, "60");
        d->Adresar->setText(QStringLiteral("C:\\PASMAR"));
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window.MenuAction("ZelenaNaftaI")->trigger();

    PostFuelMonth();
    MessageBoxScript script;
    ListItems(window, {"50", "52"});  // 52 has no card
    window.MenuAction("PrevodPasmar")->trigger();

    std::vector<std::string> boxes;
    for (const auto& box : script.Boxes()) boxes.push_back(CodePageToUtf8(kWin1250, box.text));
    const std::string code50 = FormatItemCode(TextToItemKey("50", ItemKeyType()));
    const std::string code52 = FormatItemCode(TextToItemKey("52", ItemKeyType()));
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], "Pozemek není 1, 2, 3, 4 - doklad 4, položka " + code50 + " Nafta zelena");
    EXPECT_EQ(boxes[1], "Položka " + code50 + " zpracována. Příjem = 1 vět; výdej = 3 vět");
    EXPECT_EQ(boxes[2], "Polozka " + code52 + " nenalezena.");

    // March 2026: fuel code "J2"; dates as the line's day and month of the
    // working year; numbers in their fields' decimals.
    EXPECT_EQ(Table(folder, "Prijem"),
              (std::vector<std::string>{
                  "CISPALIV:C:2:0 LITRY:N:18:9 DOKLAD:C:20:0 DATUM:D:8:0 CENA:N:18:9 "
                  "DATPRIJ:D:8:0 CENASPD:C:1:0 ADRSTOC:C:100:0 DODNAZ:C:100:0 DODDIC:C:12:0 "
                  "ZPDOPR:C:20:0 DOPRNAZ:C:100:0 DOPRDIC:C:12:0 RIDIC:C:50:0 ADRCERP:C:100:0 "
                  "CNAKLL:C:10:0",
                  "J2|1000.0|0000007001|2026-03-05|25.0|2026-03-05||||||||||"}));
    // Plot 1 and 2 take their land values, any other plot none and VRATKA
    // "N"; the cancelled issue gives no row.
    EXPECT_EQ(Table(folder, "Vydej"),
              (std::vector<std::string>{
                  "CISKULD:C:1:0 CISPALIV:C:2:0 CTVEREC:C:10:0 HON1:C:4:0 HON2:C:3:0 "
                  "CISPLOD:N:9:0 CISSTRED:C:5:0 CISPRACE:N:9:0 CISAUT:C:10:0 CISOBSL:N:9:0 "
                  "DATUM:D:8:0 DOKLAD:C:20:0 HAHOD:N:18:9 LITRY:N:18:9 VRATKA:C:1:0 "
                  "SAZBA:N:18:9 POZN:C:100:0 VYMERAHOD:N:18:9 MISTOSP:C:30:0 ADRPROD:C:100:0 "
                  "TRZBA:N:18:9",
                  "R|J2|630-1190|9101|2|None||None|12|None|2026-03-15|0000000002|0.0|200.0|A|0.0|"
                  "|0.0|||None",
                  "S|J2|630-1190|5108||None||None|0|None|2026-03-16|0000000003|0.0|50.0|A|0.0|"
                  "|0.0|||None",
                  "|J2||||None||None|0|None|2026-03-17|0000000004|0.0|30.0|N|0.0||0.0|||None"}));
    EXPECT_EQ(Table(folder, "Cerpani"),
              (std::vector<std::string>{
                  "CISAUT:C:10:0 CISPALIV:C:2:0 DATUM:D:8:0 LITRY:N:18:9 POZN:C:50:0 "
                  "STOJAN:N:9:0"}));
}

}  // namespace
}  // namespace kavlen
