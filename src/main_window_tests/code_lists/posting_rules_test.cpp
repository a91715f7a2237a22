// Posting-rule maintenance (152) through the main window's menu, over small
// accounting tables: what a view, an edit and a deletion leave in VAZBY03,
// VAZBY05, NAZVY03, KVC03.DAT and KS3PAR.000; the group and rule dialogs walked
// with Enter over a firm without a chart of accounts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/posting_bindings.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "codelists/accounting_link_tools.h"
#include "codelists/own_lists/cashiers.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/config_test_fixture.h"
#include "core/param_files.h"
#include "core/period_state.h"
#include "core/program/item_keys.h"
#include "core/program/station_files.h"
#include "core/program/working_period.h"
#include "core/semaphore_file.h"
#include "main_window_tests/code_lists/codelist_agenda_test_support.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "platform/host_path.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/shell_test_fixture.h"
#include "stock/cards/margin_coefficients.h"
#include "stock/prints/stock_print_test_support.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/codelists/code_list_loading.h"
#include "windows/codelists/posting_rules.h"
#include "windows/codelists/warehouse_edit_dialog.h"
#include "windows/period/closing/working_period_choice.h"

namespace kavlen {
namespace {

using codelist_test::RdaColumn;
using codelist_test::WriteRdaTable;

// The rows written below give their values by position in this column order, already padded to the
// width given here: group 5 is " 5" in a column of 2, a zero performance "  0" in a column of 3. A
// column added, dropped or moved here means changing each row of VAZBY03 in SetUp.
const std::vector<RdaColumn> kVazby03 = {
    {"DP", kRdaText, 2},     {"MS1", kRdaText, 2},  {"MS2", kRdaText, 2}, {"VYK1", kRdaText, 3},
    {"VYK2", kRdaText, 3},   {"VYK", kRdaText, 3},  {"PPS", kRdaText, 1}, {"ZSUAU1", kRdaText, 6},
    {"ZSUAU2", kRdaText, 6}, {"ZSUAU", kRdaText, 6}};

// Strips spaces at the end alone, so right-aligned numbers keep their leading blanks and a text of
// nothing but spaces becomes empty.
std::string TrimmedRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Keeps the accounting tables under the test's own directory, which the program sees as drive F:.
// SetUp writes them before a window exists; a test then calls Start, which points the program at
// them and reloads the code lists. After that Maintain and Rules drive the nested lists, and Files
// or Vazby03Rows read back what was left on disk.
class PostingRulesTest : public testing::CodeListShellTest {
protected:
    void SetUp() override {
        CodeListShellTest::SetUp();
        // KVC01.DAT is built as the raw bytes of three records one after another, in the order 20,
        // 49, 60. The names matter too: the rule dialog is later expected to show "Pohyb 49"
        // beside key 49.
        std::string types;
        for (int code : {20, 49, 60}) {
            MovementTypeRecord r;
            r.code = static_cast<std::uint16_t>(code);
            r.name.Assign("Pohyb " + std::to_string(code), true);
            types.append(reinterpret_cast<const char*>(&r), sizeof r);
        }
        testing::WriteFileBytes(File("FIRMA/KVC01.DAT"), types);
        // Both directories have to be there before the tables are written: QD goes with the
        // "F:\QD\" path and VJ with "F:\VJ\", where the .RDA data files are read back from.
        std::filesystem::create_directories(File("QD"));
        std::filesystem::create_directories(File("VJ"));
        // Group 5 has rules for types 20, 60 and 49, group 7 one for type 20. The type-20 rules of
        // the two groups share account 504000, so group and PPS (7 against 0) tell them apart. The
        // distinct PPS values 7, 3 and 0 in group 5 show up a rewrite that loses or swaps them.
        ASSERT_TRUE(WriteRdaTable(
            "F:\\QD\\", "F:\\VJ\\", "VAZBY03", kVazby03,
            {{"20", " 5", " 5", "  0", "  0", "  0", "7", "000000", "000000", "504000"},
             {"60", " 5", " 5", "  0", "  0", "  0", "3", "000000", "000000", "604000"},
             {"49", " 5", " 5", "  0", "  0", "  0", "0", "000000", "000000", "311000"},
             {"20", " 7", " 7", "  0", "  0", "  0", "0", "000000", "000000", "504000"}}));
        // The stock accounts belong to the groups, not to the rules: 131000 for group 5 and 132000
        // for group 7. The rule rows above hold the counter account alone, so a list line with
        // both accounts has to join the two tables.
        ASSERT_TRUE(WriteRdaTable("F:\\QD\\", "F:\\VJ\\", "VAZBY05",
                                  {{"MS1", kRdaText, 2},
                                   {"MS2", kRdaText, 2},
                                   {"SUAU", kRdaText, 6},
                                   {"VYPOCT", kRdaText, 1}},
                                  {{" 5", " 5", "131000", "2"}, {" 7", " 7", "132000", "0"}}));
        // Group 9 has a name but no row in VAZBY05. That is why the posting-rule list shows two
        // groups while the lists fed from the names show three.
        ASSERT_TRUE(WriteRdaTable("F:\\QD\\", "F:\\VJ\\", "NAZVY03",
                                  {{"MS", kRdaText, 2}, {"N03", kRdaText, 30}},
                                  {{" 5", "Zbozi"}, {" 7", "Material"}, {" 9", "Bez uctu"}}));
    }
    void TearDown() override {
        // Start leaves the accounting paths on drive F: of this test, so they are set away from it
        // before the base class takes the firm down.
        SetAccountingPaths("\\QD\\", "");
        CodeListShellTest::TearDown();
    }
    // The main window has to start first, because the start does its own loading. The paths and
    // the bookkeeping mode are set after it and the lists loaded a second time. A test that needs
    // single-entry books or another global setting therefore changes it after this call, or Start
    // would overwrite the bookkeeping mode.
    void Start() {
        StartMainWindow();
        // The code lists as the start loads them, from the tables above.
        ProductFolder = "F:\\QD\\";
        VjDataDirectory = "F:\\VJ\\";
        SetAccountingPaths(ProductFolder, VjDataDirectory);
        SingleEntryBookkeeping = false;
        // The lists loaded by the window's start go before the second load, so what the tests see
        // comes from the tables on drive F:.
        FreeAllCodeLists();
        RunCodeListLoading(nullptr);
        ASSERT_TRUE(PostingBindings && MSAccountMap && MSNames);
    }
    // The files the maintenance may write, as bytes (missing: "-").
    std::vector<std::string> Files() {
        // The position in the result stands for the file, so two snapshots compare with one ==. A
        // file that gets created shows as well, because its "-" turns into bytes.
        std::vector<std::string> out;
        for (const char* f : {"VJ/VAZBY03.RDA", "VJ/VAZBY05.RDA", "VJ/NAZVY03.RDA",
                              "FIRMA/KVC03.DAT", "FIRMA/KS3PAR.000"})
            out.push_back(std::filesystem::exists(File(f)) ? testing::ReadFileBytes(File(f))
                                                           : std::string("-"));
        return out;
    }
    // Opens 152, chooses the view and runs `inList` in the list window.
    void Maintain(bool byType, std::function<void(TListBoxDialog*)> inList) {
        // False opens the list of material groups, true the list of movement types. The lists are
        // modal and the handlers run inside this call, so a handler may capture the caller's
        // locals by reference and the caller can check the results on the next line.
        testing::MaintainPostingRules<THlavniDialogUP, TListBoxDialog>(*window_, byType,
                                                                       std::move(inList));
    }
    // In the material-group list: the rules of the group.
    static void Rules(TListBoxDialog* groups, int group,
                      std::function<void(TListBoxDialog*)> inRules) {
        // List lines begin with the number right-aligned to three characters, so group 5 is looked
        // for as "  5".
        groups->SelectItem(testing::LineStartingWith(groups, IntToStrWidth(group, 3)));
        // The handler is set before the button is clicked: the click opens a modal list and does
        // not return until that list is closed. The rules list has the same type as the group
        // list, hence the check that it really is another window.
        testing::OnNextModalOf<TListBoxDialog>([groups, inRules](TListBoxDialog* rules) {
            EXPECT_NE(rules, groups);
            inRules(rules);
            // A handler may leave the list open, as most tests here do; without this Escape the
            // modal loop would not end and the click below would never return.
            if (rules->isVisible()) QTest::keyClick(rules->ListBox, Qt::Key_Escape);
        });
        // The button is found by its tag 203, not by its caption, so a change of wording does not
        // matter here.
        for (QPushButton* button : groups->findChildren<QPushButton*>())
            if (button->property("tag").toInt() == 203) button->click();
    }
    // Rows of VAZBY03 as "DP MS PPS revenue-less accounts".
    static std::vector<std::string> Vazby03Rows() {
        std::vector<std::string> rows;
        // A row of group 5 reads "20/ 5/7/504000": the group keeps its leading blank, since the
        // fields are joined as the table stores them. The rows come in file order, so a caller
        // expecting several should sort them or rely on that order knowingly.
        ReadRdaTableRecords("F:\\VJ\\VAZBY03", [&](TRdaFile& r) {
            std::string dp, ms, pps, account;
            r.GetText("DP", dp);
            r.GetText("MS1", ms);
            r.GetText("PPS", pps);
            r.GetText("ZSUAU", account);
            rows.push_back(dp + "/" + ms + "/" + pps + "/" + account);
        });
        return rows;
    }
};

TEST_F(PostingRulesTest,
       ViewingRulesWritesNothingEditingKeepsPpsAndDeletingAGroupDropsItsRulesRowAndName) {
    Start();
    // Taken after Start, so whatever the start itself writes is not blamed on the viewing.
    const std::vector<std::string> before = Files();
    Maintain(false, [](TListBoxDialog* groups) {
        ASSERT_EQ(groups->ItemCount(), 2) << "groups 5 and 7, the ones with a stock account";
        Rules(groups, 5, [](TListBoxDialog* rules) {
            ASSERT_EQ(rules->ItemCount(), 3);
            std::string line;
            // The stored rule for type 49 has 311000 alone; 131000 comes from the row of group 5
            // in VAZBY05. Here it stands first, while the type-60 rule shows it second, after
            // 604000.
            rules->GetItemText(testing::LineStartingWith(rules, " 49"), line);
            EXPECT_NE(line.find("  131000  311000"), std::string::npos)
                << "stock account on the MD side: " << line;
            rules->GetItemText(testing::LineStartingWith(rules, " 60"), line);
            EXPECT_NE(line.find("  604000  131000"), std::string::npos) << line;
        });
    });
    EXPECT_EQ(Files(), before) << "view only: no file written";

    // An edit of the type-60 rule: the type-20 rule keeps its PPS.
    Maintain(false, [](TListBoxDialog* groups) {
        Rules(groups, 5, [](TListBoxDialog* rules) {
            testing::OnNextModalOf<TEditWindow03>([](TEditWindow03* d) {
                // The revenue account is not a field of the VAZBY03 row: after OK the row still
                // reads 604000, and the typed 604100 makes KVC03.DAT appear instead.
                d->Trzby->ShowText("604100");
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
            });
            rules->SelectItem(testing::LineStartingWith(rules, " 60"));
            QTest::keyClick(rules->ListBox, Qt::Key_Return);
        });
    });
    std::vector<std::string> rows = Vazby03Rows();
    // A save may write the rules back in another order, and the order is not what is tested here.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"20/ 5/7/504000", "20/ 7/0/504000", "49/ 5/0/311000",
                                              "60/ 5/3/604000"}));
    EXPECT_TRUE(std::filesystem::exists(File("FIRMA/KVC03.DAT")))
        << "the revenue account of the rule";

    // Deleting group 5: its rules, VAZBY05 row and name go; group 9 keeps its name.
    script_.Answer(kResultYes);
    Maintain(false, [](TListBoxDialog* groups) {
        groups->SelectItem(testing::LineStartingWith(groups, "  5"));
        // Delete asks first and takes the Yes queued in script_ before the list was opened. Three
        // of the four rules belong to group 5, so a single row of group 7 is left.
        QTest::keyClick(groups->ListBox, Qt::Key_Delete);
        EXPECT_EQ(groups->ItemCount(), 1);
    });
    EXPECT_EQ(Vazby03Rows(), std::vector<std::string>{"20/ 7/0/504000"});
    std::vector<std::string> groups;
    ReadRdaTableRecords("F:\\VJ\\VAZBY05", [&](TRdaFile& r) {
        std::string ms, account, vypoct;
        r.GetText("MS1", ms);
        r.GetText("SUAU", account);
        r.GetText("VYPOCT", vypoct);
        groups.push_back(ms + "/" + account + "/" + vypoct);
    });
    EXPECT_EQ(groups, std::vector<std::string>{" 7/132000/0"});
    std::vector<std::string> names;
    ReadRdaTableRecords("F:\\VJ\\NAZVY03", [&](TRdaFile& r) {
        std::string ms;
        r.GetText("MS", ms);
        names.push_back(ms);
    });
    EXPECT_EQ(names, (std::vector<std::string>{" 7", " 9"}));
}

