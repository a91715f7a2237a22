/*
 * Turns comma-separated INI values into program-wide settings and writes settings back as INI
 * text. Reading runs from ReadParamSection, which feeds the entries of one section to
 * ApplyKs3ParEntry and those of the other to ApplyHeadingText; these split the values and store
 * the parts in shared globals, partly in structures declared elsewhere. Most writers compose a
 * value and pass it to WriteIniValue, whose target is the file name held in gOpenIni, so the open
 * call made beforehand decides where the text lands. AppendPorizAToken and the zoom functions
 * choose their file themselves.
 */
#include "core/param_sections.h"

#include <optional>
#include <vector>

#include "base/files/file_helpers.h"
#include "base/files/path_parts.h"
#include "base/files/program_values.h"
#include "base/files/text_ini.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/business_predicates.h"
#include "core/program/ini_tokens.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"

namespace kavlen {

// Settings without a matching token keep what they held before, at first the initializers of the
// struct, unless the branch for their key resets them.
Ks3ParSettings Ks3ParConfig;
InvoiceTextSettings InvoiceTexts;

namespace {

// Holds a name, not a file handle: opening again replaces it, and an empty optional makes
// OpenIniFileName fall back to ProgramIniFileName.
std::optional<std::string> gOpenIni;

// Lenient counterpart of StrictNumber: it takes the part after the colon, so "POCKOP:2" gives 2,
// and raises no warning itself.
int Number(std::string_view token) {
    return TextToInt(AfterColon(token));
}

// A value between single quotes loses its first and last character.
std::string Unquoted(std::string value) {
    // Only the first character is tested; the last one goes whatever it is. A lone quote has no
    // pair to strip and becomes the empty string, which also keeps size() - 2 from wrapping
    // around.
    if (!value.empty() && value[0] == '\'')
        value = value.size() >= 2 ? value.substr(1, value.size() - 2) : "";
    return value;
}

// A number of [KS3PAR] that must be one: 0 and a warning otherwise.
int StrictNumber(std::string_view key, std::string_view text) {
    std::int32_t value = 0;
    // The warning does not stop the reading: StrictIniNumber has already set value to 0, and that
    // 0 is stored.
    if (!StrictIniNumber(text, value)) WarnBadIniNumber("KAVLEN.INI", "KS3PAR", key, text);
    return value;
}

// Fills the price kinds by position: "PRODEJNICENASDANI:1:0:2" sets the first three and leaves the
// fourth and fifth as they were. Parts after the fifth are ignored, as the array is indexed up to
// 4 here. Each part is checked on its own, so one bad number costs one warning and one 0.
void ApplySalesPriceKinds(std::string_view token) {
    std::vector<std::string> kinds = SplitText(AfterColon(token), ':');
    for (std::size_t i = 0; i < kinds.size() && i < 5; ++i)
        BusinessConfig.salesPriceKinds[i] = StrictNumber("PRODEJNICENASDANI", kinds[i]);
}

void ApplyPriceToken(std::string_view t) {
    if (HasPrefix(t, "POCCEN", 6)) {
        Ks3ParConfig.salesPriceLevels = Number(t);
        // The shared count changes only for a positive number; with 0 it keeps its earlier value,
        // although salesPriceLevels itself becomes 0.
        if (Ks3ParConfig.salesPriceLevels > 0) SalesPriceLevelCount = Ks3ParConfig.salesPriceLevels;
    } else if (HasPrefix(t, "TYPCENIKU", 9))
        Ks3ParConfig.priceListPerWarehouse = Number(t);
    else if (HasPrefix(t, "PRODEJNICENASDANI", 17))
        ApplySalesPriceKinds(t);
}

void ApplyOptionToken(std::string_view t) {
    // The colon belongs to the prefix: without it "PARAM1:3" would match here too and overwrite
    // the low word. The casts keep 16 bits of each number.
    if (HasPrefix(t, "PARAM:", 6))
        ProgramOptionsLow = static_cast<std::uint16_t>(Number(t));
    else if (HasPrefix(t, "PARAM1", 6))
        ProgramOptionsHigh = static_cast<std::uint16_t>(Number(t));
}

// Handles one token at a time and only ever adds flag bits, so the caller must clear the old ones
// before the first token.
void ApplyInvoicePrintToken(std::string_view t) {
    Ks3ParSettings& k = Ks3ParConfig;
    static constexpr std::pair<std::string_view, std::uint16_t> kFlags[] = {
        {"ROKFAK", kPrintYearInNumber},    {"JKPOV", kPrintItemCode},
        {"VRATKA", kPrintPackagingReturn}, {"SIROKA", kPrintCondensed},
        {"PROCPOL", kPrintVatPerLine},     {"DEALER", kPrintDealer},
        {"MS", kPrintMaterialGroup},       {"KRATKE", kPrintShortHeading},
        {"SKLPOL", kShowItemOnEntry},      {"POLABC", kPrintSortedLines}};
    // Flags need the whole token to match, not a prefix, so a longer token that begins with "MS"
    // does not set kPrintMaterialGroup.
    for (const auto& [name, bit] : kFlags)
        if (t == name) k.invoicePrintFlags |= bit;
    if (t == "PATINASPODEK")
        k.footerMode = 0;
    else if (HasPrefix(t, "ODSAZVERT", 9))
        k.topMargin = Number(t);
    else if (HasPrefix(t, "ODSAZSPODNI", 11))
        k.bottomMargin = Number(t);
    else if (HasPrefix(t, "POSUNFAK", 8))
        k.leftMargin = Number(t);
    else if (HasPrefix(t, "ODSAZFAKP", 9))
        k.rightMargin = static_cast<std::int16_t>(Number(t));
    else if (HasPrefix(t, "POSUNADR", 8))
        k.addressIndent = Number(t);
    else if (HasPrefix(t, "POCKOP", 6))
        k.copies = Number(t);
    // Recomputed after each token so that the copy in BusinessConfig follows the flag wherever
    // ROKFAK stands in the list.
    BusinessConfig.invoiceYearPrefix = (k.invoicePrintFlags & kPrintYearInNumber) != 0;
}

// Expects the value with its quotes already removed; otherwise the comparison with kEmptyIniText
// would fail and the dollar signs would be stored as text.
void ApplyHeadingText(std::string_view key, const std::string& value) {
    std::string text = value == kEmptyIniText ? std::string() : value;
    auto put = [&text](std::string& target, std::size_t length) {
        target = text.substr(0, length);
    };
    InvoiceTextSettings& t = InvoiceTexts;
    // Gives the digit at position at only if it is the last character of the key, otherwise -1.
    // "HLAVFAK3" gives 3 for position 7, while "HLAVFAK12" gives -1 and is not taken for heading
    // 1. The size test comes first and guards the index.
    auto digit = [&key](std::size_t at) -> int {
        return key.size() == at + 1 && key[at] >= '0' && key[at] <= '9' ? key[at] - '0' : -1;
    };
    if (key == "CENVYM") return put(t.priceListAssessment, 60);
    if (key == "HLAVFAK1") return put(t.headings[0], 16);
    if (HasPrefix(key, "HLAVFAK", 7) && digit(7) >= 2 && digit(7) <= 5)
        return put(t.headings[static_cast<std::size_t>(digit(7) - 1)], 76);
    if (key == "PATICKA") return put(t.footer[0], 76);
    // Digits 1 to 9 go to slots 0 to 8 and digit 0 stands for the tenth line: "PATICKAFAKP1" fills
    // slot 0, "PATICKAFAKP0" slot 9.
    if (HasPrefix(key, "PATICKAFAKP", 11) && digit(11) >= 0)
        return put(t.secondFooter[static_cast<std::size_t>(digit(11) == 0 ? 9 : digit(11) - 1)],
                   76);
    // Digit 1 is refused because slot 0 belongs to PATICKA; "PATICKAFAK2" fills slot 1 and
    // "PATICKAFAK0" slot 9.
    if (HasPrefix(key, "PATICKAFAK", 10) && digit(10) >= 0 && digit(10) != 1)
        return put(t.footer[static_cast<std::size_t>(digit(10) == 0 ? 9 : digit(10) - 1)], 76);
    if (HasPrefix(key, "PATICKADL", 9) && digit(9) >= 1 && digit(9) <= 5)
        return put(t.deliveryFooter[static_cast<std::size_t>(digit(9) - 1)], 76);
    if (HasPrefix(key, "TEXTPREDF", 9) && digit(9) >= 1 && digit(9) <= 6)
        return put(t.proFormaTexts[static_cast<std::size_t>(digit(9) - 1)], 76);
    if (HasPrefix(key, "ADRESARR", 8) && digit(8) >= 1 && digit(8) <= 2)
        return put(t.senderAddress[static_cast<std::size_t>(digit(8) - 1)], 76);
}

}  // namespace

// Accepts leading blanks, one sign and then digits to the end, so "12 " and "+" fail, as does an
// empty text. value is written in either case.
bool StrictIniNumber(std::string_view text, std::int32_t& value) {
    std::size_t i = text.find_first_not_of(' ');
    std::string_view rest = i == std::string_view::npos ? std::string_view() : text.substr(i);
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) rest.remove_prefix(1);
    value = TextToLong(text);
    // The last condition tells a real zero from a conversion that yielded 0: "000" passes, but a
    // digit string with a nonzero digit for which TextToLong returns 0 is refused.
    bool ok = !rest.empty() && rest.find_first_not_of("0123456789") == std::string_view::npos &&
              (value != 0 || rest.find_first_not_of('0') == std::string_view::npos);
    if (!ok) value = 0;
    return ok;
}

