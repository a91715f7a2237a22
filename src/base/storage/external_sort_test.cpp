/*
 * Runs whole sorts against a real work file and checks the order, the result codes and what is
 * left on disk. RunSort is the common path: it feeds the slices of an Items through SortPut,
 * collects what SortGet gives until SortEnd, and returns a SortOutcome that the tests compare with
 * the data they built. Failures are brought about from outside the sort: a plain file where a
 * folder is needed, a file size limit, a work file truncated from within Less.
 */
#include "base/storage/external_sort.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "base/files/work_folder.h"
#include "base/storage/storage_test_support.h"
#include "base/text/code_page_literal.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;

// Items as one byte string of item-size slices.
struct Items {
    int size = 0;
    std::string bytes;
    // The size must be above 0 before this is called, since it divides; bytes left over after the
    // last whole slice are not counted.
    std::size_t Count() const { return bytes.size() / static_cast<std::size_t>(size); }
    std::vector<std::string> Slices() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < Count(); ++i) out.push_back(bytes.substr(i * size, size));
        return out;
    }
};

// The fixed seed makes a failing case repeatable; each byte is the low 8 bits of one draw.
Items RandomItems(int size, std::size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    Items items{size, std::string(static_cast<std::size_t>(size) * count, '\0')};
    for (char& c : items.bytes) c = static_cast<char>(rng());
    return items;
}

// memcmp compares bytes as unsigned, so numbers stored high byte first sort in numeric order. The
// size may also be a key length shorter than the item.
bool WholeItemLess(int size, const void* a, const void* b) {
    return std::memcmp(a, b, static_cast<std::size_t>(size)) < 0;
}

struct SortOutcome {
    // -1 is none of the sort's result codes, so a run that never set it cannot pass for a success.
    std::int32_t result = -1;
    bool inputCalled = false;
    bool outputCalled = false;
    bool endAtStart = false;
    bool workFileDuringInput = false;
    std::string bytes;  // what SortGet gave, in order
};

// Runs one sort of the items; `keyBytes` bytes from the start of an item make
// its key (the whole item when 0). `afterPut` runs inside the input routine
// after the last item.
SortOutcome RunSort(const Items& items, int keyBytes = 0,
                    const std::function<void()>& afterPut = {}, const SortLess& customLess = {}) {
    SortOutcome out;
    const int size = items.size;
    const int key = keyBytes > 0 ? keyBytes : size;
    // A custom Less takes precedence, and keyBytes then has no effect.
    SortLess less = customLess ? customLess : [key](const void* a, const void* b) {
        return WholeItemLess(key, a, b);
    };
    out.result = SortRecords(
        size,
        [&] {
            out.inputCalled = true;
            // The loop needs no check for failure, because SortPut ignores items once the sort has
            // failed.
            for (std::size_t i = 0; i < items.Count(); ++i) SortPut(items.bytes.data() + i * size);
            if (afterPut) afterPut();
        },
        [&] {
            out.outputCalled = true;
            out.endAtStart = SortEnd();
            std::string item(static_cast<std::size_t>(size), '\0');
            while (!SortEnd()) {
                SortGet(item.data());
                // A SortGet that fails copies nothing, and the previous item would be appended
                // again; the bytes count only when the result is kSortOk.
                out.bytes += item;
            }
        },
        less);
    return out;
}

class ExternalSortTest : public StorageTest {
protected:
    bool WorkFileExists() const { return fs::exists(HostWorkFolder() + "/SOWRK.$$$"); }
};

TEST_F(ExternalSortTest, ManyRandomItemsOfSeveralSizesComeBackInOrder) {
    struct Case {
        int size;
        std::size_t count;
    };
    // The counts cover both ways of working: 5000 items of 16 bytes take two pages (4088 a page)
    // and stay in memory, while a million items of 2 bytes take 31 pages (32,704 a page). At 65408
    // bytes a page holds a single item, so seven items already need the work file.
    for (Case c : {Case{2, 1000000}, Case{12, 1000000}, Case{33, 1000000}, Case{16, 5000},
                   Case{700, 3000}, Case{65408, 7}}) {
        SCOPED_TRACE(::testing::Message() << "size " << c.size << ", count " << c.count);
        Items items = RandomItems(c.size, c.count, static_cast<unsigned>(c.size));
        SortOutcome out = RunSort(items);
        ASSERT_EQ(out.result, kSortOk);
        // The items in order, sorted here by an index; equal items are equal bytes.
        std::vector<std::uint32_t> order(c.count);
        std::iota(order.begin(), order.end(), 0u);
        const char* base = items.bytes.data();
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return WholeItemLess(c.size, base + std::size_t{a} * c.size,
                                 base + std::size_t{b} * c.size);
        });
        // Must stop the test on a mismatch: the loop below reads out.bytes up to the full count.
        ASSERT_EQ(out.bytes.size(), items.bytes.size());
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < c.count; ++i)
            wrong +=
                std::memcmp(out.bytes.data() + i * c.size, base + std::size_t{order[i]} * c.size,
                            static_cast<std::size_t>(c.size)) != 0;
        EXPECT_EQ(wrong, 0u);
        EXPECT_FALSE(WorkFileExists());
    }
}