// Group 7 already has a rule for type 20, so typing 20 again brings the first box and the cursor
// stays in the key. Key 60 is free in that group, and with the three accounts at 0 the OK button
// brings the second box, whose Yes stores the rule: one rule before, two after.
TEST_F(PostingRulesTest, ASecondRuleInSinglePlantModeIsRefusedAndAZeroRuleNeedsYes) {
    Start();
    SinglePlantMode = true;
    // The answers are used in the order the boxes come up: OK for the duplicate key, then Yes for
    // the zero rule. Swapping the steps in the dialog means swapping them here too.
    script_.Answer(kResultOk).Answer(kResultYes);
    Maintain(false, [this](TListBoxDialog* groups) {
        Rules(groups, 7, [this](TListBoxDialog* rules) {
            testing::OnNextModalOf<TEditWindow03>([this](TEditWindow03* d) {
                testing::TypeInto(d->Klic, "20");
                EXPECT_EQ(QApplication::focusWidget(), d->Klic);
                d->Klic->ShowText("60");
                for (TInpStr* field : {d->Ucet, d->Md, d->Dal}) field->ShowText("0");
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
                EXPECT_FALSE(d->isVisible()) << "Yes accepts the zero rule";
                // Closes a dialog that refused the zero rule, so that a failed expectation ends
                // the test and does not leave it waiting in the modal loop.
                if (d->isVisible()) QTest::keyClick(d, Qt::Key_Escape);
            });
            QTest::keyClick(rules->ListBox, Qt::Key_Insert);
            EXPECT_EQ(rules->ItemCount(), 2);
        });
    });
    SinglePlantMode = false;
    // The boxes are indexed below, so a missing one has to stop the test here.
    ASSERT_GE(script_.Boxes().size(), 2u);
    EXPECT_EQ(script_.Boxes()[0].text, "Účtování již existuje!!!"_win.str());
    EXPECT_EQ(script_.Boxes()[1].text, "Požadujete nulový předpis?"_win.str());
    EXPECT_EQ(script_.Results()[1], kResultYes);
}

