// The code-list agendas of the "Číselníky" menu, opened the way a user opens
// them: the menu item through the real main window's dispatcher, the windows
// driven with keys.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "base/files/rda_locks.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box_script.h"
#include "base/storage/rda_file.h"
#include "base/storage/std_file.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/performance_links.h"
#include "codelists/accounting/posting_bindings.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "codelists/accounting/revenue_accounts.h"
#include "codelists/own_lists/cashiers.h"
#include "codelists/own_lists/payment_forms.h"
#include "codelists/own_lists/quality_grades.h"
#include "codelists/own_lists/warehouses.h"
#include "core/config_test_fixture.h"
#include "core/param_files.h"
#include "core/period_state.h"
#include "core/program/station_files.h"
#include "core/program_ini.h"
#include "core/semaphore_file.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "testing/child_process.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/codelists/code_list_loading.h"
#include "windows/codelists/payment_form_dialog.h"
#include "windows/codelists/performance_link_dialog.h"
#include "windows/codelists/quality_grade_dialogs.h"
#include "windows/codelists/revenue_account_dialog.h"
#include "windows/period/closing/working_period_choice.h"

namespace kavlen {
namespace {

// The text must already be in the screen's code page, as the _win literals are; plain ASCII passes
// either way. The field is cleared first so that a value the dialog proposes does not mix with the
// typed one, and Return ends the entry as a user would.
void Type(TInpStr* field, std::string_view screenText) {
    field->setFocus();
    field->clear();
    testing::TypeScreenText(field, screenText);
    QTest::keyClick(field, Qt::Key_Return);
}

// OK pressed: the fields' checks run and the dialog closes.
void PressOk(TDialogSet* dialog) {
    // A closed dialog may already be deleted, so the raw pointer must not be touched after the
    // click. The QPointer turns null in that case, and deleted and merely hidden both count as
    // closed. A dialog that refuses its fields stays visible and fails here.
    QPointer<QWidget> alive = dialog;
    QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    EXPECT_TRUE(!alive || !alive->isVisible()) << "OK closes the dialog";
}

// Gives the rows in the order shown, in the screen's code page, so a test can compare both content
// and sorting. An empty list gives an empty vector.
std::vector<std::string> Lines(TListBoxDialog* window) {
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < window->ItemCount(); ++i) {
        std::string line;
        window->GetItemText(i, line);
        lines.push_back(line);
    }
    return lines;
}

// The record goes into the parameter file byte for byte, so the texts are given in the file's code
// page (_kam), not the screen's.
PaymentFormRecord Form(std::string_view name, std::string_view abbreviation) {
    PaymentFormRecord r;
    r.name.Assign(name, true);
    r.abbreviation.Assign(abbreviation, true);
    return r;
}

// Each test first prepares the firm's files, then calls Start, then Open for a menu item, and at
// last reads the files back. Files written after Start would miss the loading that the main window
// does while it starts.
class CodeListAgendaTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        // The name is a global of the process, so one left by an earlier test would carry over
        // into this one.
        LoggedCashierName.clear();
        WriteFirm();
    }
    void TearDown() override {
        // The window goes before the lists, so that nothing on the screen can still read a list
        // once it is freed; the base class takes its own setup down last.
        window_.reset();
        FreeAllCodeLists();
        MainWindowFirmTest::TearDown();
    }
    // The parameter file with these own payment forms.
    void WriteOwnForms(std::initializer_list<PaymentFormRecord> forms) {
        // A hold on the file left from before is given up first, so the lock below is taken anew.
        // If that lock fails, the assertion leaves only this helper and the test itself runs on.
        ReleaseParamFile();
        ASSERT_TRUE(LockParamFile());
        TParamRecord& p = ParamRecord();
        p.ownPaymentFormCount = static_cast<std::int16_t>(forms.size());
        // The forms lie packed one after another from this offset, so form n starts at n times the
        // record size. Their number is not checked here: callers must stay within ten, which with
        // the six built-in forms fills codes 0 to 15.
        std::size_t at = kOwnPaymentFormsOffset;
        for (const PaymentFormRecord& f : forms) {
            std::memcpy(reinterpret_cast<std::uint8_t*>(&p) + at, &f, sizeof f);
            at += sizeof f;
        }
        WriteParamFile();
    }
    // Reads the file on disk rather than ParamRecord(), so a change that stayed only in memory
    // does not pass for a stored one.
    std::string ParamBytes() { return testing::ReadFileBytes(File("FIRMA/KS3PAR.000")); }
    THlavni& Start() {
        // The fixture owns the window and the returned reference is good until TearDown. The wait
        // ends with the first paint, or fails after 20 seconds without stopping the test.
        window_ = std::make_unique<THlavni>();
        window_->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window_->Trace.firstPaintDone; }, 20000));
        return *window_;
    }
    // Opens the menu item; `act` gets its list window.
    void Open(const char* item, std::function<void(TListBoxDialog*)> act) {
        // The handler is set before the trigger because the modal window runs its own event loop
        // inside trigger(), which comes back only when the window is closed. Code after Open
        // therefore sees the files as the closed window left them.
        testing::OnNextModal([act = std::move(act)](QWidget* modal) {
            auto* window = dynamic_cast<TListBoxDialog*>(modal);
            // An assertion in the handler leaves only the lambda, not the test.
            ASSERT_NE(window, nullptr);
            modal->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
            act(window);
            // `act` may have closed the window itself; if not, Esc closes it, as otherwise the
            // modal loop would go on and trigger() would not return.
            if (window->isVisible()) QTest::keyClick(window->ListBox, Qt::Key_Escape);
        });
        window_->MenuAction(item)->trigger();
        QApplication::processEvents();
    }

    std::unique_ptr<THlavni> window_;
    // As a member it is in place before SetUp runs and lives until after TearDown, so message
    // boxes during the start and the close of the window meet it too.
    MessageBoxScript script_;
};