// Ordered input splits every range in the middle, so the stack of ranges
// grows to log2 of the count: more than 2^21 items need more than 20 ranges.
TEST_F(ExternalSortTest, OrderedInputBeyondTwoToTheTwentyOneItems) {
    const std::size_t count = (std::size_t{1} << 21) + 3;
    for (bool reverse : {false, true}) {
        Items items{4, std::string(count * 4, '\0')};
        for (std::size_t i = 0; i < count; ++i) {
            // Forward the values run from 0 to count - 1, in reverse from count down to 1, so no
            // two items are equal.
            std::uint32_t v = static_cast<std::uint32_t>(reverse ? count - i : i);
            for (int b = 0; b < 4; ++b)
                items.bytes[i * 4 + b] = static_cast<char>(v >> (24 - 8 * b));
        }
        SortOutcome out = RunSort(items);
        ASSERT_EQ(out.result, kSortOk);
        ASSERT_EQ(out.bytes.size(), items.bytes.size());
        std::vector<std::string> s = Items{4, out.bytes}.Slices();
        // std::string compares its characters as unsigned bytes, the same order as WholeItemLess.
        EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    }
}

TEST_F(ExternalSortTest, BadItemSizesCallNeitherRoutine) {
    struct Case {
        int size;
        std::int32_t result;
    };
    // 65409 is one byte more than a page, so the items per page come out as 0; the sizes below 2
    // are refused before that division.
    for (Case c : {Case{0, kSortBadItemSize}, Case{1, kSortBadItemSize}, Case{-5, kSortBadItemSize},
                   Case{65409, kSortItemTooBig}, Case{1000000, kSortItemTooBig}}) {
        SCOPED_TRACE(c.size);
        bool called = false;
        std::int32_t rc = SortRecords(
            c.size, [&] { called = true; }, [&] { called = true; },
            [](const void*, const void*) { return false; });
        EXPECT_EQ(rc, c.result);
        EXPECT_FALSE(called);
    }
}

TEST_F(ExternalSortTest, NoItemsCallsTheOutputRoutineWithTheEndReached) {
    SortOutcome out = RunSort(Items{10, ""});
    EXPECT_EQ(out.result, kSortOk);
    EXPECT_TRUE(out.inputCalled);
    EXPECT_TRUE(out.outputCalled);
    EXPECT_TRUE(out.endAtStart);
    // The folder is made only when the work file is about to be created, which an empty sort never
    // reaches.
    EXPECT_FALSE(fs::exists(HostWorkFolder()));
}

TEST_F(ExternalSortTest, WorkFileOnlyBeyondThreePagesAndGoneAfterwards) {
    const int size = 100;
    const std::size_t perPage = kSortPageSize / size;  // 654 items, 8 bytes of tail
    // 3 * 654 = 1962 items fill the three pages exactly and no file is made; the 1963rd finds no
    // free page and creates it.
    for (std::size_t extra : {0, 1}) {
        SCOPED_TRACE(extra);
        Items items = RandomItems(size, 3 * perPage + extra, 5);
        bool during = false;
        // Looked at from inside the input routine, since the file is already gone when SortRecords
        // returns.
        SortOutcome out = RunSort(items, 0, [&] { during = WorkFileExists(); });
        EXPECT_EQ(out.result, kSortOk);
        EXPECT_EQ(during, extra == 1);
        EXPECT_EQ(out.bytes.size(), items.bytes.size());
        EXPECT_FALSE(WorkFileExists());
    }
    // The sort made the folder for its file and removed it with the file.
    EXPECT_FALSE(fs::exists(HostWorkFolder()));
}

TEST_F(ExternalSortTest, LeavesOtherFilesOfTheWorkFolderAlone) {
    fs::create_directories(HostWorkFolder());
    testing::WriteFileBytes(HostWorkFolder() + "/REPORT.TMP", "x");
    // 50-byte items go 1308 to a page, so 10000 of them need the work file; with three pages or
    // fewer the folder would not be touched and the test would show nothing.
    SortOutcome out = RunSort(RandomItems(50, 10000, 9));
    EXPECT_EQ(out.result, kSortOk);
    EXPECT_FALSE(WorkFileExists());
    EXPECT_TRUE(fs::exists(HostWorkFolder() + "/REPORT.TMP"));
}

