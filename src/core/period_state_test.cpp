/*
 * Checks the working period's setters and the values derived from them, the hooks, the list of
 * years and, in a last test without the fixture, the password hash lines. The period tests work on
 * program-wide variables, so the fixture puts the ones that would change a result into a known
 * state before each test. Several tests run a table of cases through the same calls, where each
 * case starts from what the one before left behind.
 */
#include "core/period_state.h"

#include "core/param_files.h"
#include "core/program/core_test_fixture.h"
#include "core/program/password_hash.h"
#include "core/program/period_lock.h"
#include "core/program_ini.h"

namespace kavlen {
namespace {

class PeriodStateTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        GlobalSettings.lastPeriodOffered = 0;
        PeriodLock = 0;
        OldPeriod = false;
        IntrastatAfter2005 = false;
        BusinessConfig.remoteTransferOn = false;
        // With a callback left in place, setting a month or year could change UserLetter.
        PeriodStateCalls.currentWarehouseStationText = nullptr;
    }
    void TearDown() override {
        PeriodStateCalls.currentWarehouseStationText = nullptr;
        FreeYearList();
        CoreTest::TearDown();
    }
};

TEST_F(PeriodStateTest, WorkingYearFollowsTheTwoDigitWindow) {
    struct Case {
        std::string site;
        int year2, year, storedYear2;
    };
    // Site 207 has the cap at 1999: year 5 would be 2005 and becomes 1999 with 99 stored, while 95
    // lies below the cap and stays 1995.
    for (const Case& c : {Case{"", 89, 2089, 89}, Case{"", 90, 1990, 90}, Case{"", 7, 2007, 7},
                          Case{"207", 5, 1999, 99}, Case{"207", 95, 1995, 95}}) {
        SiteCode = c.site;
        SetWorkingYear(c.year2);
        EXPECT_EQ(WorkingPeriod.Year, c.year) << c.site << " " << c.year2;
        EXPECT_EQ(WorkingPeriod.Year2, c.storedYear2);
        EXPECT_EQ(WorkingPeriod.YearText2, IntToStrZero(c.storedYear2, 2));
        EXPECT_EQ(WorkingPeriod.YearText4, IntToStrZero(c.year, 4));
        EXPECT_EQ(WorkingPeriod.YearDataDir, YearDataDir(WorkingPeriod.YearText2));
    }
    // The cases 89 and 7 switched it on, and the two capped-site cases after them did not switch
    // it off.
    EXPECT_TRUE(IntrastatAfter2005);
    SetWorkingYear(95);
    EXPECT_TRUE(IntrastatAfter2005) << "never switched off again";
}

TEST_F(PeriodStateTest, WorkingMonthSetsNamesNumberAndFirstDay) {
    SetWorkingYear(7);
    SetWorkingMonth(3);
    EXPECT_EQ(WorkingPeriod.MonthText, "03");
    EXPECT_EQ(WorkingPeriod.MonthNameText, MonthName(3).substr(0, 8));
    // 3 * 100 + 7 = 307.
    EXPECT_EQ(WorkingPeriodNumber, 307);
    EXPECT_EQ(WorkingPeriodFirstDay, EncodeDateNum(1, 3, 2007));
    EXPECT_EQ(WorkingPeriod.ItemKeyType, ItemKeyTypeForPeriod(2007, 3));

    // Month 0 is accepted: the name becomes eight blanks and the number is 0 * 100 + 7.
    SetWorkingMonth(0);
    EXPECT_EQ(WorkingPeriod.MonthNameText, "        ");
    EXPECT_EQ(WorkingPeriodNumber, 7);
}

TEST_F(PeriodStateTest, OldPeriodComesFromTheLastOfferedPeriodAndOnASatelliteFromTheLock) {
    struct Case {
        DateNum lastOffered;
        DateNum lock;
        bool satellite;
        bool old;
    };
    const DateNum apr07 = EncodeDateNum(1, 4, 2007), mar07 = EncodeDateNum(15, 3, 2007);
    const DateNum jun07 = EncodeDateNum(1, 6, 2007), jan07 = EncodeDateNum(1, 1, 2007);
    // The working period is March 2007 in all cases. The lock of April makes it old on a satellite
    // and has no effect on a main computer; June as the last offered period would make it old, but
    // the January lock is asked later and says no.
    for (const Case& c :
         {Case{apr07, 0, false, true}, Case{mar07, 0, false, false}, Case{0, 0, false, false},
          Case{jun07, jan07, true, false},  // the lock's answer stays
          Case{0, apr07, true, true}, Case{0, apr07, false, false},
          Case{EncodeDateNum(1, 1, 2008), 0, false, true}}) {
        GlobalSettings.lastPeriodOffered = c.lastOffered;
        PeriodLock = c.lock;
        SatelliteMode = c.satellite;
        SetWorkingYear(7);
        // The result may be checked only after this call, because after the year alone the month
        // is still that of the case before.
        SetWorkingMonth(3);
        EXPECT_EQ(OldPeriod, c.old) << c.lastOffered << " " << c.lock << " " << c.satellite;
    }
    // A direct call replaces the stored flag too, in both directions.
    EXPECT_TRUE(PeriodBeforeDate(apr07));
    EXPECT_TRUE(OldPeriod);
    EXPECT_FALSE(PeriodBeforeDate(jan07));
    EXPECT_FALSE(OldPeriod);
}

