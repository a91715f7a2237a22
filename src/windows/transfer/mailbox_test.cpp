// The FTP mailbox against a real FTP server (pyftpdlib on 127.0.0.1), plain
// and over TLS from a test CA: what the window sends and fetches, the lock
// with its "Odemkni", refused names, certificates and settings, and two real
// processes meeting at the lock.

#include "windows/transfer/mailbox_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/param_sections.h"
#include "core/program/core_test_fixture.h"
#include "core/program/data_file_names.h"
#include "core/program_ini.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"
#include "transfer/ftp_test_server.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

TEST(FtpListing, UnixAndDosLinesGiveNameSizeAndTime) {
    // The parser takes the current time as an argument because a Unix line with a clock time
    // carries no year. Seen from this moment, "Mar 03" falls in 2026 but "Dec 24" must go back to
    // 2025, as that day of 2026 is still to come.
    const std::int64_t now = 1773532800;  // 15 March 2026 00:00 UTC
    // The accepted lines cover one trap each: a trailing carriage return, a line without the group
    // column, blanks inside a name, a link whose target is cut off, and a DOS time where 10:15PM
    // must become 22:15. A DOS directory has no size, so 0 is expected for it.
    struct Case {
        const char* line;
        bool parsed;
        const char* name;
        std::int64_t size;
        bool directory;
        std::int64_t time;
    } cases[] = {
        {"-rw-r--r--   1 ftp ftp        5120 Mar 03 10:15 KVM01001.M00", true, "KVM01001.M00", 5120,
         false, 1772532900},
        {"-rw-r--r--   1 ftp ftp          12 Dec 24 08:00 NOVEOB01.DAT\r", true, "NOVEOB01.DAT", 12,
         false, 1766563200},
        {"-rw-r--r-- 1 owner 77 Jan 05  2024 name with blanks.txt", true, "name with blanks.txt",
         77, false, 1704412800},
        {"drwxr-xr-x   2 ftp ftp        4096 Mar 01 09:00 Archiv", true, "Archiv", 4096, true,
         1772355600},
        {"lrwxrwxrwx   1 ftp ftp           7 Mar 01 09:00 odkaz -> cil", true, "odkaz", 7, false,
         1772355600},
        {"03-03-26  10:15AM                 5120 KVCEN.002", true, "KVCEN.002", 5120, false,
         1772532900},
        {"03-03-26  10:15PM       <DIR>          Objednavky", true, "Objednavky", 0, true,
         1772576100},
        {"total 12", false, "", 0, false, 0},
        // Numbers of any length from a damaged or hostile server refuse the line.
        {"-rw-r--r--   1 ftp ftp 99999999999999999999 Mar 03 10:15 KVM01001.M00", false, "", 0,
         false, 0},
        {"-rw-r--r--   1 ftp ftp 12 Mar 99999999999 10:15 KVM01001.M00", false, "", 0, false, 0},
        {"-rw-r--r--   1 ftp ftp 12 Mar 03 99999999999 KVM01001.M00", false, "", 0, false, 0},
        {"-rw-r--r--   1 ftp ftp 12 Mar 03 10:99999999999 KVM01001.M00", false, "", 0, false, 0},
        {"99999999999-03-26  10:15AM  5120 KVCEN.002", false, "", 0, false, 0},
        {"03-03-26  10:15AM  99999999999999999999 KVCEN.002", false, "", 0, false, 0},
        {"03-03-26  99999999999:15AM  5120 KVCEN.002", false, "", 0, false, 0},
        {"", false, "", 0, false, 0},
    };
    for (const Case& c : cases) {
        FtpEntry e;
        // Asserted, so that the fields below are not compared when the parser's verdict is already
        // wrong.
        ASSERT_EQ(ParseFtpListLine(c.line, now, e), c.parsed) << c.line;
        // A refused line promises nothing about what is left in the entry, so its fields are not
        // looked at.
        if (!c.parsed) continue;
        EXPECT_EQ(e.name, c.name) << c.line;
        EXPECT_EQ(e.size, c.size) << c.line;
        EXPECT_EQ(e.directory, c.directory) << c.line;
        EXPECT_EQ(e.time, c.time) << c.line;
    }
}

TEST(FtpListing, MailboxNamesAndPatterns) {
    // Each question mark stands for exactly one character, and case counts. NOVEOB1.DAT therefore
    // fails for being one character short.
    EXPECT_TRUE(FtpNameMatches("NOVEOB01.DAT", "NOVEOB??.DAT"));
    EXPECT_FALSE(FtpNameMatches("NOVEOB1.DAT", "NOVEOB??.DAT"));
    EXPECT_FALSE(FtpNameMatches("noveob01.dat", "NOVEOB??.DAT"));
    for (const char* good : {"NOVEOB01.DAT", "NOVEOBA7.DAT"})
        EXPECT_TRUE(IsNewOrderFileName(good)) << good;
    // The name check is stricter than the pattern: the two free places take no dot, slash or
    // hyphen. A fetched file keeps its name in the year folder, so a name with a path in it could
    // otherwise lead elsewhere.
    for (const char* bad : {"NOVEOB1.DAT", "NOVEOB../x", "NOVEOB./.DAT", "NOVEOB-1.DAT",
                            "NOVEOB01.DAT/", "NOVEOB01.EXE"})
        EXPECT_FALSE(IsNewOrderFileName(bad)) << bad;
    // A claim carries a further part between "Zamek" and ".Dat"; the plain lock file does not
    // count as one. The later searches for leftover claims depend on this, because Zamek.Dat
    // itself stays in the mailbox.
    EXPECT_TRUE(IsMailboxClaimName("Zamek.201-pc-77.Dat"));
    EXPECT_FALSE(IsMailboxClaimName("Zamek.Dat"));
}

