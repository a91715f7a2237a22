// The settings dialogs of the tools, reached through the main window.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "base/files/text_ini.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "ui/screen/ui_test_support.h"
#include "windows/tools/invoice_parameters_dialog.h"

namespace kavlen {
namespace {

// Fixture that writes the firm and reads one key back from the program's INI, so a test can
// compare the stored value with the setting in memory.
class ToolsEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    static std::string Faktury() {
        for (auto& [key, value] : ReadIniEntries(ProgramIniFileName(), "Global"))
            if (key == "FAKTURY") return value;
        return "<none>";
    }
};

TEST_F(ToolsEntriesTest, Command377EditsTheInvoiceParametersAndOkWritesThem) {
    THlavni window;
    Start(window);
    // A process-wide switch, set after the start and reset at the end so that later tests do not
    // inherit it.
    ReservedMode = true;
    // Ticks the box in both runs, so only the button differs. If the modal is of another type,
    // ASSERT_NE leaves the handler alone, shown stays false and the caller's check fails.
    const auto run = [&window](bool ok) {
        bool shown = false;
        testing::OnNextModal([&shown, ok](QWidget* modal) {
            auto* dialog = qobject_cast<TParametryFaktury*>(modal);
            ASSERT_NE(dialog, nullptr);
            shown = true;
            dialog->LockInvoices->setChecked(true);
            (ok ? dialog->OKButton : dialog->CancelButton)->click();
        });
        window.MenuAction("ModifFaktury")->trigger();
        return shown;
    };
    EXPECT_TRUE(run(false));
    EXPECT_EQ(Faktury(), "<none>") << "Cancel writes nothing";
    EXPECT_FALSE(GlobalSettings.lockInvoices);
    EXPECT_TRUE(run(true));
    EXPECT_EQ(Faktury(), "Zamykat");
    EXPECT_TRUE(GlobalSettings.lockInvoices);
    ReservedMode = false;
}

}  // namespace
}  // namespace kavlen
