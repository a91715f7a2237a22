#pragma once
// The customer price list and the recipe book as dBase tables in the folder
// MODO of the accounting directory, for other programs to take:
//   "Odběratelský ceník.DBF" (a UTF-8 file name): CisloF C4, Sklad C5,
//     Ident C15, Cena N10.2, Kontrakt N10.2, Pocatek D8, Konec D8, one
//     record per live price of the working year;
//   "Receptury.DBF": CisRecp C4, Nazev C30 (CP852), MerJe N2, KoefRozp N5.4,
//     Plan N10; "Suroviny.DBF": CisRecp C4, Sklad C5, Ident C15,
//     Mnozstvi N5.6, one record per raw material of every live recipe.
//
// The descriptors stay as other programs know them, decimals that do not fit
// their length included. A number keeps as many of its decimals as the field
// has room for (1.25 in KoefRozp is "1.250", a plan of 123.45 is "123.");
// a number whose whole part does not fit is never cut to a smaller one: the
// field is filled with "*" and the user told (TDbfFile).
//
// Each table is written under a passing name and put in the place of the old
// one when whole.

#include <string>

namespace kavlen {

// AccountingDataDirectory + "MODO", without a trailing backslash.
std::string DbfExportTargetFolder();

// The text a numeric field of `length` characters gets from a value written
// with RealToStr(width, decimals): its leftmost `length` characters when they
// hold the whole part, else the whole text (too wide: the table reports it).
std::string FitNumberLeft(long double value, int width, int decimals, int length);

// "CenikDBF" (the entry ExportCustomerPriceListDbf).
void WriteCustomerPriceListDbf();
// "ReceptyDBF" (the entry ExportRecipesDbf).
void WriteRecipesDbf();

}  // namespace kavlen
