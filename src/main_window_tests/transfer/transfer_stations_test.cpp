// Stations that meet through the transfers, each a real process with its own
// main window: an outlying station enters a receipt and sends its month (232)
// for the central station to take in (231); two stations start the mailbox
// transfer against one FTP server at once.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "accounting/handover/batch_journal.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/posting_bindings.h"
#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"
#include "core/program_ini.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "main_window_tests/support/document_entry_test_support.h"
#include "platform/host_path.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_registry.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"
#include "transfer/ftp_test_server.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/handover/batch_history_window.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"
#include "windows/transfer/mailbox_window.h"
#include "windows/transfer/station_transfer_commands.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

// An environment value for the test's lifetime (children inherit it).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

bool UnzipTests(const std::string& host) {
    int exitCode = -1;
    testing::ProgramOutput({"unzip", "-tq", host}, &exitCode);
    return exitCode == 0;
}

template <class R>
std::vector<R> ReadRecs(const std::string& host) {
    const std::string bytes = ReadFileBytes(host);
    std::vector<R> out(bytes.size() / sizeof(R));
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(R));
    return out;
}

void WriteInvoices(const std::string& host, std::initializer_list<std::int32_t> numbers) {
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    for (std::int32_t number : numbers) {
        InvoiceHeaderRecord h{};
        h.flags = kInvPosted;
        h.number = number;
        h.partner = 5;
        h.customerName = "Odberatel " + std::to_string(number);
        h.ownItems = -1;
        h.messageRecord = -1;
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
    }
}

// Accepts "Volba výstupu" with the transfer folder chosen.
void AcceptOutputDialog() {
    testing::OnNextModalOf<TPrenosModemDlg>([](TPrenosModemDlg* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Volba výstupu"));
        d->Volba()->button(0)->setChecked(true);
        d->accept();
    });
}

// Runs a menu command as a user picks it (the menus on the way named first);
// false when the menu does not show it.
bool PickMenu(THlavni& window, std::initializer_list<const char*> path) {
    QAction* action = nullptr;
    for (const char* name : path) {
        action = window.MenuAction(name);
        if (action == nullptr || !action->isVisible() || !action->isEnabled()) return false;
    }
    action->trigger();
    return QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 30000);
}

// KAVLEN.PAR with remote transfer switched on (its line 11).
void WriteRemoteTransferParFile(const std::string& host) {
    std::ofstream(host, std::ios::binary)
        << "Nova firma s.r.o.\r\nHlavni 1\r\nPraha\r\n\r\n\r\n12345678\r\nCZ12345678\r\nNova firma\r\n0\r\n0\r\n1\r\n0\r\n0\r\n";
}

// The outlying station: its own computer (drives at args[0]), started as
// station 1 of site 172, which transfers by modem. It enters a receipt and
// sends its month through "Modem", "Vysílání". Tells the parent "sent" or
// what went wrong.
KAVLEN_TEST_CHILD(SatelliteEntersAReceiptAndSends) {
    setenv("KAVLEN_DRIVES", ("C=" + args.at(0) + ";F=" + args.at(0)).c_str(), 1);
    ReloadDriveMap();
    testing::PrepareSecondStation();
    THlavni window({"/U1", "/F172"});
    if (!testing::ShowStarted(window) || !window.Trace.startCheckPassed) return 3;
    MessageBoxScript script;
    // The firm's material groups have their stock account, which the
    // receipt's accounts start from.
    if (MSAccountMap) MSAccountMap->Append({1, 99, 131000, 0});
    CreateDocumentFile();
    testing::CreateWarehouseCards("01/001");
    // Receipt 57: 10 pieces of item 100 at 100.
    const bool entered = testing::EnterOneLineDocument(57, 2, [](TPoriVetaB* d) {
        testing::TypeAndReturn(d->SklPol, "100");
        testing::TypeAndReturn(d->Nazev, "Sroub M6");
        testing::TypeAndReturn(d->MJ, "1");
        testing::TypeAndReturn(d->Sazba, "2");
        testing::TypeAndReturn(d->CenaJe, "100");
        testing::TypeAndReturn(d->Mnoz, "10");
    });
    AcceptOutputDialog();
    const bool picked = PickMenu(window, {"MenuModem", "ModemVysilani"});
    std::string said = !entered ? "receipt not entered"
                       : picked ? "sent"
                                : "no Vysílání in the menu";
    for (const auto& box : script.Boxes()) said += " | " + box.text;
    testing::TellParent(said);
    testing::ResetAfterMainWindow();
    return 0;
}

class TransferStationsTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        WriteMovementType(2, "Prijem", 9);
        fs::create_directories(File("FIRMA/DATA.R26"));
    }
};

