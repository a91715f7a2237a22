// The entries of "Ceník do Excel" kept in KAVLEN.INI as a user edits them
// in the list window: after a delete, opening a later entry (even to cancel
// it) and adding a new one leave every entry under a "Sesit<n>" of its own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/files/text_ini.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/warehouses.h"
#include "core/config_test_fixture.h"
#include "core/period_state.h"
#include "core/program/item_keys.h"
#include "core/program/station_files.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "core/semaphore_file.h"
#include "main_window_tests/partners/supplier_test_support.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/codelists/code_list_loading.h"
#include "windows/partners/prices/price_list_excel.h"

namespace kavlen {
namespace {

// Site 706, where "Ceník do Excel" is on the menu, with four entries.
class PriceListExcelEntriesTest : public testing::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        testing::SupplierFirm = "FIRMA706";
        testing::StandOnTheSupplierFirm(3, 2026);
        std::filesystem::create_directories(File("FIRMA706"));
        testing::InstallHooksForTestFirm();
        testing::WriteParFile(File("PRG/KAVLEN.PAR"));
        testing::WriteEmptyTextBlocks(File("PRG/KAVLEN.RES"));
        testing::WriteWarehouses(File("FIRMA706/KVC04.DAT"), 1);
        testing::WritePeriod(3, 26);
        std::ofstream(File("FIRMA706/KAVLEN.INI"), std::ios::binary)
            << "[CenikExcel]\r\nSesit1=100,199,Prvni\r\nSesit2=200,299,Druhy\r\n"
               "Sesit3=300,399,Treti\r\nSesit4=400,499,Ctvrty\r\n";
    }
    void TearDown() override {
        window_.reset();
        FreeAllCodeLists();
        FreeWarehouseList();
        FreeYearList();
        CloseSemaphoreFile();
        StationParFile.reset();
        ItemKeyConfig.overrideKeyType = 0;
        testing::SupplierFirm = "FIRMA";
        SiteCode.clear();
        ConfigTest::TearDown();
    }
    void Start() {
        window_ = std::make_unique<THlavni>();
        window_->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window_->Trace.firstPaintDone; }, 20000));
        testing::StandOnTheSupplierFirm(3, 2026);
    }
    static std::vector<std::string> Lines(TListBoxDialog* window) {
        std::vector<std::string> lines;
        for (std::int32_t i = 0; i < window->ItemCount(); ++i) {
            std::string line;
            window->GetItemText(i, line);
            lines.push_back(line);
        }
        return lines;
    }
    // Opens the entry dialog with `key` on row `row` (or none) and hands it
    // to `act`; its caption is returned.
    static QString OnEntryDialog(TListBoxDialog* window, int row, Qt::Key key,
                                 std::function<void(TCeniExEdi*)> act) {
        QString caption;
        bool shown = false;
        testing::OnNextModalOf<TCeniExEdi>([&](TCeniExEdi* d) {
            shown = true;
            caption = d->windowTitle();
            act(d);
        });
        if (row >= 0) window->SelectItem(row);
        QTest::keyClick(window->ListBox, key);
        EXPECT_TRUE(shown);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return caption;
    }

    std::unique_ptr<THlavni> window_;
};

// [1,2,3,4]: the 1st deleted, the 4th opened and cancelled, a new one added.
TEST_F(PriceListExcelEntriesTest, EveryEntryKeepsAKeyOfItsOwnAfterADelete) {
    Start();
    MessageBoxScript script;
    script.Answer(kResultYes);  // "Opravdu zrušit ?"
    QString opened, added;
    testing::OnNextModalOf<TSesityCeniExLBD>([&](TSesityCeniExLBD* window) {
        window->SelectItem(0);
        QTest::keyClick(window->ListBox, Qt::Key_Delete);
        ASSERT_EQ(Lines(window).size(), 3u);
        opened = OnEntryDialog(window, 2, Qt::Key_Return, [](TCeniExEdi* d) {
            EXPECT_EQ(d->Nazev->text(), QStringLiteral("Ctvrty"));
            QTest::keyClick(d, Qt::Key_Escape);
        });
        added = OnEntryDialog(window, -1, Qt::Key_Insert, [](TCeniExEdi* d) {
            testing::TypeAndEnter(d->Prvni, "500");
            testing::TypeAndEnter(d->Posledni, "599");
            testing::TypeAndEnter(d->Nazev, "Paty");
            if (d->isVisible()) QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        const auto lines = Lines(window);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[2].substr(0, 3), "  3");
        EXPECT_NE(lines[2].find("Ctvrty"), std::string::npos) << lines[2];
        EXPECT_NE(lines[3].find("Paty"), std::string::npos) << lines[3];
        QTest::keyClick(window->ListBox, Qt::Key_Escape);
    });
    QAction* item = window_->MenuAction("CenikExcel");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isVisible());
    item->trigger();
    QApplication::processEvents();
    for (const auto& box : script.Boxes())
        EXPECT_EQ(box.text, "Opravdu zrušit ?"_win.str()) << "unexpected box";

    // The caption gives the number the list shows on the entry's line.
    EXPECT_EQ(opened, QString::fromUtf8("Parametry pro sešit č. 3"));
    EXPECT_EQ(added, QString::fromUtf8("Parametry pro sešit č. 4"));
    // The code fields keep their 15 characters.
    const std::string kNewEntry =
        "500" + std::string(12, ' ') + ",599" + std::string(12, ' ') + ",Paty";
    std::vector<std::pair<std::string, std::string>> expected{{"SESIT1", "200,299,Druhy"},
                                                              {"SESIT2", "300,399,Treti"},
                                                              {"SESIT3", "400,499,Ctvrty"},
                                                              {"SESIT4", kNewEntry}};
    EXPECT_EQ(ReadIniEntries(ProgramIniFileName(), "CenikExcel"), expected);
}

}  // namespace
}  // namespace kavlen