TEST_F(PeriodStateTest, MainComputerWithRemoteTransferTakesTheWarehouseStation) {
    PeriodStateCalls.currentWarehouseStationText = [] { return std::string("3"); };
    UserLetter = "1";
    // The callback is set in all three steps; each step lacks one condition less, and only the
    // last one changes the letter.
    SetWorkingMonth(4);
    EXPECT_EQ(UserLetter, "1") << "no remote transfer";
    BusinessConfig.remoteTransferOn = true;
    SatelliteMode = true;
    SetWorkingYear(8);
    EXPECT_EQ(UserLetter, "1") << "a satellite keeps its letter";
    SatelliteMode = false;
    SetWorkingYear(8);
    EXPECT_EQ(UserLetter, "3");
}

TEST_F(PeriodStateTest, InstalledHooksSetThePeriodFromTheConfiguration) {
    InstallPeriodStateCalls();
    // The month comes first, then the two-digit year: 11 and 6 mean November 2006.
    ParamFileCalls.applyInstallationPeriod(11, 6);
    EXPECT_EQ(WorkingPeriod.Month, 11);
    EXPECT_EQ(WorkingPeriod.Year, 2006);
    EXPECT_EQ(WorkingPeriodNumber, 1106);
    GlobalSettings.lastPeriodOffered = EncodeDateNum(1, 12, 2006);
    // Changing lastPeriodOffered recalculates nothing by itself; the hook does it, and November
    // 2006 lies before December.
    PeriodLockCalls.periodState();
    EXPECT_TRUE(OldPeriod);
    // The hook tables outlive the test, so they are emptied by hand.
    ParamFileCalls.applyInstallationPeriod = nullptr;
    PeriodLockCalls.periodState = nullptr;
}

TEST_F(PeriodStateTest, YearListRunsFromTheCurrentYearDownTo1998AndFitsTheMenu) {
    CreateYearList();
    struct Case {
        int year2;
        std::vector<std::string> first;  // the first entries
        std::size_t size;
        std::string last;
    };
    // The two-digit window differs from that of SetWorkingYear: 77 is 2077 here, but 78 already
    // counts as a year before 1998 and gives no list. For 2077 the list starts at 2077 - 26 =
    // 2051.
    for (const Case& c : {Case{7, {"1998", "1999", "2000"}, 10, "2007"},
                          Case{98, {"1998"}, 1, "1998"}, Case{97, {}, 0, ""}, Case{78, {}, 0, ""},
                          Case{24, {"1998"}, 27, "2024"},  // exactly what the menu holds
                          Case{26, {"2000", "2001"}, 27, "2026"}, Case{77, {"2051"}, 27, "2077"}}) {
        ParamRecord().currentYear = static_cast<std::int16_t>(c.year2);
        // The list is not emptied between the cases, so the sizes also show that a scan starts
        // afresh.
        ScanYearDirectories();
        const auto& list = YearList();
        ASSERT_EQ(list.size(), c.size) << c.year2;
        for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(list[i], c.first[i]) << c.year2;
        if (c.size > 0) {
            EXPECT_EQ(list.back(), c.last);
        }
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    }
    FreeYearList();
    EXPECT_TRUE(YearList().empty());
}

TEST(PasswordHash, HashLinesCheckTheirPasswordOnly) {
    std::string line = MakePasswordHash("tajne 1", 1000);
    EXPECT_TRUE(IsPasswordHash(line));
    // The password contains a blank, the line made from it must not.
    EXPECT_EQ(line.find(' '), std::string::npos);
    EXPECT_TRUE(CheckPasswordHash("tajne 1", line));
    EXPECT_FALSE(CheckPasswordHash("Tajne 1", line));
    EXPECT_FALSE(CheckPasswordHash("", line));
    EXPECT_NE(MakePasswordHash("tajne 1", 1000), line) << "every line has its own salt";
    // Lines broken in different ways: no scheme, nothing at all, the scheme alone, zero
    // iterations, a count too large for 32 bits and a salt that is not hexadecimal. Both functions
    // must refuse them.
    for (std::string_view bad : {"tajne", "", "$pbkdf2-sha256$", "$pbkdf2-sha256$0$00$00",
                                 "$pbkdf2-sha256$99999999999$00$00", "$pbkdf2-sha256$10$zz$00"}) {
        EXPECT_FALSE(IsPasswordHash(bad)) << bad;
        EXPECT_FALSE(CheckPasswordHash("tajne", bad)) << bad;
    }
    // A line made by any PBKDF2-HMAC-SHA-256 tool (the published vector for
    // "password" with salt "salt" and one iteration).
    const std::string standard =
        "$pbkdf2-sha256$1$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b";
    EXPECT_TRUE(CheckPasswordHash("password", standard));
    EXPECT_FALSE(CheckPasswordHash("Password", standard));
    EXPECT_TRUE(EqualConstantTime("abc", "abc"));
    EXPECT_FALSE(EqualConstantTime("abc", "abd"));
    // A text that is merely the beginning of the other does not count as equal.
    EXPECT_FALSE(EqualConstantTime("abc", "ab"));
    EXPECT_TRUE(EqualConstantTime("", ""));
}

}  // namespace
}  // namespace kavlen
