/*
 * Tests the system helpers, the RDA locks and the library twins in one program. The tests work on
 * process-wide state: environment variables, the post and lock-wait hooks, and ProgramFileVersion.
 * Each sets what it needs and resets it at its end, because hooks capture local variables by
 * reference and later tests expect the starting values.
 */
#include "base/files/system_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "base/files/library_twins.h"
#include "base/files/rda_locks.h"
#include "platform/system/main_window_post.h"
#include "platform/windows_error.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

TEST(SystemHelpers, EnvironmentClockAndPosts) {
    // 300 characters, so the cut at 255 shows.
    setenv("KAVLEN_TEST_ENV", std::string(300, 'v').c_str(), 1);
    EXPECT_EQ(GetEnv("KAVLEN_TEST_ENV").size(), 255u);
    unsetenv("KAVLEN_TEST_ENV");
    EXPECT_EQ(GetEnv("KAVLEN_TEST_ENV"), "");

    DosDate date = GetDate();
    TodayDate today = TodayParts();
    EXPECT_EQ(date.day, today.day);
    EXPECT_EQ(date.dayOfWeek, today.dayOfWeek == 7 ? 1 : today.dayOfWeek + 1);

    auto start = std::chrono::steady_clock::now();
    Delay(20);  // 20 ticks of a millisecond counter: at least 19 ms
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(19));

    // Made before the recorder is installed, so it must not appear in the list checked below.
    PostToMainWindow(240);  // no main window: nothing happens
    std::vector<std::tuple<std::uint32_t, std::uintptr_t, std::intptr_t>> posted;
    MainWindowPostCalls.post = [&](std::uint32_t m, std::uintptr_t w, std::intptr_t l) {
        posted.emplace_back(m, w, l);
    };
    PostToMainWindow(1002);
    // The recorder refers to the local list and must not stay installed after the test.
    MainWindowPostCalls.post = nullptr;
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], std::make_tuple(1024u, std::uintptr_t{1002}, std::intptr_t{0}));
}

TEST(RdaLocks, ClosedFilesLockAndShareWaitsPauseAFixedTime) {
    std::vector<std::pair<std::string, int>> hints;
    RdaLockCalls.lockWait = [&](const std::string& text, int state) {
        hints.emplace_back(text, state);
    };
    FileVar closed;
    AssignFile(closed, "NAZVY11.RDA");
    EXPECT_TRUE(RdaLockRegion(closed, 0, 10));  // closed: true, no lock, no hint
    EXPECT_TRUE(hints.empty());

    testing::TempDir tmp;
    testing::WriteFileBytes(tmp.File("KOF.RDA"), std::string(64, ' '));
    FileVar a, b;
    AssignFile(a, tmp.File("KOF.RDA"));
    AssignFile(b, tmp.File("KOF.RDA"));
    ASSERT_EQ(ResetFile(a, 1), kNoError);
    ASSERT_EQ(ResetFile(b, 1), kNoError);
    // Locks bytes 8 to 11 through the first handle; byte 10 is then refused to the second, though
    // both belong to this process.
    EXPECT_TRUE(RdaLockRegion(a, 8, 4));
    EXPECT_FALSE(RdaLockRegion(b, 10, 1));
    // One call for the first handle's success, one for the second's refusal.
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[1], std::make_pair(tmp.File("KOF.RDA") + " [10] ", 1));
    EXPECT_TRUE(RdaUnlockRegion(a, 8, 4));
    // The range is no longer held, so a second unlock fails.
    EXPECT_FALSE(RdaUnlockRegion(a, 8, 4));
    EXPECT_TRUE(RdaLockRegion(b, 10, 1));
    EXPECT_EQ(hints.back(), std::make_pair(std::string(), 2));

    int result = kErrorSharingViolation;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(RdaWaitOnShareConflict("KOF", result));
    // The wait must last the fixed pause, whatever LockRetryDelay holds.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kRdaWaitPause));
    EXPECT_EQ(result, kNoError);
    // A result other than the sharing violation must come back unchanged.
    result = kErrorFileNotFound;
    EXPECT_TRUE(RdaWaitOnShareConflict("KOF", result));
    EXPECT_EQ(result, kErrorFileNotFound);
    EXPECT_EQ(hints.back(), std::make_pair(std::string("KOF"), 2));
    RdaLockCalls.lockWait = nullptr;
}

