// The register of chemical substances: which records become entries, the
// text lines of a substance and a station that holds the file for editing.

#include "sales/prints/chemical_register.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/files/program_values.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/item_keys.h"
#include "platform/file_variable.h"
#include "platform/host_path.h"
#include "sales/invoices/sales_test_support.h"
#include "testing/child_process.h"

namespace kavlen {
namespace testing {

// KS3Chem.Dat of the records, each 83 bytes.
void WriteChemRegister(const std::vector<std::array<char, 83>>& records) {
    // Truncating replaces the register of an earlier call, so the array index of each record is
    // its record number in the file.
    std::ofstream out(HostPath(ChemRegisterFileName()), std::ios::binary | std::ios::trunc);
    for (const auto& r : records) out.write(r.data(), 83);
}

std::array<char, 83> Substance(std::int16_t kind, const char* itemText, const char* name,
                               std::int32_t firstLine, const char* designation,
                               double packageSize) {
    ChemSubstanceRecord r{};
    r.kind = kind;
    r.next = -1;
    // The tests pass the same conversion to Search, which expects a stored key and not the typed
    // text.
    r.item.Assign(TextToItemKey(itemText, ItemKeyType()), true);
    r.name.Assign(name, true);
    r.firstLine = firstLine;
    r.designation.Assign(designation, true);
    r.packageSize = packageSize;
    std::array<char, 83> bytes{};
    std::memcpy(bytes.data(), &r, 83);
    return bytes;
}

std::array<char, 83> TextLine(const char* text, std::int32_t next) {
    ChemTextRecord r{};
    // Bit 0 clear keeps the record out of the entries; it is reached through a link.
    r.kind = 0;
    r.next = next;
    r.text.Assign(text, true);
    std::array<char, 83> bytes{};
    std::memcpy(bytes.data(), &r, 83);
    return bytes;
}

}  // namespace testing
namespace {

using testing::Substance;
using testing::TextLine;

// Holds KS3Chem.Dat open for editing (no other open allowed) until told.
KAVLEN_TEST_CHILD(ChemRegisterEditor) {
    testing::SetUpInvoiceStation();
    FileVar file;
    AssignFile(file, ChemRegisterFileName());
    // The mode is set before the open, which it has to govern, and goes to 66 right after so that
    // 18 stays limited to this one file.
    FileMode = 18;
    const int result = ResetFile(file, 83);
    FileMode = 66;
    testing::TellParent(result == 0 ? "open" : "failed " + std::to_string(result));
    // The parent's attempt has to fall between the two messages, so the file stays open until the
    // parent writes.
    testing::WaitForParent();
    CloseFile(file);
    return 0;
}

class ChemRegisterTest : public testing::InvoiceTest {};

TEST_F(ChemRegisterTest, OnlyLiveSubstanceRecordsBecomeEntriesAndTrailingBlankLinesAreDropped) {
    // Benzin's chain runs through records 3, 4, 5, 6 and 7. The empty record 4 lies between texts
    // and stays as one blank, while 6 and 7 end the chain blank and go.
    testing::WriteChemRegister({
        Substance(1, "200", "Benzin", 3, "kanystr 20 l", 20),  // 0
        Substance(-1, "100", "Zrusena", -1, "", 0),            // 1: deleted
        TextLine("UN 1203 BENZIN", -1),                        // 2: a text line
        TextLine("UN 1203", 4),                                // 3
        TextLine("", 5),                                       // 4
        TextLine("3, II", 6),                                  // 5
        TextLine("   ", 7),                                    // 6
        TextLine("", -1),                                      // 7
        Substance(1, "150", "Lih", -1, "", 0),                 // 8
    });
    MessageBoxScript boxes;
    const auto chem = TSeznamChem::Create();
    ASSERT_NE(chem, nullptr);
    // Records 0 and 8 count. Record 1 is negative and 2 to 7 have kind 0.
    ASSERT_EQ(chem->Count(), 2);
    // Item 150 comes first although its record is the last one in the file.
    EXPECT_EQ(chem->Entries[0].name, "Lih") << "in the order of the item codes";
    EXPECT_EQ(chem->Entries[1].name, "Benzin");
    const int benzin = chem->Search(TextToItemKey("200", ItemKeyType()));
    ASSERT_EQ(benzin, 1);
    EXPECT_EQ(chem->SubstanceLines(benzin), (std::vector<std::string>{"UN 1203", " ", "3, II"}));
    EXPECT_TRUE(chem->SubstanceLines(0).empty()) << "a substance without lines";
    EXPECT_EQ(chem->Search(TextToItemKey("100", ItemKeyType())), -1);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ChemRegisterTest, AMissingFileIsCreatedEmptyAndALoopingChainEnds) {
    MessageBoxScript boxes;
    // No register has been written yet, so Create goes through MakeFile and reads zero records.
    auto chem = TSeznamChem::Create();
    ASSERT_NE(chem, nullptr);
    EXPECT_EQ(chem->Count(), 0);
    EXPECT_TRUE(std::filesystem::exists(HostPath(ChemRegisterFileName())));
    // Records 1 and 2 point at each other, and 99 lies beyond the four records.
    testing::WriteChemRegister({Substance(1, "200", "Benzin", 1, "", 0), TextLine("a", 2),
                                TextLine("b", 1), Substance(1, "300", "Nafta", 99, "", 0)});
    chem = TSeznamChem::Create();
    ASSERT_EQ(chem->Count(), 2);
    // The walk gives a, b, a, b and stops at the record count, 4.
    EXPECT_LE(chem->SubstanceLines(0).size(), 4u) << "a loop ends";
    EXPECT_TRUE(chem->SubstanceLines(1).empty()) << "a link outside the file reads nothing";
}

TEST_F(ChemRegisterTest, AStationEditingTheRegisterKeepsOthersOut) {
    testing::WriteChemRegister({Substance(1, "200", "Benzin", -1, "", 0)});
    testing::ChildProcess editor("ChemRegisterEditor");
    // Without this wait Create could run before the child holds the file and succeed.
    ASSERT_EQ(editor.ReadLine(), "open");
    MessageBoxScript boxes;
    EXPECT_EQ(TSeznamChem::Create(), nullptr);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              std::string("Soubor chemikálií právě opravován z jiné stanice."_win));
    editor.WriteLine("done");
    // Waiting for the child's exit makes sure the file is closed before the next Create.
    EXPECT_EQ(editor.Wait(), 0);
    EXPECT_NE(TSeznamChem::Create(), nullptr) << "free again";
}

}  // namespace
}  // namespace kavlen
