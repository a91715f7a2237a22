#include "stock/documents/document_run_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/file_handle.h"
#include "platform/windows_error.h"
#include "stock/documents/document_test_support.h"

namespace kavlen {
namespace {

using testing::Movement;

class DocumentRunReaderTest : public testing::DocumentTest {};

TEST_F(DocumentRunReaderTest, ReadsAlongTheFileAndStepsAroundAnotherStationsLock) {
    constexpr int kRecords = DocumentRunReader::kRun + 8;
    std::vector<DocumentRecord> records;
    for (int n = 0; n < kRecords; ++n) records.push_back(Movement(100 + n, 1));
    testing::WriteDocumentRecords(records);
    TDocumentFile f;
    f.Init("03", 0);
    ASSERT_TRUE(f.OK());

    // Another station holds record 5; the records around it are read without
    // waiting for it.
    FileHandle other;
    ASSERT_EQ(other.OpenHost(testing::DocumentHost(), kOpenReadWrite | kShareDenyNone, false),
              kNoError);
    ASSERT_EQ(other.Lock(5 * sizeof(DocumentRecord), sizeof(DocumentRecord)), kNoError);
    DocumentRunReader reader(f);
    DocumentRecord r{};
    for (int n : {0, 1, 4, 6, 7, kRecords - 1, 3, kRecords - 2, 10}) {
        reader.Read(n, r);
        EXPECT_EQ(std::int32_t{r.number}, 100 + n) << n;
    }
    EXPECT_TRUE(f.OK());
    ASSERT_EQ(other.Unlock(5 * sizeof(DocumentRecord), sizeof(DocumentRecord)), kNoError);

    // A new reader sees what was written since; the end of the file ends a run.
    DocumentRecord changed = records[7];
    changed.number = 999;
    f.WriteRecordFrom(7, changed);
    DocumentRunReader again(f);
    again.Read(5, r);
    EXPECT_EQ(std::int32_t{r.number}, 105);
    again.Read(7, r);
    EXPECT_EQ(std::int32_t{r.number}, 999);
    again.Read(kRecords - 1, r);
    EXPECT_EQ(std::int32_t{r.number}, 100 + kRecords - 1);
    EXPECT_TRUE(f.OK());
}

TEST_F(DocumentRunReaderTest, AsksTheSizeAgainForARecordBeyondTheOneKnown) {
    testing::WriteDocumentRecords({Movement(100, 1), Movement(101, 1)});
    TDocumentFile f;
    f.Init("03", 0);
    ASSERT_TRUE(f.OK());
    DocumentRunReader reader(f);
    EXPECT_FALSE(reader.InFile(-1));
    EXPECT_TRUE(reader.InFile(1));
    EXPECT_FALSE(reader.InFile(2));
    EXPECT_EQ(reader.KnownRecords(), 2);
    // A size known from earlier in the run is where a reader starts: a record
    // beyond it is looked for in the file as it is now.
    DocumentRunReader told(f, 1);
    EXPECT_EQ(told.KnownRecords(), 1);
    EXPECT_TRUE(told.InFile(1));
    EXPECT_EQ(told.KnownRecords(), 2);

    // Another station appends a record: the same reader finds it.
    FileHandle other;
    ASSERT_EQ(other.OpenHost(testing::DocumentHost(), kOpenReadWrite | kShareDenyNone, false),
              kNoError);
    const DocumentRecord appended = Movement(102, 1);
    ASSERT_EQ(other.Write(2 * sizeof(DocumentRecord), &appended, sizeof appended), kNoError);
    ASSERT_TRUE(reader.InFile(2));
    EXPECT_EQ(reader.KnownRecords(), 3);
    DocumentRecord r{};
    reader.Read(2, r);
    EXPECT_EQ(std::int32_t{r.number}, 102);
}

// A reader kept for a list of several cards follows a chain into records
// another station appended after its first walk.
TEST_F(DocumentRunReaderTest, AKeptReaderWalksAChainOfRecordsAppendedAfterItsFirstWalk) {
    std::vector<DocumentRecord> records;
    for (int n = 0; n < 3; ++n) {
        records.push_back(Movement(100 + n, 1));
        records.back().cardLink = n < 2 ? n + 1 : -1;
    }
    testing::WriteDocumentRecords(records);
    TDocumentFile f;
    f.Init("03", 0);
    ASSERT_TRUE(f.OK());
    DocumentRunReader reader(f);
    auto walk = [&](std::int32_t first) {
        std::vector<std::int32_t> numbers;
        reader.ForEachOfCardChain(first, [&](std::int32_t, const DocumentRecord& r) {
            numbers.push_back(std::int32_t{r.number});
            return true;
        });
        return numbers;
    };
    EXPECT_EQ(walk(0), (std::vector<std::int32_t>{100, 101, 102}));

    for (int n = 3; n < 5; ++n) {
        DocumentRecord r = Movement(100 + n, 1);
        r.cardLink = n < 4 ? n + 1 : -1;
        f.WriteRecordFrom(n, r);
    }
    EXPECT_EQ(walk(3), (std::vector<std::int32_t>{103, 104}));
    EXPECT_TRUE(f.OK());
}

}  // namespace
}  // namespace kavlen