void WarnBadIniNumber(std::string_view file, std::string_view section, std::string_view key,
                      std::string_view value) {
    std::string text = ("V souboru "_win).str() + std::string(file) + " [" + std::string(section) +
                       "] " + std::string(key) + (" není číslo: \""_win).str() +
                       std::string(value) + ("\"\rPoužije se 0."_win).str();
    MessageBoxCz(text, kWarningBox, kButtonOk, 0);
}

void ApplyKs3ParEntry(std::string_view key, std::string value) {
    value = Unquoted(std::move(value));
    // Handled before the value is put in capitals, because the discount texts must keep their
    // case. Keywords are compared on the capital copy, while the texts are cut from the original
    // token. Up to five texts of 30 characters are taken; positions not given keep their old text.
    if (key == "SLEVYFAK") {
        for (const std::string& t : SplitText(value, ',')) {
            std::string upper = UpperStr(t);
            if (HasPrefix(upper, "TEXT", 4)) {
                std::vector<std::string> texts = SplitText(AfterColon(t), ':');
                for (std::size_t i = 0; i < texts.size() && i < 5; ++i)
                    Ks3ParConfig.discountTexts[i] = texts[i].substr(0, 30);
            } else if (HasPrefix(upper, "SLEVAPARTNER", 12)) {
                Ks3ParConfig.partnerDiscountBits = Number(t);
            } else if (HasPrefix(upper, "SLEVAODB", 8)) {
                Ks3ParConfig.partnerDiscountOnLines = Number(t);
            } else if (HasPrefix(upper, "SLEVASAZBY", 10)) {
                Ks3ParConfig.discountVatKindBits = Number(t);
            }
        }
        return;
    }
    // From here on the whole value is in capitals, stored texts included: "KODOJ:ks" ends up as
    // the unit code "KS".
    UpperStrInPlace(value);
    std::vector<std::string> tokens = SplitText(value, ',');
    Ks3ParSettings& k = Ks3ParConfig;
    if (key == "PROGRAMPARAMETR") {
        for (const std::string& t : tokens) ApplyOptionToken(t);
    } else if (key == "PORIZFAKTURY") {
        // These two fall back to 0 when the line lacks their token; the other settings of this key
        // keep their earlier values.
        k.cashSaleDocument = 0;
        PeriodSettings.invoiceNumberCode = 0;
        for (const std::string& t : tokens) {
            if (HasPrefix(t, "TXTFAKHOT", 9))
                k.cashSaleDocument = Number(t);
            else if (HasPrefix(t, "KODOJ", 5))
                BusinessConfig.invoiceUnitCode = AfterColon(t).substr(0, 2);
            else if (HasPrefix(t, "DELKACF", 7))
                PeriodSettings.invoiceNumberCode = Number(t);
            else if (HasPrefix(t, "MASKAMD", 7))
                k.customerAccount = AfterColon(t).substr(0, 6);
            else if (HasPrefix(t, "MDBEZDANE", 9))
                k.customerAccountWithoutVat = Number(t);
            else if (t == "30")
                k.thirtyDocumentsPerInvoice = true;
            else if (t == "ZAKLADPOSLEVE")
                k.secondDiscountAfterFirst = true;
        }
    } else if (key == "TISKFAKTURY") {
        // The presence of the key changes the footer default: mode 1 applies unless PATINASPODEK
        // sets it back to 0.
        k.footerMode = 1;
        // Clears the bits 0x02FF and leaves kShowItemOnEntry (0x0100) as it was. Flags of 0x0102
        // with the tokens ROKFAK and POLABC go to 0x0100, then 0x0101, then 0x0301. The item code
        // bit, set by default, therefore goes off when JKPOV is not listed.
        k.invoicePrintFlags &= static_cast<std::uint16_t>(~(0x00FF | kPrintSortedLines));
        BusinessConfig.invoiceYearPrefix = false;
        for (const std::string& t : tokens) ApplyInvoicePrintToken(t);
    } else if (key == "TISKZAHLFAK") {
        // The whole value is the number here, with no token name or colon before it.
        k.invoiceHeadingMode = StrictNumber(key, value);
    } else if (key == "CENY") {
        for (const std::string& t : tokens) ApplyPriceToken(t);
    } else if (key == "MS") {
        for (const std::string& t : tokens) {
            if (HasPrefix(t, "OBALPRIJATE", 11))
                BusinessConfig.receivedPackagingGroup = Number(t);
            else if (HasPrefix(t, "OBALVLASTNI", 11))
                BusinessConfig.ownPackagingGroup = Number(t);
            else if (HasPrefix(t, "CINNOSTI", 8))
                k.activitiesGroup = Number(t);
            else if (HasPrefix(t, "SLEVY", 5))
                k.discountsGroup = Number(t);
            else if (HasPrefix(t, "SESTAVY", 7))
                k.reportsGroup = Number(t);
        }
    } else if (key == "PARFI52") {
        for (const std::string& t : tokens) {
            if (HasPrefix(t, "ZPUSOB", 6))
                BusinessConfig.par52Method = static_cast<std::int16_t>(Number(t));
            else if (HasPrefix(t, "CISLOVANI", 9))
                k.par52Numbering = static_cast<std::int16_t>(Number(t));
            else if (HasPrefix(t, "ROZSAH", 6))
                BusinessConfig.par52Range = static_cast<std::int16_t>(Number(t));
        }
    } else if (key == "SKLPOL") {
        for (const std::string& t : tokens) {
            if (HasPrefix(t, "OMASKASKLPOL", 12))
                ItemKeyConfig.itemCodeMask = AfterColon(t).substr(0, 30);
            else if (HasPrefix(t, "OMASKAJKPOV", 11))
                ItemKeyConfig.productCodeMask = AfterColon(t).substr(0, 20);
            else if (HasPrefix(t, "DELKANAZVUPOLOZKY", 17))
                ItemKeyConfig.itemNameLength = Number(t);
        }
    } else if (key == "KOF") {
        for (const std::string& t : tokens) {
            if (HasPrefix(t, "KNIFADEF", 8))
                k.defaultInvoiceBook = static_cast<std::int16_t>(Number(t));
            else if (HasPrefix(t, "NEZAPISDOKOF", 12))
                BusinessConfig.kofNoWriteBits = static_cast<std::int16_t>(Number(t));
        }
    }
}

