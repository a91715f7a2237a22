// The export table as stations write it: a run killed at any write leaves
// the previous table or the whole new one, a run whose write fails leaves the
// previous one and says so, and two stations exporting into one folder at
// once leave one whole table.

#include "reports/exports/dbf_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "platform/write_faults.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

const std::vector<DbfColumn> kColumns = {{"Ident", 'C', 15, 0}, {"Mnoz", 'N', 10, 3}};

// Writes `rows` rows whose Ident is the tag; true when the table was put in place.
bool WriteTable(const std::string& path, const std::string& tag, int rows) {
    ExportTable table;
    if (!table.Open(kColumns, path)) return false;
    for (int i = 0; i < rows; ++i) {
        table->BlankRecord();
        table->SetField("Ident", tag);
        table.SetNumber("Mnoz", i, 3);
        if (!table->AppendRecord()) return false;
    }
    return table.Commit();
}

// The rows of a table by dbfread: their count and whether all carry one tag.
std::string Summary(const std::string& path) {
    return testing::ProgramOutput({"/usr/bin/python3", "-c", R"(
import sys, dbfread
t = list(dbfread.DBF(sys.argv[1]))
print(len(t), ','.join(sorted(set(r['IDENT'] for r in t))))
)",
                                   path});
}

// Arms the fault named in args[1] at write args[2], then writes args[3] rows tagged args[4].
KAVLEN_TEST_CHILD(WriteExportTable) {
    if (args.at(1) == "kill")
        SetWriteFault(std::stoll(args.at(2)), WriteFault::kKill);
    else
        SetWriteFault(0, WriteFault::kNone);
    testing::TellParent("open");
    testing::WaitForParent();
    const bool done = WriteTable(args.at(0), args.at(4), std::stoi(args.at(3)));
    testing::TellParent(done ? "done" : "failed");
    return 0;
}

TEST(ExportTableTest, AKilledRunLeavesThePreviousTableOrTheWholeNewOne) {
    testing::TempDir dir;
    const std::string path = dir.Path() + "/KARTY.DBF";
    ASSERT_TRUE(WriteTable(path, "OLD", 3));
    // Count the writes of a whole run first.
    testing::ChildProcess counter("WriteExportTable", {path, "count", "0", "5", "NEW"});
    ASSERT_EQ(counter.ReadLine(), "open");
    counter.WriteLine("go");
    ASSERT_EQ(counter.ReadLine(), "done");
    ASSERT_EQ(counter.Wait(), 0);
    ASSERT_EQ(Summary(path), "5 NEW\n");
    ASSERT_TRUE(WriteTable(path, "OLD", 3));
    for (int n = 1; n <= 40; ++n) {
        SCOPED_TRACE(n);
        testing::ChildProcess child("WriteExportTable",
                                    {path, "kill", std::to_string(n), "5", "NEW"});
        ASSERT_EQ(child.ReadLine(), "open");
        child.WriteLine("go");
        const std::string answer = child.ReadLine();
        const int code = child.Wait();
        const std::string summary = Summary(path);
        if (code == 0) {
            EXPECT_EQ(summary, "5 NEW\n");
            break;  // the run got through: every write before it was walked
        }
        EXPECT_EQ(summary, "3 OLD\n");
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename() != "KARTY.DBF") std::filesystem::remove(entry.path());
}

// A write that fails anywhere in a run of rows enough for more than one block
// of new records: an append answers false, or the commit does and says why;
// either way the previous table stays and no passing table is left.
TEST(ExportTableTest, AFailedWriteLeavesThePreviousTableAndTheCommitSaysWhy) {
    testing::TempDir dir;
    const std::string path = dir.Path() + "/KARTY.DBF";
    ASSERT_TRUE(WriteTable(path, "OLD", 3));
    MessageBoxScript boxes;
    std::vector<std::string> messages;
    const DbfMessageRoutine saved = DbfCalls.message;
    DbfCalls.message = [&messages](std::string_view text, std::int32_t) {
        messages.emplace_back(text);
    };
    int closingFailures = 0;
    bool through = false;
    for (int n = 1; n <= 40 && !through; ++n) {
        SCOPED_TRACE(n);
        messages.clear();
        const std::size_t boxesBefore = boxes.Boxes().size();
        SetWriteFault(n, WriteFault::kFail);
        bool appended = false;
        {
            ExportTable table;
            appended = table.Open(kColumns, path);  // its own writes count too
            for (int i = 0; i < 3000 && appended; ++i) {
                table->BlankRecord();
                table->SetField("Ident", "NEW");
                table.SetNumber("Mnoz", i, 3);
                appended = table->AppendRecord();
            }
            if (appended) through = table.Commit();
        }
        const bool failed = WritesCounted() >= n;
        SetWriteFault(0, WriteFault::kNone);
        EXPECT_EQ(through, !failed);
        if (through) {
            EXPECT_EQ(Summary(path), "3000 NEW\n");
            break;
        }
        EXPECT_EQ(Summary(path), "3 OLD\n");
        if (appended) {
            ++closingFailures;
            EXPECT_TRUE(!messages.empty() || boxes.Boxes().size() > boxesBefore)
                << "the commit says why it failed";
        }
        int files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            ++files;
        EXPECT_EQ(files, 1) << "no passing table is left behind";
    }
    DbfCalls.message = saved;
    EXPECT_TRUE(through);
    EXPECT_GE(closingFailures, 2) << "the last block and the header fail in the commit";
}

TEST(ExportTableTest, TwoStationsExportingIntoOneFolderLeaveOneWholeTable) {
    testing::TempDir dir;
    const std::string path = dir.Path() + "/KARTY.DBF";
    testing::ChildProcess a("WriteExportTable", {path, "count", "0", "3000", "A"});
    testing::ChildProcess b("WriteExportTable", {path, "count", "0", "3000", "B"});
    ASSERT_EQ(a.ReadLine(), "open");
    ASSERT_EQ(b.ReadLine(), "open");
    a.WriteLine("go");
    b.WriteLine("go");
    EXPECT_EQ(a.ReadLine(), "done");
    EXPECT_EQ(b.ReadLine(), "done");
    a.Wait();
    b.Wait();
    const std::string summary = Summary(path);
    EXPECT_TRUE(summary == "3000 A\n" || summary == "3000 B\n") << summary;
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 1) << "no passing table is left behind";
}

}  // namespace
}  // namespace kavlen
