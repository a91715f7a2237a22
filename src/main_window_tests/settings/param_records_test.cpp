// The parameter-record dialogs of the settings menu (153, 155, 156, 161, 194,
// 475) through the main window: each stores its block at its place in
// KS3PAR.000, keeps what another station wrote meanwhile, and Cancel stores
// nothing.

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "base/files/text_ini.h"
#include "base/messages/message_box_script.h"
#include "core/param_blocks.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "period/archive/archive_sets.h"
#include "platform/host_path.h"
#include "print/channel/hardware_file.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"
#include "ui/screen/ui_test_support.h"
#include "windows/tools/param_record_dialogs.h"

namespace kavlen {
namespace {

// Another station: takes the parameter file's lock (reading the file), tells
// the parent, waits for its word, then writes its receipt header line.
KAVLEN_TEST_CHILD(HeaderStation) {
    // The order matters: the lock is taken before "locked" is sent and the write waits for the
    // parent's word, so the parent can be made to wait on a lock that is really held.
    DataDirectory = args.at(0);
    LockParamFile();
    testing::TellParent("locked");
    testing::WaitForParent();
    // A length byte of 5 and five letters, 6 bytes without the closing zero. The literal is split
    // because D is a hexadecimal digit: written together, "\x05D" would be read as the single byte
    // 0x5D.
    std::memcpy(ParamRecordAt(4534),
                "\x05"
                "Druha",
                6);
    WriteParamFile();
    testing::TellParent("written");
    return 0;
}

// Fixture for tests that press a dialog's button and then compare the parameter file byte by byte.
// At reads a number and TextAt a text at a fixed offset of a copy from ParamBytes, and IniValue
// covers the settings that go to the INI instead.
class ParamRecordEntryTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    static std::string ParamBytes() { return testing::ReadFileBytes(HostPath(ParamFileName())); }
    template <class T>
    static T At(const std::string& file, std::size_t offset) {
        // Copied rather than read through a pointer, because fields need not be aligned: one
        // 32-bit number in these tests starts at offset 197.
        T v{};
        std::memcpy(&v, file.data() + offset, sizeof v);
        return v;
    }
    // The byte at the offset is the length and the text follows it. The unsigned cast keeps a
    // length above 127 from turning negative.
    static std::string TextAt(const std::string& file, std::size_t offset) {
        // Fields keep their texts padded to the field's length.
        std::string text = file.substr(offset + 1, static_cast<unsigned char>(file[offset]));
        // Cuts the padding. For a text of blanks only, find_last_not_of gives npos, npos + 1 is 0
        // and the whole text is erased.
        return text.erase(text.find_last_not_of(' ') + 1);
    }
    static std::string IniValue(const char* section, const char* key) {
        for (const auto& [k, v] : ReadIniEntries(ProgramIniFileName(), section))
            if (k == key) return v;
        return "<none>";
    }
};

TEST_F(ParamRecordEntryTest, RoundingKeepsWhatAnotherStationWroteWhileTheDialogWasOpen) {
    THlavni window;
    Start(window);
    testing::OnNextModalOf<THalVyrDlg>([](THalVyrDlg* d) {
        // The other station takes the lock while this dialog is open and
        // writes only when this station already waits for the lock.
        testing::ChildProcess other("HeaderStation", {DataDirectory});
        // Once "locked" arrives the other station has read the file and holds the lock, so the OK
        // below must wait.
        ASSERT_EQ(other.ReadLine(), "locked");
        d->Stredisko->setText(QStringLiteral("12"));
        d->Zakazka->setText(QStringLiteral("34"));
        d->Ucet->setText(QStringLiteral("548100"));
        // The click blocks this thread while it waits for the lock, so the word to the child has
        // to come from a second thread. The 300 ms let the click reach the wait first.
        std::thread release([&other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            other.WriteLine("go");
        });
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        // Joined before the child is used again, so the two threads never talk to it at once. A
        // thread destroyed while still joinable would also end the process.
        release.join();
        EXPECT_EQ(other.ReadLine(), "written");
        EXPECT_EQ(other.Wait(), 0);
    });
    window.MenuAction("HalVyrovnani")->trigger();
    const std::string file = ParamBytes();
    // The header was written after this dialog had opened. A station that saved the copy it held
    // from before the lock would have wiped it out.
    EXPECT_EQ(TextAt(file, 4534).substr(0, 5), "Druha") << "the other station's block is kept";
    // The three fields lie side by side: two 16-bit numbers at 1736 and 1738, then the account in
    // 32 bits at 1740.
    EXPECT_EQ(At<std::uint16_t>(file, 1736), 12);
    EXPECT_EQ(At<std::uint16_t>(file, 1738), 34);
    EXPECT_EQ(At<std::int32_t>(file, 1740), 548100);

    // Cancel after typing leaves every byte.
    testing::OnNextModalOf<THalVyrDlg>([](THalVyrDlg* d) {
        d->Ucet->setText(QStringLiteral("111111"));
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    window.MenuAction("HalVyrovnani")->trigger();
    // Compared with the whole file as the first dialog left it, so a change in any other block
    // would show as well.
    EXPECT_EQ(ParamBytes(), file);
}

TEST_F(ParamRecordEntryTest, PriceDifferenceChecksTheTwoPostingsAndTheGroupRanges) {
    THlavni window;
    Start(window);
    // One attempt to press OK: the group ranges of both rows, and a part of the message that
    // refuses them.
    struct Case {
        int from1, to1, from2, to2;
        bool secondHalf;      // MD2 without DAL2 in the first row
        const char* message;  // nullptr: accepted
    };
    // In turn: 20 lies in both ranges; 20 to 10 runs backwards; the ranges are good, but the
    // second posting of the first row is half filled; 19 ends just before 20 starts, so everything
    // is accepted.
    const Case cases[] = {
        {10, 20, 20, 30, false, "Intervaly MS od-do se nesm"},
        {20, 10, 30, 40, false, "Interval MS od-do nen"},
        {10, 19, 20, 30, true, "2. "},
        {10, 19, 20, 30, false, nullptr},
    };
    MessageBoxScript script;
    for (int i = 0; i < 3; ++i) script.Answer(kResultOk);
    testing::OnNextModalOf<TUCenRoDlg>([&](TUCenRoDlg* d) {
        // Item 0 turns the automatic posting on and is stored as 0 at offset 718. The field checks
        // apply only then.
        d->Automaticky->SetItemIndex(0);
        for (auto& row : d->Rows)
            for (TInpStr* field : row) field->setText(QString());
        // With all fields empty the first posting is missing. This gives the first box, and the
        // dialog stays open for the cases.
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible()) << "first posting empty";
        for (int r = 0; r < 2; ++r) {
            d->Rows[r][0]->setText(QStringLiteral("504000"));
            d->Rows[r][1]->setText(QStringLiteral("131000"));
        }
        for (const Case& c : cases) {
            // Cleared again for the other cases. Left over from the third case, it would have the
            // fourth refused too.
            d->Rows[0][2]->setText(c.secondHalf ? QStringLiteral("501000") : QString());
            d->Rows[0][4]->setText(QString::number(c.from1));
            d->Rows[0][5]->setText(QString::number(c.to1));
            d->Rows[1][4]->setText(QString::number(c.from2));
            d->Rows[1][5]->setText(QString::number(c.to2));
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
            // The accepted case closes the dialog, so it has to be the last one in the table.
            if (c.message != nullptr) {
                EXPECT_TRUE(d->isVisible()) << c.message;
            }
        }
    });
    window.MenuAction("UctovaniCenRozd")->trigger();
    // One box for the empty first posting and one for each of the three refused cases, which is
    // why case i is found in box i + 1.
    ASSERT_EQ(script.Boxes().size(), 4u);
    EXPECT_NE(script.Boxes()[0].text.find("1. "), std::string::npos);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(script.Boxes()[i + 1].text.find(cases[i].message), std::string::npos) << i;
    const std::string file = ParamBytes();
    EXPECT_EQ(At<std::uint16_t>(file, 718), 0);
    EXPECT_EQ(At<std::int32_t>(file, 724), 504000);
    // The ranges are those of the accepted case. The second row lies 20 bytes after the first: 740
    // and 760, 742 and 762.
    EXPECT_EQ(At<std::uint16_t>(file, 740), 10);
    EXPECT_EQ(At<std::uint16_t>(file, 742), 19);
    EXPECT_EQ(At<std::uint16_t>(file, 760), 20);
    EXPECT_EQ(At<std::uint16_t>(file, 762), 30);

    // "NE": anything goes.
    testing::OnNextModalOf<TUCenRoDlg>([](TUCenRoDlg* d) {
        // With item 1 neither the empty first posting nor the backward range 50 to 5 is refused,
        // and the 50 is stored as typed.
        d->Automaticky->SetItemIndex(1);
        d->Rows[0][0]->setText(QString());
        d->Rows[0][4]->setText(QStringLiteral("50"));
        d->Rows[0][5]->setText(QStringLiteral("5"));
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    window.MenuAction("UctovaniCenRozd")->trigger();
    EXPECT_EQ(At<std::uint16_t>(ParamBytes(), 718), 1);
    EXPECT_EQ(At<std::uint16_t>(ParamBytes(), 740), 50);
}

TEST_F(ParamRecordEntryTest, DifferenceNeedsTheMd1ColumnAndStoresColumnByColumn) {
    THlavni window;
    Start(window);
    MessageBoxScript script;
    script.Answer(kResultOk);
    testing::OnNextModalOf<TUctyDiferDlg>([](TUctyDiferDlg* d) {
        // Each account carries its own position, 500000 + column * 10 + row, so a value found at a
        // wrong place can be traced: column 1, row 1 is 500011.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                d->Ucty[c][r]->setText(QString::number(500000 + c * 10 + r));
        // One empty field in the first column is enough for a refusal. The dialog stays open and
        // the same field is then filled again.
        d->Ucty[0][1]->setText(QString());
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        d->Ucty[0][1]->setText(QStringLiteral("500001"));
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window.MenuAction("UctovaniDiference")->trigger();
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].text.find("MD1"), std::string::npos);
    const std::string file = ParamBytes();
    // The nine accounts are 32-bit numbers in a row from 1960. The middle one, [1][1], is the
    // fifth, at 1960 + 16 = 1976, and the last, [2][2], is the ninth, at 1992.
    EXPECT_EQ(At<std::int32_t>(file, 1960), 500000);
    EXPECT_EQ(At<std::int32_t>(file, 1960 + 4 * 4), 500011) << "MD2 of materiál";
    EXPECT_EQ(At<std::int32_t>(file, 1960 + 8 * 4), 500022) << "DAL2 of zboží";
}

TEST_F(ParamRecordEntryTest, IdentificationStoresOnOkAndRewritesUnchangedOnCancel) {
    THlavni window;
    Start(window);
    // Taken after the start, so the comparison after Cancel covers only what the dialog does.
    const std::string before = ParamBytes();
    testing::OnNextModalOf<TInstAdresaDlg>([](TInstAdresaDlg* d) {
        d->Nazev->setText(QStringLiteral("Jina firma"));
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    // This dialog is opened by its command number instead of a menu action.
    testing::PostAndWait(161);
    EXPECT_EQ(ParamBytes(), before);
    testing::OnNextModalOf<TInstAdresaDlg>([](TInstAdresaDlg* d) {
        d->Nazev->setText(QStringLiteral("Lipa s.r.o."));
        d->Adresa[0]->setText(QStringLiteral("Polni 5"));
        d->Psc->setText(QStringLiteral("37001"));
        d->Sidlo->setText(QStringLiteral("Budejovice"));
        d->Ico->setText(QStringLiteral("12345678"));
        d->DicUrad->setText(QStringLiteral("123"));
        d->DicCislo->setText(QStringLiteral("45678901"));
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    testing::PostAndWait(161);
    const std::string file = ParamBytes();
    // The record's order is not the dialog's: the name is stored far behind the address. Numbers
    // take fixed widths, so the 4 bytes of Psc at 197 end where Sidlo begins at 201, and the 2
    // bytes of DicUrad at 256 end where DicCislo begins at 258.
    EXPECT_EQ(TextAt(file, 1480), "Lipa s.r.o.");
    EXPECT_EQ(TextAt(file, 155), "Polni 5");
    EXPECT_EQ(At<std::int32_t>(file, 197), 37001);
    EXPECT_EQ(TextAt(file, 201), "Budejovice");
    EXPECT_EQ(TextAt(file, 144), "12345678");
    EXPECT_EQ(At<std::uint16_t>(file, 256), 123);
    EXPECT_EQ(TextAt(file, 258), "45678901");
    // The parameter file must not stay open after the dialog, or it could keep other stations
    // waiting.
    EXPECT_FALSE(ParamFileIsOpen());
}

TEST_F(ParamRecordEntryTest, ArchiveParametersGoToTheRecordTheStationFileAndTheArchiver) {
    THlavni window;
    Start(window);
    testing::OnNextModalOf<TArcParametry>([](TArcParametry* d) {
        EXPECT_GE(d->minimumWidth(), 530);
        // Typed in small letters on purpose: the archiver gets 'E' and 'G', and the dialog shows
        // the capital when it opens again.
        d->Jednotka->setText(QStringLiteral("e"));
        d->CD->setText(QStringLiteral("g"));
        d->Navesti->setText(QStringLiteral("ZALOHA"));
        d->Adresar->setText(QStringLiteral("\\ARCHIV"));
        d->PridejA->setChecked(true);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window.MenuAction("InstArchivace")->trigger();
    const std::string file = ParamBytes();
    // A length byte of 1 and a blank, so the record holds a drive field without a letter.
    EXPECT_EQ(file.substr(5994, 2), std::string("\x01 "))
        << "the drive is the station's, not the record's";
    EXPECT_EQ(TextAt(file, 5998), "ZALOHA");
    EXPECT_EQ(TextAt(file, 6010), "\\ARCHIV");
    char drive = 0, cd = 0;
    GetArchiveDriveBytes(drive, cd);
    EXPECT_EQ(drive, 'E');
    EXPECT_EQ(cd, 'G');
    // The PridejA box is kept in the station's INI under another word, PridejFD.
    EXPECT_EQ(IniValue("Global", "ARCHIVACE"), "PridejFD");

    // Cancel still rewrites the record and installs the stored parameters.
    const ArchiveParameters stored = ArchiveParametersOf(ParamRecord());
    testing::OnNextModalOf<TArcParametry>([](TArcParametry* d) {
        // The drive comes back although the record has only a blank there, so it was read from the
        // station's own setting.
        EXPECT_EQ(d->Jednotka->text(), QStringLiteral("E"));
        EXPECT_TRUE(d->PridejA->isChecked());
        d->Navesti->setText(QStringLiteral("JINE"));
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    window.MenuAction("InstArchivace")->trigger();
    // The label typed before Cancel reached no byte of the file.
    EXPECT_EQ(ParamBytes(), file);
    EXPECT_EQ(ArchiverParameters().archiveExtension.View(), stored.archiveExtension.View());
}

TEST_F(ParamRecordEntryTest, GreenDieselStoresItsBlockThePathAndTheDataDirectory) {
    // Green diesel and performances belong to installations of several
    // plants (program folder PRGA3).
    std::filesystem::create_directories(File("PRGA3"));
    // The parameter and text files must be in the folder before the main window starts from it.
    // ProgramDirectory is therefore set last, just before THlavni is created.
    testing::WriteParFile(File("PRGA3/KAVLEN.PAR"));
    testing::WriteEmptyTextBlocks(File("PRGA3/KAVLEN.RES"));
    ProgramDirectory = "C:\\PRGA3\\";
    THlavni window;
    Start(window);
    // The whole test rests on this mode, so it stops here if the folder did not bring it about.
    ASSERT_FALSE(SinglePlantMode);
    // The dialog of the first test looks different in this mode: its second field is labelled for
    // performances and takes at most 3 characters.
    testing::OnNextModalOf<THalVyrDlg>([](THalVyrDlg* d) {
        EXPECT_EQ(d->Zakazka->MyLabel()->text(), QString::fromUtf8("výkon"));
        EXPECT_EQ(d->Zakazka->maxLength(), 3);
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    window.MenuAction("HalVyrovnani")->trigger();
    testing::OnNextModalOf<TZelNaInitDlg>([](TZelNaInitDlg* d) {
        // The path field is hidden here, yet its text is still stored, as the check at offset 1506
        // shows.
        EXPECT_FALSE(d->Cesta->isVisible());
        d->Selekce->setText(QStringLiteral("40,41"));
        d->Rozpocet->SetItemIndex(2);
        d->Zaokrouhlovat->SetItemIndex(1);
        // The two trailing blanks are dropped and a backslash is added on saving: "C:\PASMAR  " is
        // stored as "C:\PASMAR\".
        d->Cesta->setText(QStringLiteral("C:\\PASMAR  "));
        d->Adresar->setText(QStringLiteral("C:\\Pasmar\\Data"));
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window.MenuAction("ZelenaNaftaI")->trigger();
    const std::string file = ParamBytes();
    EXPECT_EQ(TextAt(file, 338), "40,41");
    // Both choices are stored as the index of the selected item, in 16 bits each.
    EXPECT_EQ(At<std::uint16_t>(file, 359), 2);
    EXPECT_EQ(At<std::uint16_t>(file, 361), 1);
    EXPECT_EQ(TextAt(file, 1506), "C:\\PASMAR\\");
    // The data directory goes to the INI instead of the record and is kept as typed, without an
    // added backslash.
    EXPECT_EQ(IniValue("KS3PAR", "PATHPASMAR"), "C:\\Pasmar\\Data");
}

}  // namespace
}  // namespace kavlen
