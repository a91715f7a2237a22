#pragma once
// Program-wide values every agenda reads: the working period and the texts
// derived from it, the identity of the installation and of the station, and
// the small rules over them (period codes, period lock, station names and
// code characters, number widths, units of measure, the partner sort order).
//
// Start-up fills these from the parameter record, the text parameter file and
// KAVLEN.INI; the working period changes only through the month and year
// choice. Texts are bytes in the file code page unless said otherwise.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/numbers/date_num.h"

namespace kavlen {

// The open accounting period.
struct WorkingPeriodValues {
    int Month = 0;                           // 1..12; 0 or less: no month chosen
    std::string MonthText = "00";            // "01".."12"
    std::string MonthNameText = "        ";  // lower-case month name (CP1250) cut to 8
    int Year = 0;                            // four digits
    int Year2 = 0;                           // 0..99
    std::string YearText2 = "00";
    std::string YearText4 = "0000";
    std::string YearDataDir;  // YearDataDir(YearText2), ends in "\"
    int ItemKeyType = 1;      // 1..4, valid for the working period
};
extern WorkingPeriodValues WorkingPeriod;

// --- installation and station
extern std::string SiteCode;            // three characters, "" when none
extern bool SatelliteMode;              // a remote branch sending its data to a main computer
extern bool SinglePlantMode;            // warehouses shown by their centre only
extern bool SingleEntryBookkeeping;     // single-entry books (letter J of the text parameter file)
extern std::string UserLetter;          // names the per-station files
extern std::string FirmLine;            // 20 characters of the text parameter file
extern bool ReservedMode;               // lifts the period lock and every security restriction
extern int SecurityLevel;               // 0..3 from [Global] SECURITY SEC1..SEC3
extern std::uint16_t PartnerSortOrder;  // kept in TriParOd.Par
extern std::array<std::string, 31> UnitNames;  // units of measure 0..30

// Inputs of the rules below, filled at start-up from the parameter record,
// the text parameter file, KAVLEN.INI and PoslObd.INI.
struct PeriodAndStationSettings {
    std::array<std::string, 20> stationNames;  // [n] = name of station n (1..19)
    std::string storedUserLetter;              // the user letter of the parameter record
    int periodLockSwitch = 0;     // period-lock switch of the text parameter file (1 = locked)
    bool blockOldMonths = false;  // [Global] SECURITY BLOKSTARYMES
    int installationMonth = 0;    // the installation's current period (parameter record)
    int installationYear2 = 0;
    bool lastClosedPeriodOn = false;  // PoslObd.INI
    int lastClosedMonth = 0;
    int lastClosedYear = 0;      // two or four digits
    int documentNumberCode = 0;  // [Global] PORIZA: 1 CISDOK8, 2 CISDOK10
    int invoiceNumberCode = 0;   // [KS3PAR] PORIZFAKTURY DELKACF
};
extern PeriodAndStationSettings PeriodSettings;

// --- period codes (month × 100 + two-digit year: January 2007 is 107)
int CurrentPeriodCode();
DateNum PeriodCodeToFirstDay(int periodCode);
DateNum PeriodCodeToMonthStart(int periodCode);
// day × 100 + month of the working year (1312 is 13 December).
DateNum DayMonthToDate(int dayMonth);
int DateToPeriodCode(DateNum date);
int DayToPeriodCode(DateNum date);
// Today's day × 100 + month (no period code, despite the name).
int TodayPeriodCode();
// Moves a month by delta; months 0 and 13 wrap into the year before or after.
// Deltas other than +1 and -1 are not normalised further.
void ShiftPeriod(int delta, int& month, int& year2);
// The month name and the year right-aligned in 5.
std::string PeriodName();
std::string ReportPeriodHeading();
bool PeriodIsLocked();
bool SecurityRestricts(int level);

// --- stations
std::string StationName(int station);
std::string StationTitle(int station);
std::string NumberToCodeChar(int n);
int CodeCharToNumber(std::string_view text);
bool IsOtherStationData();

// --- number widths and small tables
int QuantityDecimals();
int StockPriceDecimals();
int DocumentNumberLength();
int InvoiceNumberLength();
std::string UnitOfMeasureName(int unit);
double DecodeScaledWord(std::uint16_t word);

// --- partner sort order, TriParOd.Par in the program directory
void ReadTriParOd();
void WriteTriParOd();

}  // namespace kavlen