TEST_F(CodeListAgendaTest, PaymentFormsListBuiltInAndOwnFormsAndANewOneIsStoredInTheParameterFile) {
    // Two own forms after the six built-in ones take codes 6 and 7, which makes the eight lines
    // expected below.
    WriteOwnForms({Form("kartou", "KA"), Form("zápočtem"_kam, "ZA")});
    Start();
    Open("FormyUhrad", [](TListBoxDialog* window) {
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Formy úhrad faktur"));
        const auto lines = Lines(window);
        ASSERT_EQ(lines.size(), 8u) << "codes 0..7";
        // Names are kept in the file's code page and shown in the screen's, hence the conversion
        // around the padded name.
        EXPECT_EQ(lines[0],
                  "   0    " + FileToScreen(PadRight(17, "převodní příkaz"_kam)) + "    PP ");
        EXPECT_EQ(lines[7].substr(0, 8), "   7    ");
        window->SelectItem(3);
        window->UpdateItemCommands();
        EXPECT_FALSE(window->Oprava->isEnabled()) << "built-in forms are fixed";
        EXPECT_FALSE(window->Ruseni->isEnabled());
        EXPECT_TRUE(window->Nova->isEnabled());
        testing::OnNextModalOf<TUhradaEdi>([](TUhradaEdi* dialog) {
            Type(dialog->Nazev, "šekem"_win);
            Type(dialog->Zkratka, "sk");
            PressOk(dialog);
        });
        QTest::keyClick(window->ListBox, Qt::Key_Insert);
        EXPECT_EQ(window->ItemCount(), 9);
    });
    TParamRecord stored;
    const std::string bytes = ParamBytes();
    // Checked before the copy, since memcpy would read past the end of a shorter file.
    ASSERT_GE(bytes.size(), kParamRecordSize);
    std::memcpy(&stored, bytes.data(), kParamRecordSize);
    EXPECT_EQ(stored.ownPaymentFormCount, 3);
    PaymentFormRecord third;
    // Two forms were there before, so the new one is the third and starts two records after the
    // offset.
    std::memcpy(&third, bytes.data() + kOwnPaymentFormsOffset + 2 * sizeof third, sizeof third);
    // Typed in the screen's code page, the name comes back in the file's, padded to 17 characters.
    // The abbreviation typed as "sk" is stored in capitals and padded to three.
    EXPECT_EQ(third.name.Str(), PadRight(17, "šekem"_kam));
    EXPECT_EQ(third.abbreviation.Str(), "SK ");
}