// The rule lists take their heading from the firm's KAVLEN.RES, its line
// characters as spaces (by material group: block 8, or 9 in single-plant
// mode as here); without a block of its own a list keeps the built-in heading.
TEST_F(PostingRulesTest, TheRuleListsTakeTheirHeadingsFromTheTextBlockFile) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Start runs. Block 8 is there to be passed over: its text would appear if the mode were not
    // respected. The literals are split because in "\xC4DP" the D would be read as one more hex
    // digit.
    std::ofstream(File("PRG/KAVLEN.RES"), std::ios::binary)
        << testing::TextBlockFileBytes({{8, {"Zahlavi s vykony"}},
                                        {9,
                                         {"\xC4"
                                          "DP"
                                          "\xC4\xC4"
                                          "Vlastni zahlavi"}}});
    Start();
    ASSERT_TRUE(SinglePlantMode);
    std::vector<std::string> headings;
    // Serves both views, so the headings are collected in the order of the calls: by group first,
    // by movement type second.
    const auto heading = [&](TListBoxDialog* rules) {
        headings.push_back(TrimmedRight(QStringToScreen(rules->Nadpis->text())));
    };
    Maintain(false, [&](TListBoxDialog* groups) { Rules(groups, 5, heading); });
    Maintain(true, [&](TListBoxDialog* types) {
        types->SelectItem(testing::LineStartingWith(types, " 20"));
        testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* rules) {
            heading(rules);
            // This list is opened without the Rules helper, so the handler has to close it itself.
            QTest::keyClick(rules->ListBox, Qt::Key_Escape);
        });
        for (QPushButton* button : types->findChildren<QPushButton*>())
            if (button->property("tag").toInt() == 203) button->click();
    });
    // Each \xC4 became one space, giving " DP  Vlastni zahlavi". The file has no block for the
    // second view, which therefore shows the built-in heading.
    EXPECT_EQ(headings,
              (std::vector<std::string>{
                  " DP  Vlastni zahlavi",
                  FileToScreen(" MS     MD      DAL   2.MD    2.DAL    název"_kam.str())}));
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// 386 on a firm with cards in two warehouses: the real card walk opens each
// warehouse's card file shared while the table is written exclusively, and
// NAZVY30 holds every live card with its name as the card stores it.
TEST_F(PostingRulesTest, Nazvy30TakesTheLiveCardsOfEveryWarehouse) {
    // Has to come before Start, which reads the list of warehouses.
    testing::WriteWarehouses(File("FIRMA/KVC04.DAT"), 2);
    // The table begins with a stale row of warehouse 99/999. It must be missing from the result,
    // which shows that the run replaces the contents and does not append to them.
    ASSERT_TRUE(WriteRdaTable("F:\\QD\\", "F:\\VJ\\", "NAZVY30",
                              {{"ZAV", kRdaText, 2},
                               {"STR", kRdaText, 3},
                               {"SklPol", kRdaText, 15},
                               {"N30", kRdaText, 30},
                               {"MJ", kRdaText, 2},
                               {"DSAZ", kRdaText, 1},
                               {"REGAL", kRdaText, 4}},
                              {{"99", "999", "stale", "", "", "", ""}}));
    Start();
    ASSERT_EQ(WarehouseCount(), 2);
    // The directory depends on the working period, known once the window has started, and the card
    // files need it to exist.
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    for (const char* code : {"01/001", "01/002"}) testing::CreateWarehouseCards(code);
    // The last three numbers end up in MJ, DSAZ and REGAL. REGAL is four characters wide, so 65535
    // is expected as "5535", while the 12 of card 102 is padded to "  12". Card 101 is put in with
    // false, not live, and must not reach the table.
    testing::PutCard("01/001", "100", "Šroub M6"_kam.str(), 1, 2, 65535, true);
    testing::PutCard("01/001", "101", "Zruseny", 1, 2, 0, false);
    testing::PutCard("01/002", "102", "Matice", 12, 1, 12, true);
    // Lets go of the card file the setup used, since the menu action below opens the files of both
    // warehouses itself.
    testing::CloseProgramCardFile();

    window_->MenuAction("VytvNAZVY30")->trigger();
    QApplication::processEvents();
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
    std::vector<std::string> rows;
    ASSERT_TRUE(ReadRdaTableRecords("F:\\VJ\\NAZVY30", [&](TRdaFile& r) {
        std::string row;
        for (const char* f : {"ZAV", "STR", "SklPol", "N30", "MJ", "DSAZ", "REGAL"}) {
            std::string v;
            r.GetText(f, v);
            row += TrimmedRight(v) + "|";
        }
        rows.push_back(row);
    }));
    // Formats an item number through the program's own key conversion, so the expected rows follow
    // the configured key layout.
    const auto key = [](const char* item) {
        return ItemKeyText(TextToItemKey(item, ItemKeyType()));
    };
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "01|001|" + key("100") + "|" + "Šroub M6"_kam.str() + "| 1|2|5535|",
                        "01|002|" + key("102") + "|Matice|12|1|  12|"}));
}

