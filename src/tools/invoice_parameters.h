#pragma once
// The invoice parameters as KAVLEN.INI keeps them: the composite values of
// [Global] Faktury and TiskFaktury and of [KS3PAR] PorizFaktury,
// TiskFaktury, SlevyFAK and KOF built from the settings in memory, the texts
// of [HlaviPati] and the cars of [Auta]. The start-up readers
// (program_ini.h, param_sections.h) read back what is written here.
//
//     ... change Ks3ParConfig, GlobalSettings, InvoiceTexts ...
//     OpenProgramIni();
//     SaveInvoiceParameters(cars);
//     CloseProgramIni();

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace kavlen {

// [Global] Faktury: "Zamykat", ",BlokPoTisk", ",BlokPoTisk1", ",RozpNeev",
// ",CiziMena", each when set.
std::string InvoiceLockValue();
// [KS3PAR] PorizFaktury.
std::string InvoiceEntryValue();
// [Global] TiskFaktury.
std::string InvoicePrintGlobalValue();
// [KS3PAR] TiskFaktury.
std::string InvoicePrintValue();
// [KS3PAR] SlevyFAK.
std::string InvoiceDiscountValue();
// [KS3PAR] KOF.
std::string InvoiceBookValue();

// The header memo's first line: CenVym followed by HlavFak1 (76 at most).
std::string HeaderFirstLine();
// Splits a first line into CenVym (1..60) and HlavFak1 (61..76).
void SetHeaderFirstLine(std::string_view line);

// A car of [Auta]: the job order and the car's designation.
using CarRow = std::pair<std::string, std::string>;
// The rows of [Auta] in file order; a designation "&" reads as empty.
std::vector<CarRow> LoadCars();

// Writes the pages in the dialog's order (entry, print, discounts, header
// and footer texts, KOF, cars) and the program option set into the INI file
// open (OpenProgramIni). Rows without a job order are skipped. False when a
// write failed.
bool SaveInvoiceParameters(const std::vector<CarRow>& cars);

}  // namespace kavlen
