#pragma once
// Directories of the firm's data and the names of every per-period,
// per-warehouse and per-station data file, spelled the program's way
// ("F:\FIRMA\DATA.R07\KVD012.M03"); the path layer maps them to the disk.
// The builders only compose text.
//
// Name parts: YY two-digit year, MM two-digit month, u a user letter, and a
// warehouse passed as its text "ZZ/SSS" (plant in characters 1-2, centre in
// characters 4-6).

#include <string>
#include <string_view>

namespace kavlen {

// Directories set at start-up besides the company data directory
// (DataDirectory, without a trailing backslash). Each ends in "\".
extern std::string AccountingDataDirectory;  // the accounting system's tables of the firm
extern std::string VjDataDirectory;          // shared code-list tables and NAZVY11
extern std::string ProductFolder;            // record definitions (<name>.RDF)
extern std::string XwDataDirectory;          // the XW module's tables
// The program directory holds the product name (start-up decides).
extern bool ProductDirectoryMode;
// [Global] ModemPathI of the company's KAVLEN.INI; replaces the modem input
// directory when not empty.
extern std::string ModemInputPathSetting;

// --- directories
std::string YearDataDirOfKind(std::string_view yy, std::string_view kind);
std::string YearDataDir(std::string_view yy);
std::string ModemInputDir();
std::string ModemOutputDir();

// --- file names (full paths unless said otherwise)
std::string DocumentFileName(std::string_view monthText, std::string_view yy, std::string_view u);
std::string InvoiceFileNameOf(std::string_view monthText, std::string_view u);
std::string InvoiceFileName(std::string_view monthText);
std::string InvoiceIndexFileName();
std::string StockCardFileName(std::string_view warehouse, std::string_view suffix,
                              std::string_view yy);
std::string CardIndexFileName(std::string_view suffix, int kind);
std::string StockLimitsFileName(std::string_view warehouse);
std::string StockLimitsLupFileName(std::string_view warehouse);
std::string KviFileName(std::string_view warehouse, std::string_view monthText,
                        std::string_view yy);
std::string DkpMonthFileName(std::string_view suffix, std::string_view yy);
std::string PackagingCardFileName(std::string_view suffix, std::string_view yy);
std::string ReceiptFileName();
// A name only: "KVO01".."KVO04"; empty for any other kind.
std::string OrderFilePrefix(int kind);
std::string OrderIndexFileName(int year, int kind);
// The two characters in front of the number of a received order's key and in
// the name of the order batches; "00" until start-up sets "??" (no code).
extern std::string OrderSourceCode;
// A name only: "NOVEOB" + OrderSourceCode with every blank as "0" + ".DAT"
// ("NOVEOB??.DAT" serves as a search mask).
std::string OrderBatchFileName();
std::string KS3M02DatPath();
// A name only.
std::string AccountingLinkFileName();
// Kind 1 in the XW data directory, kind 2 the stock links in the accounting
// data directory; empty for any other kind.
std::string AccountingLinkFileOfKind(int kind);
// The month's stock link file: "SPKV<yy><mm>.RDA" under the new directory
// layout, else "UCSPKV<mm>.R<yy>" (a name only); the path is in the
// accounting data directory.
extern bool NewDirectoryLayout;
std::string LinkFileName();
std::string LinkFilePath();

// --- safety copies
std::string DayMonthText();   // today as DDMM
std::string TimeStampText();  // now as HHMM.sss ("1430.045")
// Copies a file that is about to be rewritten into a folder named after the
// moment, beside it: <dir>\<DDMM><HHMM.sss>\<name>. True when the rewrite may
// go on: the copy was made, there was nothing to copy, or the copy failed and
// the user chose to rewrite without it.
bool SaveTimestampedCopy(std::string_view fileName);

}  // namespace kavlen