// Site 220: the material group's "koef. marže:" shows, is kept in KOEF.DAT
// and comes back in the dialog; elsewhere the field stays hidden.
TEST_F(PostingRulesTest, AtSite220TheGroupsMarginCoefficientIsKeptInKoefDat) {
    Start();
    // Opens group 5 in a fresh dialog on each call, which is how the test tells a stored value
    // from one that merely stayed on the screen. The action has to close the dialog itself.
    const auto editGroup5 = [this](const std::function<void(TEditDialogC05*)>& act) {
        Maintain(false, [&act](TListBoxDialog* groups) {
            testing::OnNextModalOf<TEditDialogC05>([&act](TEditDialogC05* d) { act(d); });
            groups->SelectItem(testing::LineStartingWith(groups, "  5"));
            QTest::keyClick(groups->ListBox, Qt::Key_Return);
        });
    };
    bool hidden = false;
    editGroup5([&hidden](TEditDialogC05* d) {
        hidden = !d->Koeficient->isVisible();
        d->reject();
    });
    EXPECT_TRUE(hidden) << "not at site 220";
    // Set between two openings: the dialog looks at the site when it opens, so the next one shows
    // the field.
    SiteCode = "220";
    editGroup5([](TEditDialogC05* d) {
        EXPECT_TRUE(d->Koeficient->isVisible());
        d->Trzby->ShowText("604000");
        testing::TypeInto(d->Koeficient, "1.25");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible())
            << "OK stores the group; stopped in field " << d->ActiveFieldNumber();
        if (d->isVisible()) d->reject();
    });
    // The coefficients are indexed by the number of the material group, hence 5.
    EXPECT_DOUBLE_EQ(ReadMarginCoefficients()[5].ToDouble(), 1.25);
    std::string shown;
    editGroup5([&shown](TEditDialogC05* d) {
        shown = d->Koeficient->ScreenText();
        d->reject();
    });
    EXPECT_EQ(TrimmedRight(shown.substr(shown.find_first_not_of(' '))), "1.25");
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
}

