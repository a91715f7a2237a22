// The station transfers as a user reaches them through the real main window:
// 232 packs this station's month into the outgoing transfer folder, 231 on
// the central station takes the archive in from the incoming one.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "base/messages/message_box_script.h"
#include "base/storage/zip_layer.h"
#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/invoice_header_record.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "testing/program_output.h"
#include "transfer/ftp_test_server.h"
#include "transfer/station_transfer.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/handover/batch_history_window.h"
#include "windows/transfer/mailbox_window.h"
#include "windows/transfer/station_transfer_commands.h"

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
    BusinessConfig.remoteTransferOn = true;
    SatelliteMode = true;
    window.UpdateMenuVisibility();
    UserLetter = "1";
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
    EXPECT_NE(script.Boxes()[1].text.find("Nebyla nalezena data pro příjem"_win.str()),
              std::string::npos);
}

// 231 takes over a station's invoices and, once the take-over is committed,
// shows the report of the batch it wrote into the invoice journal.
TEST_F(TransferEntriesTest, TheInvoicesTakenOverFromAStationShowTheirBatchOnceCommitted) {
    THlavni window;
    Start(window);
    MessageBoxScript script;
    // The centre takes data from its stations.
    BusinessConfig.remoteTransferOn = true;
    window.UpdateMenuVisibility();
    // Station 1's archive as its 232 packs it: the month's two invoices.
    std::vector<InvoiceHeaderRecord> invoices(2);
    for (int i = 0; i < 2; ++i) {
        InvoiceHeaderRecord& h = invoices[static_cast<std::size_t>(i)];
        h.flags = kInvPosted;
        h.number = 2603001 + i;
        h.partner = static_cast<std::int16_t>(5 + i);
        h.customerName = i == 0 ? "Novak" : "Dvorak";
        h.ownItems = -1;
        h.messageRecord = -1;
    }
    fs::create_directories(File("SAT"));
    fs::create_directories(File("QD/MODIRMA"));
    WriteFileBytes(File("SAT/KVF011.M03"),
                   std::string(reinterpret_cast<const char*>(invoices.data()),
                               invoices.size() * sizeof(InvoiceHeaderRecord)));
    ASSERT_EQ(ZipAddFiles("C:\\QD\\MODIRMA\\KV1_0326", "C:\\SAT", "KVF011.M03", 0), 0);

    AcceptOutputDialog();
    bool shown = false, committed = false;
    QString title;
    QStringList lines;
    testing::OnNextModalOf<TRepZobrazForm>([&](TRepZobrazForm* form) {
        shown = true;
        title = form->windowTitle();
        for (int i = 0; i < form->ListBox->count(); ++i) lines << form->ListBox->item(i)->text();
        // The invoices and the journal are in place, the archive gone.
        committed = fs::exists(File("FIRMA/DATA.R26/KVF011.M03")) &&
                    fs::exists(File("FIRMA/DATA.R26/ReportFak.XML")) &&
                    !fs::exists(File("QD/MODIRMA/KV1_0326.ZIP"));
        QTest::mouseClick(form->Konec, Qt::LeftButton);
    });
    window.Dispatch(231);
    std::string boxes;
    for (const auto& box : script.Boxes()) boxes += box.text + "\n";
    ASSERT_TRUE(shown) << "no batch report after the take-over\n" << boxes;
    EXPECT_TRUE(committed);
    EXPECT_TRUE(title.startsWith(QString::fromUtf8("Dávka faktur převzatých ")))
        << title.toStdString();
    EXPECT_TRUE(title.contains(QString::fromUtf8(" ze stanice 1 "))) << title.toStdString();
    ASSERT_EQ(lines.size(), 2) << lines.join(QStringLiteral("|")).toStdString();
    EXPECT_TRUE(lines[0].contains(QString::fromUtf8("2603001")) &&
                lines[0].contains(QString::fromUtf8("nová faktura")))
        << lines[0].toStdString();
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Převzata data ze stanice 1"_win.str());
}

// "Odeslání do schránky www" in the last open month opens the mailbox window,
// which sends the month's cards to a real FTP server as KVM<ZZSSS>.M00.
TEST_F(TransferEntriesTest, CopyToWWWSendsTheCardsToTheMailboxThroughTheMainWindow) {
    fs::create_directories(File("ftp/Objednavky"));
    WriteFileBytes(File("ftp/Objednavky/Zamek.Dat"), "0");
    testing::FtpTestServer server(File("ftp"));
    ASSERT_NE(server.Port(), 0);
    const testing::ConfigHome config(File("config"));
    testing::WriteMailboxSettings(File("config"), "127.0.0.1:" + std::to_string(server.Port()),
                                  true, "");
    THlavni window;
    Start(window);
    MessageBoxScript script;
    GlobalSettings.ftpMailboxOn = true;
    window.UpdateMenuVisibility();
    ASSERT_TRUE(window.MenuAction("CopyToWWW")->isVisible());
    WriteFileBytes(File("FIRMA/DATA.R26/KVM01001.M03"), "station cards");
    bool opened = false;
    testing::OnNextModalOf<TPrenosSouboruDoWWW>([&](TPrenosSouboruDoWWW* w) {
        opened = true;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Přenos dat do schránky WWW"));
        w->Sklady->setChecked(true);
        w->Prenos->click();
        w->Konec->click();
    });
    window.MenuAction("CopyToWWW")->trigger();
    GlobalSettings.ftpMailboxOn = false;
    EXPECT_TRUE(opened);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(ReadFileBytes(File("ftp/Objednavky/KVM01001.M00")), "station cards");
    EXPECT_EQ(ReadFileBytes(File("ftp/Objednavky/Zamek.Dat")), "0");
}

// "Schránka" of the mailbox window opened from the main window, against a
// server whose listing is one line without end: the listing stops with a
// message naming the server, the window goes on (a second "Schránka", then
// "Konec"), the program with it, and the mailbox is given back.
TEST_F(TransferEntriesTest, AnEndlessListingStopsSchrankaAndTheWindowGoesOn) {
    fs::create_directories(File("ftp/Objednavky"));
    WriteFileBytes(File("ftp/Objednavky/Zamek.Dat"), "0");
    WriteFileBytes(File("ftp.hostile"), "endless LIST");
    testing::FtpTestServer server(File("ftp"));
    ASSERT_NE(server.Port(), 0);
    const std::string address = "127.0.0.1:" + std::to_string(server.Port());
    const testing::ConfigHome config(File("config"));
    testing::WriteMailboxSettings(File("config"), address, true, "");
    THlavni window;
    Start(window);
    MessageBoxScript script;
    GlobalSettings.ftpMailboxOn = true;
    window.UpdateMenuVisibility();
    int pressed = 0;
    testing::OnNextModalOf<TPrenosSouboruDoWWW>([&](TPrenosSouboruDoWWW* w) {
        for (; pressed < 2; ++pressed) QTest::mouseClick(w->Schranka, Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());
        QTest::mouseClick(w->Konec, Qt::LeftButton);
    });
    window.MenuAction("CopyToWWW")->trigger();
    GlobalSettings.ftpMailboxOn = false;
    EXPECT_EQ(pressed, 2);
    ASSERT_EQ(script.Boxes().size(), 2u);
    for (const auto& box : script.Boxes())
        EXPECT_EQ(box.text,
                  "Server "_win.str() + address +
                      " poslal delší odpověď, než je možné. Přenos byl zastaven."_win.str());
    EXPECT_EQ(ReadFileBytes(File("ftp/Objednavky/Zamek.Dat")), "0");
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace kavlen