// A receipt entered at an outlying station reaches the centre: the satellite
// (a second process with its own data directory and main window) enters it
// and sends with 232 into its outgoing folder; the archive is carried to the
// centre's incoming folder, where 231 through the centre's main window takes
// it in. The centre then holds the satellite's documents and cards, station
// 1's invoice file with the three invoices the satellite added, and the
// invoice batch journal names those three.
TEST_F(TransferStationsTest, AReceiptEnteredAtAnOutlyingStationIsTakenInAtTheCentre) {
    WriteRemoteTransferParFile(File("PRG/KAVLEN.PAR"));
    std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
        << "[Global]\r\nMODEM=SKLADY,DOKLADY,FAKTURY\r\n";
    // The centre's copy of station 1's invoices: one; the satellite has four.
    WriteInvoices(File("FIRMA/DATA.R26/KVF011.M03"), {701});
    const fs::path root = fs::path(File("FIRMA")).parent_path();
    testing::TempDir satelliteComputer;
    fs::copy(root, satelliteComputer.Path(), fs::copy_options::recursive);
    const auto sat = [&](const std::string& name) { return satelliteComputer.File(name); };
    WriteInvoices(sat("FIRMA/DATA.R26/KVF011.M03"), {701, 702, 703, 704});

    {
        testing::ChildProcess satellite("SatelliteEntersAReceiptAndSends",
                                        {satelliteComputer.Path()});
        ASSERT_EQ(satellite.ReadLine(), "sent");
        ASSERT_EQ(satellite.Wait(), 0);
    }
    const std::string sent = sat("QD/MODORMA/KV1_0326.ZIP");
    ASSERT_TRUE(fs::exists(sent));
    EXPECT_TRUE(UnzipTests(sent));
    // The card mask packs the station's item index too, which the centre
    // must not take for a hostile file.
    EXPECT_NE(testing::ProgramOutput({"unzip", "-Z1", sent}).find("KVM-IND.M03"),
              std::string::npos);
    const std::string sentBytes = ReadFileBytes(sent);
    const auto satDocuments = ReadRecs<DocumentRecord>(sat("FIRMA/DATA.R26/KVD011.M03"));
    ASSERT_FALSE(satDocuments.empty());
    EXPECT_EQ(+satDocuments[0].number, 57);
    EXPECT_EQ(+satDocuments[0].movementType, 2);

    // Carried to the centre by means outside the program.
    fs::create_directories(File("QD/MODIRMA"));
    fs::copy_file(sent, File("QD/MODIRMA/KV1_0326.ZIP"));
    THlavni window({"/F172"});
    Start(window);
    MessageBoxScript script;
    AcceptOutputDialog();
    // The report of the invoices' batch, shown once the take-over is in.
    bool reported = false;
    testing::OnNextModalOf<TRepZobrazForm>([&](TRepZobrazForm* form) {
        reported = true;
        QTest::mouseClick(form->Konec, Qt::LeftButton);
    });
    ASSERT_TRUE(PickMenu(window, {"MenuModem", "ModemPrijem"}));
    EXPECT_TRUE(reported);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Převzata data ze stanice 1"_win.str());
    EXPECT_FALSE(fs::exists(File("QD/MODIRMA/KV1_0326.ZIP"))) << "taken in once";
    EXPECT_EQ(ReadFileBytes(sent), sentBytes);
    EXPECT_TRUE(UnzipTests(sent)) << "the sent archive is whole after the take-in too";

    EXPECT_EQ(ReadFileBytes(File("FIRMA/DATA.R26/KVD011.M03")),
              ReadFileBytes(sat("FIRMA/DATA.R26/KVD011.M03")));
    EXPECT_EQ(ReadFileBytes(File("FIRMA/DATA.R26/KVM01001.M03")),
              ReadFileBytes(sat("FIRMA/DATA.R26/KVM01001.M03")));
    StockCardRecord card{};
    ASSERT_TRUE(testing::StoredCard("01/001", "100", card));
    EXPECT_DOUBLE_EQ(card.balanceQuantity.ToDouble(), 10);
    EXPECT_DOUBLE_EQ(card.balanceValue.ToDouble(), 1000);

    const auto invoices = ReadRecs<InvoiceHeaderRecord>(File("FIRMA/DATA.R26/KVF011.M03"));
    ASSERT_EQ(invoices.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(+invoices[i].number, static_cast<std::int32_t>(701 + i));
        EXPECT_EQ(invoices[i].flags & kInvPosted, 0) << "to be posted at the centre";
    }
    TReportFakXML journal;
    ASSERT_TRUE(journal.Load());
    ASSERT_EQ(journal.BatchCount(), 1);
    const JournalBatch& batch = journal.Batches[0];
    EXPECT_EQ(batch.start.at("stanice"), "1");
    ASSERT_EQ(batch.invoices.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(batch.invoices[i].at("cislo"), std::to_string(702 + i));
        EXPECT_EQ(batch.invoices[i].at("zpusob"), "n");
    }
}

