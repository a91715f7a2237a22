/*
 * Tests the quality grades from the file through to the edit dialog. The first test writes raw
 * records, loads them into the shared list SeznamJak, checks order, display text and lookup, and
 * compares the saved bytes. The second types into a real TJakostEdit under coding modes 0 and 1.
 * Both steer the code through the coding switch in the parameter record, which the fixture resets
 * before each test.
 */
#include "codelists/own_lists/quality_grades.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QTest>
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "core/program/core_test_fixture.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/codelists/quality_grade_dialogs.h"

namespace kavlen {
namespace {

// Gives the record's memory image, so the tests also pin its layout in the file.
std::string Bytes(std::int16_t grade, std::int32_t warehouse, std::int16_t group) {
    QualityGradeRecord r{grade, warehouse, group};
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

class QualityGradeTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        std::filesystem::create_directories(HostPath("F:\\FIRMA"));
        // A fresh record keeps a coding mode set by one test from reaching the next.
        ParamRecord() = TParamRecord{};
    }
    void TearDown() override {
        FreeQualityGrades();
        CoreTest::TearDown();
    }
    testing::MappedDrives drives;
};

TEST_F(QualityGradeTest, GradesAreOrderedStablyAndLookedUpByTheCodingMode) {
    LoadQualityGrades();
    EXPECT_EQ(SeznamJak->Count(), 0) << "a missing file gives an empty list";
    // The rows are out of grade order, two share grade 2, and the three bytes at the end are too
    // short for a record. Four entries must load, and the tail must be gone after saving.
    const std::string file =
        Bytes(2, 1005, 7) + Bytes(1, 2001, 8) + Bytes(3, 1005, 9) + Bytes(2, 1006, 8) + "xyz";
    testing::WriteFileBytes(HostPath(QualityGradeFileName()), file);
    LoadQualityGrades();
    ASSERT_EQ(SeznamJak->Count(), 4);
    std::string line;
    for (int i : {0, 1, 2, 3}) {
        SeznamJak->GetText(i, line);
        static const char* expected[] = {"   1    02/001     8", "   2    01/005     7",
                                         "   2    01/006     8", "   3    01/005     9"};
        EXPECT_EQ(line, expected[i]) << i;
    }
    struct Case {
        int mode, warehouse, group, grade;
    };
    // Mode 0 looks up by warehouse: 1005 has grades 2 and 3, and the first in list order, 2, wins.
    // Mode 1 looks up by group: 9 gives 3. Where nothing matches, as with warehouse 9009 or group
    // 5, the grade is 1; mode 2 gives 1 even though warehouse 1005 and group 7 are in the list.
    for (const Case& c : {Case{0, 1005, 0, 2}, Case{0, 9009, 8, 1}, Case{1, 0, 8, 1},
                          Case{1, 0, 9, 3}, Case{1, 0, 5, 1}, Case{2, 1005, 7, 1}}) {
        ParamRecord().switches5566[kQualityCodingSwitch] = static_cast<std::int16_t>(c.mode);
        EXPECT_EQ(QualityGradeOf(*SeznamJak, c.warehouse, c.group), c.grade)
            << c.mode << " " << c.warehouse << " " << c.group;
    }
    ASSERT_TRUE(SaveQualityGrades(*SeznamJak));
    EXPECT_EQ(testing::ReadFileBytes(HostPath(QualityGradeFileName())),
              Bytes(1, 2001, 8) + Bytes(2, 1005, 7) + Bytes(2, 1006, 8) + Bytes(3, 1005, 9));
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

TEST_F(QualityGradeTest, TheGradeDialogWantsAGradeAboveZeroAndOffersTheFieldOfTheCodingMode) {
    for (int mode : {0, 1}) {
        // Set before the dialog is constructed, because its constructor picks the field to
        // disable.
        ParamRecord().switches5566[kQualityCodingSwitch] = static_cast<std::int16_t>(mode);
        TJakostEdit dialog(nullptr);
        QualityGradeRecord record;
        dialog.SetData(&record, sizeof record);
        ASSERT_TRUE(testing::ShowActive(&dialog));
        EXPECT_EQ(dialog.Sklad->isEnabled(), mode == 0);
        EXPECT_EQ(dialog.MatSk->isEnabled(), mode == 1);
        // Has to exist before Return is pressed, so that it catches the error message.
        MessageBoxScript script;
        dialog.Jakost->setFocus();
        dialog.Jakost->clear();
        testing::TypeScreenText(dialog.Jakost, "0");
        QTest::keyClick(dialog.Jakost, Qt::Key_Return);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].text, "Jakost musí být větší jak nula!"_win);
        // A refused value keeps the user in the field.
        EXPECT_TRUE(dialog.Jakost->hasFocus());
    }
}

}  // namespace
}  // namespace kavlen
