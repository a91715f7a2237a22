// The warehouse dialog and the warehouse list fit their fields and the screen
// at every zoom the program offers (pictures with KAVLEN_SCREENSHOT_DIR set).

#include "windows/codelists/warehouse_edit_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/files/program_values.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/period_state.h"
#include "core/program/core_test_fixture.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/layout_test_support.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

// Sets up a warehouse file with three entries, 01/001 to 01/003, whose accented names are
// converted to the program's code page before they are written.
class WarehouseLayoutTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        std::filesystem::create_directories(HostPath("F:\\FIRMA"));
        ParamRecord() = TParamRecord{};
        testing::SetPeriod(3, 2007);
        // Every field of the dialog shows with remote transfer on.
        BusinessConfig.remoteTransferOn = true;
        std::ofstream out(HostPath(WarehouseFileName()), std::ios::binary);
        const char* names[] = {"Velkoobchodní sklad potravin", "Prodejna Malé náměstí",
                               "Sklad obalů"};
        for (int n = 1; n <= 3; ++n) {
            WarehouseFileRecord r;
            r.code.Assign("01/00" + std::to_string(n), true);
            r.name.Assign(Utf8ToCodePage(0, names[n - 1]), true);
            out.write(reinterpret_cast<const char*>(&r), sizeof r);
        }
    }
    void TearDown() override {
        // The zoom and the remote switch are globals that the tests change, so they are put back
        // for whatever runs next.
        ScaleBy = 100;
        BusinessConfig.remoteTransferOn = false;
        FreeWarehouseList();
        CoreTest::TearDown();
    }
    testing::MappedDrives drives;
};

TEST_F(WarehouseLayoutTest, TheWarehouseDialogFitsItsFieldsAtEveryZoom) {
    testing::ScreenMainWindow main;
    // The dialog is given SeznamSkladu, so the list has to be loaded before the first dialog is
    // made.
    CreateWarehouseList();
    // The callback builds a new dialog for each call, owned by the main widget and filled with the
    // widest name, so that the fields are measured under the worst case.
    testing::ExpectDialogFitsAtEveryZoom(
        [&main] {
            auto* dialog = new TSkladEditDlg(&main.widget, SeznamSkladu);
            WarehouseFileRecord record;
            record.code.Assign("01/001", true);
            record.name.Assign("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", true);  // the widest 30 characters
            dialog->SetData(&record, sizeof record);
            return dialog;
        },
        "warehouse_dialog");
}

TEST_F(WarehouseLayoutTest, TheWarehouseListFitsTheScreenAtEveryZoom) {
    testing::ScreenMainWindow main;
    for (int zoom : testing::kOfferedZooms) {
        ScaleBy = static_cast<std::int16_t>(zoom);
        // The text stands until the callback replaces it, so a list window that does not open
        // fails the test instead of passing with no faults.
        std::vector<std::string> faults{"not shown"};
        // Registered before InstallWarehouses, which does not return until the window closes.
        // Escape closes it, and each zoom needs a new registration.
        testing::OnNextModal([&](QWidget* list) {
            faults = testing::ShowAndCheckLayout(list, "warehouse_list_" + std::to_string(zoom));
            QTest::keyClick(list, Qt::Key_Escape);
        });
        MessageBoxScript script;
        InstallWarehouses(&main.widget);
        EXPECT_TRUE(faults.empty()) << zoom << ": " << ::testing::PrintToString(faults);
    }
}

}  // namespace
}  // namespace kavlen
