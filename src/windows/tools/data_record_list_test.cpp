// The data editor's record list over a real document file: heading and
// lines, searching, subsets, copying the view, and a record written while
// another station appends to the same file.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/condition.h"
#include "base/files/shared_access.h"
#include "base/messages/exclusive_file.h"
#include "base/messages/message_box_script.h"
#include "core/program/document_record.h"
#include "platform/file_handle.h"
#include "platform/host_path.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"
#include "tools/data_file_kinds.h"
#include "windows/tools/data_record_list.h"

namespace kavlen {
namespace {

// Sample record whose fields follow from i, so the tests can work out expected text and bytes: i =
// 3 gives number 103, quantity 4.5 and name "Polozka 3". Value initialisation matters because the
// last test compares whole records byte by byte.
DocumentRecord Line(int i) {
    DocumentRecord r{};
    r.flags = 0x0102;
    r.warehouse = 10001;
    r.number = 100 + i;
    r.quantity = 1.5 * i;
    r.name = "Polozka " + std::to_string(i);
    r.cardLink = -1;
    r.documentLink = -1;
    return r;
}

// Append mode creates a file that does not exist yet and otherwise adds behind its last record;
// the stream closes on return, so the bytes are there for the next open.
void AppendRecords(const std::string& host, int from, int count) {
    std::ofstream out(host, std::ios::binary | std::ios::app);
    for (int i = from; i < from + count; ++i) {
        const DocumentRecord r = Line(i);
        out.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
}

// A file that cannot be opened gives an empty vector, so a size check fails first.
std::vector<char> Bytes(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class DataRecordListTest : public ::testing::Test {
protected:
    // The description must exist before a list is opened, as Open hands its path over with the
    // data file. The eight records have indexes 0 to 7, which the expected numbers below rely on.
    void SetUp() override {
        description_ = WriteBuiltInDescription(0, ProgramPathOf(dir_.Path()));
        ASSERT_FALSE(description_.empty());
        AppendRecords(data(), 0, 8);
    }
    std::string data() const { return dir_.File("KVD010.M03"); }
    std::unique_ptr<TTypedFile> Open(int mode = TFile::kOpenReadWrite,
                                     const std::string& name = {}) {
        return std::make_unique<TTypedFile>(mode, ProgramPathOf(name.empty() ? data() : name),
                                            description_);
    }
    // "field relation value" over the list's condition fields (INDEX first).
    static void Condition(
        TFile& file, CondFieldList& fields,
        std::vector<std::tuple<int, CondRelation, CondLink, char, std::string>> terms) {
        // The caller owns the field list through the reference, so it is still alive when the
        // condition is used after this helper returns. Terms go in as listed, the last one
        // carrying kLinkEnd.
        fields = file.ConditionFields();
        InitCondition(ActiveCondition, fields.get());
        for (auto& [field, relation, link, type, text] : terms)
            AddCondTerm(ActiveCondition, static_cast<std::int16_t>(field), relation, link, type,
                        text);
    }
    // Hidden columns take no number: with A visible, B hidden and C visible, C gets 2. A name that
    // is hidden or missing gives -1.
    int ColumnOf(const TFile& file, const std::string& name) {
        int visible = 0;
        for (const TDataColumn& c : file.Columns()) {
            if (!c.visible) continue;
            ++visible;
            if (c.name == name) return visible;  // condition field number (INDEX is 0)
        }
        return -1;
    }
    testing::TempDir dir_;
    std::string description_;
};

TEST_F(DataRecordListTest, HeadingAndLinesShowTheVisibleColumns) {
    auto file = Open();
    ASSERT_FALSE(file->Error());
    EXPECT_EQ(file->RecordCount(), 8);
    EXPECT_EQ(file->Heading().substr(0, 8), "  index ");
    EXPECT_EQ(file->Heading().find("FILLER"), std::string::npos) << "the filler column is hidden";
    for (const TDataColumn& c : file->Columns()) {
        if (c.name == "FILLER") {
            EXPECT_FALSE(c.visible);
        }
        if (c.name == "MNOZ") {
            EXPECT_EQ(c.kind, 'N');
            EXPECT_EQ(c.width, 10);
        }
    }
    // Record 3 holds 1.5 * 3 = 4.5, shown as "4.50" filled up to the ten places of MNOZ; the index
    // takes the first seven places.
    const std::string line = file->LineText(3);
    EXPECT_EQ(line.substr(0, 7), "      3");
    EXPECT_NE(line.find("Polozka 3"), std::string::npos);
    EXPECT_NE(line.find("      4.50"), std::string::npos)
        << "a real with its decimals, right-aligned";
    EXPECT_NE(line.find(" 0102 "), std::string::npos) << "the status word in hexadecimal";
    EXPECT_EQ(file->LineText(8), std::string(file->Heading().size(), ' '))
        << "past the end: blanks";

    // Changing the flags is followed by BuildHeading, after which heading and lines are checked
    // with the single column left. Record 2 carries number 100 + 2 = 102.
    for (TDataColumn& c : file->Columns()) c.visible = c.name == "DOKLAD";
    file->BuildHeading();
    EXPECT_EQ(file->Heading(), "  index     DOKLAD ");
    EXPECT_EQ(file->LineText(2), "      2        102");
}

TEST_F(DataRecordListTest, SearchSubsetsAndCopyFollowTheView) {
    auto file = Open();
    CondFieldList fields;
    // INDEX >= 2 and INDEX <= 6
    Condition(*file, fields,
              {{0, kRelGreaterEqual, kLinkAnd, 'L', "2"}, {0, kRelLessEqual, kLinkEnd, 'L', "6"}});
    file->NewSubset();
    EXPECT_EQ(file->ViewCount(), 5);
    EXPECT_EQ(file->RecordIndexAt(0), 2);
    DoneCondition(ActiveCondition);
    // narrowed to the names containing "4" or "6"
    const int name = ColumnOf(*file, "NAZEV");
    Condition(*file, fields,
              {{name, kRelEqual, kLinkOr, 'S', "4"}, {name, kRelEqual, kLinkEnd, 'S', "6"}});
    file->NarrowSubset();
    ASSERT_EQ(file->ViewCount(), 2);
    EXPECT_EQ(file->LineText(1).substr(0, 7), "      6");
    // a search from the last line finds nothing: 0
    EXPECT_EQ(file->Search(1), 0);
    EXPECT_EQ(file->Search(0), 1);
    DoneCondition(ActiveCondition);
    FreeCondFieldList(fields);

    // "připojit": exactly the subset's records, in view order, at the end
    const std::string target = dir_.File("copy.dat");
    AppendRecords(target, 50, 1);
    {
        // The inner scope destroys the output list before the file is read back.
        auto out = Open(TFile::kAppend, target);
        ASSERT_FALSE(out->Error());
        ASSERT_TRUE(file->CopyTo(*out));
    }
    const std::vector<char> copied = Bytes(target);
    // One record was there before and two came from the view. At 146 bytes each, offset 146 must
    // hold source record 4 and offset 292 source record 6.
    ASSERT_EQ(copied.size(), 3u * sizeof(DocumentRecord));
    const std::vector<char> source = Bytes(data());
    EXPECT_TRUE(std::equal(copied.begin() + 146, copied.begin() + 292, source.begin() + 4 * 146));
    EXPECT_TRUE(std::equal(copied.begin() + 292, copied.end(), source.begin() + 6 * 146));
    // "přepsat": a new file of the view
    file->ShowAll();
    {
        auto out = Open(TFile::kCreateNew, target);
        ASSERT_TRUE(file->CopyTo(*out));
    }
    EXPECT_EQ(Bytes(target), source);
}

TEST_F(DataRecordListTest, MissingFileAndBadDescriptionAreReported) {
    // Set up before the first Open, so that the box raised by the missing file is recorded and can
    // be counted.
    MessageBoxScript script;
    auto missing = Open(TFile::kOpenReadWrite, dir_.File("none.M03"));
    EXPECT_TRUE(missing->Error());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text.substr(0, 17), "Nenalezen soubor ");
    // The temporary stream closes at the end of the statement, so the malformed line is on disk
    // before the next Open. That one uses the existing data file, which leaves the description as
    // the cause of the error.
    std::ofstream(HostPath(description_), std::ios::trunc) << "Cena R 10 x\r\n";
    EXPECT_TRUE(Open()->Error());
    EXPECT_EQ(script.Boxes().size(), 2u);
}

// A station appends documents under the month's update lock.
KAVLEN_TEST_CHILD(AppendDocuments) {
    // Runs in a process of its own, so the parent sees a failure as an exit code: 2 for opening, 3
    // for the lock, 4 for writing.
    const std::string host = args.at(0);
    const std::string lock = args.at(1);
    LockRetryDelay = 0;
    FileHandle file;
    if (file.Open(ProgramPathOf(host), kOpenReadWrite | kShareDenyNone) != 0) return 2;
    testing::TellParent("open");
    for (int i = 0; i < 300; ++i) {
        // The lock is taken anew for each record and covers both reading the size and writing
        // there; otherwise the end of file could move between the two steps. Releasing it every
        // round lets the editor in between.
        ExclusiveFile held(lock);
        if (!held.ok()) return 3;
        std::int64_t size = 0;
        file.Size(&size);
        const DocumentRecord r = Line(1000 + i);
        if (file.Write(size, &r, sizeof r) != 0) return 4;
    }
    return 0;
}

TEST_F(DataRecordListTest, AnEditRewritesOnlyItsRecordWhileAnotherStationAppends) {
    const std::string lock = ProgramPathOf(dir_.File("KVD01Z.M03"));
    const std::int32_t delay = LockRetryDelay;
    LockRetryDelay = 0;
    auto file = Open();
    // The same lock path goes to the child, so edits and appends exclude each other.
    file->Described().UpdateLockName = lock;
    testing::ChildProcess station("AppendDocuments", {data(), lock});
    // Waiting for this word makes sure the station has the file open before the first edit.
    ASSERT_EQ(station.ReadLine(), "open");
    std::size_t mnoz = 0;
    for (std::size_t i = 0; i < file->Columns().size(); ++i)
        if (file->Columns()[i].name == "MNOZ") mnoz = file->Columns()[i].field;
    for (int round = 0; round < 50; ++round) {
        // Each round reads the record again before changing it. The values run from 77 to 126, so
        // the last one written is 126.
        ASSERT_TRUE(file->ReadRecordAt(5));
        file->SetFieldTextOf(mnoz, std::to_string(77 + round));
        ASSERT_TRUE(file->WriteRecordAt(5));
    }
    // The station must have finished before the bytes are read, or the count of 8 + 300 records
    // would not be reached yet.
    ASSERT_EQ(station.Wait(), 0);
    LockRetryDelay = delay;
    const std::vector<char> bytes = Bytes(data());
    ASSERT_EQ(bytes.size(), 308u * sizeof(DocumentRecord)) << "every appended record survives";
    for (int i = 0; i < 308; ++i) {
        // Record 8 is the first appended one, Line(1000), and record 307 the last, Line(1299).
        // Record 5 differs from its original in the quantity alone.
        DocumentRecord expected = i < 8 ? Line(i) : Line(1000 + i - 8);
        if (i == 5) expected.quantity = 126.0;
        EXPECT_EQ(std::memcmp(bytes.data() + i * 146, &expected, 146), 0) << "record " << i;
    }
}

}  // namespace
}  // namespace kavlen