// Account 311000 is the counter account of the type-49 rule in group 5 and is also made the
// rounding account here. It must be listed once for each of the two uses, not merged into one
// line.
TEST_F(PostingRulesTest, AnAccountOfARuleAndOfTheRoundingIsRecapitulatedUnderBothOrigins) {
    Start();
    ParamRecord().roundingAccount = 311000;
    const std::vector<std::string> lines = AccountRecapLines();
    std::vector<std::string> of311;
    // A line starts with the six digits of the account and two blanks, so the text from position 8
    // holds the name column and the origin.
    for (const std::string& line : lines)
        if (line.rfind("311000", 0) == 0) of311.push_back(line.substr(8));
    const std::string dashes = std::string(30, '-') + "  ";
    EXPECT_EQ(of311, (std::vector<std::string>{dashes + "Zúčtovací předpis"_kam.str(),
                                               dashes + "Haléřové vyrovnání"_kam.str()}))
        << "no chart: dashes for the names";
}

TEST_F(PostingRulesTest, MaterialGroupNamesListedEditedAndDeleted) {
    Start();
    // Start switches single-entry books off, so this comes after it, and the menu has to be
    // refreshed before the item can be used.
    SingleEntryBookkeeping = true;  // the menu item of single-entry books
    window_->UpdateMenuVisibility();
    testing::OnNextModal([](QWidget* modal) {
        auto* window = dynamic_cast<TListBoxDialog*>(modal);
        ASSERT_NE(window, nullptr);
        // Three groups, with 9 among them: this list shows the names, whether or not a group has a
        // stock account.
        ASSERT_EQ(window->ItemCount(), 3);
        // The script lives as long as this handler, long enough to answer the question that Delete
        // asks. The first line is group 5, so 7 and 9 remain.
        MessageBoxScript yes;
        yes.Answer(kResultYes);
        window->SelectItem(0);
        QTest::keyClick(window->ListBox, Qt::Key_Delete);
        EXPECT_EQ(window->ItemCount(), 2);
        QTest::keyClick(window->ListBox, Qt::Key_Escape);
    });
    window_->MenuAction("MaterSkupiny")->trigger();
    QApplication::processEvents();
    std::vector<std::string> names;
    ReadRdaTableRecords("F:\\VJ\\NAZVY03", [&](TRdaFile& r) {
        std::string ms;
        r.GetText("MS", ms);
        names.push_back(ms);
    });
    EXPECT_EQ(names, (std::vector<std::string>{" 7", " 9"}));
}

