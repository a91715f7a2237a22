#pragma once
// The sections KS3PAR and HlaviPati of the company's KAVLEN.INI, and the INI
// writers of the settings dialogs: one program-wide INI object open on
// KAVLEN.INI or KASANTOR.INI of the company data directory, the composed WIN
// value and the window zoom of the fixed file "C:\ZiroZ98\KAVLEN.INI".
//
// What the writers write leaves every other line of the file as it was
// (base/files/text_ini.h).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kavlen {

// The settings of [KS3PAR] that no other part of the program holds. The
// others go where they live: the option set, BusinessConfig (KODOJ, ROKFAK,
// NEZAPISDOKOF, PARFI52, MS packaging groups, PRODEJNICENASDANI),
// ItemKeyConfig (SKLPOL) and the number widths of PeriodSettings (DELKACF).
struct Ks3ParSettings {
    // SLEVYFAK
    std::array<std::string, 5> discountTexts;
    int partnerDiscountBits = 0;  // 1 issued invoices, 2 cash sales
    int partnerDiscountOnLines = 0;
    int discountVatKindBits = 0;
    // PORIZFAKTURY
    int cashSaleDocument = 0;  // 0 sales slip, 1 invoice
    std::string customerAccount = "311000";
    int customerAccountWithoutVat = 0;
    bool thirtyDocumentsPerInvoice = false;
    bool secondDiscountAfterFirst = false;
    // TISKFAKTURY
    int footerMode = 0;  // 0 footer at the bottom of the sheet, 1 not
    std::uint16_t invoicePrintFlags = 0x0002;
    int topMargin = 0, bottomMargin = 0, leftMargin = 0, addressIndent = 0, copies = 0;
    std::int16_t rightMargin = 0;
    int invoiceHeadingMode = 0;  // TISKZAHLFAK: 0 always, 1 on request
    // CENY
    int salesPriceLevels = 0;  // POCCEN, 0 to 5
    int priceListPerWarehouse = 0;
    // MS
    int activitiesGroup = 0, discountsGroup = 0, reportsGroup = 0;
    // PARFI52
    std::int16_t par52Numbering = 0;
    // KOF
    std::int16_t defaultInvoiceBook = 7;
};
extern Ks3ParSettings Ks3ParConfig;

inline constexpr std::uint16_t kPrintYearInNumber = 0x0001;     // ROKFAK
inline constexpr std::uint16_t kPrintItemCode = 0x0002;         // JKPOV
inline constexpr std::uint16_t kPrintPackagingReturn = 0x0004;  // VRATKA
inline constexpr std::uint16_t kPrintCondensed = 0x0008;        // SIROKA
inline constexpr std::uint16_t kPrintVatPerLine = 0x0010;       // PROCPOL
inline constexpr std::uint16_t kPrintDealer = 0x0020;           // DEALER
inline constexpr std::uint16_t kPrintMaterialGroup = 0x0040;    // MS
inline constexpr std::uint16_t kPrintShortHeading = 0x0080;     // KRATKE
inline constexpr std::uint16_t kShowItemOnEntry = 0x0100;       // SKLPOL
inline constexpr std::uint16_t kPrintSortedLines = 0x0200;      // POLABC

// The texts of [HlaviPati] (file code page), each cut to its length.
struct InvoiceTextSettings {
    std::string priceListAssessment;            // CENVYM, 60
    std::array<std::string, 5> headings;        // HLAVFAK1 (16), HLAVFAK2..5 (76)
    std::array<std::string, 10> footer;         // PATICKA, PATICKAFAK2..9, PATICKAFAK0
    std::array<std::string, 10> secondFooter;   // PATICKAFAKP1..9, PATICKAFAKP0
    std::array<std::string, 5> deliveryFooter;  // PATICKADL1..5
    std::array<std::string, 6> proFormaTexts;   // TEXTPREDF1..6
    std::array<std::string, 2> senderAddress;   // ADRESARR1..2
};
extern InvoiceTextSettings InvoiceTexts;

// The empty text as [HlaviPati] writes it.
inline constexpr std::string_view kEmptyIniText = "$$$$$$$$$$";

// Reads [KS3PAR] and [HlaviPati] of the company's KAVLEN.INI over the values
// the parameter record gave. A number that must be one and is not
// (TISKZAHLFAK, PRODEJNICENASDANI) reads as 0 and is reported in a warning
// that names the key.
void ReadParamSection();
// Applies one line of [KS3PAR] (the key in capitals, the value as written).
void ApplyKs3ParEntry(std::string_view key, std::string value);
// The warning about a value that is no number; it names the file, section and key.
void WarnBadIniNumber(std::string_view file, std::string_view section, std::string_view key,
                      std::string_view value);
// Reads a whole number that must be one; false (and 0) when it is not.
bool StrictIniNumber(std::string_view text, std::int32_t& value);

// --- the INI object and the writers
void OpenProgramIni();
void OpenCashDeskIni();
void CloseProgramIni();
// The file the INI object is open on (the company's KAVLEN.INI when none is).
std::string OpenIniFileName();
// A value beginning with "," loses that comma; an empty value deletes the key.
bool WriteIniValue(std::string_view section, std::string_view key, std::string_view value);
// Trailing blanks removed, an empty text written as "$$$$$$$$$$", the text
// between single quotes, into [HlaviPati].
bool WriteParamIniText(std::string_view key, std::string_view text);
// [KS3Par] ProgramParametr: "Param:" low word ",Param1:" high word.
bool WriteProgramOptions();
// "Logo:" + file, ",LPT", ",NoBeep" as set; written as [Global] WIN.
std::string BuildWinValue();
bool WriteWinValue();
// Line n (from 1) of a memo's text (lines broken by CR LF or LF) cut to the
// length; empty when there are fewer lines.
std::string MemoLine(int n, std::string_view memo, int length);
// Appends a token to [Global] PorizA of the company's KAVLEN.INI.
bool AppendPorizAToken(std::string_view token);

// "C:\ZiroZ98\KAVLEN.INI", [Global] ScaleBy: the window zoom (100 by default).
inline constexpr std::string_view kScaleIniFile = "C:\\ZiroZ98\\KAVLEN.INI";
void ReadScaleBy();
bool WriteScaleBy();

}  // namespace kavlen