TEST_F(CodeListAgendaTest, TheSixteenthPaymentFormRefusesNewOnAnyLineAndTheFileStaysAsItWas) {
    WriteOwnForms({Form("a", "A"), Form("b", "B"), Form("c", "C"), Form("d", "D"), Form("e", "E"),
                   Form("f", "F"), Form("g", "G"), Form("h", "H"), Form("i", "I"), Form("j", "J")});
    Start();
    // Taken after the start, so that anything the start itself writes does not count as a change
    // made by the list.
    const std::string before = ParamBytes();
    Open("FormyUhrad", [](TListBoxDialog* window) {
        ASSERT_EQ(window->ItemCount(), 16);
        for (int line : {2, 15}) {
            window->SelectItem(line);
            window->UpdateItemCommands();
            EXPECT_FALSE(window->Nova->isEnabled()) << line;
            // A disabled button does not prove that the key is refused as well, so Insert is
            // pressed too, and the events are run to let a dialog appear if one were coming.
            QTest::keyClick(window->ListBox, Qt::Key_Insert);
            QApplication::processEvents();
            EXPECT_EQ(QApplication::activeModalWidget(), window) << "no dialog opens";
            EXPECT_EQ(window->ItemCount(), 16);
        }
    });
    const std::string after = ParamBytes();
    EXPECT_EQ(after.substr(2592), before.substr(2592));
    EXPECT_EQ(after, before) << "nothing changed, nothing written";
}

TEST_F(CodeListAgendaTest, QualityGradesListByGradeAndTheCodingModeChoosesTheField) {
    std::string file;
    // The grades stand in the file as 2, 1, 2, out of order on purpose, and the two records of
    // grade 2 differ in their second field, so the test can tell how equal grades are ordered.
    for (QualityGradeRecord r : {QualityGradeRecord{2, 1001, 0}, QualityGradeRecord{1, 1002, 0},
                                 QualityGradeRecord{2, 1003, 0}})
        file.append(reinterpret_cast<const char*>(&r), sizeof r);
    testing::WriteFileBytes(File("FIRMA/KS3J01.DAT"), file);
    Start();
    // 395: coding by material group.
    testing::OnNextModal([](QWidget* modal) {
        auto* dialog = dynamic_cast<TKodJakostPar*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Kodovani->ItemIndex(), 0);
        dialog->Kodovani->Button(1)->click();
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    window_->MenuAction("KodovaniJakosti")->trigger();
    QApplication::processEvents();
    TParamRecord stored;
    // The string from ParamBytes() is a temporary, which lives to the end of this statement and
    // thus long enough for the copy.
    std::memcpy(&stored, ParamBytes().data(), kParamRecordSize);
    EXPECT_EQ(stored.switches5566[kQualityCodingSwitch], 1);

    Open("OznaceniJakosti", [](TListBoxDialog* window) {
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Označení jakosti"));
        // Sorting by grade keeps equal grades in file order: 2/1001, 1/1002, 2/1003 become 1/1002,
        // 2/1001, 2/1003.
        const auto lines = Lines(window);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].substr(0, 4), "   1");
        EXPECT_EQ(lines[1].substr(0, 4), "   2");
        EXPECT_NE(lines[1].find("001"), std::string::npos) << "the earlier grade 2 first";
        EXPECT_NE(lines[2].find("003"), std::string::npos);
        testing::OnNextModalOf<TJakostEdit>([](TJakostEdit* dialog) {
            // Follows from the coding mode stored just before; with the two menu items opened in
            // the other order this check would not hold.
            EXPECT_FALSE(dialog->Sklad->isEnabled()) << "coded by material group";
            Type(dialog->Jakost, "3");
            Type(dialog->MatSk, "12");
            PressOk(dialog);
        });
        QTest::keyClick(window->ListBox, Qt::Key_Insert);
        EXPECT_EQ(window->ItemCount(), 4);
    });
    std::string expected = file;
    QualityGradeRecord added{3, 0, 12};
    // Records are 8 bytes long. The file is saved in the list's order: the old second record, the
    // first, the third, then the new grade 3, with 0 in the field that was disabled and 12 as its
    // material group.
    expected = file.substr(8, 8) + file.substr(0, 8) + file.substr(16, 8) +
               std::string(reinterpret_cast<const char*>(&added), 8);
    EXPECT_EQ(testing::ReadFileBytes(File("FIRMA/KS3J01.DAT")), expected);
}