// Gives each test both ends of a transfer as folders on disk: the mailbox that the FTP server
// serves and the local year folder, with UCTO beside it. The tests prepare and inspect files there
// directly, so FTP is used just by the code under test.
class MailboxTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // These are globals shared by the whole test program, so values left by an earlier test
        // have to be cleared.
        GlobalSettings = GlobalIniSettings{};
        Ks3ParConfig.salesPriceLevels = 1;
        OrderSourceCode = "??";  // as the start-up sets it
        fs::create_directories(drives_.File("FIRMA/DATA.R07"));
        fs::create_directories(drives_.File("UCTO"));
        fs::create_directories(Box(""));
        // A run expects the lock file to be there already: "0" means free and "1" busy, while its
        // absence is reported as an error.
        WriteFileBytes(Box("Zamek.Dat"), "0");
        // Kept as a string of its own, because the pointer from getenv may no longer hold the old
        // value after setenv.
        oldConfig_ = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        // Points the settings lookup at the test's own folder, so the station.ini of the person
        // running the tests has no influence.
        setenv("XDG_CONFIG_HOME", drives_.File("config").c_str(), 1);
    }
    void TearDown() override {
        // An empty string stands for a variable that was not set. One that was set but empty also
        // ends up unset, which the XDG rules treat alike.
        if (oldConfig_.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        // The list is filled by the tests that call UseWarehouses and would otherwise carry over
        // into the next one.
        FreeWarehouseList();
        OrderSourceCode = "00";
        CoreTest::TearDown();
    }
    std::string Year(const std::string& name) const {
        return drives_.File("FIRMA/DATA.R07/" + name);
    }
    // An empty name gives the folder itself, which is how the tests create it and count its
    // entries.
    std::string Box(const std::string& name) const {
        return drives_.File("ftp/Objednavky/" + name);
    }
    // A plain server on the mailbox root, named in station.ini.
    std::unique_ptr<testing::FtpTestServer> StartPlain() {
        // The server has to be running before the settings are written, since its port is known
        // only then. The caller must hold on to the returned pointer for as long as the mailbox is
        // to answer.
        auto server = std::make_unique<testing::FtpTestServer>(drives_.File("ftp"));
        // A failed start shows as port 0. EXPECT is used because the ASSERT macros return without
        // a value and do not compile in a function that returns one.
        EXPECT_NE(server->Port(), 0);
        testing::WriteMailboxSettings(drives_.File("config"),
                                      "127.0.0.1:" + std::to_string(server->Port()), true, "");
        return server;
    }
    // Runs the window in `mode`; `act` drives it, then "Konec".
    bool RunWindow(int mode, std::function<void(TPrenosSouboruDoWWW*)> act) {
        // Registered before the run starts, because RunMailboxTransfer does not return until its
        // modal window is closed. Tests where the window must not open call RunMailboxTransfer
        // themselves.
        testing::OnNextModalOf<TPrenosSouboruDoWWW>([act](TPrenosSouboruDoWWW* w) {
            act(w);
            // Closes the window after the actions; without this click the modal loop would go on
            // and the test would hang.
            w->Konec->click();
        });
        return RunMailboxTransfer(mode);
    }
    static std::string StatusText(TPrenosSouboruDoWWW* w) {
        // The result is UTF-8, so the tests compare the status with plain literals. Message boxes
        // keep the screen code page and are compared with _win literals instead.
        return w->Status->text().toStdString();
    }
    testing::MappedDrives drives_;
    std::string oldConfig_;
};

TEST_F(MailboxTest, SendPutsTheMonthsFilesIntoTheMailboxAndFreesTheLock) {
    auto server = StartPlain();
    // The warehouse code without its slash goes into the file name: 01/001 stands for KVM01001 and
    // 02/005 for KVM02005.
    testing::UseWarehouses({{"01/001", 0}, {"02/005", 0}});
    WriteFileBytes(Year("KVM01001.M03"), "karty 1");
    WriteFileBytes(Year("KVM02005.M03"), "karty 2");
    // The card file of another month. It must not be picked up, and as the mailbox name ends in
    // M00 whatever the month, the content "karty 1" checked below shows which one was sent.
    WriteFileBytes(Year("KVM01001.M02"), "unor");
    WriteFileBytes(Year("KVCEN.002"), "cenik");
    WriteFileBytes(Year("KVO010.IND"), "index");
    WriteFileBytes(Year("KVO010.POL"), "polozky");
    WriteFileBytes(drives_.File("UCTO/NAZVY11.RDA"), "partneri");
    MessageBoxScript script;
    std::string status;
    // The status is copied inside the callback, because the window is already closed when
    // RunWindow returns.
    const bool ok = RunWindow(1, [&](TPrenosSouboruDoWWW* w) {
        EXPECT_EQ(w->windowTitle(), ScreenToQString("Přenos dat do schránky WWW"_win));
        for (QCheckBox* b : {w->Sklady, w->Registr, w->Objednavky, w->Ceniky}) b->setChecked(true);
        // The click returns only when the transfer is over, so the status and the ticks can be
        // read on the next lines.
        w->Prenos->click();
        status = StatusText(w);
        // A tick is taken off once its step has succeeded, so after a complete run none is left.
        for (QCheckBox* b : {w->Sklady, w->Registr, w->Objednavky, w->Ceniky})
            EXPECT_FALSE(b->isChecked());
        EXPECT_TRUE(w->Prenos->isEnabled());
    });
    // No box is expected; should one appear, its text goes into the test's output.
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_TRUE(ok);
    EXPECT_NE(status.find("Přenos ukončen"), std::string::npos) << status;
    // March is sent under the ending M00, not M03.
    EXPECT_EQ(ReadFileBytes(Box("KVM01001.M00")), "karty 1");
    EXPECT_EQ(ReadFileBytes(Box("KVM02005.M00")), "karty 2");
    EXPECT_EQ(ReadFileBytes(Box("KVCEN.002")), "cenik");
    EXPECT_FALSE(fs::exists(Box("KVCEN.ODB")));
    EXPECT_EQ(ReadFileBytes(Box("KVO010.IND")), "index");
    EXPECT_EQ(ReadFileBytes(Box("KVO010.POL")), "polozky");
    EXPECT_EQ(ReadFileBytes(Box("NAZVY11.RDA")), "partneri");
    EXPECT_EQ(ReadFileBytes(Box("Zamek.Dat")), "0");
    // Two card files, the price list, the two KVO010 files, the register and the lock file make 7.
    // A claim or a passing upload name left behind would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(Box("")), fs::directory_iterator()),
              7);  // no claim left
}