// Entries are applied in the order ReadIniEntries returns them. ApplyKs3ParEntry removes quotes
// itself, whereas heading texts are unquoted here before they are passed on.
void ReadParamSection() {
    const std::string file = ProgramIniFileName();
    for (auto& [key, value] : ReadIniEntries(file, "KS3PAR")) ApplyKs3ParEntry(key, value);
    for (auto& [key, value] : ReadIniEntries(file, "HlaviPati"))
        ApplyHeadingText(key, Unquoted(value));
}

// --- the INI object and the writers

void OpenProgramIni() {
    gOpenIni = ProgramIniFileName();
}

// Redirects WriteIniValue and the writers built on it until CloseProgramIni or OpenProgramIni is
// called.
void OpenCashDeskIni() {
    gOpenIni = AddBackslash(DataDirectory) + "KASANTOR.INI";
}

void CloseProgramIni() {
    gOpenIni.reset();
}

std::string OpenIniFileName() {
    return gOpenIni ? *gOpenIni : ProgramIniFileName();
}

// The comma goes before the test for emptiness, so "," deletes the key just as "" does. This lets
// callers build lists by appending ",token" without minding which token comes first.
bool WriteIniValue(std::string_view section, std::string_view key, std::string_view value) {
    if (!value.empty() && value.front() == ',') value.remove_prefix(1);
    if (value.empty()) return DeleteIniKey(OpenIniFileName(), section, key);
    return WriteIniString(OpenIniFileName(), section, key, value);
}

