/*
 * Checks SortWorkFile and SortWorkFileInPlace against a real work file of small keyed records.
 * Each test fills the file through the fixture's shared buffer, sorts it, reads the records back
 * and compares them with a snapshot taken before. Ordinary sorts, a sort with its own feed and
 * take callbacks, and failures are covered. The failure test temporarily swaps the global
 * WorkFileSorter for a stub, so the real one has to be back before the later checks in that test
 * run.
 */
#include "base/storage/work_file_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/storage/storage_test_support.h"
#include "base/storage/work_file.h"

namespace kavlen {
namespace {

#pragma pack(push, 1)
struct Line {
    std::int32_t key = 0;
    std::int32_t seq = 0;  // the record's place before the sort: tells ties apart
};
#pragma pack(pop)

// Compares keys alone, so records with equal keys are ties and their order after a sort is left
// open.
bool KeyLess(const Line& a, const Line& b) {
    return a.key < b.key;
}

class WorkFileSortTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        // The work file is bound to buffer_ and takes its record length from it, 8 bytes for the
        // packed Line. Write() therefore stores whatever buffer_ holds at that moment.
        work_.InitNamed("SORT.$$$", &buffer_, sizeof buffer_);
    }
    void TearDown() override {
        // The work file is finished with before the base fixture is torn down, the reverse of
        // SetUp.
        work_.Done();
        StorageTest::TearDown();
    }

    // Appends one record per key and numbers them from 0 on each call, so refilling an emptied
    // file with the same keys gives identical content.
    void Fill(const std::vector<std::int32_t>& keys) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            buffer_ = Line{keys[i], static_cast<std::int32_t>(i)};
            work_.Write();
        }
    }
    std::vector<Line> Records() {
        // FileSize() counts records, not bytes.
        std::vector<Line> out(static_cast<std::size_t>(work_.FileSize()));
        for (std::size_t i = 0; i < out.size(); ++i)
            work_.ReadRecAt(static_cast<std::int32_t>(i), &out[i]);
        return out;
    }
    static std::vector<std::int32_t> Keys(const std::vector<Line>& lines) {
        std::vector<std::int32_t> keys;
        for (const Line& l : lines) keys.push_back(l.key);
        return keys;
    }
    // Each key with the places its records had: what a sort must keep, ties included.
    static std::vector<std::pair<std::int32_t, std::int32_t>> Content(
        const std::vector<Line>& lines) {
        std::vector<std::pair<std::int32_t, std::int32_t>> content;
        for (const Line& l : lines) content.emplace_back(l.key, l.seq);
        // Pairs order by key, then by seq, so two files compare equal whichever way the sort
        // arranged their ties.
        std::sort(content.begin(), content.end());
        return content;
    }

    Line buffer_{};
    TWorkFile work_;
};

// The fixed seed gives the same keys on every run. `range` must be above 0, as it is the divisor;
// 30000 keys in a range of 1000 make many ties certain.
std::vector<std::int32_t> RandomKeys(std::size_t n, int range) {
    std::mt19937 rng(7);
    std::vector<std::int32_t> keys(n);
    for (auto& k : keys) k = static_cast<std::int32_t>(rng() % static_cast<unsigned>(range));
    return keys;
}