TEST_F(MailboxTest, AMissingLocalFileStopsTheStepsAndReportsIt) {
    auto server = StartPlain();
    // The register is the one file prepared, so the first step succeeds and the second one fails.
    WriteFileBytes(drives_.File("UCTO/NAZVY11.RDA"), "partneri");
    MessageBoxScript script;
    const bool ok = RunWindow(1, [&](TPrenosSouboruDoWWW* w) {
        w->Registr->setChecked(true);
        w->Objednavky->setChecked(true);  // KVO010.IND is missing
        w->Ceniky->setChecked(true);
        w->Prenos->click();
        EXPECT_NE(StatusText(w).find("Přenos nedončen z důvodu chyby."), std::string::npos);
        // The ticks show how far the run got: the finished step has lost its tick, and the price
        // lists, which were not reached, keep theirs.
        EXPECT_FALSE(w->Registr->isChecked());
        EXPECT_TRUE(w->Ceniky->isChecked());
    });
    EXPECT_FALSE(ok);
    // KVCEN.002 does not exist locally either, so a run that went on after the first failure could
    // raise a second box.
    ASSERT_EQ(script.Boxes().size(), 1u);
    // Position 0 means that the box must begin with this text; what follows it is left open.
    EXPECT_EQ(script.Boxes()[0].text.find("Chyba kopírování do schránky: "_win.str()), 0u)
        << script.Boxes()[0].text;
    EXPECT_FALSE(fs::exists(Box("KVCEN.002")));
    // The lock is given back after a failed run too, otherwise the next site would find the
    // mailbox busy.
    EXPECT_EQ(ReadFileBytes(Box("Zamek.Dat")), "0");
}

TEST_F(MailboxTest, FetchTakesOnlyWellFormedNewOrdersAndDeletesThemThere) {
    auto server = StartPlain();
    WriteFileBytes(Box("NOVEOB01.DAT"), "nova 01");
    WriteFileBytes(Box("NOVEOB1.DAT"), "kratke");
    WriteFileBytes(Box("NOVEOB-1.DAT"), "cizi");
    WriteFileBytes(Box("NOVEOB02.DAT"), "nova 02");
    // An order file with the same name that is still waiting to be read locally. Fetching over it
    // would lose that order.
    WriteFileBytes(Year("NOVEOB02.DAT"), "dosud nenacteno");
    MessageBoxScript script;
    const bool ok = RunWindow(2, [&](TPrenosSouboruDoWWW* w) {
        EXPECT_EQ(w->windowTitle(), ScreenToQString("Přenos dat ze schránky WWW"_win));
        // In mode 2 the new orders come ticked when the window opens, so the test can press Prenos
        // straight away.
        EXPECT_TRUE(w->Nove->isEnabled() && w->Nove->isChecked());
        EXPECT_FALSE(w->Sklady->isEnabled());
        w->Prenos->click();
    });
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadFileBytes(Year("NOVEOB01.DAT")), "nova 01");
    // A fetched file is removed from the mailbox, so that the same order is not taken twice.
    EXPECT_FALSE(fs::exists(Box("NOVEOB01.DAT")));
    EXPECT_EQ(ReadFileBytes(Year("NOVEOB02.DAT")),
              "dosud nenacteno");  // not overwritten, left in the mailbox
    // A skipped file must also not be deleted, because the mailbox then holds the sole copy of
    // "nova 02".
    EXPECT_TRUE(fs::exists(Box("NOVEOB02.DAT")));
    EXPECT_TRUE(fs::exists(Box("NOVEOB1.DAT")));
    EXPECT_TRUE(fs::exists(Box("NOVEOB-1.DAT")));
    EXPECT_FALSE(fs::exists(Year("NOVEOB-1.DAT")));
    EXPECT_FALSE(fs::exists(Year("NOVEOB1.DAT")));
}

TEST_F(MailboxTest, AnEmptyMailboxDisablesTransferInMode2AndNothingTickedDoesNotConnect) {
    auto server = StartPlain();
    WriteFileBytes(Box("NOVEOB1.DAT"), "kratke");  // not matched by NOVEOB??.DAT
    MessageBoxScript script;
    // The mailbox is listed while the window opens in mode 2, so the buttons are already disabled
    // before anything is clicked.
    RunWindow(2, [&](TPrenosSouboruDoWWW* w) {
        EXPECT_FALSE(w->Prenos->isEnabled());
        EXPECT_FALSE(w->Nove->isEnabled());
        EXPECT_EQ(StatusText(w),
                  ScreenToQString("Ve schránce nejsou žádné nové objednávky."_win).toStdString());
    });
    // The second run uses mode 1, where the button is enabled and the lack of ticks is noticed
    // only on the click.
    RunWindow(1, [&](TPrenosSouboruDoWWW* w) {
        w->Prenos->click();
        EXPECT_EQ(StatusText(w), "");  // the mailbox run did not start
    });
    // One box for both runs: the empty mailbox is reported in the status line, the missing choice
    // in a box.
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Vyberte alespon 1 soubor !");
}