bool WriteParamIniText(std::string_view key, std::string_view text) {
    std::string value = StripChar('R', ' ', text);
    // The marker and the quotes keep the value from being empty or starting with a comma, so
    // WriteIniValue neither deletes the key nor shortens the text. ApplyHeadingText turns the
    // marker back into an empty text.
    if (value.empty()) value = kEmptyIniText;
    return WriteIniValue("HlaviPati", key, "'" + value + "'");
}

bool WriteProgramOptions() {
    return WriteIniValue("KS3Par", "ProgramParametr",
                         "Param:" + IntToStrPlain(ProgramOptionsLow) +
                             ",Param1:" + IntToStrPlain(ProgramOptionsHigh));
}

// Without a logo the result may start with a comma, such as ",LPT,NoBeep"; WriteIniValue stores it
// as "LPT,NoBeep". With nothing set the result is empty and the WIN key is deleted.
std::string BuildWinValue() {
    std::string value;
    if (!GlobalSettings.logoFile.empty()) value = "Logo:" + GlobalSettings.logoFile;
    if (GlobalSettings.lptPrinting) value += ",LPT";
    if (NoBeepFlag) value += ",NoBeep";
    return value;
}

bool WriteWinValue() {
    return WriteIniValue("Global", "WIN", BuildWinValue());
}

