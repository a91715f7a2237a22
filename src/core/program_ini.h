#pragma once
// The program INI file KAVLEN.INI of the company data directory: the
// start-up reading of its section Global, key by key, into the program-wide
// settings, and the registry value OpisDo.
//
// Value grammar: a list value is split at commas into tokens; a token may
// carry sub-values after colons; a name compared as a prefix compares only
// its own length. The first five keys (CISUZIV to FTP) see the value as
// written; every later key sees it in capitals. A key written twice is
// applied twice; a token that matches nothing is ignored; a number that is no
// number reads as 0. Settings that other parts of the program already hold
// (UserLetter, SecurityLevel, BusinessConfig, ItemKeyConfig, the VAT tables,
// LockRetryDelay, NoBeepFlag) are set there.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers/date_num.h"

namespace kavlen {

// One entry of the VAZBY01 version table: from a month on, the VAT-return
// base reads VAZBY01 + letter + ".RDA" at two row numbers.
struct Vazby01Entry {
    DateNum from = 0;
    std::string letter;
    std::int16_t firstRow = 0;
    std::int16_t secondRow = 0;
};

// One entry of the excise-duty proof (PROKAZZDANENI).
struct ExciseProofEntry {
    std::string kind;  // "NAFTA" or "OLEJ"
    std::string code;  // nomenclature code
    double rate = 0;   // CZK per litre
};

struct GlobalIniSettings {
    std::string vatTextPar66;  // DPHTEXTPAR66
    std::string vatTextPar64;  // DPHTEXTPAR64
    // EUROSK2008
    bool secondCurrencyOn = false;
    DateNum secondCurrencyFrom = 0;
    double secondCurrencyRate = 0;
    std::string secondCurrencyLabel;
    // FTP: the mailbox account. The password is never shown or logged.
    bool ftpMailboxOn = false;
    std::string ftpHost, ftpUser, ftpPassword;
    int invoicingClerkMode = 0;  // FAKTURANT: 1 HARD, 2 SOFT
    // TISKFAKTURY
    bool recapWithoutVat = false, recapWithVat = false, recapWithVatOnRequest = false;
    bool totalInForeign = false, linePricesInForeign = false;
    std::uint8_t phoneNumberSetting = 0;
    bool separateDocuments = false, separateDeliveryNotes = false, printDeliveryNoteNumber = true;
    // TISKDODLI
    bool vatBaseWithoutDiscount = false;
    int issueDateMode = 1;
    bool printPaymentForm = false, printDueDate = false, halfPageForm = false,
         packagingReturnB = false;
    std::uint16_t deliveryNoteCopies = 0;
    // BEZCISELNIKU
    bool noCentres = false, noContracts = false, noServices = false;
    // VYDEJKAOBJ
    bool pairIssueSlipsWithOrders = false;
    std::string issueSlipMovementTypes;
    // BLOKACNIKARTY
    bool blockingCardsNotFromOrders = false, blockingCardsNotUsed = false;
    // FAKTURY
    bool lockInvoices = false, blockPrintedInvoices = false, addLinesToBlocked = false;
    bool spreadLinesOutsideVat = false;
    // OBALY
    bool packagingInStockStatus = false;
    std::uint16_t packagingPriceLevel = 1;
    bool duplicateDocumentTest = true;  // KONTRPORIZDUPL
    bool categoriesPerGroup = false;    // KATEGORIE MS
    // INVENTURA
    bool stockTakingNoBalances = false, stockTakingNoGroups = false, stockTakingNoPrices = false;
    // KARTY
    bool cardSalesPrices = false, cardByDocumentDate = false, zeroStockPriceAtZeroBalance = true;
    bool zeroSalesPriceAllowed = false;  // PRODEJNICENA
    bool oldPeriodLock = false;          // ZAMEK
    bool salesPriceOnType82 = false;     // DP82
    bool jobSheets = false;              // ZAKAZLISTY
    // OBJEDNAVKYD
    bool ordersSortByItem = false, ordersBlockCancel = false, ordersAlwaysUpdate = true;
    bool ordersTestBalance = true, ordersValuesWithVat = false;
    // PRODEJKA
    bool slipExtendedPayment = false, slipPrintPriceType = false;
    int slipEndMode = 0;
    std::uint16_t slipCopies = 0, slipTrailingLines = 0;
    bool postSatelliteDocuments = true, postSatelliteInvoices = true;
    std::vector<Vazby01Entry> vazby01;
    // INTRASTAT
    bool intrastatCountryMark = false, intrastatRecords = false;
    // PORIZA
    bool numberInvoicesOnCorrection = false, noteOnSalesSlip = false, noteOnDeliveryNote = false;
    std::uint8_t cashSaleMovementType = 0;
    std::uint16_t cashSalePartner = 0;
    int cashSaleDesk = 0;
    bool cashSalePackagingReturn = false;
    // PORIZB
    bool issueBelowZero = false, zeroLineSalesPrice = false, completeOrder = false,
         twoUnitsOnReceipts = false;
    // SEZNAMDOKLADU
    bool invoicedPriceColumn = false;
    int copyMarginMode = 0;
    int copyLayout = 0;                                 // the registry value OpisDo overrides it
    bool packagingReturnsFromReceivedInvoices = false;  // VRATKAOBALU
    DateNum lastPeriodOffered = 0;                      // POSLEDNIOBDOBI
    int f4UnitLength = 0, f4ItemCodeLength = 15;        // F4SKLPOL
    DateNum singleEntryEnd = 0;                         // JEDNODUCHE KONEC
    std::int32_t maxDocumentRecord = 64000;             // KVD010 MAXVET
    bool exciseProofOn = false;                         // the key or sites 204, 206
    bool exciseProofKey = false;                        // the key PROKAZZDANENI itself
    std::vector<ExciseProofEntry> exciseProof;
    // CENIK
    bool priceListMargins = false, customerPriceList = false, autoCustomerPriceList = false;
    int cashierLoginBits = 0;  // POKLADNIK: 2 password, 4 blocking
    // NET
    int warningToneMs = 500, duplicateTestDelayMs = 0;
    bool offerStockColumn = true;  // NABIDKAZBOZI
    // JAKOPOKLADNA
    bool cashDeskMode = false, lineNoteUpdate = true;
    int cashDeskMenu = 0;
    bool blockDate = false;                 // SECURITY BLOKDATUM
    bool materialCostsAtSalePrice = false;  // ROZBORNAKL
    int integrityTest = 0;                  // TESTINTEGRITY: 0 basic, 1 always, 2 none
    // WIN
    std::string logoFile;
    bool lptPrinting = false;
    bool annualContract = false;    // ODBERATEL
    bool deleteOldBatches = false;  // MODEM VYMAZZAX
    // PRENOSUCTO
    bool accountingTransferByNet = false, newBatchFileNames = false;
    std::string accountingTransferPath;
    bool archiveAddFolders = false;  // [Global] Archivace of the drive-C copy: PRIDEJFD
};
extern GlobalIniSettings GlobalSettings;

// KAVLEN.INI of a directory ("F:\FIRMA" gives "F:\FIRMA\KAVLEN.INI").
std::string ProgramIniFileOf(std::string_view directory);
// The company's KAVLEN.INI.
std::string ProgramIniFileName();

// The start-up reading: the built-in dated tables, Global of the company's
// file and of its copy on drive C:, the registry value and [Global] Archivace.
void ReadConfigIni();
// Pass 0 the company data directory, pass 1 the same path on drive C:
// (nothing when the company data directory is on drive C:).
void ReadGlobalSection(int pass);
// Applies one entry of Global (the key in capitals, the value as written).
void ApplyGlobalEntry(std::string_view key, std::string value);
// The registry value OpisDo, when present, replaces the copy layout.
void ReadOpisDoRegistry();
// [Jazyk] DESTINATION of the KAVLEN.INI in the program directory: "KAMENIK"
// makes the screen code page 0, "LATIN2" 1; anything else leaves it.
void ReadCodePageSetting();

// Received orders may be changed: OBJEDNAVKYD without NEEDI, or the
// environment variable OBJE=EDI in the reserved mode.
bool OrdersEditable();

}  // namespace kavlen