TEST_F(MailboxTest, ABusyMailboxStopsBeforeAnyTransferUntilOdemkni) {
    auto server = StartPlain();
    // Marks the mailbox as taken by another site, with no claim file beside it.
    WriteFileBytes(Box("Zamek.Dat"), "1");
    WriteFileBytes(drives_.File("UCTO/NAZVY11.RDA"), "partneri");
    MessageBoxScript script;
    // The answer has to be queued before the click on Odemkni, which opens the question and waits
    // for it.
    script.Answer(kResultOk);  // "Opravdu si přejete odemknout ...?"
    RunWindow(1, [&](TPrenosSouboruDoWWW* w) {
        w->Registr->setChecked(true);
        w->Prenos->click();
        EXPECT_NE(StatusText(w).find("<Odemkni>"), std::string::npos);
        // While the mailbox is busy, Odemkni takes the place of Prenos, so no second attempt can
        // be made before unlocking.
        EXPECT_FALSE(w->Odemkni->isHidden());
        EXPECT_TRUE(w->Prenos->isHidden());
        EXPECT_FALSE(fs::exists(Box("NAZVY11.RDA")));
        // Unlocking swaps the buttons back and resets the lock file but sends nothing by itself.
        w->Odemkni->click();
        EXPECT_TRUE(w->Odemkni->isHidden());
        EXPECT_FALSE(w->Prenos->isHidden());
        EXPECT_EQ(ReadFileBytes(Box("Zamek.Dat")), "0");
        // The tick on Registr survived the refused attempt, so this click alone sends the file.
        w->Prenos->click();
    });
    // The busy state is told in the status line; the one box is the question about unlocking.
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text,
              "Opravdu si přejete odemknout zablokovanou schránku?"_win.str());
    EXPECT_EQ(ReadFileBytes(Box("NAZVY11.RDA")), "partneri");
}

TEST_F(MailboxTest, AMissingLockFileIsAnErrorAndTheListingShowsTheMailbox) {
    auto server = StartPlain();
    testing::UseWarehouses({{"01/001", 0}});
    WriteFileBytes(Box("KVM01001.M00"), "stare karty");
    WriteFileBytes(Box("NOVEOB07.DAT"), "x");
    // Makes the mailbox copy two days old. That is more than the difference between any two time
    // zones, so the local file counts as newer however the listing's times are read.
    fs::last_write_time(Box("KVM01001.M00"),
                        fs::file_time_type::clock::now() - std::chrono::hours(48));
    WriteFileBytes(Year("KVM01001.M03"), "nove karty");
    MessageBoxScript script;
    RunWindow(1, [&](TPrenosSouboruDoWWW* w) {
        w->Schranka->click();
        const std::string listing = StatusText(w);
        // A new order is listed by a phrase with its two characters, "07" here, instead of its
        // file name.
        EXPECT_EQ(listing.find("NOVEOB07"), std::string::npos) << listing;
        EXPECT_NE(listing.find("Nové objednávky 07"), std::string::npos) << listing;
        // The 11 is the size of "stare karty" in bytes, set in its column after 14 blanks.
        EXPECT_NE(listing.find("KVM01001.M00" + std::string(14, ' ') + "11   "), std::string::npos)
            << listing;
        EXPECT_EQ(listing.find("Zamek"), std::string::npos) << listing;
        // Listing the mailbox also ticks what is worth sending, by comparing the times of the
        // local and the remote files.
        EXPECT_TRUE(w->Sklady->isChecked());  // the local cards are newer
        // The lock file disappears while the window is open, so it is the second listing that has
        // to report it.
        fs::remove(Box("Zamek.Dat"));
        w->Schranka->click();
    });
    // The first listing raised no box, so the one found here belongs to the click after the
    // removal.
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Chyba Locked: Zamek.Dat");
}

// Lines a damaged or hostile server lists: numbers of any length and a file
// named NOVE. The listing and the fetch show what they can, and the mailbox is
// free afterwards.
TEST_F(MailboxTest, AHostileListingNeverEndsTheWindowAndLeavesTheMailboxFree) {
    auto server = StartPlain();
    // The name begins like a new order but ends before the two characters that the listing would
    // show, so taking them by position must not run past its end.
    WriteFileBytes(Box("NOVE"), "kratke");
    WriteFileBytes(Box("NOVEOB01.DAT"), "nova 01");
    // The server adds these lines to its real listing, as the file NOVEOB01.DAT is still expected
    // to show. The first two have a number too large to hold and must be dropped one by one,
    // without losing the rest.
    WriteFileBytes(drives_.File("ftp.listing"),
                   "-rw-r--r--   1 ftp ftp 99999999999999999999 Mar 03 10:15 NOVEOB05.DAT\n"
                   "-rw-r--r--   1 ftp ftp 12 Mar 99999999999 10:15 KVM01001.M00\n"
                   "-rw-r--r--   1 ftp ftp 12 Mar 03 10:15 NOVE\n");
    // Used after the listing and again after the fetch, as each of them takes and returns the
    // mailbox on its own.
    const auto mailboxIsFree = [&] {
        EXPECT_EQ(ReadFileBytes(Box("Zamek.Dat")), "0");
        for (const auto& e : fs::directory_iterator(Box("")))
            EXPECT_FALSE(IsMailboxClaimName(e.path().filename().string())) << e.path();
    };
    MessageBoxScript script;
    RunWindow(1, [&](TPrenosSouboruDoWWW* w) {
        w->Schranka->click();
        const std::string listing = StatusText(w);
        // The third added line is well formed, so the odd name is shown as an ordinary file.
        EXPECT_NE(listing.find("NOVE     "), std::string::npos) << listing;
        EXPECT_NE(listing.find("Nové objednávky 01"), std::string::npos) << listing;
        EXPECT_EQ(listing.find("NOVEOB05"), std::string::npos) << listing;
        EXPECT_EQ(listing.find("KVM01001"), std::string::npos) << listing;
    });
    mailboxIsFree();
    // The bad lines do not turn the fetch into a failure; it takes the one proper order and
    // reports success.
    EXPECT_TRUE(RunWindow(2, [&](TPrenosSouboruDoWWW* w) { w->Prenos->click(); }));
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(ReadFileBytes(Year("NOVEOB01.DAT")), "nova 01");
    EXPECT_FALSE(fs::exists(Year("NOVEOB05.DAT")));
    mailboxIsFree();
}

