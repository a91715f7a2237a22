/*
 * Holds the shared working period and station settings and answers small questions about them.
 * Period codes are taken apart into month and year and turned into first-day dates, which the
 * period lock compares. The functions keep no state of their own and read the globals at each
 * call, so start-up must fill those before the answers mean anything. The partner sort order is
 * the one value that is also loaded from and saved to a file here.
 */
#include "core/program/working_period.h"

#include "base/files/path_parts.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/program_options.h"
#include "platform/file_variable.h"

namespace kavlen {

WorkingPeriodValues WorkingPeriod;

std::string SiteCode;
bool SatelliteMode = false;
bool SinglePlantMode = false;
bool SingleEntryBookkeeping = false;
std::string UserLetter;
std::string FirmLine;
bool ReservedMode = false;
int SecurityLevel = 0;
std::uint16_t PartnerSortOrder = 0;
std::array<std::string, 31> UnitNames;

PeriodAndStationSettings PeriodSettings;

namespace {

// Takes a two-digit or a four-digit year, because ExpandYear leaves a full year as it is. Callers
// below pass both forms.
DateNum FirstDayOf(int month, int year) {
    return EncodeDateNum(1, static_cast<std::uint16_t>(month),
                         ExpandYear(static_cast<std::uint16_t>(year)));
}

}  // namespace

int CurrentPeriodCode() {
    // Built from the texts, not from Month and Year2, so the texts must be kept in step with the
    // numbers: "01" + "07" reads as 107.
    return TextToLong(WorkingPeriod.MonthText + WorkingPeriod.YearText2);
}

DateNum PeriodCodeToFirstDay(int periodCode) {
    // Codes do not sort by time: 1206 is greater than 107 although December 2006 comes first.
    // Compare the dates returned here instead.
    return FirstDayOf(periodCode / 100, periodCode % 100);
}

DateNum PeriodCodeToMonthStart(int periodCode) {
    return PeriodCodeToFirstDay(periodCode);
}

DateNum DayMonthToDate(int dayMonth) {
    return EncodeDateNum(static_cast<std::uint16_t>(dayMonth / 100),
                         static_cast<std::uint16_t>(dayMonth % 100),
                         ExpandYear(static_cast<std::uint16_t>(WorkingPeriod.Year2)));
}

int DateToPeriodCode(DateNum date) {
    DateParts d = DecodeDateNum(date);
    // The century is lost: December 1977 and December 2077 both give 1277, which is read back as
    // 2077.
    return d.month * 100 + d.year % 100;
}

int DayToPeriodCode(DateNum date) {
    return DateToPeriodCode(date);
}

int TodayPeriodCode() {
    TodayDate t = TodayParts();
    return t.day * 100 + t.month;
}

void ShiftPeriod(int delta, int& month, int& year2) {
    month += delta;
    // Keeps the year from going negative when January 2000 moves back: 0 -> 100 -> 99. The
    // remainder at the end removes the hundred again.
    year2 += 100;
    if (month == 0) {
        month = 12;
        --year2;
    } else if (month == 13) {
        month = 1;
        ++year2;
    }
    year2 %= 100;
}

std::string PeriodName() {
    return WorkingPeriod.MonthNameText + IntToStrWidth(WorkingPeriod.Year, 5);
}

std::string ReportPeriodHeading() {
    return StripChar('R', ' ', FirmLine) + " " + PeriodName();
}

bool PeriodIsLocked() {
    // Must come first, since reserved mode overrides the three locks below.
    if (ReservedMode) return false;
    if (PeriodSettings.periodLockSwitch == 1) return true;
    DateNum working = FirstDayOf(WorkingPeriod.Month, WorkingPeriod.Year);
    // A month later than the installation's is locked too, because the test is for difference, not
    // for age.
    if (PeriodSettings.blockOldMonths &&
        working != FirstDayOf(PeriodSettings.installationMonth, PeriodSettings.installationYear2))
        return true;
    if (PeriodSettings.lastClosedPeriodOn &&
        working <= FirstDayOf(PeriodSettings.lastClosedMonth, PeriodSettings.lastClosedYear))
        return true;
    return false;
}

bool SecurityRestricts(int level) {
    return !ReservedMode && SecurityLevel >= level;
}

std::string StationName(int station) {
    // Slot 0 of the array is never returned; the main computer gets its name in StationTitle.
    if (station < 1 || station > 19) return {};
    return PeriodSettings.stationNames[static_cast<std::size_t>(station)];
}

std::string StationTitle(int station) {
    std::string name = station == 0 ? std::string("hlavní počítač"_kam) : StationName(station);
    return PadRight(20, name) + " - stanice " + NumberToCodeChar(station);
}

std::string NumberToCodeChar(int n) {
    // The limit keeps the result within one byte: 55 + 200 = 255. Numbers from 10 start at 'A' (55
    // + 10 = 65).
    if (n < 0 || n > 200) return {};  // no code character
    return std::string(1, static_cast<char>(n <= 9 ? '0' + n : 55 + n));
}

int CodeCharToNumber(std::string_view text) {
    if (text.empty()) return 0;
    // Unsigned, so that bytes above 127 reverse NumberToCodeChar: 255 - 55 = 200. Only a leading
    // digit makes the whole text count, as in "12".
    auto first = static_cast<unsigned char>(text[0]);
    if (first < '0' || first > '9') return first - 55;
    return TextToLong(text);
}

bool IsOtherStationData() {
    return !SatelliteMode && UserLetter != PeriodSettings.storedUserLetter;
}

int QuantityDecimals() {
    return ProgramOptionOn(kOptQuantity3Decimals) ? 3 : 2;
}
int StockPriceDecimals() {
    return ProgramOptionOn(kOptStockPrice3Decimals) ? 3 : 2;
}

namespace {
int NumberLengthOf(int code) {
    // Codes other than 1 and 2 mean the ordinary six digits.
    return code == 1 ? 8 : code == 2 ? 10 : 6;
}
}  // namespace

int DocumentNumberLength() {
    return NumberLengthOf(PeriodSettings.documentNumberCode);
}
int InvoiceNumberLength() {
    return NumberLengthOf(PeriodSettings.invoiceNumberCode);
}

std::string UnitOfMeasureName(int unit) {
    // Longer names lose their beginning, so the result stays ten characters wide.
    if (unit >= 0 && unit <= 30) return PadLeft(10, UnitNames[static_cast<std::size_t>(unit)]);
    if (unit == 99) return "   komplet";
    return Spaces(10);
}

double DecodeScaledWord(std::uint16_t word) {
    // The low 14 bits are the number and the top two bits the count of decimals less one. For
    // 0x4000 + 1234 the loop runs twice and gives 12.34.
    double value = word & 0x3FFF;
    for (int i = 0; i <= word >> 14; ++i) value /= 10;
    return value;
}

namespace {
constexpr char kPartnerSortFile[] = "TriParOd.Par";
}  // namespace

void ReadTriParOd() {
    FileVar file;
    AssignFile(file, ProgramFileOnDrive(kPartnerSortFile));
    // The record size of 2 makes one block exactly the one word.
    if (ResetFile(file, 2) != 0) return;  // no file: the order stays
    std::uint8_t word[2] = {};
    int result = BlockRead(file, word, 1);
    int closed = CloseFile(file);
    // The read error is reported in preference to the close error, and the file is closed in
    // either case.
    if (result == 0) result = closed;
    if (result != 0) {
        ShowIOError(file.name, result);
        return;
    }
    PartnerSortOrder = static_cast<std::uint16_t>(word[0] | word[1] << 8);
}

void WriteTriParOd() {
    FileVar file;
    AssignFile(file, ProgramFileOnDrive(kPartnerSortFile));
    if (RewriteFile(file, 2) != 0) return;  // cannot be created: nothing written
    // Low byte first, matching the way ReadTriParOd puts the word together.
    const std::uint8_t word[2] = {static_cast<std::uint8_t>(PartnerSortOrder & 0xFF),
                                  static_cast<std::uint8_t>(PartnerSortOrder >> 8)};
    int result = BlockWrite(file, word, 1);
    int closed = CloseFile(file);
    if (result == 0) result = closed;
    if (result != 0) ShowIOError(file.name, result);
}

}  // namespace kavlen