std::string MemoLine(int n, std::string_view memo, int length) {
    std::vector<std::string> lines = SplitText(memo, '\n');
    // A final line break ends the last line and does not begin another: "a\r\nb\r\n" has two
    // lines, so n = 2 gives "b" and n = 3 an empty result.
    if (!memo.empty() && memo.back() == '\n') lines.pop_back();
    if (n < 1 || static_cast<std::size_t>(n) > lines.size() || memo.empty()) return {};
    std::string line = lines[static_cast<std::size_t>(n - 1)];
    // The CR goes before the cut so that it does not count towards length. A negative length is
    // treated as 0 and gives an empty text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line.substr(0, static_cast<std::size_t>(std::max(length, 0)));
}

// Adds no separator of its own, so the token should bring its comma: "A:1" and ",B:2" give
// "A:1,B:2". With no current value the leading comma is dropped and "B:2" is written. The file is
// the program INI even while the cash desk INI is open.
bool AppendPorizAToken(std::string_view token) {
    std::string current;
    for (auto& [key, value] : ReadIniEntries(ProgramIniFileName(), "Global"))
        if (key == "PORIZA") {
            current = value;
            break;
        }
    return WriteIniString(ProgramIniFileName(), "Global", "PorizA",
                          current.empty()
                              ? std::string(token.substr(token.starts_with(",") ? 1 : 0))
                              : current + std::string(token));
}

// A missing or rejected value leaves ScaleBy as it is.
void ReadScaleBy() {
    std::string value;
    // A zoom that is no positive number would leave no window to see.
    if (ReadIniValue(kScaleIniFile, "Global", "ScaleBy", kMaxTextLength, value) &&
        TextToInt(value) > 0)
        ScaleBy = static_cast<std::int16_t>(TextToInt(value));
}

// Uses the fixed path, so OpenProgramIni and OpenCashDeskIni have no influence on where the zoom
// is stored.
bool WriteScaleBy() {
    ForceFileDir(kScaleIniFile);
    return WriteIniString(kScaleIniFile, "Global", "ScaleBy", IntToStrPlain(ScaleBy));
}

}  // namespace kavlen