// Servers that answer without end, drip, cut a file short or send a file
// without end: each run stops with a message naming the server, nothing
// half-fetched is left in the year folder, the mailbox copy stays, and the
// mailbox is free afterwards.
TEST_F(MailboxTest, AHostileServerIsStoppedWithAMessageAndTheMailboxIsFree) {
    struct Case {
        const char* hostile;  // the server's rule (see FtpTestServer)
        const char* limits;   // more [Mailbox] lines
        int mode;
        // True for the endless listing in mode 2, where the listing is read before the window is
        // shown. In mode 1 the same listing is asked for by Schranka, so there the window is
        // already open.
        bool openingStops;    // the window does not open at all
        std::string message;  // in the box, after the server's address
    } cases[] = {
        {"endless LIST", "", 1, false, " poslal delší odpověď, než je možné."_win.str()},
        {"endless LIST", "", 2, true, " poslal delší odpověď, než je možné."_win.str()},
        {"endless Zamek.Dat", "", 1, false, " poslal delší odpověď, než je možné."_win.str()},
        {"drip LIST", "TransferTimeout=2\n", 1, false, " neodpovídá nebo posílá data"_win.str()},
        {"endless NOVEOB01.DAT", "LargestDownloadMB=1\n", 2, false,
         " je větší než 1 MB."_win.str()},
        {"short NOVEOB01.DAT 300", "", 2, false,
         " nepřišel celý (seznam uvádí 450 B, přišlo 300 B)"_win.str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostile);
        auto server = StartPlain();
        // Appended lines belong to whichever section ends the file, so [Mailbox] has to be the
        // last one written by StartPlain. An empty string leaves the usual limits in force.
        std::ofstream(drives_.File("config/kavlen/station.ini"), std::ios::app) << c.limits;
        WriteFileBytes(drives_.File("ftp.hostile"), c.hostile);
        // The length is fixed at 450 so that the cut file can be told by its numbers: the listing
        // says 450 and the server sends 300.
        WriteFileBytes(Box("NOVEOB01.DAT"), std::string(450, 'x'));
        MessageBoxScript script;
        // The callback is registered only when a window will open; otherwise nothing would use it
        // up in this round.
        if (!c.openingStops)
            testing::OnNextModalOf<TPrenosSouboruDoWWW>([&](TPrenosSouboruDoWWW* w) {
                (c.mode == 1 ? w->Schranka : w->Prenos)->click();
                // Storno belongs to a running command, so it must be hidden again after one that
                // was stopped.
                EXPECT_TRUE(w->Storno->isHidden());
                w->Konec->click();
            });
        // The call stands to the left of the ||, so it runs in both modes. A fetch has to report
        // failure; in mode 1 nothing was to be transferred and either result is accepted.
        EXPECT_TRUE(!RunMailboxTransfer(c.mode) || c.mode == 1);  // mode 1 lists only
        ASSERT_EQ(script.Boxes().size(), 1u);
        const std::string& box = script.Boxes()[0].text;
        EXPECT_NE(box.find("127.0.0.1:" + std::to_string(server->Port())), std::string::npos)
            << box;
        EXPECT_NE(box.find(c.message), std::string::npos) << box;
        EXPECT_EQ(ReadFileBytes(Box("Zamek.Dat")), "0");
        // The lock file alone does not prove the mailbox free, as a claim file left beside it
        // would also keep other sites out.
        for (const auto& e : fs::directory_iterator(Box("")))
            EXPECT_FALSE(IsMailboxClaimName(e.path().filename().string())) << e.path();
        EXPECT_TRUE(fs::exists(Box("NOVEOB01.DAT")));
        // The year folder starts empty, so a single entry would be a partly fetched file.
        EXPECT_EQ(std::distance(fs::directory_iterator(Year("")), fs::directory_iterator()), 0);
        // The server is stopped before its rule is removed, and the next round starts another one
        // with its own rule.
        server.reset();
        fs::remove(drives_.File("ftp.hostile"));
    }
}

// Storno stops a command that waits for a dripping server, while every other
// click is dropped; the window stays and the mailbox is given back.
TEST_F(MailboxTest, StornoStopsACommandThatWaitsAndOtherInputIsDropped) {
    auto server = StartPlain();
    WriteFileBytes(drives_.File("ftp.hostile"), "drip LIST");
    MessageBoxScript script;
    bool konecDropped = false;
    // The clock covers the whole run, from opening the window to giving the mailbox back.
    const auto started = std::chrono::steady_clock::now();
    RunWindow(1, [&](TPrenosSouboruDoWWW* w) {
        // The click below does not return while the listing drips, so the test acts from a timer
        // that fires in the event loop running during that wait. After 500 ms the command is under
        // way and Storno is visible.
        QTimer::singleShot(500, w, [w, &konecDropped] {
            EXPECT_FALSE(w->Storno->isHidden());
            // Sent as real mouse and key events, because a call of click() would go straight to
            // the button and skip the place where input is dropped.
            QTest::mouseClick(w->Konec, Qt::LeftButton);
            QTest::keyClick(w->Schranka, Qt::Key_Space);
            // If the click on Konec had got through, the window would be closed by now.
            konecDropped = w->isVisible();
            QTest::mouseClick(w->Storno, Qt::LeftButton);
        });
        // Returns only after Storno has ended the command, so the checks below see the window at
        // rest again.
        w->Schranka->click();
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->Storno->isHidden());
    });
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_TRUE(konecDropped);
    // A single box also shows that the key press on Schranka did not start a second command.
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Přenos se serverem 127.0.0.1:"_win.str() +
                                          std::to_string(server->Port()) +
                                          " byl přerušen."_win.str());
    // Stopping a command must not skip the unlocking, or the interrupted site would leave the
    // mailbox busy.
    EXPECT_EQ(ReadFileBytes(Box("Zamek.Dat")), "0");
}