TEST_F(ExternalSortTest, EqualKeysAllComeBack) {
    // 4-byte items: a key byte out of three values and three bytes of identity.
    Items items{4, ""};
    std::mt19937 rng(3);
    for (std::uint32_t i = 0; i < 60000; ++i) {
        char item[4] = {static_cast<char>('a' + rng() % 3), static_cast<char>(i >> 16),
                        static_cast<char>(i >> 8), static_cast<char>(i)};
        items.bytes.append(item, 4);
    }
    // Less sees only the first byte, so about a third of the items are equal to one another for
    // the sort.
    SortOutcome out = RunSort(items, 1);
    ASSERT_EQ(out.result, kSortOk);
    std::vector<std::string> got = Items{4, out.bytes}.Slices();
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end(),
                               [](const auto& a, const auto& b) { return a[0] < b[0]; }));
    std::vector<std::string> want = items.Slices();
    // Equal keys come back in no defined order, so both sides are sorted by the whole item; the
    // three identity bytes then reveal a lost or doubled item.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_TRUE(got == want);
}

TEST_F(ExternalSortTest, WorkFolderThatCannotHoldAFileGives12) {
    testing::WriteFileBytes(DriveC() + "/PLAIN", "not a folder");
    // The parent of this folder is a plain file, so the folder cannot be made. The sort does not
    // check that step, and the failure shows when the work file is created.
    WorkFolder = "C:\\PLAIN\\WORK5";
    SortOutcome out = RunSort(RandomItems(2, 200000, 1));
    EXPECT_EQ(out.result, kSortCreateFailed);
    EXPECT_FALSE(out.outputCalled);
}

TEST_F(ExternalSortTest, FullDiskGives10) {
    // The process may write no file beyond two pages: the third page's write fails.
    struct FileSizeLimit {
        rlimit old{};
        sighandler_t oldSignal;
        explicit FileSizeLimit(rlim_t bytes) {
            getrlimit(RLIMIT_FSIZE, &old);
            // By default SIGXFSZ ends the process; ignored, it lets the write return an error that
            // the sort can report.
            oldSignal = std::signal(SIGXFSZ, SIG_IGN);
            // Only the soft limit is lowered. With the hard limit kept, the destructor may raise
            // it again without privileges.
            rlimit limit{bytes, old.rlim_max};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        ~FileSizeLimit() {
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldSignal);
        }
    };
    SortOutcome out;
    {
        // The limit is 130,816 bytes: pages 0 and 1 fit, and page 2 would start exactly there. The
        // inner scope lifts the limit before the expectations run.
        FileSizeLimit limit(2 * kSortPageSize);
        out = RunSort(RandomItems(2, 200000, 1));
    }
    EXPECT_EQ(out.result, kSortWriteFailed);
    EXPECT_FALSE(out.outputCalled);
    EXPECT_FALSE(WorkFileExists());
}

TEST_F(ExternalSortTest, ReadFailureGives11AndEndsTheOutput) {
    // Ordered items: the first scan walks from page 0 into page 1, which has
    // to be read back. The work file loses its pages at the first compare.
    Items items{4, ""};
    for (std::uint32_t i = 0; i < 200000; ++i) {
        char item[4] = {static_cast<char>(i >> 24), static_cast<char>(i >> 16),
                        static_cast<char>(i >> 8), static_cast<char>(i)};
        items.bytes.append(item, 4);
    }
    bool cut = false;
    const std::string file = HostWorkFolder() + "/SOWRK.$$$";
    SortLess less = [&](const void* a, const void* b) {
        // Truncates once, at the first compare, when item 0 and the pivot are already in memory.
        // The pivot is item 99999 on page 6 (16,352 items a page), and bringing it in evicted page
        // 1. The scan reaches item 16352, writes page 0 out to make room and finds no page 1
        // behind it in the file.
        if (!cut) {
            cut = true;
            EXPECT_EQ(::truncate(file.c_str(), 0), 0);
        }
        return WholeItemLess(4, a, b);
    };
    SortOutcome out = RunSort(items, 0, {}, less);
    EXPECT_EQ(out.result, kSortReadFailed);
    // The read fails while sorting, so the output routine is not started at all.
    EXPECT_FALSE(out.outputCalled);
    EXPECT_FALSE(WorkFileExists());
}

TEST_F(ExternalSortTest, PutAndGetOutsideASortDoNothing) {
    char item[4] = {1, 2, 3, 4};
    SortPut(item);
    SortGet(item);
    EXPECT_EQ(item[0], 1);
    EXPECT_TRUE(SortEnd());
}

TEST(SortErrorTextTest, TextsOfTheResultCodes) {
    struct Case {
        std::int32_t code;
        std::string text;
    };
    // 4, 77 and 123 are not codes of the sort and take the default text: the number is padded to
    // two places, hence the two spaces before 4, and a longer one is shown whole.
    for (const Case& c :
         {Case{3, "malá pracovní oblast"_kam}, Case{8, "chybná délka údaje"_kam},
          Case{9, "více vět jak 2147483647"_kam}, Case{10, "během třídění zaplněný disk"_kam},
          Case{11, "chyba při čtení"_kam}, Case{12, "nemožno založit prac. soub."_kam},
          Case{4, "chyba číslo  4"_kam}, Case{77, "chyba číslo 77"_kam},
          Case{123, "chyba číslo 123"_kam}}) {
        EXPECT_EQ(SortErrorText(c.code), c.text) << c.code;
    }
}

}  // namespace
}  // namespace kavlen
