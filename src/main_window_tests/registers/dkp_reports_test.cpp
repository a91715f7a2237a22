// The DKP reports (the map's item is hidden for this firm, whose centres
// carry no plant), the inventory footer, the transfer medium and the dBase
// export through the main window's menu.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QTest>
#include <fstream>

#include "agendas/small_assets/dkp_files.h"
#include "agendas/small_assets/dkp_responsible_places.h"
#include "agendas/small_assets/dkp_test_support.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "main_window_tests/registers/dkp_firm_test_support.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "print/channel/hardware_file.h"
#include "print/report_print_dialog.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "testing/program_output.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/agendas/small_assets/dkp_reports.h"
#include "windows/period/archive/archive_dialogs.h"
#include "windows/reports/exports/dbf_export_commands.h"

namespace kavlen {
namespace {

using testing::Item;
using testing::Move;

// Drives the small-asset reports and exports from a menu item or command, through its dialog, to
// the file on disk, and checks what that file holds. Tests that need data first write one small
// register for the working month, so the figures they expect follow from the same two items.
// Answers to a dialog are queued before the command that opens it, because the result is read as
// soon as the command returns. Where a test expects no message box, a script catches the boxes and
// turns them into failures.
class DkpReportsEntriesTest : public testing::DkpFirmTest {
protected:
    // The four key numbers come out in the dBase table as plant, centre, responsible place and
    // inventory number. An item's last number is its month and year of inclusion, so 1203 is
    // December 2003; the second item gives none and comes out as January 2007. The items sit in
    // different centres at different prices, so sums by centre can be told apart.
    void WriteRegister() {
        testing::WriteResponsiblePlace(305, "Novak");
        testing::WriteState(WorkingPeriod.MonthText, WorkingPeriod.YearText2,
                            {Item({1, 20, 305, 4711}, "Zidle", 2, 100, 1203),
                             Item({1, 30, 305, 12}, "Stul", 1, 500)});
        testing::WriteMovements({Move(1, {1, 20, 305, 4711}, 2, 100, "Zidle")});
    }
    // The menu item, its report printed through the report dialog to C:\<name>.
    std::string PrintFromMenu(THlavni& window, const char* item, const std::string& name) {
        testing::OnNextModal([name](QWidget* modal) {
            auto* dialog = dynamic_cast<TTiskSestavy*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            dialog->Vystup->SetItemIndex(kOutputFile);
            // The OK click below opens the file name dialog while the report dialog is still up,
            // so its handler has to be queued from inside this one.
            testing::OnNextModal([name](QWidget* files) {
                auto* names = dynamic_cast<TNameOfFileDlg*>(files);
                ASSERT_NE(names, nullptr);
                names->NazevSoub->ShowText("C:\\" + name);
                QTest::mouseClick(names->OKButton, Qt::LeftButton);
            });
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
            // A report dialog still open after OK would keep the menu command from returning, and
            // the file is read right after that command.
            if (dialog->isVisible()) dialog->done(0);
        });
        window.MenuAction(item)->trigger();
        return testing::ReadFileBytes(File(name));
    }
};

TEST_F(DkpReportsEntriesTest, EveryReportPrintsFromItsMenuItem) {
    THlavni window;
    Start(window);
    WriteRegister();
    MessageBoxScript script;
    const std::string journal = PrintFromMenu(window, "MDenikDKP", "DENIK.TXT");
    EXPECT_NE(journal.find("p o h y b"), std::string::npos) << journal;
    EXPECT_NE(journal.find("Zidle"), std::string::npos) << journal;
    const std::string inventory = PrintFromMenu(window, "InventuraDKPTisk", "INVENT.TXT");
    EXPECT_NE(inventory.find("edisku 020"), std::string::npos)
        << inventory;  // centres without plants
    EXPECT_NE(inventory.find("Novak"), std::string::npos) << inventory;
    // The chair's 1203, printed as month and year.
    EXPECT_NE(inventory.find("12.2003"), std::string::npos) << inventory;
    const std::string turnover = PrintFromMenu(window, "ObratyDKP", "OBRATY.TXT");
    EXPECT_NE(turnover.find("soupiska DKP"), std::string::npos) << turnover;
    EXPECT_NE(turnover.find("Zidle"), std::string::npos) << turnover;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// The map belongs to firms whose centres carry plants: hidden without them,
// shown with them, and it sums each centre and each plant.
TEST_F(DkpReportsEntriesTest, TheMapPrintsFromItsMenuItemInAFirmWithPlants) {
    THlavni window;
    Start(window);
    WriteRegister();
    ASSERT_TRUE(SinglePlantMode);
    EXPECT_FALSE(window.MenuAction("MMapaDKP")->isVisible());
    // The register's items already carry plant 1, so switching the mode is enough to give the map
    // a plant to sum.
    SinglePlantMode = false;
    window.Dispatch(0);  // the menu as it stands after any command
    ASSERT_TRUE(window.MenuAction("MMapaDKP")->isVisible());
    MessageBoxScript script;
    const std::string map = PrintFromMenu(window, "MMapaDKP", "MAPA.TXT");
    // Put back before the checks, because the flag is global and would otherwise carry over into
    // later tests.
    SinglePlantMode = true;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    // Centre 20 has 2 pieces at 100, which is 200; centre 30 has 1 at 500. Plant 1 and the whole
    // firm therefore both come to 3 pieces and 700.
    for (const char* line :
         {"   1       20              2.00       200.00",
          "   1       30              1.00       500.00",
          "   1                       3.00       700.00",
          "CELKEM podnik              3.00       700.00         0.00         0.00"})
        EXPECT_NE(map.find(line), std::string::npos) << line << "\n" << map;
}

TEST_F(DkpReportsEntriesTest, TheFooterIsEditedAndWrittenWhole) {
    THlavni window;
    Start(window);
    // A footer left on disk could supply text for the lines this test does not fill in.
    DeleteFile(DkpFooterFileName());
    testing::OnNextModalOf<TPatiDKPDlg>([](TPatiDKPDlg* d) {
        d->Lines[0]->ShowText("Inventuru provedl:");
        d->Lines[2]->ShowText("  Podpis");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window.MenuAction("InventuraDKPPaticka")->trigger();
    const std::string bytes = testing::ReadFileBytes(HostPath(DkpFooterFileName()));
    std::string expected = "Inventuru provedl:\r\n\r\n  Podpis\r\n";
    for (int i = 0; i < 9; ++i) expected += "\r\n";  // all twelve lines, the empty ones too
    EXPECT_EQ(bytes, expected);
}

TEST_F(DkpReportsEntriesTest, TheTransferMediumHoldsTheMonthsFourFiles) {
    THlavni window;
    Start(window);
    WriteRegister();
    {
        // Opened and closed without writing a record: the month's taken-over file belongs to the
        // transfer too, and WriteRegister does not write it.
        TDKPMovementFile taken;
        taken.InitTakenOver(WorkingPeriod.MonthText, 'O');
        taken.Done();
    }
    SetArchiveDriveBytes('F', ' ');
    ParamRecord().archiveMediumKind = 1;
    ParamRecord().archiveDirectory = "\\DISK";
    std::filesystem::create_directories(File("DISK"));
    MessageBoxScript script;
    testing::OnNextModalOf<TDialogArc>([](TDialogArc* d) {
        for (QAbstractButton* b : d->Drives()->buttons())
            if (b->text().startsWith(QStringLiteral("F:"))) b->setChecked(true);
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("OK")) QTest::mouseClick(b, Qt::LeftButton);
    });
    window.MenuAction("MPrenosDKP")->trigger();
    // Reset ahead of the assertion below, which can leave the test early.
    SetArchiveDriveBytes(' ', ' ');
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    // The archive's full name is not fixed here, so the folder is searched for a file whose name
    // starts with DKP.
    std::string zip;
    for (const auto& e : std::filesystem::recursive_directory_iterator(File("DISK")))
        if (e.path().filename().string().rfind("DKP", 0) == 0) zip = e.path().string();
    ASSERT_FALSE(zip.empty());
    int code = -1;
    testing::ProgramOutput({"unzip", "-tq", zip}, &code);
    EXPECT_EQ(code, 0);
    const std::string names = testing::ProgramOutput({"zipinfo", "-1", zip}, &code);
    // The last name is spelled out as a std::string because the elements of a braced list in a
    // range-for must share one type.
    for (const std::string& name :
         {"DKPD01.M" + WorkingPeriod.MonthText, "DKPD02.M" + WorkingPeriod.MonthText,
          "DKPM01.M" + WorkingPeriod.MonthText, std::string("DKPC01.DAT")})
        EXPECT_NE(names.find(name), std::string::npos) << name << "\n" << names;
}

TEST_F(DkpReportsEntriesTest, TheRegisterGoesToTwoDbaseTables) {
    THlavni window;
    Start(window);
    WriteRegister();
    std::filesystem::create_directories(File("OUT"));
    testing::OnNextModalOf<TSouborDBFEdi>([](TSouborDBFEdi* d) {
        d->NazevSoub->ShowText("C:\\OUT\\DKP.DBF");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    MessageBoxScript script;
    window.Dispatch(708);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    // Reads the table back with an independent dBase reader: first the fields as
    // name:type:length:decimals, then one line per record with its values joined by "|".
    const auto table = [](const std::string& path) {
        return testing::ProgramOutput({"/usr/bin/python3", "-c", R"(
import sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp852')
print(' '.join('%s:%s:%d:%d' % (f.name, f.type, f.length, f.decimal_count) for f in t.fields))
for r in t:
    print('|'.join(str(v) for v in r.values()))
)",
                                       path});
    };
    // Inclusion dates hold no day, so the export gives the first of the month: 1203 becomes
    // 2003-12-01.
    EXPECT_EQ(
        table(File("OUT/DKP.DBF")),
        "ZAVOD:N:2:0 STRED:N:3:0 ODPOMI:N:6:0 INVCI:N:6:0 NAZEV:C:30:0 CENAJE:N:10:2 MNOZ:N:10:2 DATZAR:D:8:0\n"
        "1|20|305|4711|Zidle|100.0|2.0|2003-12-01\n"
        "1|30|305|12|Stul|500.0|1.0|2007-01-01\n");
    // The second table lands beside the first under its own name, though the dialog was given only
    // DKP.DBF.
    EXPECT_EQ(table(File("OUT/OdpoMi.DBF")), "ODPOMI:N:6:0 NAZEV:C:30:0\n305|Novak\n");
}

}  // namespace
}  // namespace kavlen