// A take-in cut off after its list was written (the central station killed
// in 231, its staged files half renamed) is finished by the next start of
// the program alone in the network, before any command runs.
TEST_F(TransferStationsTest, TheNextStartFinishesATakeInCutOffAfterItsList) {
    const std::string stage = File("FIRMA/DATA.R26/KVPRIJEM.TMP");
    fs::create_directories(stage);
    WriteInvoices(File("FIRMA/DATA.R26/KVF011.M03"), {701});
    WriteInvoices(stage + "/KVF011.M03", {701, 702});
    // The documents were renamed already; the invoices were not.
    WriteFileBytes(File("FIRMA/DATA.R26/KVD011.M03"), "");
    WriteFileBytes(stage + "/PREVZETI.LST", "M KVD011.M03\r\nM KVF011.M03\r\n");

    THlavni window({"/F172"});
    Start(window);
    const auto invoices = ReadRecs<InvoiceHeaderRecord>(File("FIRMA/DATA.R26/KVF011.M03"));
    ASSERT_EQ(invoices.size(), 2u);
    EXPECT_EQ(+invoices[1].number, 702);
    EXPECT_FALSE(fs::exists(stage));
}

// A station on another computer that starts "Odeslání do schránky www" and
// sends the cards. Tells the parent "sent" or what went wrong.
KAVLEN_TEST_CHILD(StationSendsCardsToTheMailbox) {
    // Another computer: its own drive C (args[0]), the firm's drive F (args[1]).
    setenv("KAVLEN_DRIVES", ("C=" + args.at(0) + ";F=" + args.at(1)).c_str(), 1);
    ReloadDriveMap();
    testing::PrepareSecondStation();
    THlavni window;
    if (!testing::ShowStarted(window) || !window.Trace.startCheckPassed) return 3;
    MessageBoxScript script;
    std::string status;
    testing::OnNextModalOf<TPrenosSouboruDoWWW>([&](TPrenosSouboruDoWWW* w) {
        w->Sklady->setChecked(true);
        w->Prenos->click();
        status = w->Status->text().toStdString();
        w->Konec->click();
    });
    const bool picked = PickMenu(window, {"CopyToWWW"});
    std::string said = !picked ? "no CopyToWWW in the menu"
                       : status.find("Přenos ukončen") != std::string::npos ? "sent"
                                                                            : "status: " + status;
    for (const auto& box : script.Boxes()) said += " | " + box.text;
    testing::TellParent(said);
    testing::ResetAfterMainWindow();
    return 0;
}

class MailboxStationsTest : public TransferStationsTest {
protected:
    void SetUp() override {
        TransferStationsTest::SetUp();
        fs::create_directories(File("ftp/Objednavky"));
        WriteFileBytes(File("ftp/Objednavky/Zamek.Dat"), "0");
        server_ = std::make_unique<testing::FtpTestServer>(File("ftp"));
        ASSERT_NE(server_->Port(), 0);
        const std::string address = "127.0.0.1:" + std::to_string(server_->Port());
        config_ = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", File("config"));
        testing::WriteMailboxSettings(File("config"), address, true, "");
        // The mailbox is configured for the firm: the menu shows the command.
        std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
            << "[Global]\r\nFTP=" << address << "\r\n";
    }
    void TearDown() override {
        server_.reset();
        config_.reset();
        TransferStationsTest::TearDown();
    }
    std::vector<std::string> ClaimsOnServer() const {
        std::vector<std::string> claims;
        for (const auto& e : fs::directory_iterator(File("ftp/Objednavky"))) {
            const std::string name = e.path().filename().string();
            if (name.rfind("Zamek.", 0) == 0 && name != "Zamek.Dat") claims.push_back(name);
        }
        return claims;
    }

    std::unique_ptr<testing::FtpTestServer> server_;
    std::unique_ptr<ScopedEnv> config_;
};

