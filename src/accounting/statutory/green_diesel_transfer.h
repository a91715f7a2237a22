#pragma once
// The green-diesel transfer (474): the fuel movements of the working month,
// for every green-diesel item, into the dBase tables of the agricultural
// system Pasmar in the folder [KS3PAR] PathPasmar of the data directory's
// KAVLEN.INI: receipts into Prijem, issues to plots into Vydej, and Cerpani
// with its fields and no rows.
//
// The three tables are written under passing names beside them and each is
// renamed over its table only when the whole run has ended, so Pasmar finds
// every table as the last good run left it or as this run made it; a run
// that stops early (no items) leaves the previous tables as they were.
//
// Land values of the issue rows come from the section ZelenaNafta of the
// program directory's KAVLEN.INI: a key with the plot's number (CISKULD1 ..
// VRATKA4) holds that plot's value, by default the one the program has
// always written (plot 1 "R", "630-1190", "9101", "2", "A"; plot 2 "S",
// "630-1190", "5108", "", "A"; plots 3 and 4 "", "", "", "", "N"); a plot
// outside 1..4 takes the plain keys (CISKULD .. VRATKA), by default those
// of plots 3 and 4.

#include <string>

namespace kavlen {

struct DocumentRecord;
class TDbfFile;

// "N ", "J " after 1 March 2009, "J2" after 1 July 2010 (first day of the working month).
std::string GreenDieselFuelCode();
// The land value of a plot: key CISKULD, CTVEREC, HON1, HON2 or VRATKA.
std::string GreenDieselLandValue(const std::string& key, int plot);
void WriteFuelReceiptRow(const DocumentRecord& line, TDbfFile& table);
void WriteFuelIssueRow(const DocumentRecord& line, TDbfFile& table);
// 474.
void TransferGreenDiesel();

}  // namespace kavlen