TEST_F(CodeListAgendaTest, RevenueAccountIntervalTypedInIsWrittenToItsFile) {
    Start();
    Open("UctovaniTrzeb", [](TListBoxDialog* window) {
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Tržbové účty"));
        EXPECT_EQ(window->ItemCount(), 0);
        testing::OnNextModalOf<TTrzbUcetEdi>([](TTrzbUcetEdi* dialog) {
            Type(dialog->Od, "100");
            Type(dialog->Do, "199");
            Type(dialog->Ucet, "604100");
            PressOk(dialog);
        });
        QTest::keyClick(window->ListBox, Qt::Key_Insert);
        EXPECT_EQ(window->ItemCount(), 1);
    });
    const std::string bytes = testing::ReadFileBytes(File("FIRMA/KVC02.DAT"));
    // Exactly one record, which also makes the copy below stay within the bytes read.
    ASSERT_EQ(bytes.size(), sizeof(RevenueIntervalRecord));
    RevenueIntervalRecord r;
    std::memcpy(&r, bytes.data(), sizeof r);
    EXPECT_EQ(r.account, 604100);
    // The stored text may be padded or completed differently from what was typed, so both sides
    // are turned into item keys before they are compared.
    EXPECT_EQ(ItemKeyFromText(r.lastItem.Str()), ItemKeyFromText("199"));
}

TEST_F(CodeListAgendaTest, APerformanceLinkTypedInIsStoredWithItsItemCompletedByZeros) {
    // Performances belong to installations of several plants (program folder PRGA3).
    std::filesystem::create_directories(File("PRGA3"));
    // The program folder is switched below, so the new one needs its own parameter and text files
    // before the window starts.
    testing::WriteParFile(File("PRGA3/KAVLEN.PAR"));
    testing::WriteEmptyTextBlocks(File("PRGA3/KAVLEN.RES"));
    ProgramDirectory = "C:\\PRGA3\\";
    Start();
    // A precondition of the rest: in single plant mode the scenario would not be the one described
    // above.
    ASSERT_FALSE(SinglePlantMode);
    Open("CisVykonSP", [](TListBoxDialog* window) {
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Vazby: výkon - skladová položka"));
        testing::OnNextModalOf<TEditVykSP>([](TEditVykSP* dialog) {
            Type(dialog->Vykon, "5");
            Type(dialog->Polozka, "123");
            PressOk(dialog);
        });
        QTest::keyClick(window->ListBox, Qt::Key_Insert);
        EXPECT_EQ(window->ItemCount(), 1);
    });
    // The performance is filled with zeros on the left, 5 to 005, but the item on the right, 123
    // to 123000000000000.
    EXPECT_EQ(testing::ReadFileBytes(File("FIRMA/KVC10.DAT")), "005  123000000000000\r\n");
}

using codelist_test::RdaColumn;
using codelist_test::WriteRdaTable;