TEST(LibraryTwins, WhereTheyDiffer) {
    // The library twin treats the width as a minimum and keeps all digits; the other cuts the
    // number to its first 3.
    EXPECT_EQ(LibIntToStrZero(12345, 3), "12345");
    EXPECT_EQ(IntToStrZero(12345, 3), "123");
    EXPECT_EQ(LibIntToStrZero(7, 3), "007");

    // Refused keys are replaced by 0, including a byte outside ASCII.
    for (char key : {'a', ' ', '\xE1'}) {
        char k = key;
        DigitsOnlyKey(k);
        EXPECT_EQ(k, 0) << int(key);
    }
    // Backspace and Enter must pass along with the digits.
    for (char key : {'7', '\b', '\r'}) {
        char k = key;
        DigitsOnlyKey(k);
        EXPECT_EQ(k, key);
    }

    // Filled with nines to show that the call overwrites every field, even with no file version
    // set.
    VersionRecord v{9, 9, 9, 9};
    EXPECT_EQ(ProgramVersionText(v), "0.0.0.0.");
    EXPECT_EQ(v.major + v.minor + v.release + v.build, 0);
    ProgramFileVersion = VersionRecord{5, 2, 1, 80};
    // With a version set the text leaves out the build number, which is returned in the record
    // alone.
    EXPECT_EQ(ProgramVersionText(v), "5.2.1.");
    EXPECT_EQ(v.build, 80);
    EXPECT_EQ(ReportVersionText(), "V.5.2.1.80");
    ProgramFileVersion = VersionRecord{12345, 12345, 12345, 12345};
    // "12345.12345.12" is the 14 characters kept; the "V." in front is not counted.
    EXPECT_EQ(ReportVersionText(), "V.12345.12345.12") << "the file version cut to 14 characters";
    ProgramFileVersion.reset();
    EXPECT_EQ(ReportVersionText(), "V.0.0.0.0");
}

TEST(LibraryTwins, RegionalNumbersAndDates) {
    // The C locale of the tests gives the Czech formats: "," and day.month.year.
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(RealToStrFixed(15, 2, 1234.5), "1234,50");
    // Rounding halves away from zero would give "-3" here.
    EXPECT_EQ(RealToStrFixed(15, 0, -2.5), "-2");
    // The first number limits the significant digits: 3 leave 1,23, and the 4 decimals are filled
    // with zeros.
    EXPECT_EQ(RealToStrFixed(3, 4, 1.23456), "1,2300");
    // Six digits before the comma do not fit in 3, so the exponent form appears.
    EXPECT_EQ(RealToStrFixed(3, 2, 123456.0), "1,23E+05");
    EXPECT_TRUE(IsValidSystemDate("31.12.2024"));
    EXPECT_TRUE(IsValidSystemDate("29.2.24"));
    // A date without a year is accepted too.
    EXPECT_TRUE(IsValidSystemDate("31.12"));
    // Month 31 is refused, which shows that the day is read first.
    EXPECT_FALSE(IsValidSystemDate("12.31.2024"));
    EXPECT_FALSE(IsValidSystemDate("30.2.2024"));
    EXPECT_FALSE(IsValidSystemDate("1.2.3.4"));
    EXPECT_FALSE(IsValidSystemDate("x.1.2024"));
    EXPECT_FALSE(IsValidSystemDate(""));
    unsetenv("LC_ALL");
}

}  // namespace
}  // namespace kavlen
