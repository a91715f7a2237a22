// The station transfers as a user reaches them through the real main window:
// 232 packs this station's month into the outgoing transfer folder, 231 on
// the central station takes the archive in from the incoming one.

#include "app/shell/transfer_entries.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <filesystem>

#include "app/core/business_predicates.h"
#include "app/core/param_files.h"
#include "app/core/working_period.h"
#include "app/shell/main_window.h"
#include "app/shell/main_window_test_fixture.h"
#include "base/code_page_literal.h"
#include "base/message_box_script.h"
#include "testing/program_output.h"
#include "transfer/station_transfer.h"
#include "transfer/transfer_output_dialog.h"
#include "ui/ui_test_support.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

class TransferEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        fs::create_directories(File("FIRMA/DATA.R26"));
    }
    // Accepts "Volba výstupu" with the transfer folder chosen.
    static void AcceptOutputDialog() {
        testing::OnNextModalOf<TPrenosModemDlg>([](TPrenosModemDlg* d) {
            EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Volba výstupu"));
            d->Volba()->button(0)->setChecked(true);
            d->accept();
        });
    }
};

TEST_F(TransferEntriesTest, SendFromAStationAndReceiveAtTheCentreThroughTheMainWindow) {
    THlavni window;
    Start(window);
    MessageBoxScript script;
    // An outlying station sends: "Modem", "Vysílání".
    ParamValues.remoteTransferOn = true;
    SatelliteMode = true;
    window.UpdateMenuVisibility();
    UserLetter = "1";
    BusinessConfig.remoteTransferOn = true;
    BusinessConfig.remoteTransferContent = 2;  // SKLADY
    WriteFileBytes(File("FIRMA/DATA.R26/KVM01001.M03"), "station cards");
    AcceptOutputDialog();
    window.Dispatch(232);
    const std::string sent = File("QD/MODORMA/KV1_0326.ZIP");
    ASSERT_TRUE(fs::exists(sent));
    int exitCode = -1;
    testing::ProgramOutput({"unzip", "-tq", sent}, &exitCode);
    EXPECT_EQ(exitCode, 0);

    // The centre receives: station 0, its own older copy of the cards.
    SatelliteMode = false;
    window.UpdateMenuVisibility();
    UserLetter = "0";
    WriteFileBytes(File("FIRMA/DATA.R26/KVM01001.M03"), "central cards");
    fs::create_directories(File("QD/MODIRMA"));
    fs::rename(sent, File("QD/MODIRMA/KV1_0326.ZIP"));
    AcceptOutputDialog();
    window.Dispatch(231);
    EXPECT_EQ(ReadFileBytes(File("FIRMA/DATA.R26/KVM01001.M03")), "station cards");
    EXPECT_FALSE(fs::exists(File("QD/MODIRMA/KV1_0326.ZIP")));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Převzata data ze stanice 1"_win.str());

    // Cancel in the dialog ends the command; nothing more to take in says so.
    testing::OnNextModalOf<TPrenosModemDlg>([](TPrenosModemDlg* d) { d->reject(); });
    window.Dispatch(231);
    EXPECT_EQ(script.Boxes().size(), 1u);
    AcceptOutputDialog();
    window.Dispatch(231);
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_NE(script.Boxes()[1].text.find("Nebyla nalezena data pro příjem"_win.str()), std::string::npos);
}

}  // namespace
}  // namespace kavlen