TEST_F(CodeListAgendaTest,
       TheStartLoadsTheCodeListsBehindItsFormAndTheCloseWritesNoneOfThePostingLists) {
    // These globals name the folders the start loads from, so they are set before Start and
    // cleared again at the end of the test.
    VjDataDirectory = "F:\\VJ\\";
    ProductFolder = "F:\\QD\\";
    std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
        << "[Global]\r\nBEZCISELNIKU=1,3,9\r\n";
    const std::vector<RdaColumn> nazvy = {{"KOD", kRdaText, 4}, {"NAZEV", kRdaText, 20}};
    // One binding: movement type 50, material groups 10 to 12. Group 11, asked for below, lies
    // inside the interval and is named by neither end.
    ASSERT_TRUE(WriteRdaTable(
        "F:\\QD\\", "F:\\VJ\\", "VAZBY03",
        {{"DP", kRdaText, 2},
         {"MS1", kRdaText, 2},
         {"MS2", kRdaText, 2},
         {"VYK1", kRdaText, 3},
         {"VYK2", kRdaText, 3},
         {"VYK", kRdaText, 3},
         {"PPS", kRdaText, 1},
         {"ZSUAU1", kRdaText, 6},
         {"ZSUAU2", kRdaText, 6},
         {"ZSUAU", kRdaText, 6}},
        {{"50", "10", "12", "  0", "  0", "  0", "4", "111000", "222000", "504000"}}));
    // Groups 10 to 12 lead to account 131000. The check below asks for 12, so the upper end must
    // belong to the interval.
    ASSERT_TRUE(WriteRdaTable("F:\\QD\\", "F:\\VJ\\", "VAZBY05",
                              {{"MS1", kRdaText, 2},
                               {"MS2", kRdaText, 2},
                               {"SUAU", kRdaText, 6},
                               {"VYPOCT", kRdaText, 1}},
                              {{"10", "12", "131000", "2"}}));
    ASSERT_TRUE(WriteRdaTable("F:\\QD\\", "F:\\VJ\\", "NAZVY03",
                              {{"MS", kRdaText, 2}, {"N03", kRdaText, 30}}, {{"10", "Zbozi"}}));
    // A table of centres is really there, so the null Centres below comes from the switch in
    // KAVLEN.INI and not from an absent file.
    ASSERT_TRUE(WriteRdaTable("F:\\QD\\", "F:\\VJ\\", "NAZVY02",
                              {{"STR", kRdaText, 4}, {"N02", kRdaText, 20}},
                              {{"0001", "Stredisko"}}));
    ASSERT_TRUE(WriteRdaTable("F:\\QD\\", "F:\\VJ\\", "NAZVY07",
                              {{"ZAK", kRdaText, 4}, {"N07", kRdaText, 20}},
                              {{"0001", "Zakazka"}}));
    // Group 11 and movement type 50 match the pair asked for in Covers(50, 11) below, which is how
    // 604011 becomes its revenue account.
    RuleRevenueRecord revenue{11, 50, 0, 0, 604011};
    testing::WriteFileBytes(File("FIRMA/KVC03.DAT"),
                            std::string(reinterpret_cast<const char*>(&revenue), sizeof revenue));
    // Copies taken before the start, so a write by either the start or the close would show in the
    // comparison at the end.
    std::map<std::string, std::string> before;
    for (const char* f : {"VJ/VAZBY03.RDA", "VJ/VAZBY05.RDA", "VJ/NAZVY03.RDA", "FIRMA/KVC03.DAT"})
        before[f] = testing::ReadFileBytes(File(f));

    Start();
    ASSERT_TRUE(window_->Trace.startCheckPassed);
    EXPECT_EQ(LastCodeListLoad.caption, "Natažení číselníků z adresáře F:\\VJ\\"_kam.str());
    ASSERT_EQ(LastCodeListLoad.labels.size(), 10u);
    EXPECT_EQ(LastCodeListLoad.labels[1], "* Mateiálová skupina, druh pohybu, účty"_kam.str());
    EXPECT_EQ(LastCodeListLoad.labels[8], "* Registr partnerů"_kam.str());
    EXPECT_EQ(LastCodeListLoad.labels[9][0], ')') << "the units, then nine optional steps";
    // Fatal, because the next lines use the pointer.
    ASSERT_NE(PostingBindings, nullptr);
    ASSERT_TRUE(PostingBindings->Covers(50, 11));
    // Takes no arguments: it answers for the binding that Covers has just found, so the two calls
    // must stay in this order.
    EXPECT_EQ(PostingBindings->RevenueAccount(), 604011);
    EXPECT_EQ(MSAccountMap->AccountOf(12), 131000);
    EXPECT_TRUE(MSNames->Exists(10));
    EXPECT_TRUE(GlobalSettings.noCentres);
    EXPECT_EQ(Centres, nullptr) << "BEZCISELNIKU 3";
    EXPECT_NE(Jobs, nullptr) << "9 and 1 are no switches of it";
    EXPECT_NE(CashDesks, nullptr);
    // This test writes no files of its own for these lists, so only their existence is checked,
    // not their content.
    EXPECT_NE(SeznamJak, nullptr);
    EXPECT_NE(TrzUcty, nullptr);
    EXPECT_NE(UhradyFak, nullptr);
    EXPECT_NE(VykonSklPol, nullptr);

    // Closing alone must free the lists; the window object itself is destroyed only in TearDown.
    window_->close();
    QApplication::processEvents();
    EXPECT_EQ(PostingBindings, nullptr);
    EXPECT_EQ(UhradyFak, nullptr);
    for (const auto& [f, bytes] : before) EXPECT_EQ(testing::ReadFileBytes(File(f)), bytes) << f;
    VjDataDirectory.clear();
    ProductFolder.clear();
}