TEST_F(MailboxTest, ConnectionAndSettingsFailuresNeverShowThePassword) {
    MessageBoxScript script;
    // No server at all.
    testing::WriteMailboxSettings(drives_.File("config"), "127.0.0.1:1", true, "");
    // Nothing is expected to listen on port 1, so the connection itself fails and no login is
    // tried.
    EXPECT_FALSE(RunMailboxTransfer(1));
    // A password in a station file others may read.
    ::chmod(drives_.File("config/kavlen/station.ini").c_str(), 0644);
    // The settings are unchanged but for the file mode, so the box shows which check comes first:
    // it names 0600 instead of the failed connection.
    EXPECT_FALSE(RunMailboxTransfer(1));
    // A wrong password.
    auto server = std::make_unique<testing::FtpTestServer>(drives_.File("ftp"));
    // Writing the settings again must also bring back a private file mode, since the third box is
    // about the connection and no longer about the permissions.
    testing::WriteMailboxSettings(drives_.File("config"),
                                  "127.0.0.1:" + std::to_string(server->Port()), true, "",
                                  "spatne-heslo");
    EXPECT_FALSE(RunMailboxTransfer(2));
    // One box for each failed run, in the order of the runs, so the indexes below follow the three
    // cases.
    ASSERT_EQ(script.Boxes().size(), 3u);
    // The box says why, as libcurl tells it.
    const std::string failed =
        "Připojení na server 127.0.0.1:1/Objednavky/ se nezdařil.\r"_win.str();
    EXPECT_EQ(script.Boxes()[0].text.find(failed), 0u) << script.Boxes()[0].text;
    // More than the fixed sentence must be there, which shows that the cause was added after it.
    EXPECT_GT(script.Boxes()[0].text.size(), failed.size() + 5) << script.Boxes()[0].text;
    EXPECT_NE(script.Boxes()[1].text.find("0600"), std::string::npos) << script.Boxes()[1].text;
    EXPECT_EQ(script.Boxes()[2].text.find("Připojení na server 127.0.0.1:"_win.str()), 0u);
    // Both the right and the wrong password are searched for in each box, as either could slip in
    // through an error text or an address.
    for (const auto& box : script.Boxes()) {
        EXPECT_EQ(box.text.find(testing::kMailboxTestPassword), std::string::npos);
        EXPECT_EQ(box.text.find("spatne-heslo"), std::string::npos);
    }
}

TEST_F(MailboxTest, ASharedPasswordIsRefusedAndThePlainLoginNeedsItsSetting) {
    auto server = StartPlain();  // station.ini 0600: server, password, Plain=ANO
    WriteFileBytes(Box("NOVEOB01.DAT"), "nova");
    // [Global] FTP of KAVLEN.INI names the mailbox too, with a password.
    GlobalSettings.ftpHost = "127.0.0.1:1/Jinde";
    GlobalSettings.ftpUser = "plumek";
    GlobalSettings.ftpPassword = "sdilene-heslo";
    MessageBoxScript script;
    bool plainShown = false;
    // The shared password brings a warning but does not stop the run.
    EXPECT_TRUE(RunWindow(2, [&](TPrenosSouboruDoWWW* w) {
        // Read into a variable, as the window is gone by the time it is checked.
        plainShown = !w->Nesifrovano->isHidden();
        w->Prenos->click();
    }));
    EXPECT_TRUE(plainShown) << "the window says the login is unencrypted";
    EXPECT_EQ(ReadFileBytes(Year("NOVEOB01.DAT")), "nova");
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(
        script.Boxes()[0].text.find("Heslo schránky WWW v klíči FTP oddílu [Global]"_win.str()), 0u)
        << script.Boxes()[0].text;
    // The warning names the key and the section but must not quote the password found there.
    EXPECT_EQ(script.Boxes()[0].text.find("sdilene-heslo"), std::string::npos);

    // Without Plain=ANO the station asks for TLS, which this server lacks.
    GlobalSettings = GlobalIniSettings{};
    // The same server and port as before; only the permission for a plain login is gone.
    testing::WriteMailboxSettings(drives_.File("config"),
                                  "127.0.0.1:" + std::to_string(server->Port()), false, "");
    EXPECT_FALSE(RunMailboxTransfer(2));
    // Two boxes so far: the warning of the first run and the refusal of this one.
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[1].text.find("Připojení na server 127.0.0.1:"_win.str()), 0u);
    // The refused TLS connection says why.
    EXPECT_NE(script.Boxes()[1].text.find("se nezdařil.\r"_win.str()), std::string::npos)
        << script.Boxes()[1].text;
}

TEST_F(MailboxTest, TlsWorksWithTheRightCaAndRefusesAnotherCaOrHostName) {
    const std::string pki = drives_.File("pki");
    ASSERT_TRUE(testing::MakeTestCertificates(pki, "127.0.0.1"));
    // The second set has its own CA but the same host name, so in the first attempt the issuer is
    // the only thing that can be wrong.
    ASSERT_TRUE(testing::MakeTestCertificates(pki + "/other", "127.0.0.1"));
    // With a certificate and a key the server speaks TLS; StartPlain leaves both out.
    testing::FtpTestServer server(drives_.File("ftp"), pki + "/server.pem", pki + "/server.key");
    ASSERT_NE(server.Port(), 0);
    const std::string port = std::to_string(server.Port());
    WriteFileBytes(Box("NOVEOB01.DAT"), "pres TLS");
    MessageBoxScript script;
    testing::WriteMailboxSettings(drives_.File("config"), "127.0.0.1:" + port, false,
                                  pki + "/other/ca.pem");
    EXPECT_FALSE(RunMailboxTransfer(2));
    // Here the CA is right and the name is wrong. localhost leads to the same server, but its
    // certificate was made for 127.0.0.1.
    testing::WriteMailboxSettings(drives_.File("config"), "localhost:" + port, false,
                                  pki + "/ca.pem");
    EXPECT_FALSE(RunMailboxTransfer(2));
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[1].text.find("Připojení na server localhost:"_win.str()), 0u);
    // The issuer and the name both fit now, so the connection must succeed without the permission
    // for a plain login.
    testing::WriteMailboxSettings(drives_.File("config"), "127.0.0.1:" + port, false,
                                  pki + "/ca.pem");
    EXPECT_TRUE(RunWindow(2, [](TPrenosSouboruDoWWW* w) {
        EXPECT_TRUE(w->Nesifrovano->isHidden());
        w->Prenos->click();
    }));
    // Still the two boxes of the refused attempts, so the good connection raised none.
    EXPECT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(ReadFileBytes(Year("NOVEOB01.DAT")), "pres TLS");
    EXPECT_FALSE(fs::exists(Box("NOVEOB01.DAT")));
}

