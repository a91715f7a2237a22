#pragma once
// The consistency test of a warehouse's stock cards: the cards of a month
// must open with the value at which the previous month's cards closed (within
// 0.05). A mismatch means documents of an earlier month changed after that
// month was closed; the user is sent to the repair and the recalculation.
//
// Files in the data directory:
// - Testuj.Loc (128-byte records, never written): the station that holds it
//   open exclusively runs a test; the others wait (lock-wait hint) for it.
// - <DD_MM_YY>.TMS, today's day file: an INI file whose section MatrSou holds
//   one empty key "ZZ/SSS-MM.YY" per warehouse and month tested today, so a
//   warehouse and month are tested once a day in the whole network. A new day
//   deletes the old day files.
//
// For the working month the test also compares the cards with the month's
// document lines (card_line_check.h) under the document file's update lock:
// a line out of its card's chain, a card that is not the serial replay of
// its lines. The differences name documents, records and items; the caller's
// window lists them (TZobrDokl, under CardLineDifferencesCaption) and sends
// the user to "Přepočítání".
//
// A missing or unusable card file tests nothing and reports nothing; the
// test never changes data (beyond completing a posting a dead station left,
// which the update lock does).

#include <string>
#include <string_view>
#include <vector>

namespace kavlen {

class TStockCardFile;

// Today's day file, "<data directory>\DD_MM_YY.TMS".
std::string DayFileName();
// The key of a warehouse and the working period in the day file.
std::string DayKey(std::string_view warehouse);

// Tests the card file of warehouse (ZZ/SSS) for month and two-digit year;
// daily: once a day, noted in the day file. A test asked for from the menu
// (not daily) of the working month also compares the cards with the month's
// lines: the differences it found (CompareCardsWithLines), none otherwise.
std::vector<std::string> ConsistencyTest(TStockCardFile* file, std::string_view warehouse,
                                         int month, int year2, bool daily);
// The daily test of the warehouse's card file of the working period; false
// when the card file is unusable.
bool RunDailyConsistencyTest(std::string_view warehouse);
// The working month's cards of the warehouse against the month's document
// lines: the differences, one text each in the file code page.
std::vector<std::string> CompareCardsWithLines(std::string_view warehouse);
// The stored caption of the window that lists those differences.
std::string CardLineDifferencesCaption(std::string_view warehouse);
// Every month of the working year with a card file of the warehouse; the
// working month's differences of the cards against the lines.
std::vector<std::string> TestWarehouseYear(std::string_view warehouse);
// Drops the warehouse's key of the working month from today's day file.
void DropDayKey(std::string_view warehouse);
// Deletes every *.TMS of the data directory.
void DeleteDayFiles();

}  // namespace kavlen
