/*
 * Reads the KAVLEN.INI settings, and one from the registry, into the program's global settings.
 * ReadConfigIni sets the tables to their built-in entries, then reads the Global section from the
 * data directory and again from the same path on drive C. Each entry goes to ApplyGlobalEntry,
 * which handles some keys as a whole and hands the others to ApplyToken piece by piece. Results
 * land in GlobalSettings and in the settings of other parts such as BusinessConfig, PeriodSettings
 * and the VAT tables. A value read later overwrites an earlier one, so the order of reading
 * matters.
 */
#include "core/program_ini.h"

#include <vector>

#include "base/files/path_parts.h"
#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/files/system_helpers.h"
#include "base/files/text_ini.h"
#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/storage/zip_layer.h"
#include "base/text/code_page.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/ini_tokens.h"
#include "core/program/item_keys.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "platform/system/environment.h"
#include "platform/system/registry.h"

namespace kavlen {

GlobalIniSettings GlobalSettings;

namespace {

// The sub-value number n (1 = the first after the name) of a colon-separated token.
std::string SubValue(std::string_view token, std::size_t n) {
    std::vector<std::string> parts = SplitText(token, ':');
    // Part 0 is the name itself; a part that is not there gives an empty text, so callers can ask
    // for optional ones.
    return n < parts.size() ? parts[n] : std::string();
}

std::string Cut(std::string_view text, std::size_t length) {
    return std::string(text.substr(0, length));
}

DateNum MonthStart(std::string_view monthText) {
    return DateTextToNum(monthText, kDateMonthLong);
}

void AddVazby01Entry(std::string_view entry) {
    std::vector<std::string> parts = SplitText(entry, ':');
    // Missing parts become empty and parts after the fourth are ignored, such as the one behind a
    // closing colon. In "00.0000::37:38:" the letter is empty and the rows are 37 and 38.
    parts.resize(std::max<std::size_t>(parts.size(), 4));
    Vazby01Entry e;
    // The text 00.0000 is no real month; it is stored as date 0, the mark for "from the
    // beginning".
    e.from = parts[0] == "00.0000" ? 0 : MonthStart(parts[0]);
    e.letter = parts[1];
    e.firstRow = static_cast<std::int16_t>(TextToInt(parts[2]));
    e.secondRow = static_cast<std::int16_t>(TextToInt(parts[3]));
    GlobalSettings.vazby01.push_back(std::move(e));
}

double RateOrZero(std::string_view text) {
    try {
        return StrToReal(text);
    } catch (const RealRangeError&) {
        return 0;
    }
}

// Applies one token of a comma-separated value. The caller has already put the token in capitals,
// which is why the comparisons can be exact. An unknown key is skipped without a message.
void ApplyToken(GlobalIniSettings& g, std::string_view key, const std::string& t) {
    if (key == "TISKFAKTURY") {
        // UCREKD switches on both recapitulations, while UCREK and UCREK1 each set a single flag.
        // For DODLIST only the value NE switches the number off.
        if (t == "UCREK")
            g.recapWithoutVat = true;
        else if (t == "UCREKD")
            g.recapWithoutVat = g.recapWithVat = true;
        else if (t == "UCREK1")
            g.recapWithVatOnRequest = true;
        else if (t == "EURO")
            g.totalInForeign = true;
        else if (t == "POLEURO")
            g.linePricesInForeign = true;
        else if (HasPrefix(t, "TELEF"))
            g.phoneNumberSetting = static_cast<std::uint8_t>(TextToInt(AfterColon(t)));
        else if (t == "ODDELDOKLADY")
            g.separateDocuments = true;
        else if (t == "ODDELDODLI")
            g.separateDeliveryNotes = true;
        else if (HasPrefix(t, "DODLIST"))
            g.printDeliveryNoteNumber = AfterColon(t) != "NE";
    } else if (key == "TISKDODLI") {
        // The mode stored is one more than the digit in the token: DATVY1 gives 2 and DATVY2 gives
        // 3.
        if (t == "ZAKLAD")
            g.vatBaseWithoutDiscount = true;
        else if (t == "DATVY1")
            g.issueDateMode = 2;
        else if (t == "DATVY2")
            g.issueDateMode = 3;
        else if (t == "FORMAUH")
            g.printPaymentForm = true;
        else if (t == "DATSPL")
            g.printDueDate = true;
        else if (t == "PULSTRANA")
            g.halfPageForm = true;
        else if (t == "VRATKA2")
            g.packagingReturnB = true;
        else if (HasPrefix(t, "DODLIKOP"))
            g.deliveryNoteCopies = static_cast<std::uint16_t>(TextToInt(AfterColon(t)));
    } else if (key == "BEZCISELNIKU") {
        // Each token carries one number, so "3,5" switches off the centres and the services.
        int n = TextToInt(t);
        if (n == 3) g.noCentres = true;
        if (n == 4) g.noContracts = true;
        if (n == 5) g.noServices = true;
    } else if (key == "VYDEJKAOBJ") {
        // The text after "DP:" cannot contain a comma, since the value was split at commas before
        // it came here.
        if (t == "2")
            g.pairIssueSlipsWithOrders = true;
        else if (HasPrefix(t, "DP"))
            g.issueSlipMovementTypes = AfterColon(t);
    } else if (key == "BLOKACNIKARTY") {
        if (t == "0")
            g.blockingCardsNotFromOrders = true;
        else if (t == "NE")
            g.blockingCardsNotUsed = true;
    } else if (key == "FAKTURY") {
        // BLOKPOTISK also sets the lock in the parameter values; BLOKPOTISK1 leaves that alone and
        // allows lines to be added instead.
        if (t == "ZAMYKAT")
            g.lockInvoices = true;
        else if (t == "BLOKPOTISK")
            g.blockPrintedInvoices = ParamValues.invoicesLockedAfterPrint = true;
        else if (t == "BLOKPOTISK1")
            g.blockPrintedInvoices = g.addLinesToBlocked = true;
        else if (t == "ROZPNEEV")
            g.spreadLinesOutsideVat = true;
        else if (t == "CIZIMENA")
            BusinessConfig.foreignCurrencyInvoices = true;
    } else if (key == "OBALY") {
        // CENA and SKLPOL may stand anywhere in the token. Item texts are joined: SKLPOL:12
        // followed by SKLPOL:34 adds "1234".
        if (t == "ZOBRAZ")
            g.packagingInStockStatus = true;
        else if (t.find("CENA") != std::string::npos)
            g.packagingPriceLevel = static_cast<std::uint16_t>(TextToInt(AfterColon(t)));
        else if (t.find("SKLPOL") != std::string::npos)
            BusinessConfig.packagingItems += AfterColon(t);
    } else if (key == "KATEGORIE") {
        // MS includes what ANO does and adds the division by group.
        if (t == "ANO")
            BusinessConfig.categoriesOn = true;
        else if (t == "MS")
            BusinessConfig.categoriesOn = g.categoriesPerGroup = true;
    } else if (key == "INVENTURA") {
        if (t == "NEZUST")
            g.stockTakingNoBalances = true;
        else if (t == "NEMS")
            g.stockTakingNoGroups = true;
        else if (t == "NECENY")
            g.stockTakingNoPrices = true;
    } else if (key == "KARTY") {
        if (t == "CENAPR")
            g.cardSalesPrices = true;
        else if (t == "DLEDATA")
            g.cardByDocumentDate = true;
        else if (t == "NENULUJCENU")
            g.zeroStockPriceAtZeroBalance = false;
    } else if (key == "OBJEDNAVKYD") {
        // NEEDI and NETESTZU clear their flags, unlike the other tokens here. After NEEDI,
        // OrdersEditable depends on the reserved mode and the environment.
        if (t == "SORTPOL")
            g.ordersSortByItem = true;
        else if (t == "BLOKRUSENI")
            g.ordersBlockCancel = true;
        else if (t == "NEEDI")
            g.ordersAlwaysUpdate = false;
        else if (t == "NETESTZU")
            g.ordersTestBalance = false;
        else if (t == "HODNOTADPH")
            g.ordersValuesWithVat = true;
    } else if (key == "PRODEJKA") {
        // PRODEJKANOTFF sets the end mode that ApplyGlobalEntry has just put back to 0 for this
        // entry.
        if (t == "ROZSIRENAPLATBA")
            g.slipExtendedPayment = true;
        else if (t == "TISKTYPCENY")
            g.slipPrintPriceType = true;
        else if (t == "PRODEJKANOTFF")
            g.slipEndMode = 1;
        else if (HasPrefix(t, "PRODEJKOP"))
            g.slipCopies = static_cast<std::uint16_t>(TextToInt(AfterColon(t)));
        else if (HasPrefix(t, "PRODEJKARAD"))
            g.slipTrailingLines = static_cast<std::uint16_t>(TextToInt(AfterColon(t)));
    } else if (key == "VAZBY01") {
        // The entry is appended, behind the built-in ones that ReadConfigIni adds first.
        AddVazby01Entry(t);
    } else if (key == "ZAKLADNISAZBADPH" || key == "SNIZENASAZBADPH") {
        std::size_t colon = t.find(':');
        std::string month = t.substr(0, colon);
        // "01.2013:21.5" gives the month 01.2013 and the rate 21.5. The decimal sign must be a
        // point, because a comma would already have split the token. Without a colon the whole
        // token is taken as the month and the rate is 0.
        double rate = colon == std::string::npos ? 0 : RateOrZero(t.substr(colon + 1));
        AddVatRateEntry(month, key == "ZAKLADNISAZBADPH" ? BasicVatRates : ReducedVatRates, rate);
    } else if (key == "INTRASTAT") {
        if (t == "OZNSTATU")
            g.intrastatCountryMark = true;
        else if (t == "EVIDENCE")
            g.intrastatRecords = true;
        else if (HasPrefix(t, "MS"))
            BusinessConfig.intrastatGroups = Cut(AfterColon(t), 80);
    } else if (key == "PORIZA") {
        // CISDOK8 and CISDOK10 store the codes from which DocumentNumberLength derives 8 and 10
        // digits.
        if (t == "CISFAK")
            g.numberInvoicesOnCorrection = true;
        else if (t == "POZNDP52")
            g.noteOnSalesSlip = true;
        else if (t == "POZNDP51")
            g.noteOnDeliveryNote = true;
        else if (t == "CISDOK8")
            PeriodSettings.documentNumberCode = 1;
        else if (t == "CISDOK10")
            PeriodSettings.documentNumberCode = 2;
        else if (HasPrefix(t, "DP")) {
            // The order of the parts is fixed: "DP:52:1234:1:VRATKA" means movement type 52,
            // partner 1234, desk 1 and packaging returns on.
            g.cashSaleMovementType = static_cast<std::uint8_t>(TextToInt(SubValue(t, 1)));
            int partner = TextToInt(SubValue(t, 2));
            // Partner 0 is replaced by 65535, the highest value the field can hold.
            g.cashSalePartner = static_cast<std::uint16_t>(partner == 0 ? 65535 : partner);
            g.cashSaleDesk = TextToInt(SubValue(t, 3));
            g.cashSalePackagingReturn = SubValue(t, 4) == "VRATKA";
        }
    } else if (key == "PORIZB") {
        if (t == "LZEDOMINUS")
            g.issueBelowZero = true;
        else if (t == "NULCENAPR")
            g.zeroLineSalesPrice = true;
        else if (t == "DOPLNZAKAZ")
            g.completeOrder = true;
        else if (t == "DP10_MJ2")
            g.twoUnitsOnReceipts = true;
    } else if (key == "SEZNAMDOKLADU") {
        if (t == "FACENABEZDPH")
            g.invoicedPriceColumn = true;
        else if (HasPrefix(t, "OPISDO:")) {
            // The prefix is seven characters long, so t[7] is the first one after it; the size
            // test guards against a token that ends at the colon.
            if (t.size() >= 8 && t[7] == 'B') g.copyLayout = 1;
        } else if (HasPrefix(t, "OPIS:")) {
            // Only the six characters after the prefix are compared, so anything following MARZE1
            // or MARZE2 is ignored.
            std::string mode = t.substr(5, 6);
            if (mode == "MARZE1") g.copyMarginMode = 1;
            if (mode == "MARZE2") g.copyMarginMode = 2;
        }
    } else if (key == "F4SKLPOL") {
        int n = TextToInt(AfterColon(t));
        // A length of 0 or less is ignored and the earlier length stays.
        if (HasPrefix(t, "F4MERJELEN") && n > 0) g.f4UnitLength = n;
        if (HasPrefix(t, "F4SKLPOLLEN") && n > 0) g.f4ItemCodeLength = n;
    } else if (key == "CENIK") {
        if (t == "MARZE")
            g.priceListMargins = true;
        else if (t == "ODBERATEL")
            g.customerPriceList = true;
        else if (t == "AUTOODBER")
            g.autoCustomerPriceList = true;
    } else if (key == "POKLADNIK") {
        // BLOKUJ counts only once HESLO has set its bit, so the order matters: starting from 0,
        // "HESLO,BLOKUJ" gives 6 but "BLOKUJ,HESLO" gives 2.
        if (t == "HESLO")
            g.cashierLoginBits |= 2;
        else if (t == "BLOKUJ" && (g.cashierLoginBits & 2))
            g.cashierLoginBits |= 4;
    } else if (key == "NET") {
        int n = TextToInt(AfterColon(t));
        // The range test covers the whole key: a time outside 0..4999 drops the token and leaves
        // the earlier value.
        if (n < 0 || n >= 5000) return;
        if (HasPrefix(t, "DELAY"))
            LockRetryDelay = n;
        else if (HasPrefix(t, "SIGNALDELAY"))
            g.warningToneMs = n;
        else if (HasPrefix(t, "DUPLDELAY"))
            g.duplicateTestDelayMs = n;
    } else if (key == "JAKOPOKLADNA") {
        // The two values add up, so from 0 both tokens together give 3.
        if (t == "FAKTURY")
            g.cashDeskMenu += 1;
        else if (t == "SESTAVY")
            g.cashDeskMenu += 2;
    } else if (key == "SECURITY") {
        // Sets the level that SecurityRestricts compares against; with several SEC tokens the last
        // one wins. BLOKSTARYMES feeds PeriodIsLocked.
        if (t == "SEC1")
            SecurityLevel = 1;
        else if (t == "SEC2")
            SecurityLevel = 2;
        else if (t == "SEC3")
            SecurityLevel = 3;
        else if (t == "BLOKSTARYMES")
            PeriodSettings.blockOldMonths = true;
        else if (t == "BLOKDATUM")
            g.blockDate = true;
    } else if (key == "WIN") {
        // The file name arrives in capitals, like every token here.
        if (HasPrefix(t, "LOGO"))
            g.logoFile = AfterColon(t);
        else if (t == "LPT")
            g.lptPrinting = true;
        else if (t == "NOBEEP")
            NoBeepFlag = 1;
    } else if (key == "ODBERATEL") {
        // Any other token clears the flag, so the last token of the entry decides.
        g.annualContract = t == "KONTRAKT";
    } else if (key == "MODEM") {
        // "mazat staré dávky": the settings dialog writes VymazKVx; VYMAZZAX
        // is the older spelling and is read as well.
        if (t == "VYMAZKVX" || t == "VYMAZZAX")
            g.deleteOldBatches = true;
        else if (t == "DKP")
            BusinessConfig.remoteTransferContent += 1;
        else if (t == "SKLADY")
            BusinessConfig.remoteTransferContent += 2;
        else if (t == "DOKLADY")
            BusinessConfig.remoteTransferContent += 4;
        else if (t == "FAKTURY")
            BusinessConfig.remoteTransferContent += 8;
    } else if (key == "PRENOSUCTO") {
        if (t == "NAZVYSOUBORU")
            g.newBatchFileNames = true;
        else if (HasPrefix(t, "DEV"))
            g.accountingTransferPath = Cut(AfterColon(t), 255);
    }
}

void ApplyTokens(std::string_view key, const std::string& value) {
    // Tokens take effect from left to right, which matters where one overwrites another or depends
    // on it.
    for (const std::string& token : SplitText(value, ',')) ApplyToken(GlobalSettings, key, token);
}

}  // namespace

std::string ProgramIniFileOf(std::string_view directory) {
    return AddBackslash(directory) + "KAVLEN.INI";
}

std::string ProgramIniFileName() {
    return ProgramIniFileOf(DataDirectory);
}

// Works in three steps: keys whose text must keep its case return early, then the value is put in
// capitals, then keys with a meaning for the whole value are handled. What is left is treated as a
// list of tokens.
void ApplyGlobalEntry(std::string_view key, std::string value) {
    GlobalIniSettings& g = GlobalSettings;
    // The first five keys see the value as written.
    if (key == "CISUZIV") {
        // Only the first character is used, and an empty value leaves the letter already set.
        if (!value.empty()) UserLetter = value.substr(0, 1);
        return;
    }
    // The assignment and the return are one statement, so the text never reaches the conversion to
    // capitals below.
    if (key == "DPHTEXTPAR66") return void(g.vatTextPar66 = Cut(value, 80));
    if (key == "DPHTEXTPAR64") return void(g.vatTextPar64 = Cut(value, 80));
    if (key == "EUROSK2008") {
        // Expects a date, a rate and a label: 01.01.2009,30.5,"EUR" stores 30.5 and the label EUR
        // without its quotes. The list is filled up to three parts so that the indexing below
        // stays in range.
        std::vector<std::string> parts = SplitText(value, ',');
        parts.resize(std::max<std::size_t>(parts.size(), 3));
        g.secondCurrencyOn = true;
        g.secondCurrencyFrom = DateTextToNum(parts[0], kDateLong);
        g.secondCurrencyRate = RateOrZero(parts[1]);
        g.secondCurrencyLabel = StripChar('A', '"', parts[2]);
        return;
    }
    // Host, user and password keep their case, which is why the key is handled before the
    // capitals. A part that is not given leaves its earlier value, and a comma always ends a part.
    if (key == "FTP") {
        std::vector<std::string> parts = SplitText(value, ',');
        if (parts.size() > 0) g.ftpHost = parts[0];
        if (parts.size() > 1) g.ftpUser = parts[1];
        if (parts.size() > 2) g.ftpPassword = parts[2];
        g.ftpMailboxOn = true;
        return;
    }
    // From here on values are compared in capitals. A new key whose value must keep its case
    // belongs above this line.
    UpperStrInPlace(value);
    if (key == "FAKTURANT") {
        if (value == "HARD") g.invoicingClerkMode = 1;
        if (value == "SOFT") g.invoicingClerkMode = 2;
    } else if (key == "KONTRPORIZDUPL") {
        if (value == "NE") g.duplicateDocumentTest = false;
    } else if (key == "PRODEJNICENA") {
        if (value == "NULA") g.zeroSalesPriceAllowed = true;
    } else if (key == "ZAMEK") {
        // The key alone is enough and its value is not looked at; ZAKAZLISTY and TARMEK work the
        // same way.
        g.oldPeriodLock = true;
    } else if (key == "DP82") {
        if (value == "CENAPR") g.salesPriceOnType82 = true;
    } else if (key == "ZAKAZLISTY") {
        g.jobSheets = true;
    } else if (key == "PRODEJKA") {
        // Each entry starts from 0, so one without PRODEJKANOTFF takes back what an earlier entry
        // set.
        g.slipEndMode = 0;
        ApplyTokens(key, value);
    } else if (key == "MSPROOBALY") {
        // Kept as one text, commas included, instead of being split into tokens.
        BusinessConfig.packagingGroups = value;
    } else if (key == "ULOZENIMS") {
        if (value == "POLOZKA") ItemKeyConfig.iniMaterialGroupStorage = 1;
        if (value == "SKLAD") ItemKeyConfig.iniMaterialGroupStorage = 2;
    } else if (key == "UCTOVATSATELIT") {
        if (value == "NE") g.postSatelliteDocuments = false;
    } else if (key == "UCTOVATKOFSATELIT") {
        if (value == "NE") g.postSatelliteInvoices = false;
    } else if (key == "VRATKAOBALU") {
        if (value == "DOSLAFAKTURA") g.packagingReturnsFromReceivedInvoices = true;
    } else if (key == "POSLEDNIOBDOBI") {
        g.lastPeriodOffered = MonthStart(value);
    } else if (key == "JEDNODUCHE") {
        // "KONEC:12.2008" stores December 2008 as the end; a value without the prefix changes
        // nothing.
        if (HasPrefix(value, "KONEC")) g.singleEntryEnd = MonthStart(AfterColon(value));
    } else if (key == "KVD010") {
        if (HasPrefix(value, "MAXVET")) g.maxDocumentRecord = TextToLong(AfterColon(value));
    } else if (key == "PROKAZZDANENI") {
        g.exciseProofOn = true;
        g.exciseProofKey = true;
        // Entries are separated by semicolons and their parts by colons, with the rate in the
        // third place: "NAFTA:X:10.5;OLEJ:Y:3" adds two entries.
        for (const std::string& entry : SplitText(value, ';')) {
            std::vector<std::string> parts = SplitText(entry, ':');
            if (parts[0] != "NAFTA" && parts[0] != "OLEJ") continue;
            // Done before the parts are read, since an entry may consist of the name alone.
            parts.resize(std::max<std::size_t>(parts.size(), 3));
            g.exciseProof.push_back({parts[0], parts[1], RateOrZero(parts[2])});
        }
    } else if (key == "REGAL") {
        if (value == "DODAVATEL") ParamValues.shelfMode = 3;
    } else if (key == "NABIDKAZBOZI") {
        if (value == "NESTAV") g.offerStockColumn = false;
    } else if (key == "JAKOPOKLADNA") {
        // The key itself switches the cash-desk mode on and sets two other flags with it; the
        // tokens only choose the menu.
        g.cashDeskMode = true;
        g.lineNoteUpdate = false;
        g.cardSalesPrices = true;
        ApplyTokens(key, value);
    } else if (key == "ROZBORNAKL") {
        if (value == "CENPRO") g.materialCostsAtSalePrice = true;
    } else if (key == "TESTINTEGRITY") {
        if (value == "VZDY") g.integrityTest = 1;
        if (value == "NE") g.integrityTest = 2;
        // Writes the 0 explicitly, so that an entry read later can undo VZDY or NE.
        if (value == "ZAKLADNI") g.integrityTest = 0;
    } else if (key == "TARMEK") {
        ItemKeyConfig.tarmekMode = true;
    } else if (key == "MODEM") {
        BusinessConfig.remoteTransferOn = true;
        // The tokens add 1, 2, 4 and 8, so the sum must start from 0 or a second MODEM entry would
        // add to the first. "DKP,DOKLADY" gives 5.
        BusinessConfig.remoteTransferContent = 0;
        ApplyTokens(key, value);
    } else if (key == "PRENOSUCTO") {
        g.accountingTransferByNet = true;
        ApplyTokens(key, value);
    } else {
        ApplyTokens(key, value);
    }
}

void ReadGlobalSection(int pass) {
    std::string directory = DataDirectory;
    if (pass == 1) {
        std::string drive = DriveLetterOf(directory);
        // Without a drive letter there is nothing to replace, and on C the second pass would read
        // the same file twice.
        if (drive.empty() || drive == "C") return;
        directory = "C" + directory.substr(1);
    }
    auto entries = ReadIniEntries(ProgramIniFileOf(directory), "Global");
    if (entries.empty()) return;
    for (auto& [key, value] : entries) ApplyGlobalEntry(key, value);
    // Only a satellite keeps a transfer content, so SatelliteMode must be set before this runs. A
    // file without Global entries returns earlier and leaves the content as it was.
    if (!SatelliteMode) BusinessConfig.remoteTransferContent = 0;
}

bool OrdersEditable() {
    // OBJE=EDI lifts NEEDI only for the reserved mode: an environment
    // variable alone does not unlock what the installation locked.
    return GlobalSettings.ordersAlwaysUpdate || (ReservedMode && UpperStr(GetEnv("OBJE")) == "EDI");
}

// Runs after the INI sections, so a value in the registry replaces the layout chosen by OPISDO
// there. Without one the layout stays.
void ReadOpisDoRegistry() {
    std::string value;
    const std::string section =
        RegistryKeySection(kCurrentUserRoot, "\\Software\\Morvid\\Kavlen", "Globals");
    if (ReadIniValue(RegistryFileName(), section, "OpisDo", kMaxTextLength, value))
        GlobalSettings.copyLayout = TextToLong(value);
}

void ReadCodePageSetting() {
    std::string value;
    // Read from the program directory, not the data directory. The value is compared as written,
    // so it must be in capitals; other values leave the code page unchanged.
    if (!ReadIniValue(ProgramIniFileOf(ProgramDirectory), "Jazyk", "DESTINATION", kMaxTextLength,
                      value))
        return;
    if (value == "KAMENIK") ScreenCodePage = 0;
    if (value == "LATIN2") ScreenCodePage = 1;
}

void ReadConfigIni() {
    // The reset here and the clearing below come before any INI entry is applied, because those
    // entries add to the tables. Reading the settings again therefore does not pile up old
    // entries.
    ResetVatRateTables();
    GlobalSettings.vazby01.clear();
    for (const char* entry : {"00.0000::37:38:", "01.2001:A:444:445:", "04.2004:B:215:210:"})
        AddVazby01Entry(entry);
    BusinessConfig.roundingCutOver = DateTextToNum("01.09.2008", kDateLong);
    // The data directory comes first and drive C second, so for settings that hold a single value
    // the file on C wins.
    ReadGlobalSection(0);
    ReadGlobalSection(1);
    ReadOpisDoRegistry();
    std::string drive = DriveLetterOf(DataDirectory);
    // The archive option is read from C only, or from the data directory itself if that has no
    // drive letter.
    std::string onC = drive.empty() ? DataDirectory : "C" + DataDirectory.substr(1);
    std::string archive;
    if (ReadIniValue(ProgramIniFileOf(onC), "Global", "Archivace", kMaxTextLength, archive) &&
        archive == "PRIDEJFD")
        GlobalSettings.archiveAddFolders = true;
    // The volume of an archive spanned over several media, in kB.
    std::string volume;
    // Set before the reading, so that a missing, zero or negative size leaves the disk volume in
    // force.
    ZipVolumeBytes = kDiskVolumeBytes;
    if (ReadIniValue(ProgramIniFileOf(DataDirectory), "Global", "SvazekArchivu", kMaxTextLength,
                     volume) &&
        TextToLong(volume) > 0)
        ZipVolumeBytes = static_cast<std::uint64_t>(TextToLong(volume)) * 1024;
}

}  // namespace kavlen