// A site that connects, waits for the parent's "go", then tries to claim the
// mailbox: "taken" (and holds it until told to release) or "busy".
KAVLEN_TEST_CHILD(MailboxClaimant) {
    // A child process has its own globals, so the drive mapping must be loaded before the settings
    // are looked up.
    ReloadDriveMap();
    MailboxSettings settings;
    std::string error;
    // The exits with 2 and 3 come before "ready", so the parent's first assertion fails at once if
    // the setup went wrong.
    if (!ReadMailboxSettings(settings, error)) return 2;
    TFTPKV ftp(settings);
    if (ftp.HasError()) return 3;
    // Sent after the connection is made, so that "go" starts the two sites at the claim itself and
    // the time for logging in does not decide the race.
    testing::TellParent("ready");
    testing::WaitForParent();
    // Locked alone is not enough: both sites may see a free mailbox before either has claimed it.
    // The answer of SetLocked decides, and it is asked only when the mailbox looked free.
    if (ftp.Locked() || ftp.SetLocked() != TFTPKV::Claim::kTaken) {
        // A failure is told apart from "busy", because the parent would otherwise count a broken
        // connection as a properly lost race.
        testing::TellParent(ftp.HasError()
                                ? "error " + std::to_string(ftp.ErrorCode()) + " " + ftp.Detail()
                                : "busy");
        return 0;
    }
    testing::TellParent("taken");
    // Anything but "release" ends the child without the explicit unlocking.
    if (testing::WaitForParent() != "release") return 0;
    testing::TellParent(ftp.SetUnlocked() ? "released" : "error");
    return 0;
}

TEST_F(MailboxTest, TwoSitesAtOnceOneTakesTheMailboxAndAKilledHolderLeavesItBusy) {
    auto server = StartPlain();
    // Two rounds end with a release and show that the mailbox can be claimed again; in the third
    // the holder is killed.
    for (int round = 0; round < 3; ++round) {
        testing::ChildProcess a("MailboxClaimant"), b("MailboxClaimant");
        ASSERT_EQ(a.ReadLine(), "ready");
        ASSERT_EQ(b.ReadLine(), "ready");
        a.WriteLine("go");
        b.WriteLine("go");
        // The order of reading does not matter. The winner waits for its next order after "taken",
        // and the loser's line stays in its pipe until it is read.
        const std::string first = a.ReadLine(), second = b.ReadLine();
        // Exactly one may win. Two "taken" would mean two sites writing at once, two "busy" that
        // they blocked each other.
        ASSERT_TRUE((first == "taken" && second == "busy") ||
                    (first == "busy" && second == "taken"))
            << first << " / " << second;
        // Which child wins differs from round to round, so later orders go to the one that
        // reported "taken".
        testing::ChildProcess& holder = first == "taken" ? a : b;
        if (round < 2) {
            holder.WriteLine("release");
            EXPECT_EQ(holder.ReadLine(), "released");
            EXPECT_EQ(ReadFileBytes(Box("Zamek.Dat")), "0");
            // The loser has already ended by itself after "busy", so the next round can start two
            // new children.
            continue;
        }
        ::kill(holder.Pid(), SIGKILL);
        // SIGKILL cannot be caught, so the child had no chance to unlock. Wait reports a death by
        // signal as 128 plus its number, 137 here.
        EXPECT_EQ(holder.Wait(), 128 + SIGKILL);
    }
    // The dead holder's claim keeps every site out until "Odemkni".
    MailboxSettings settings;
    std::string error;
    ASSERT_TRUE(ReadMailboxSettings(settings, error));
    TFTPKV ftp(settings);
    ASSERT_FALSE(ftp.HasError());
    // The parent now acts as a third site and finds the mailbox busy although no living process
    // holds it.
    EXPECT_TRUE(ftp.Locked());
    // Claiming directly must fail too, so that a site which skipped the first question still could
    // not get in.
    EXPECT_EQ(ftp.SetLocked(), TFTPKV::Claim::kBusy);
    ASSERT_TRUE(ftp.ForceUnlock());
    EXPECT_FALSE(ftp.Locked());
    EXPECT_EQ(ReadFileBytes(Box("Zamek.Dat")), "0");
    // Only Zamek.Dat is left: forcing the lock removes the dead holder's claim as well as
    // resetting the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(Box("")), fs::directory_iterator()), 1);
}

