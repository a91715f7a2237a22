/*
 * Checks the period, station, width and unit rules, and the round trip of the sort-order file. The
 * rules read globals, so each test sets the working period or the settings first and then calls
 * the function; several also rely on the fixture's starting values, such as no lock being on. The
 * file test runs against a mapped drive and collects the message boxes, so that both the stored
 * bytes and the reported errors can be examined.
 */
#include <filesystem>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/core_test_fixture.h"

namespace kavlen {
namespace {

using WorkingPeriodTest = testing::CoreTest;

TEST_F(WorkingPeriodTest, PeriodCodesAndTheirFirstDays) {
    testing::SetPeriod(1, 2007);
    EXPECT_EQ(CurrentPeriodCode(), 107);
    testing::SetPeriod(12, 1999);
    EXPECT_EQ(CurrentPeriodCode(), 1299);

    struct Case {
        int code;
        DateNum first;
    };
    // The cases sit at the edge of the century window: year 78 is 1978 and 77 is 2077. Code 500 is
    // May 2000, where the year part is zero.
    for (const Case& c :
         {Case{107, EncodeDateNum(1, 1, 2007)}, Case{1278, EncodeDateNum(1, 12, 1978)},
          Case{1277, EncodeDateNum(1, 12, 2077)}, Case{500, EncodeDateNum(1, 5, 2000)}}) {
        EXPECT_EQ(PeriodCodeToFirstDay(c.code), c.first) << c.code;
        EXPECT_EQ(PeriodCodeToMonthStart(c.code), c.first) << c.code;
        EXPECT_EQ(DateToPeriodCode(c.first), c.code) << c.code;
        // Twenty days after the first is the 21st, still in the same month, so the day must not
        // influence the code.
        EXPECT_EQ(DayToPeriodCode(c.first + 20), c.code) << c.code;
    }
}

TEST_F(WorkingPeriodTest, DayMonthIsADateOfTheWorkingYear) {
    testing::SetPeriod(3, 2007);
    EXPECT_EQ(DayMonthToDate(1312), EncodeDateNum(13, 12, 2007));
    testing::SetPeriod(1, 1999);
    // 102 is day 1 of month 2; a period code of the same digits would mean January 2002.
    EXPECT_EQ(DayMonthToDate(102), EncodeDateNum(1, 2, 1999));
    TodayDate today = TodayParts();
    EXPECT_EQ(TodayPeriodCode(), today.day * 100 + today.month);
}

TEST_F(WorkingPeriodTest, ShiftPeriodWrapsAcrossYearEnds) {
    struct Case {
        int delta, month, year, wantMonth, wantYear;
    };
    // The first two cases cross the century in each direction, where the year must turn from 99 to
    // 0 and back. A step of +2 works as long as it stays within the year.
    for (const Case& c : {Case{+1, 12, 99, 1, 0}, Case{-1, 1, 0, 12, 99}, Case{+1, 5, 7, 6, 7},
                          Case{-1, 1, 7, 12, 6}, Case{+1, 12, 7, 1, 8}, Case{+2, 5, 7, 7, 7}}) {
        int month = c.month, year = c.year;
        ShiftPeriod(c.delta, month, year);
        EXPECT_EQ(month, c.wantMonth) << c.delta << " from " << c.month << "/" << c.year;
        EXPECT_EQ(year, c.wantYear) << c.delta << " from " << c.month << "/" << c.year;
    }
}

TEST_F(WorkingPeriodTest, PeriodNameAndReportHeading) {
    testing::SetPeriod(12, 2007);
    // This name fills the eight characters, so the blank before the year comes from the year's
    // width of five.
    EXPECT_EQ(PeriodName(), std::string("prosinec"_win) + " 2007");
    testing::SetPeriod(5, 2007);
    // A shorter name is not padded, so a single blank still separates it from the year.
    EXPECT_EQ(PeriodName(), std::string("květen"_win) + " 2007");
    FirmLine = "Firma s.r.o.        ";
    // Only the blanks at the end of the 20-character line go; the one inside the firm's name
    // stays.
    EXPECT_EQ(ReportPeriodHeading(), "Firma s.r.o. " + PeriodName());
    WorkingPeriod.Month = 0;
    WorkingPeriod.MonthNameText = Spaces(8);
    EXPECT_EQ(PeriodName(), Spaces(8) + " 2007");
}

TEST_F(WorkingPeriodTest, PeriodLockRules) {
    testing::SetPeriod(3, 2007);
    EXPECT_FALSE(PeriodIsLocked());

    // From here on each rule is switched on alone and off again before the next, so that an
    // expectation cannot be met by the wrong rule.
    PeriodSettings.periodLockSwitch = 1;
    EXPECT_TRUE(PeriodIsLocked());
    ReservedMode = true;
    EXPECT_FALSE(PeriodIsLocked()) << "reserved mode lifts every lock";
    ReservedMode = false;
    PeriodSettings.periodLockSwitch = 0;

    PeriodSettings.blockOldMonths = true;
    PeriodSettings.installationMonth = 4;
    PeriodSettings.installationYear2 = 7;
    EXPECT_TRUE(PeriodIsLocked()) << "not the installation's current month";
    PeriodSettings.installationMonth = 3;
    EXPECT_FALSE(PeriodIsLocked());
    PeriodSettings.blockOldMonths = false;

    PeriodSettings.lastClosedPeriodOn = true;
    PeriodSettings.lastClosedMonth = 3;
    PeriodSettings.lastClosedYear = 2007;
    EXPECT_TRUE(PeriodIsLocked()) << "the closed month itself";
    // March is open again once February is the last closed month.
    PeriodSettings.lastClosedMonth = 2;
    EXPECT_FALSE(PeriodIsLocked());
    // December 2007 lies after the working month of March 2007. The year 7 must be expanded to
    // 2007 for the lock to hold.
    PeriodSettings.lastClosedYear = 7;  // two digits as well
    PeriodSettings.lastClosedMonth = 12;
    EXPECT_TRUE(PeriodIsLocked());
}

TEST_F(WorkingPeriodTest, SecurityRestrictsUpToTheLevelOutsideReservedMode) {
    SecurityLevel = 2;
    EXPECT_TRUE(SecurityRestricts(1));
    EXPECT_TRUE(SecurityRestricts(2));
    // The level set is the highest one that restricts: with 2 set, level 3 stays free.
    EXPECT_FALSE(SecurityRestricts(3));
    ReservedMode = true;
    EXPECT_FALSE(SecurityRestricts(1));
}

TEST_F(WorkingPeriodTest, StationNamesTitlesAndCodeCharacters) {
    PeriodSettings.stationNames[1] = "Sklad";
    PeriodSettings.stationNames[11] = "Pobo\xe7ka Brno";
    EXPECT_EQ(StationName(1), "Sklad");
    EXPECT_EQ(StationName(0), "");
    // The first number past the last station gives an empty name, as 0 does.
    EXPECT_EQ(StationName(20), "");
    EXPECT_EQ(StationTitle(0), PadRight(20, "hlavní počítač"_kam) + " - stanice 0");
    EXPECT_EQ(StationTitle(11), PadRight(20, "Pobo\xe7ka Brno") + " - stanice B");
    // A station without a name still gets a title, with its name field left blank.
    EXPECT_EQ(StationTitle(5), Spaces(20) + " - stanice 5");

    EXPECT_EQ(NumberToCodeChar(0), "0");
    EXPECT_EQ(NumberToCodeChar(9), "9");
    EXPECT_EQ(NumberToCodeChar(10), "A");
    EXPECT_EQ(NumberToCodeChar(11), "B");
    EXPECT_EQ(CodeCharToNumber("A"), 10);
    EXPECT_EQ(CodeCharToNumber("B"), 11);
    EXPECT_EQ(CodeCharToNumber(""), 0);
    EXPECT_EQ(CodeCharToNumber("7"), 7);
    // Text starting with a digit is read as a whole number, while for a letter only the first
    // character counts.
    EXPECT_EQ(CodeCharToNumber("12"), 12);
}

TEST_F(WorkingPeriodTest, OtherStationDataOnlyOnTheMainComputer) {
    PeriodSettings.storedUserLetter = "1";
    UserLetter = "1";
    EXPECT_FALSE(IsOtherStationData());
    UserLetter = "3";
    EXPECT_TRUE(IsOtherStationData());
    // The letters still differ here, so it is the satellite mode alone that changes the answer.
    SatelliteMode = true;
    EXPECT_FALSE(IsOtherStationData());
}

TEST_F(WorkingPeriodTest, NumberWidthsFollowOptionsAndSettings) {
    EXPECT_EQ(QuantityDecimals(), 2);
    EXPECT_EQ(StockPriceDecimals(), 2);
    SetProgramOption(kOptQuantity3Decimals, 1);
    EXPECT_EQ(QuantityDecimals(), 3);
    EXPECT_EQ(StockPriceDecimals(), 2);
    SetProgramOption(kOptStockPrice3Decimals, 1);
    EXPECT_EQ(StockPriceDecimals(), 3);

    // Codes 0 and 3 are not assigned a special width and fall back to six digits. Both settings
    // get the same code because both functions use one table.
    for (auto [code, length] : {std::pair{0, 6}, {1, 8}, {2, 10}, {3, 6}}) {
        PeriodSettings.documentNumberCode = code;
        PeriodSettings.invoiceNumberCode = code;
        EXPECT_EQ(DocumentNumberLength(), length);
        EXPECT_EQ(InvoiceNumberLength(), length);
    }
}

TEST_F(WorkingPeriodTest, UnitNamesAndScaledWords) {
    UnitNames[1] = "ks";
    UnitNames[30] = "balen\xa1 po 12";
    EXPECT_EQ(UnitOfMeasureName(1), "        ks");
    // The name is two characters too long and loses them at the front, keeping the text
    // right-aligned in ten.
    EXPECT_EQ(UnitOfMeasureName(30), "len\xa1 po 12");
    EXPECT_EQ(UnitOfMeasureName(31), Spaces(10));
    EXPECT_EQ(UnitOfMeasureName(-1), Spaces(10));
    EXPECT_EQ(UnitOfMeasureName(99), "   komplet");

    // 0x04D2 is 1234 with the top bits clear, which means one decimal.
    EXPECT_DOUBLE_EQ(DecodeScaledWord(0x04D2), 123.4);
    EXPECT_DOUBLE_EQ(DecodeScaledWord(0x4000 + 1234), 12.34);
    // 0xC000 sets both top bits, giving 3 + 1 = 4 decimals, the most the word can express.
    EXPECT_DOUBLE_EQ(DecodeScaledWord(0xC000 + 1234), 0.1234);
    EXPECT_DOUBLE_EQ(DecodeScaledWord(0), 0);
}

TEST_F(WorkingPeriodTest, PartnerSortOrderFileInTheProgramDirectory) {
    testing::MappedDrives drives;
    std::string saved = ProgramDirectory;
    // The file is found through the drive of this directory, so it must point to the mapped C: and
    // not to a real program directory.
    ProgramDirectory = "C:\\KAVLEN\\";
    std::filesystem::create_directories(drives.File("KAVLEN"));
    MessageBoxScript boxes;

    PartnerSortOrder = 7;
    ReadTriParOd();  // no file yet: the order stays
    EXPECT_EQ(PartnerSortOrder, 7);

    // The two bytes differ, so the comparison below would show a swapped order. The explicit
    // length in the expected string fixes the two bytes to compare.
    PartnerSortOrder = 0x1234;
    WriteTriParOd();
    EXPECT_EQ(testing::ReadFileBytes(drives.File("KAVLEN/TriParOd.Par")),
              std::string("\x34\x12", 2));
    // Cleared so that the value can only come from the file.
    PartnerSortOrder = 0;
    ReadTriParOd();
    EXPECT_EQ(PartnerSortOrder, 0x1234);
    EXPECT_TRUE(boxes.Boxes().empty());

    // A file too short for its word is an input/output error; the order stays.
    testing::WriteFileBytes(drives.File("KAVLEN/TriParOd.Par"), "x");
    ReadTriParOd();
    EXPECT_EQ(PartnerSortOrder, 0x1234);
    // Just one box is expected, from the short read; neither the missing file nor the successful
    // round trip may have produced one.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find("TriParOd.Par"), std::string::npos)
        << boxes.Boxes()[0].text;
    ProgramDirectory = saved;
}

}  // namespace
}  // namespace kavlen