// Two stations start the mailbox transfer at once, each through its own main
// window: while the first is in the middle of sending, the second's window
// shows the mailbox busy in red and offers "Odemkni" instead of "Přenos",
// sending nothing; once the first has finished, the second goes through.
TEST_F(MailboxStationsTest, TheSecondStationFindsTheMailboxBusyUntilTheFirstLetsGo) {
    WriteFileBytes(File("FIRMA/DATA.R26/KVM01001.M03"), "first station's cards");
    THlavni window;
    Start(window);
    MessageBoxScript script;
    const std::string hold = File("ftp.hold");
    WriteFileBytes(hold, "");
    testing::TempDir otherComputer;
    fs::copy(File("PRG"), otherComputer.File("PRG"), fs::copy_options::recursive);
    const std::string firmDrive = fs::path(File("FIRMA")).parent_path().string();
    testing::ChildProcess first("StationSendsCardsToTheMailbox", {otherComputer.Path(), firmDrive});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ClaimsOnServer().empty(); }, 60000))
        << "the first station claims: " << first.ReadLine(1000);
    EXPECT_FALSE(fs::exists(File("ftp/Objednavky/Zamek.Dat")));

    bool busyShown = false;
    testing::OnNextModalOf<TPrenosSouboruDoWWW>([&](TPrenosSouboruDoWWW* w) {
        w->Sklady->setChecked(true);
        w->Prenos->click();
        EXPECT_EQ(
            w->Status->text(),
            QString::fromUtf8(
                "Soubory na Internetu uzamčeny. Někdo s nimi pracuje. Opakujte přenos po několika "
                "minutách. Pokus situace přetrvává, může jít o zablokování schránky. Pak pomůže "
                "stlačit tlačítko <Odemkni>"));
        EXPECT_NE(w->Status->styleSheet().indexOf(QStringLiteral("red")), -1);
        busyShown = w->Odemkni->isVisible() && !w->Prenos->isVisible();
        w->Konec->click();
    });
    ASSERT_TRUE(PickMenu(window, {"CopyToWWW"}));
    EXPECT_TRUE(busyShown) << "Odemkni offered, Přenos hidden";
    EXPECT_EQ(ClaimsOnServer().size(), 1u) << "the second station took nothing";
    EXPECT_FALSE(fs::exists(File("ftp/Objednavky/KVM01001.M00")));

    fs::remove(hold);
    EXPECT_EQ(first.ReadLine(), "sent");
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(ReadFileBytes(File("ftp/Objednavky/KVM01001.M00")), "first station's cards");

    WriteFileBytes(File("FIRMA/DATA.R26/KVM01001.M03"), "second station's cards");
    QString status;
    testing::OnNextModalOf<TPrenosSouboruDoWWW>([&](TPrenosSouboruDoWWW* w) {
        w->Sklady->setChecked(true);
        w->Prenos->click();
        status = w->Status->text();
        w->Konec->click();
    });
    ASSERT_TRUE(PickMenu(window, {"CopyToWWW"}));
    EXPECT_TRUE(status.endsWith(QString::fromUtf8("Přenos ukončen"))) << status.toStdString();
    EXPECT_EQ(ReadFileBytes(File("ftp/Objednavky/KVM01001.M00")), "second station's cards");
    EXPECT_EQ(ReadFileBytes(File("ftp/Objednavky/Zamek.Dat")), "0");
    EXPECT_TRUE(ClaimsOnServer().empty());
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// The firm's shared KAVLEN.INI carries a mailbox password: the station says
// it will not use it and sends with its own account from station.ini, over
// the plain connection its settings ask for, which the window shows.
TEST_F(MailboxStationsTest, ASharedPasswordIsRefusedAndTheStationsOwnAccountSends) {
    std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
        << "[Global]\r\nFTP=127.0.0.1:" << server_->Port() << ",plumek,sdilene-heslo\r\n";
    WriteFileBytes(File("FIRMA/DATA.R26/KVM01001.M03"), "cards");
    THlavni window;
    Start(window);
    MessageBoxScript script;
    QString status;
    bool plainShown = false;
    testing::OnNextModalOf<TPrenosSouboruDoWWW>([&](TPrenosSouboruDoWWW* w) {
        plainShown = w->Nesifrovano->isVisible();
        w->Sklady->setChecked(true);
        w->Prenos->click();
        status = w->Status->text();
        w->Konec->click();
    });
    ASSERT_TRUE(PickMenu(window, {"CopyToWWW"}));
    EXPECT_TRUE(plainShown);
    EXPECT_TRUE(status.endsWith(QString::fromUtf8("Přenos ukončen"))) << status.toStdString();
    EXPECT_EQ(ReadFileBytes(File("ftp/Objednavky/KVM01001.M00")), "cards");
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text.find(
                  "Heslo schránky WWW v klíči FTP oddílu [Global] souboru KAVLEN.INI se "
                  "nepoužije"_win.str()),
              0u)
        << script.Boxes()[0].text;
}

}  // namespace
}  // namespace kavlen
