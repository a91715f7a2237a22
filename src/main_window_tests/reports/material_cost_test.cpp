// The material-cost analysis (1360) and the job-cost export (452) reached
// through the main window's dispatcher.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "base/messages/message_box.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "core/program/item_keys.h"
#include "core/program/param_record.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/dbf_read_test_support.h"
#include "main_window_tests/support/report_file_test_support.h"
#include "platform/host_path.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_registry.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/reports/analyses/material_cost_analysis.h"

namespace kavlen {
namespace testing {
// Job 7's lines of the working month (report_document_postings_test.cpp).
void WriteJobCostLines();
}  // namespace testing
namespace {

namespace fs = std::filesystem;

// The tests set the key and plant globals around the start, feed the working month with job lines,
// and then drive the analysis dialog or the export's folder question. Each holds a
// MessageBoxScript, so a message box is recorded instead of waiting for an answer, and an
// unexpected one can be reported as a failure.
class MaterialCostEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm(1);
        // The start sets this again from the firm, as the single-plant test asserts. A test that
        // needs several plants must therefore clear it once more after Start.
        SinglePlantMode = false;
        ItemKeyConfig.overrideKeyType = 2;
        WorkingPeriod.ItemKeyType = 2;
        ItemKeyConfig.itemCodeMask = "$$$$$$$$$$";
        ItemKeyConfig.itemNameLength = 20;
    }
    void TearDown() override {
        // RunJobCostExport leaves a site set, and the variable is process-wide; the next test
        // would otherwise start with that site's menu.
        SiteCode.clear();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    static void WriteJobLines() { testing::WriteJobCostLines(); }
    // The site whose menu shows "Náklady na zakázky .DBF".
    static void RunJobCostExport(THlavni& window) {
        // The site has to be set before either dispatch, since 452 belongs to that site's menu.
        // Callers check LastDispatchedTag, which would show that the command was refused.
        SiteCode = "142";
        window.Dispatch(0);
        window.Dispatch(452);
    }
};

TEST_F(MaterialCostEntriesTest, AnalysisByJobsPrintsAndKeepsItsChoiceInTheParameterRecord) {
    THlavni window;
    Start(window);
    // A firm of plants and centres: the key can be chosen.
    SinglePlantMode = false;
    WriteJobLines();
    MessageBoxScript script;
    testing::OnNextModalOf<TRozborDlg>([](TRozborDlg* d) {
        EXPECT_EQ(d->KliceButt->ItemIndex(), kCostPerformance) << "opens on the performance";
        d->InpStr1->setFocus();
        // Selecting the text makes the typed list replace whatever the field opened with. Tab then
        // leaves the field, so the list is entered before another control is used.
        d->InpStr1->SelectAllText();
        testing::TypeScreenText(d->InpStr1, "20,61");
        QTest::keyClick(d->InpStr1, Qt::Key_Tab);
        // The key is changed from performance to job first; the column checks below hold for the
        // job key.
        QTest::mouseClick(d->KliceButt->Button(kCostJob), Qt::LeftButton);
        // The key's own column is printed and cannot be taken off.
        EXPECT_TRUE(d->TiskUdaje->Boxes()[2]->isChecked());
        EXPECT_FALSE(d->TiskUdaje->Boxes()[2]->isEnabled());
        // Months after the working month cannot be chosen.
        EXPECT_FALSE(
            d->Mesice->Boxes()[static_cast<std::size_t>(WorkingPeriod.Month)]->isEnabled());
        testing::NextReportToFile("C:\\OUT\\ROZBOR.TXT");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window.Dispatch(1360);
    // A refused command would open no dialog and print no file, so the test stops here and names
    // the refused tag.
    ASSERT_EQ(LastDispatchedTag, 1360) << "refused: " << LastRefusedTag;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    const std::vector<std::string> lines = testing::TextFileLines("C:\\OUT\\ROZBOR.TXT");
    const std::string all = testing::Joined(lines);
    EXPECT_NE(all.find("Rozbory materiálových nákladů dle zakázek"), std::string::npos) << all;
    EXPECT_NE(all.find("Nákladové středisko: 01/005"), std::string::npos) << all;
    // Items 100, 300 (type 61 chosen) and 400 of job 7.
    EXPECT_NE(testing::LineOf(lines, "CELKEM za středisko  1/  5").find("19.00      215.00"),
              std::string::npos)
        << all;
    EXPECT_EQ(all.find("20.00 "), std::string::npos) << "type 30 is not chosen\n" << all;
    // The record is read again from disk, so the two checks below see what the analysis stored
    // there.
    ReadParamFile();
    EXPECT_EQ(StoredCostSelection(), "20,61");
    // Columns are kept as bits by their index: the job column is box 2, hence 1 << 2 = 4. The
    // other bits are left out of the check.
    EXPECT_EQ(StoredCostColumns(kCostJob) & 4, 4);
}

// A single-plant firm without performances analyses by job alone: the key
// and the columns cannot be changed, the centre shows without its plant.
TEST_F(MaterialCostEntriesTest, ASinglePlantFirmAnalysesByJobWithTheCentreAlone) {
    THlavni window;
    Start(window);
    ASSERT_TRUE(SinglePlantMode) << "the test firm keeps one plant";
    // Set after the start and before the dispatch, because the dialog decides by it whether the
    // performance key is offered.
    ParamValues.performanceFieldKept = false;
    WriteJobLines();
    MessageBoxScript script;
    testing::OnNextModalOf<TRozborDlg>([](TRozborDlg* d) {
        EXPECT_EQ(d->KliceButt->ItemIndex(), kCostJob);
        EXPECT_FALSE(d->KliceButt->Button(kCostPerformance)->isEnabled());
        // Every column is locked here, while the firm with several plants has its key's own column
        // locked and checked.
        for (QCheckBox* column : d->TiskUdaje->Boxes()) EXPECT_FALSE(column->isEnabled());
        d->InpStr1->setFocus();
        testing::TypeScreenText(d->InpStr1, "20");
        QTest::keyClick(d->InpStr1, Qt::Key_Tab);
        testing::NextReportToFile("C:\\OUT\\ROZBOR.TXT");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window.Dispatch(1360);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    const std::vector<std::string> lines = testing::TextFileLines("C:\\OUT\\ROZBOR.TXT");
    const std::string all = testing::Joined(lines);
    EXPECT_NE(all.find("Nákladové středisko: 005 -"), std::string::npos) << all;
    EXPECT_EQ(all.find("výkon "), std::string::npos) << "the job column alone\n" << all;
    // The total line shows centre 5 alone, where the firm with several plants prints "1/  5".
    EXPECT_FALSE(testing::LineOf(lines, "CELKEM za středisko   5 ").empty()) << all;
}

TEST_F(MaterialCostEntriesTest, JobCostsOfTheWorkingMonthGoToALatin2Table) {
    THlavni window;
    Start(window);
    WriteJobLines();
    UnitNames[1] = "kg";
    // The parameter record is locked before it is changed and then written. Without the lock the
    // settings must not be stored, so the test stops.
    ASSERT_TRUE(LockParamFile());
    // The export asks for nothing but a folder, so the movement types and the key are put into the
    // parameter record beforehand. The 4 is the job column's bit.
    StoreCostSettings("20", kCostJob, 4);
    WriteParamFile();
    const std::string period = WorkingPeriod.MonthText + WorkingPeriod.YearText2;
    fs::create_directories(HostPath("C:\\ZAK"));
    MessageBoxScript script;
    // The answer is queued before the export asks. It has no trailing backslash, so the expected
    // path below also proves that the separator is added.
    script.AnswerInput(kResultOk, "C:\\ZAK");
    RunJobCostExport(window);
    ASSERT_EQ(LastDispatchedTag, 452) << "refused: " << LastRefusedTag;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    // Exactly one question is expected, and the next line reads it by index.
    ASSERT_EQ(script.InputBoxes().size(), 1u);
    EXPECT_EQ(script.InputBoxes()[0].caption, "Kam uložit ZAK_"_win.str() + period);
    const std::string table = HostPath("C:\\ZAK\\ZAK_" + period + ".DBF");
    ASSERT_TRUE(fs::exists(table));
    const std::string year = std::to_string(WorkingPeriod.Year);
    const std::string mm = WorkingPeriod.MonthText;
    // In the first two records the value is price times quantity: 10.0 * 10.0 = 100.0 and 10.0 *
    // 5.0 = 50.0. The third has a value of 25.0 with no quantity, and its unit price is 0.0 rather
    // than a division by zero. The dates take their year and month from the working period.
    EXPECT_EQ(
        testing::DbfReadView(table),
        "ZAKAZKA:N:4:0 NAZEV:C:30:0 JEDNOTKA:C:10:0 CENA_JEDN:N:10:2 DATUM:D:8:0 MNOZSTVI:N:10:2 "
        "KORUNY:N:12:2 DOKLAD:N:6:0\n"
        "7|Hřebíky|        kg|10.0|" +
            year + "-" + mm +
            "-15|10.0|100.0|1\n"
            "7|Hřebíky|        kg|10.0|" +
            year + "-" + mm +
            "-16|5.0|50.0|4\n"
            "7|Hřebíky|        kg|0.0|" +
            year + "-" + mm + "-15|0.0|25.0|1\n");
    // A DBF file closes with the byte 1A. The view above lists fields and records and would not
    // show that it is absent.
    EXPECT_EQ(testing::ReadFileBytes(table).back(), '\x1A');
}

TEST_F(MaterialCostEntriesTest, JobCostsIntoAMissingFolderAreToldAndNothingIsWritten) {
    THlavni window;
    Start(window);
    WriteJobLines();
    MessageBoxScript script;
    // This folder is not created beforehand, and the name ends in a backslash, unlike the answer
    // in the test above.
    script.AnswerInput(kResultOk, "C:\\NENI\\");
    RunJobCostExport(window);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Adresář nezadán nebo neexistuje"_win.str());
    // Checking the folder itself covers both cases: no table was written, and the export did not
    // create the folder to put one there.
    EXPECT_FALSE(fs::exists(HostPath("C:\\NENI")));
}

}  // namespace
}  // namespace kavlen
