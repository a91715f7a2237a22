// The goods offer's footer (1380, "P&atička") when NabZbo.PAT is there but
// cannot be read: the file error is shown, the editor does not open, and the
// file stays as it was.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "base/messages/message_box_script.h"
#include "core/program_ini.h"
#include "platform/file_handle.h"
#include "platform/host_path.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"
#include "ui/screen/ui_test_support.h"
#include "windows/reports/stock/goods_offer_report.h"

namespace kavlen {
namespace {

// Another station that holds the file (host path args[0]) open for itself
// alone until the parent's word.
KAVLEN_TEST_CHILD(HoldFileExclusively) {
    FileHandle file;
    if (file.OpenHost(args.at(0), kOpenReadWrite | kShareExclusive, false) != 0) return 3;
    testing::TellParent("holding");
    testing::WaitForParent();
    return 0;
}

class GoodsOfferFooterTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        std::ofstream(HostPath(ProgramIniFileName()), std::ios::binary)
            << "[KS3PAR]\r\nCENY=POCCEN:2\r\n";
    }
    // "P&atička" of the offer's dialog, then Cancel; true when the editor
    // opened (it is then left with OK, as a user would after reading it).
    static bool PressFooter(THlavni& window) {
        bool opened = false;
        testing::OnNextModalOf<TUpresniCeny204Dlg>([&](TUpresniCeny204Dlg* d) {
            testing::OnNextModalOf<TPatickaEdit>([&](TPatickaEdit* edit) {
                opened = true;
                QTest::mouseClick(edit->OKButton, Qt::LeftButton);
            });
            QTest::mouseClick(d->Paticka, Qt::LeftButton);
            QTest::qWait(100);
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        window.Dispatch(1380);
        return opened;
    }
};

TEST_F(GoodsOfferFooterTest, AFooterThatCannotBeReadIsReportedAndNotEdited) {
    THlavni window;
    Start(window);
    const std::string footer = HostPath(OfferFooterFileName());
    const std::string text = "Prvni radek\r\nDruhy radek\r\n";
    enum class Obstacle { kFolder, kStationHoldingIt };
    for (Obstacle obstacle : {Obstacle::kFolder, Obstacle::kStationHoldingIt}) {
        SCOPED_TRACE(obstacle == Obstacle::kFolder ? "a folder" : "another station");
        std::filesystem::remove_all(footer);
        std::unique_ptr<testing::ChildProcess> station;
        if (obstacle == Obstacle::kFolder) {
            // Any file reads for root: a folder of that name cannot be read as one.
            std::filesystem::create_directory(footer);
        } else {
            testing::WriteFileBytes(footer, text);
            station = std::make_unique<testing::ChildProcess>("HoldFileExclusively",
                                                              std::vector<std::string>{footer});
            ASSERT_EQ(station->ReadLine(), "holding");
        }
        MessageBoxScript script;
        EXPECT_FALSE(PressFooter(window)) << "the editor opened";
        EXPECT_EQ(script.Boxes().size(), 1u);
        if (!script.Boxes().empty())
            EXPECT_NE(script.Boxes()[0].text.find("NabZbo.PAT"), std::string::npos)
                << script.Boxes()[0].text;
        if (station) {
            station->WriteLine("quit");
            EXPECT_EQ(station->Wait(), 0);
            EXPECT_EQ(testing::ReadFileBytes(footer), text);
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(footer));
        }
    }
}

}  // namespace
}  // namespace kavlen