// Another station: adds a quality grade and a revenue interval as its
// agendas do, and saves.
KAVLEN_TEST_CHILD(CodeListStationA) {
    // The child is a process of its own: it shares the files with the test but no lists or
    // globals, so it sets its data folder and loads the lists itself.
    DataDirectory = "F:\\FIRMA";
    LoadQualityGrades();
    SeznamJak->AddGrade(QualityGradeRecord{4, 1001, 0});
    // The result is kept before the list is freed, and the exit code is 0 only if both saves
    // succeeded, which the parent checks.
    const bool grades = SaveQualityGrades(*SeznamJak);
    FreeQualityGrades();
    LoadRevenueAccounts();
    RevenueIntervalRecord interval;
    interval.firstItem.Assign("500", true);
    interval.lastItem.Assign("599", true);
    interval.account = 604500;
    TrzUcty->AddInterval(interval);
    const bool intervals = SaveRevenueAccounts(*TrzUcty);
    FreeRevenueAccounts();
    return grades && intervals ? 0 : 1;
}

TEST_F(CodeListAgendaTest, AStationThatOnlyLooksKeepsAnotherStationsGradesAndIntervals) {
    // One grade and no interval written here before the start; the other station then adds one of
    // each behind this station's back.
    QualityGradeRecord grade{1, 1001, 0};
    testing::WriteFileBytes(File("FIRMA/KS3J01.DAT"),
                            std::string(reinterpret_cast<const char*>(&grade), sizeof grade));
    Start();  // this station has read the lists at its start
    {
        testing::ChildProcess other("CodeListStationA");
        // Waiting for the child's end makes sure its saves are finished before the files are read
        // below.
        ASSERT_EQ(other.Wait(), 0);
    }
    const std::string grades = testing::ReadFileBytes(File("FIRMA/KS3J01.DAT"));
    const std::string intervals = testing::ReadFileBytes(File("FIRMA/KVC02.DAT"));
    // Two records of 8 bytes. If the other station's additions were not in the files, the
    // comparisons at the end would prove nothing.
    ASSERT_EQ(grades.size(), 16u);
    ASSERT_EQ(intervals.size(), sizeof(RevenueIntervalRecord));
    // This station read one grade at its start, so two lines can only come from reading the file
    // again when the list opens.
    Open("OznaceniJakosti",
         [](TListBoxDialog* window) { EXPECT_EQ(window->ItemCount(), 2) << "read afresh"; });
    Open("UctovaniTrzeb", [](TListBoxDialog* window) { EXPECT_EQ(window->ItemCount(), 1); });
    // Looking and leaving with Esc must not write this station's list over the file: the bytes
    // stay as the other station left them.
    EXPECT_EQ(testing::ReadFileBytes(File("FIRMA/KS3J01.DAT")), grades);
    EXPECT_EQ(testing::ReadFileBytes(File("FIRMA/KVC02.DAT")), intervals);
}

}  // namespace
}  // namespace kavlen
