// Item labels ("Tisk čárového kódu", F3 in the card list) printed through the
// main window to the label printer's port.

#include <gtest/gtest.h>

#include <QListView>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/messages/message_box.h"
#include "base/messages/message_box_script.h"
#include "base/text/text_routines.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "platform/host_path.h"
#include "print/channel/print_test_fixture.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_registry.h"
#include "ui/screen/ui_test_support.h"
#include "windows/stock/cards/stock_card_list.h"

namespace kavlen {
namespace {

// Runs the printing against a scratch station setup: LPT1 is mapped to a plain file, so what the
// program sends to the port can be read back as text.
class ItemLabelsTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        std::filesystem::create_directories(File("config/kavlen"));
        std::ofstream(File("config/kavlen/station.ini"), std::ios::binary)
            << "[Ports]\nLPT1=" << File("lpt1.prn") << "\n";
        // Set before the reset below, so that the print station starts afresh with the
        // configuration folder already pointing at this test's station.ini.
        setenv("XDG_CONFIG_HOME", File("config").c_str(), 1);
        ResetPrintStation();
    }
    void TearDown() override {
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        // The variable belongs to the whole process; left set, it would point later tests at this
        // test's folder.
        unsetenv("XDG_CONFIG_HOME");
        MainWindowFirmTest::TearDown();
    }
    // F3 on the first card of the card list (300), two labels asked for.
    std::string PrintLabelsOfFirstCard(MessageBoxScript& script) {
        // The answer is queued before the list opens, because the count is asked for while F3 is
        // being handled, inside the modal handler.
        script.AnswerInput(kResultOk, "2");
        testing::OnNextModalOf<TDialogSklad>([](TDialogSklad* list) {
            list->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(list));
            list->SelectItem(0);
            QTest::keyClick(list->ListBox, Qt::Key_F3);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        testing::PostAndWait(300);
        // Read in binary so that the CR LF line ends stay as sent. If nothing was printed the
        // result is an empty string, and the caller's searches fail.
        std::ifstream in(File("lpt1.prn"), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// Without an EAN prefix the barcode and the number are the item's code.
TEST_F(ItemLabelsTest, WithoutAnEanPrefixTheLabelCarriesTheItemsCode) {
    std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
        << "[LabelPrinter]\r\nLPT=1\r\nCARKOD=10,10,1,2,4,50,B\r\nCISKOD=10,70,2,1,1\r\n";
    MessageBoxScript script;
    THlavni window;
    Start(window);
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    testing::CreateWarehouseCards("01/001");
    testing::PutCard("01/001", "4711", "Sroub M6", 1, 2, 0, true);
    StockCardRecord card{};
    ASSERT_TRUE(testing::StoredCard("01/001", "4711", card));
    // The expected code comes from the stored card, not from the typed "4711", as the key form may
    // differ. The check below keeps an empty code from matching.
    const std::string code = StripChar('R', ' ', ItemKeyText(card.item.View()));
    ASSERT_NE(code.find("4711"), std::string::npos) << code;

    const std::string label = PrintLabelsOfFirstCard(script);
    // CARKOD=10,10,1,2,4,50,B comes out as B10,10,0,1,2,4,50,B: a 0 goes in after the first two
    // values, and the quoted code ends the line.
    EXPECT_NE(label.find("B10,10,0,1,2,4,50,B,\"" + code + "\"\r\n"), std::string::npos) << label;
    EXPECT_NE(label.find("A10,70,0,2,1,1,N,\"" + code + "\"\r\n"), std::string::npos) << label;
    // The 2 is the count answered in the input box.
    EXPECT_NE(label.find("P2\r\n"), std::string::npos) << label;
}

}  // namespace
}  // namespace kavlen
