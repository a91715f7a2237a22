/*
 * Checks the item detail file, the document notes and the formula settings against real files in
 * the test's directories. The detail-file tests compare file sizes to see whether closing has
 * reorganised the file, once alone and once with a child process holding it open. The settings
 * test writes INI files on two mapped drives and removes them one by one to show which is read.
 */
#include "stock/documents/note_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/formula_settings.h"
#include "platform/host_path.h"
#include "stock/documents/document_test_support.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

std::uintmax_t SpecFileSize() {
    return std::filesystem::file_size(HostPath(DataDirectory + "\\KS3MSD.Dat"));
}

// Keeps the item detail file open until told to quit.
KAVLEN_TEST_CHILD(HoldSpecFile) {
    testing::SetUpStation();
    OpenItemSpecFile();
    testing::TellParent("open");
    testing::WaitForParent();
    // Dropping the object without Done skips the check for dead slots, so this station leaves the
    // file's size alone.
    ItemSpecFile.reset();  // leaves without reorganising
    return 0;
}

class NoteFilesTest : public testing::DocumentTest {
protected:
    void TearDown() override {
        // The item file and the formula settings are global, so both are put back before the base
        // class clears up; otherwise they would carry over into the next test.
        CloseItemSpecFile();
        FormulaSettings = {};
        DocumentTest::TearDown();
    }
    // 12 items with a detail text, 11 of them deleted again.
    static void ElevenDeleted() {
        OpenItemSpecFile();
        for (int i = 0; i < 12; ++i)
            ItemSpecFile->PutSpec("ITEM" + std::to_string(i), "specifikace");
        // Starts at 1, so ITEM0 stays as the one live record, and 11 deletions pass the limit of
        // 10 that Done tolerates.
        for (int i = 1; i < 12; ++i) ItemSpecFile->PutSpec("ITEM" + std::to_string(i), "   ");
    }
};

TEST_F(NoteFilesTest, ASpecificationOfBlanksDeletesTheRecordAndASecondNameIsKept) {
    OpenItemSpecFile();
    ItemSpecFile->PutSpec("A1", "batch 7");
    ItemSpecFile->PutSecondName("A1", "second name");
    EXPECT_EQ(ItemSpecText("A1"), "batch 7");
    EXPECT_EQ(ItemSecondName("A1"), "second name");
    ItemSpecFile->PutSpec("A1", "    ");
    EXPECT_EQ(ItemSpecText("A1"), "");
    EXPECT_EQ(ItemSecondName("A1"), "") << "the record went with its detail text";
    CloseItemSpecFile();
    EXPECT_EQ(ItemSpecText("A1"), "") << "no file open";
}

TEST_F(NoteFilesTest, ElevenDeletedRecordsAreReorganisedAwayAtClose) {
    ElevenDeleted();
    const auto before = SpecFileSize();
    CloseItemSpecFile();
    // A slot is the 125-byte record and its flag byte, 126 in all, so the header and one record
    // make 252 bytes.
    EXPECT_EQ(SpecFileSize(), 2u * 126u)
        << "header and the one live record (before: " << before << ")";
    OpenItemSpecFile();
    EXPECT_EQ(ItemSpecText("ITEM0"), "specifikace");
}

TEST_F(NoteFilesTest, NoReorganisationWhileAnotherStationHasTheFileOpen) {
    ElevenDeleted();
    const auto before = SpecFileSize();
    testing::ChildProcess other("HoldSpecFile");
    // Waits until the child has the file open; without this the close below could still find
    // itself alone and reorganise.
    ASSERT_EQ(other.ReadLine(), "open");
    CloseItemSpecFile();
    // The same 11 deletions as in the test before, but the size must not change.
    EXPECT_EQ(SpecFileSize(), before);
    other.WriteLine("quit");
    EXPECT_EQ(other.Wait(), 0);
}

TEST_F(NoteFilesTest, DocumentNotesReadFortyBlanksUntilOneIsStored) {
    EXPECT_EQ(DocumentNoteText(57, 80), std::string(40, ' '));
    // Ten characters longer than the field, so the next line expects 80 back, and the one after it
    // the caller's shorter limit of 40.
    StoreDocumentNote(57, std::string(90, 'n'));
    EXPECT_EQ(DocumentNoteText(57, 80), std::string(80, 'n'));
    EXPECT_EQ(DocumentNoteText(57, 40), std::string(40, 'n'));
    EXPECT_EQ(DocumentNoteText(58, 80), std::string(40, ' '));
    // The extension is the month of the test's working period.
    EXPECT_TRUE(std::filesystem::exists(HostPath(WorkingPeriod.YearDataDir + "KVD030.M03")));
}

TEST_F(NoteFilesTest, AnyFormulaEntrySwitchesTheFeaturesOnAndDriveCsCopyComesFirst) {
    std::ofstream(File("FIRMA/KAVLEN.INI")) << "[Formula]\r\nPARTNERI=NE\r\n";
    ReadFormulaSettings();
    EXPECT_TRUE(FormulaActive());
    // The entry counts by being there: its value NE still gives true, while further down, where
    // the file has no such entry, partners is false.
    EXPECT_TRUE(FormulaSettings.partners);
    EXPECT_FALSE(FormulaSettings.paymentForms);

    // The data directory on drive F: the same path on drive C wins.
    setenv("KAVLEN_DRIVES", ("C=" + File("c") + ";F=" + File("f")).c_str(), 1);
    // The drive map has to be read again after KAVLEN_DRIVES changes, or the paths below would not
    // follow the new drives.
    ReloadDriveMap();
    std::filesystem::create_directories(File("c/FIRMA"));
    std::filesystem::create_directories(File("f/FIRMA"));
    std::ofstream(File("f/FIRMA/KAVLEN.INI")) << "[Formula]\r\nMS=1\r\n";
    std::ofstream(File("c/FIRMA/KAVLEN.INI"))
        << "[Formula]\r\nMATERS=1234567890123\r\nZPPLATBY=ano\r\nMS=7\r\n";
    ReadFormulaSettings();
    // The 13 digits written to the file are cut to 10.
    EXPECT_EQ(FormulaSettings.materialGroups, "1234567890");
    EXPECT_TRUE(FormulaSettings.paymentForms);
    // Both files have an MS entry, 1 on drive F and 7 on drive C, so the 7 shows which one was
    // read.
    EXPECT_EQ(FormulaSettings.materialGroup, 7);
    EXPECT_TRUE(IsFormulaMaterialGroup("45"));
    EXPECT_FALSE(FormulaSettings.partners);
    // With the copy on drive C gone, the next reading must fall back to drive F and its value 1.
    std::filesystem::remove(File("c/FIRMA/KAVLEN.INI"));
    ReadFormulaSettings();
    EXPECT_EQ(FormulaSettings.materialGroup, 1)
        << "drive C without the section: the data directory's";

    std::filesystem::remove(File("f/FIRMA/KAVLEN.INI"));
    ReadFormulaSettings();
    EXPECT_FALSE(FormulaActive()) << "no section: every value at its default";
}
}  // namespace
}  // namespace kavlen