TEST_F(WorkFileSortTest, WritesTheRecordsBackInOrder) {
    const struct Case {
        const char* name;
        std::vector<std::int32_t> keys;
    } cases[] = {
        {"empty file", {}},
        {"one record", {5}},
        {"reversed", {9, 7, 5, 3, 1}},
        {"ties", {2, 1, 2, 1, 2, 0}},
        // Past the runs of reads and writes and past the sort's memory pages.
        {"spilling to the sort's work file", RandomKeys(30000, 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the file, or the previous case's records would be sorted along with this one's.
        work_.Rewrite();
        Fill(c.keys);
        const std::vector<Line> before = Records();
        std::int32_t count = work_.FileSize();
        ASSERT_EQ(SortWorkFile<Line>(work_, count, KeyLess), kSortOk);
        const std::vector<Line> after = Records();
        EXPECT_EQ(count, static_cast<std::int32_t>(c.keys.size()));
        EXPECT_TRUE(std::is_sorted(after.begin(), after.end(), KeyLess));
        // Order alone would also hold if records were lost or doubled; comparing the content rules
        // that out.
        EXPECT_EQ(Content(after), Content(before));
    }
    EXPECT_FALSE(std::filesystem::exists(HostWorkFolder() + "/" + kSortWorkFileName));
}

// The feed changes and drops records on their way in; the take merges equal
// keys and counts what it writes, holding the last group until the sort returns.
TEST_F(WorkFileSortTest, FeedAndTakeShapeWhatComesBack) {
    Fill({4, 3, 8, 4, 1, 3, 4});
    std::int32_t count = work_.FileSize();
    std::vector<std::int32_t> taken;
    Line held{};
    bool holding = false;
    const auto append = [&](const Line& l) {
        buffer_ = l;
        work_.Write();
        ++count;
    };
    const std::int32_t rc = SortWorkFile<Line>(
        work_, count, KeyLess,
        [&](Line& r) {
            taken.push_back(r.key);
            // Merging with only the last group held works because equal keys arrive next to each
            // other.
            if (holding && held.key == r.key) {
                held.seq += r.seq;
                return;
            }
            if (holding) append(held);
            held = r;
            holding = true;
        },
        [](Line& r) {
            r.key *= 10;
            // Tested after the multiplication, so the record dropped is the one that came in as 8.
            return r.key != 80;
        });
    ASSERT_EQ(rc, kSortOk);
    ASSERT_TRUE(holding);
    append(held);
    EXPECT_EQ(taken, (std::vector<std::int32_t>{10, 30, 30, 40, 40, 40}));
    // The take appends 10 when 30 arrives and 30 when 40 arrives; 40 is appended after the sort.
    // Three in all means count, 7 at first, was back at 0 before the take began.
    EXPECT_EQ(count, 3);
    const std::vector<Line> after = Records();
    EXPECT_EQ(Keys(after), (std::vector<std::int32_t>{10, 30, 40}));
    EXPECT_EQ(after[1].seq, 1 + 5);
    EXPECT_EQ(after[2].seq, 0 + 3 + 6);
}

TEST_F(WorkFileSortTest, AFailedSortIsReportedAndLeavesWhatItShould) {
    Fill({3, 1, 2});
    const std::vector<Line> before = Records();
    {
        // Puts the real sorter back when the block ends, even if the ASSERT inside it leaves the
        // test early.
        struct Restore {
            decltype(WorkFileSorter) real = WorkFileSorter;
            ~Restore() { WorkFileSorter = real; }
        } restore;
        WorkFileSorter = [](std::int32_t, const SortRoutine&, const SortRoutine&, const SortLess&) {
            return kSortWriteFailed;
        };
        MessageBoxScript script;

        // Before the output: the file and the count as they were, nothing shown.
        std::int32_t count = 3;
        EXPECT_EQ(SortWorkFile<Line>(work_, count, KeyLess), kSortWriteFailed);
        EXPECT_EQ(count, 3);
        EXPECT_EQ(Content(Records()), Content(before));
        EXPECT_TRUE(script.Boxes().empty());

        // In place: told, and nothing left to print.
        EXPECT_FALSE(SortWorkFileInPlace<Line>(work_, KeyLess));
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_NE(script.Boxes()[0].text.find("prac. souboru\r"), std::string::npos);
        EXPECT_EQ(work_.FileSize(), 0);
    }

    // Records of another size: refused before anything is read or written.
    Fill({3, 1, 2});
    // 12 bytes against the file's 8-byte records.
    struct Wide {
        Line line;
        std::int32_t more;
    };
    std::int32_t count = 3;
    EXPECT_EQ(
        SortWorkFile<Wide>(work_, count,
                           [](const Wide& a, const Wide& b) { return KeyLess(a.line, b.line); }),
        kSortBadItemSize);
    EXPECT_EQ(Content(Records()), Content(before));

    // A read that fails (past the file's end): nothing written back.
    count = 5;
    // The file holds three records, so the fourth read fails.
    EXPECT_EQ(SortWorkFile<Line>(work_, count, KeyLess), kSortReadFailed);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(Content(Records()), Content(before));
}

}  // namespace
}  // namespace kavlen