// An upload goes under a passing name, its size on the server is checked,
// and only then does it replace the mailbox's file: a server that cuts it
// (426 after part of it, or a cut answered with 226) leaves the earlier file
// whole, no part behind, and a message naming the file, the sizes or the
// server's answer, and that the mailbox kept its file.
TEST_F(MailboxTest, ACutUploadLeavesTheEarlierFileWholeAndSaysSo) {
    struct Case {
        const char* hostile;  // the server's rule (see FtpTestServer)
        std::string said;     // in the box
    } cases[] = {
        {"cut426 NAZVY11.RDA 100", " nepřijal ("_win.str()},
        {"short226 NAZVY11.RDA 100", " uvádí 100 B místo odeslaných 5000 B"_win.str()},
    };
    // Much longer than the 100 bytes the server keeps, so a cut upload shows clearly in the size.
    WriteFileBytes(drives_.File("UCTO/NAZVY11.RDA"), std::string(5000, 'p'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostile);
        auto server = StartPlain();
        // Written in both rounds, so that each one begins with an earlier file that could be
        // damaged.
        WriteFileBytes(Box("NAZVY11.RDA"), "stary registr");
        WriteFileBytes(drives_.File("ftp.hostile"), c.hostile);
        MessageBoxScript script;
        std::string status;
        EXPECT_FALSE(RunWindow(1, [&](TPrenosSouboruDoWWW* w) {
            w->Registr->setChecked(true);
            w->Prenos->click();
            status = StatusText(w);
        }));
        // The status must tell of the failure even when the server answered 226, which normally
        // reports a complete transfer. In that case only the size check, 100 against 5000, reveals
        // the cut.
        EXPECT_NE(status.find("Přenos nedončen z důvodu chyby."), std::string::npos) << status;
        EXPECT_EQ(status.find("Přenos ukončen"), std::string::npos) << status;
        ASSERT_EQ(script.Boxes().size(), 1u);
        const std::string& box = script.Boxes()[0].text;
        EXPECT_EQ(box.find("Chyba kopírování do schránky: "_win.str()), 0u) << box;
        // The file name and the closing words are common to both cases; the middle part differs
        // and gives either the server's refusal or the two sizes.
        for (const std::string& part :
             {std::string("NAZVY11.RDA"), c.said, " ve schránce zůstal beze změny"_win.str()})
            EXPECT_NE(box.find(part), std::string::npos) << part << " in " << box;
        EXPECT_EQ(ReadFileBytes(Box("NAZVY11.RDA")), "stary registr");
        // The passing name is the file's own with a dot before it and ".part" after it. It has to
        // be removed after the failure, or it would stay among the mailbox's files.
        EXPECT_FALSE(fs::exists(Box(".NAZVY11.RDA.part")));
        EXPECT_EQ(ReadFileBytes(Box("Zamek.Dat")), "0");
        server.reset();
        fs::remove(drives_.File("ftp.hostile"));
    }
}

// A server error while the fetch window opens is no empty mailbox: a data
// port that refuses, a listing cut with 426 and a control connection closed
// in the middle of the listing each say that the mailbox could not be read
// and why, and the window does not open.
TEST_F(MailboxTest, AServerErrorWhileTheFetchWindowOpensSaysTheMailboxCouldNotBeRead) {
    for (const char* hostile : {"refuse PASV", "cut426 LIST", "hangup LIST"}) {
        SCOPED_TRACE(hostile);
        auto server = StartPlain();
        WriteFileBytes(Box("NOVEOB01.DAT"), std::string(450, 'x'));
        WriteFileBytes(drives_.File("ftp.hostile"), hostile);
        MessageBoxScript script;
        std::string shown;  // what a window that opened said, before it is closed
        // A repeating timer takes the place of the usual callback, since no window should appear.
        // If one opened all the same, the timer would note its status and close it, and the test
        // would fail instead of hanging.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            // The cast gives null when no modal widget is active or when it is of another type,
            // and that tick then does nothing.
            if (auto* w = dynamic_cast<TPrenosSouboruDoWWW*>(QApplication::activeModalWidget())) {
                shown = StatusText(w);
                w->Konec->click();
            }
        });
        closer.start(20);
        EXPECT_FALSE(RunMailboxTransfer(2));
        EXPECT_EQ(shown, "") << "the window opened";
        // EXPECT lets the round go on to stop the server and remove its rule, hence the guard
        // against an empty list on the next line.
        EXPECT_EQ(script.Boxes().size(), 1u);
        const std::string box = script.Boxes().empty() ? "" : script.Boxes()[0].text;
        // The box must begin with the server's address and the opening bracket that introduces the
        // reason. An empty mailbox would have given a status line and no box.
        EXPECT_EQ(box.find("Schránku na serveru 127.0.0.1:"_win.str() +
                           std::to_string(server->Port()) + " nelze přečíst ("_win.str()),
                  0u)
            << box;
        EXPECT_TRUE(fs::exists(Box("NOVEOB01.DAT")));
        EXPECT_EQ(std::distance(fs::directory_iterator(Year("")), fs::directory_iterator()), 0);
        server.reset();
        fs::remove(drives_.File("ftp.hostile"));
    }
}

// A file the server will not delete after its download names the file, the
// server's answer and that the file stays in the mailbox.
TEST_F(MailboxTest, ARefusedDeletionNamesTheFileAndTheServersAnswer) {
    auto server = StartPlain();
    WriteFileBytes(Box("NOVEOB01.DAT"), "nova 01");
    WriteFileBytes(drives_.File("ftp.hostile"), "refuse DELE");
    MessageBoxScript script;
    // The download itself works, yet the run counts as failed, because an order left in the
    // mailbox would be offered again at the next fetch.
    EXPECT_FALSE(RunWindow(2, [&](TPrenosSouboruDoWWW* w) { w->Prenos->click(); }));
    ASSERT_EQ(script.Boxes().size(), 1u);
    const std::string& box = script.Boxes()[0].text;
    // The name is given with its folder on the server, so the file can be found there.
    EXPECT_EQ(box.find("Chyba Delete: Objednavky/NOVEOB01.DAT\r"_win.str()), 0u) << box;
    // 550 is the FTP reply for an action that was not carried out; quoting it shows that the
    // server's own answer reached the box.
    for (const std::string& part : {std::string("550"), " zůstal ve schránce"_win.str()})
        EXPECT_NE(box.find(part), std::string::npos) << part << " in " << box;
    EXPECT_TRUE(fs::exists(Box("NOVEOB01.DAT")));
    // The mailbox is given back even though the run ended in an error.
    EXPECT_EQ(ReadFileBytes(Box("Zamek.Dat")), "0");
}

}  // namespace
}  // namespace kavlen
