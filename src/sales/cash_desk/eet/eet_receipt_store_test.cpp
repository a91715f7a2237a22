// The month's receipt store: the 116-byte record as another reader sees it,
// find, append, update, and stations appending at once.
#include "sales/cash_desk/eet/eet_receipt_store.h"

#include <gtest/gtest.h>

#include <set>

#include "sales/cash_desk/eet/eet_test_support.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::ChildProcess;
using testing::ProgramOutput;
using testing::PythonRecords;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// This is exactly 25 characters, the full capacity of the record's date field, so a date read back
// can be compared with it unshortened.
constexpr const char* kDate = "2019-08-11T15:36:14+02:00";

TEST(EetReceiptStore, AppendFindUpdateAsPythonReadsThem) {
    TempDir dir;
    TRecFile store(dir.File("eTrzby.M08"));
    // No file exists yet, and both readers must take that for an empty store, not for a failure.
    EXPECT_FALSE(store.Find(5).has_value());
    EXPECT_TRUE(store.ReadAll().empty());

    bool added = false, found = false;
    // The larger key goes in first, so file order (1000005, then 5) differs from key order; a
    // store that sorted its records would fail the text comparison below.
    ASSERT_EQ(store.AddIfAbsent({1000005, kDate, "", ""}, added), 0);
    EXPECT_TRUE(added);
    ASSERT_EQ(store.AddIfAbsent({5, kDate, "b-k-p", "f-i-k"}, added), 0);
    ASSERT_EQ(store.AddIfAbsent({5, kDate, "other", "other"}, added), 0);
    EXPECT_FALSE(added);  // the key is there: the first record stays
    // Three calls but 2 * 116 = 232 bytes: the refused duplicate wrote nothing.
    EXPECT_EQ(ReadFileBytes(dir.File("eTrzby.M08")).size(), 2u * 116);

    ASSERT_EQ(store.Update(1000005, "bkp2", "fik2", found), 0);
    EXPECT_TRUE(found);
    std::string before = ReadFileBytes(dir.File("eTrzby.M08"));
    // Key 77 was never appended. Comparing the bytes before and after shows that an update without
    // a match neither appends nor changes a record.
    ASSERT_EQ(store.Update(77, "x", "y", found), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(ReadFileBytes(dir.File("eTrzby.M08")), before);

    EXPECT_EQ(PythonRecords(dir.File("eTrzby.M08")),
              std::string("1000005|") + kDate + "|bkp2|fik2\n5|" + kDate + "|b-k-p|f-i-k\n");
    std::optional<EetReceipt> five = store.Find(5);
    ASSERT_TRUE(five.has_value());
    EXPECT_EQ(five->fik, "f-i-k");
}

TEST(EetReceiptStore, TornTailIsNotReadAndIsWrittenOver) {
    TempDir dir;
    TRecFile store(dir.File("eTrzby.M01"));
    bool added = false;
    ASSERT_EQ(store.AddIfAbsent({1, kDate, "", ""}, added), 0);
    std::string bytes = ReadFileBytes(dir.File("eTrzby.M01"));
    // The file now has 166 bytes: one whole record and 50 bytes of an unfinished second one.
    WriteFileBytes(dir.File("eTrzby.M01"), bytes + std::string(50, '\x07'));
    EXPECT_EQ(store.ReadAll().size(), 1u);
    // The new record must start at offset 116, where the torn piece began, and not at 166; hence
    // the 232 bytes below.
    ASSERT_EQ(store.AddIfAbsent({2, kDate, "", ""}, added), 0);
    EXPECT_EQ(ReadFileBytes(dir.File("eTrzby.M01")).size(), 2u * 116);
    EXPECT_EQ(store.ReadAll().back().key, 2);
}

TEST(EetReceiptStore, MissingFolderIsAnError) {
    TempDir dir;
    TRecFile store(dir.File("Data.R19/eTrzby.M08"));
    // Preset to true, so the check below proves that a failed call resets it.
    bool added = true;
    EXPECT_NE(store.AddIfAbsent({1, kDate, "", ""}, added), 0);
    EXPECT_FALSE(added);
    int error = 0;
    EXPECT_FALSE(store.Find(1, &error).has_value());
    EXPECT_EQ(error, 0);  // no store: empty
}

// Runs in a child process with the store's path and its first own key as arguments. Exit code 1
// means a failed append, 2 a broken handshake.
KAVLEN_TEST_CHILD(AppendReceipts) {
    TRecFile store(args.at(0));
    int first = std::stoi(args.at(1));
    // Both children report before either is released, so that their loops can overlap in time.
    testing::TellParent("ready");
    if (testing::WaitForParent() != "go") return 2;
    for (int i = 0; i < 100; ++i) {
        bool added = false;
        // Both stations try every key of a shared range and their own range.
        if (store.AddIfAbsent({first + i, "2019-08-11T15:36:14+02:00", "", ""}, added) != 0)
            return 1;
        // Keys 50 to 149 are tried by both children; their own ranges start at 1000 and 2000 and
        // never meet these.
        if (store.AddIfAbsent({50 + i, "2019-08-11T15:36:14+02:00", "", ""}, added) != 0) return 1;
    }
    return 0;
}

TEST(EetReceiptStore, TwoStationsAppendAtOnce) {
    TempDir dir;
    const std::string path = dir.File("eTrzby.M08");
    ChildProcess a("AppendReceipts", {path, "1000"});
    ChildProcess b("AppendReceipts", {path, "2000"});
    ASSERT_EQ(a.ReadLine(), "ready");
    ASSERT_EQ(b.ReadLine(), "ready");
    a.WriteLine("go");
    b.WriteLine("go");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
    std::vector<EetReceipt> all = TRecFile(path).ReadAll();
    // Of 400 attempts 100 must be refused. A record written over another would shorten the file, a
    // key appended twice would lengthen it.
    EXPECT_EQ(ReadFileBytes(path).size(), 300u * 116);
    std::set<int> keys;
    for (const EetReceipt& r : all) {
        EXPECT_TRUE(keys.insert(r.key).second) << "key twice: " << r.key;
        EXPECT_EQ(r.dateText, kDate);
    }
    EXPECT_EQ(keys.size(), 300u);  // 100 + 100 own, 100 shared, none twice
}

}  // namespace
}  // namespace kavlen