// The material-group name dialog as its list opens it (Insert), walked with
// Enter to OK and then with the mouse.
TEST_F(PostingRulesTest, TheMaterialGroupNameDialogIsWalkedFromItsList) {
    Start();
    SingleEntryBookkeeping = true;  // the menu item of single-entry books
    window_->UpdateMenuVisibility();
    MessageBoxScript script;
    // Stays as it is if the dialog never opens, so that case fails with a clear text and cannot
    // pass as an empty fault.
    std::string fault = "no dialog";
    std::vector<int> visited;
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
        testing::OnNextModalOf<TDialogSet>([&](TDialogSet* d) {
            fault = testing::WalkWithEnterAndTheMouse(*d, {{1, "12"}, {2, "Napoje"}}, &visited);
            if (d->isVisible()) d->reject();
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        if (list->isVisible()) QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    window_->MenuAction("MaterSkupiny")->trigger();
    QApplication::processEvents();
    SingleEntryBookkeeping = false;
    EXPECT_EQ(fault, "") << ::testing::PrintToString(visited) << testing::BoxTexts(script);
    EXPECT_EQ(visited, (std::vector<int>{1, 2}));
}

// Enter walks the material-group dialog through every field; an account
// typed stays, and an account left 0 is refused with its message.
TEST_F(PostingRulesTest, TheMaterialGroupDialogTakesItsAccountsWithoutAChart) {
    Start();
    testing::DialogWalk walk;
    std::string boxes;
    Maintain(false, [&](TListBoxDialog* groups) {
        testing::OnNextModalOf<TEditDialogC05>([&](TEditDialogC05* d) {
            MessageBoxScript script;
            // Keyed by field number. A field without an entry, here 4, gets an empty text and is
            // passed with Enter alone, yet it still counts among the visited ones.
            const std::map<int, std::string> typed = {
                {1, "3"}, {2, "Zbozi"}, {3, "131000"}, {5, "604000"}};
            walk = testing::WalkWithEnter(
                *d, [&](int n) { return typed.count(n) ? typed.at(n) : std::string(); });
            // The texts are copied out while the script still exists, because they are used in
            // messages after the dialog and the script are gone.
            boxes = testing::BoxTexts(script);
            QTest::keyClick(d->OKButton, Qt::Key_Return);
        });
        QTest::keyClick(groups->ListBox, Qt::Key_Insert);
    });
    EXPECT_EQ(walk.fault, "") << boxes;
    EXPECT_EQ(walk.visited, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(walk.reachedOk);
    // The map in memory knows the new account at once, without the lists being loaded again.
    EXPECT_EQ(MSAccountMap->AccountOf(3), 131000);

    // The account left 0: refused at the field, with the message.
    Maintain(false, [&](TListBoxDialog* groups) {
        testing::OnNextModalOf<TEditDialogC05>([&](TEditDialogC05* d) {
            MessageBoxScript script;
            const std::map<int, std::string> typed = {{1, "4"}, {2, "Obaly"}, {3, "0"}};
            walk = testing::WalkWithEnter(
                *d, [&](int n) { return typed.count(n) ? typed.at(n) : std::string(); });
            boxes = testing::BoxTexts(script);
            // The walk stopped in field 3 with the dialog still open, so Escape goes to the field
            // that has the focus and leaves without storing group 4.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        QTest::keyClick(groups->ListBox, Qt::Key_Insert);
    });
    EXPECT_EQ(walk.visited, (std::vector<int>{1, 2, 3}));
    EXPECT_NE(boxes.find("Účet nutno vyplnit."_win.str()), std::string::npos) << boxes;
}

// F2 in the group list opens the group's rules; Enter walks the rule dialog
// from the key through both postings to the revenue account.
TEST_F(PostingRulesTest, TheRuleDialogIsWalkedFromTheKeyToTheRevenueAccount) {
    Start();
    testing::DialogWalk walk;
    std::string boxes;
    bool rulesOpened = false;
    Maintain(false, [&](TListBoxDialog* groups) {
        groups->SelectItem(testing::LineStartingWith(groups, "  7"));
        testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* rules) {
            rulesOpened = rules != groups;
            testing::OnNextModalOf<TEditWindow03>([&](TEditWindow03* d) {
                MessageBoxScript script;
                // Field 5 at 0 leaves the second posting unused, so field 6 may be passed empty
                // and the walk goes on to the revenue account in field 8. A number in field 5
                // would make field 6 compulsory.
                const std::map<int, std::string> typed = {
                    {1, "49"}, {4, "311000"}, {5, "0"}, {8, "604000"}};
                walk = testing::WalkWithEnter(
                    *d, [&](int n) { return typed.count(n) ? typed.at(n) : std::string(); });
                boxes = testing::BoxTexts(script);
                QTest::keyClick(d->OKButton, Qt::Key_Return);
            });
            QTest::keyClick(rules->ListBox, Qt::Key_Insert);
            if (rules->isVisible()) QTest::keyClick(rules->ListBox, Qt::Key_Escape);
        });
        QTest::keyClick(groups->ListBox, Qt::Key_F2);
    });
    ASSERT_TRUE(rulesOpened) << "F2 opens the rules of the group";
    EXPECT_EQ(walk.fault, "") << boxes;
    // The performances (2, 3 and 7) are hidden with a single plant.
    const std::vector<int> fields = SinglePlantMode ? std::vector<int>{1, 4, 5, 6, 8}
                                                    : std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(walk.visited, fields);
}

// "Instalace" > "Sklady": "MS skladu" picks from the material groups when the
// groups are kept per warehouse, and once "spřaženo se skladem" ties a remote
// warehouse's groups to it.
TEST_F(PostingRulesTest, TheWarehouseGroupFieldPicksFromTheMaterialGroups) {
    Start();
    BusinessConfig.remoteTransferOn = true;
    // With storage 2 the field and its pick list are there when the dialog opens. With 1 they
    // appear after the coupling is chosen, so both states are read within one dialog.
    for (int storage : {2, 1}) {
        ItemKeyConfig.iniMaterialGroupStorage = storage;
        bool shownAtOpen = false, listAtOpen = false, shownCoupled = false;
        std::int32_t lines = 0;
        testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
            testing::OnNextModalOf<TSkladEditDlg>([&](TSkladEditDlg* d) {
                shownAtOpen = d->MatSk->isVisible();
                listAtOpen = d->MatSk->LookupColl() != nullptr;
                d->UlozeniMS->setCurrentIndex(1);
                // Enter takes the dialog on from the warehouse field after the coupling was
                // changed; the state of the group field is read after that step.
                QTest::keyClick(d->Sklad, Qt::Key_Return);
                shownCoupled = d->MatSk->isVisible();
                if (d->MatSk->LookupColl()) lines = d->MatSk->LookupColl()->Count();
                MessageBoxScript script;
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
            list->SelectItem(0);
            // Enter returns once the warehouse dialog has been closed by its handler, so the
            // Escape on the next line reaches the list.
            QTest::keyClick(list->ListBox, Qt::Key_Return);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        window_->MenuAction("Sklady")->trigger();
        EXPECT_EQ(shownAtOpen, storage == 2) << storage;
        EXPECT_EQ(listAtOpen, storage == 2) << storage;
        EXPECT_TRUE(shownCoupled) << storage;
        EXPECT_EQ(lines, 3) << "groups 5, 7 and 9; storage " << storage;
    }
    // These settings are global and outlive the window, so they are put back for the tests that
    // follow.
    ItemKeyConfig.iniMaterialGroupStorage = 0;
    BusinessConfig.remoteTransferOn = false;
}

// The rule dialog names its key, and a second posting with only one of its
// accounts is refused at field 6 with a message, the focus kept there.
TEST_F(PostingRulesTest, TheRuleKeyIsNamedAndAHalfSecondPostingIsRefusedWithItsMessage) {
    Start();
    testing::DialogWalk walk;
    std::string boxes, noteAtOpen, noteAfter;
    Maintain(false, [&](TListBoxDialog* groups) {
        Rules(groups, 7, [&](TListBoxDialog* rules) {
            testing::OnNextModalOf<TEditWindow03>([&](TEditWindow03* d) {
                noteAtOpen = d->KlicNote->text().toStdString();
                MessageBoxScript script;
                // The reverse of a full walk: 311000 in field 5 starts a second posting and 0 in
                // field 6 leaves it half filled, so the walk ends at 6 and OK is not reached.
                const std::map<int, std::string> typed = {
                    {1, "49"}, {4, "0"}, {5, "311000"}, {6, "0"}};
                walk = testing::WalkWithEnter(
                    *d, [&](int n) { return typed.count(n) ? typed.at(n) : std::string(); });
                boxes = testing::BoxTexts(script);
                noteAfter = d->KlicNote->text().toStdString();
                EXPECT_TRUE(d->Dal->hasFocus());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
            QTest::keyClick(rules->ListBox, Qt::Key_Insert);
        });
    });
    // Before a key is typed the note says that none exists; after 49 it shows the name from the
    // KVC01.DAT record written in SetUp.
    EXPECT_EQ(noteAtOpen, "n e e x i s t u j e");
    EXPECT_EQ(noteAfter, "Pohyb 49");
    ASSERT_FALSE(walk.visited.empty());
    EXPECT_EQ(walk.visited.back(), 6);
    EXPECT_FALSE(walk.reachedOk);
    EXPECT_NE(boxes.find("Pro 2. účtování nutno vyplnit MD i DAL."_win.str()), std::string::npos)
        << boxes;
}

// The job typed for a group is kept in the parameter record and shown again.
TEST_F(PostingRulesTest, TheGroupsJobIsStoredInTheParameterRecord) {
    Start();
    const auto editJob = [&](const char* typed, std::string& shown) {
        Maintain(false, [&](TListBoxDialog* groups) {
            groups->SelectItem(testing::LineStartingWith(groups, "  5"));
            testing::OnNextModalOf<TEditDialogC05>([&](TEditDialogC05* d) {
                // Read before the new text goes in, so each call reports what was stored earlier:
                // "0" the first time, and the 12 of the first call the second time.
                shown = StripChar('B', ' ', d->Zakazka->ScreenText());
                d->Zakazka->setText(QString::fromLatin1(typed));
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
            });
            QTest::keyClick(groups->ListBox, Qt::Key_Return);
        });
    };
    std::string shown;
    editJob("12", shown);
    EXPECT_EQ(shown, "0");
    const std::string bytes = testing::ReadFileBytes(File("FIRMA/KS3PAR.000"));
    // The jobs are two-byte numbers from offset 2902, indexed by group: group 5 is at 2902 + 2 * 5
    // = 2912. A shorter file has to stop the test here, as substr throws when it starts beyond the
    // end.
    ASSERT_GT(bytes.size(), 2912u);
    // 12 is stored low byte first, as 0c 00. The length is passed to the string because it would
    // otherwise end at the zero byte.
    EXPECT_EQ(bytes.substr(2902 + 2 * 5, 2), std::string("\x0c\x00", 2));
    editJob("12", shown);
    EXPECT_EQ(shown, "12");
}

}  // namespace
}  // namespace kavlen
