#pragma once
// The program option set: 32 yes/no switches of the program kept as two
// 16-bit words (bits 0..15 and 16..31), stored in the parameter record and in
// [KS3PAR] of KAVLEN.INI. An option is named by its mask.

#include <cstdint>

namespace kavlen {

// The two words of the set. Before the parameter file is loaded the low word
// is 1 and the high word 0.
extern std::uint16_t ProgramOptionsLow;
extern std::uint16_t ProgramOptionsHigh;

// The masks the program asks about (the checkbox texts are those of the
// settings dialogs).
enum ProgramOption : std::int32_t {
    kOptAutoBackup = 0x1,                  // "automatická průběžná archivace"
    kOptNoAccountingTransfer = 0x2,        // no transfer to the accounting system
    kOptOldEightDigitDocNumbers = 0x4,     // marker in old parameter files
    kOptWarehousesByName = 0x8,            // "třídění skladů dle názvů"
    kOptKeepLineQuantity = 0x10,           // "nenulovat množství při pořízení"
    kOptShelfLocations = 0x20,             // "Regál:" other than "nepoužívat"
    kOptNoWarehousePickList = 0x40,        // "bez autom. nápovědy skladů"
    kOptLineDiscounts = 0x80,              // "položková sleva"
    kOptCheckInvoiceIssueDate = 0x100,     // "kontrola data vystavení faktury"
    kOptDocumentListPerWarehouse = 0x200,  // "seznam dokladů dle skladů"
    kOptItemsByName = 0x400,  // "nápověda položek dle názvů" / "seznam karet dle názvů"
    kOptInvoiceLinePriceWithVat = 0x800,      // "položková cena vč. DPH"
    kOptStockLimitWarnings = 0x1000,          // "hlášení překročení limitů"
    kOptNumberingByMovementType = 0x2000,     // "číslování dokladů dle DP"
    kOptRoundToHalfCrown = 0x4000,            // "zaokrouhlovat na 0,50 Kč"
    kOptNaturalAccounts = 0x8000,             // "účtovat na naturální účty"
    kOptSalesPriceFromPriceList = 0x20000,    // "prodejní cena určena ceníkem"
    kOptPickListSalesPrices = 0x40000,        // "v nápovědě položek prodej. ceny"
    kOptDiscountRecomputesPrice = 0x80000,    // "při slevě přepočítat prod. cenu"
    kOptStockPrice3Decimals = 0x100000,       // "skladová cena na 3 des. místa"
    kOptQuantity3Decimals = 0x200000,         // "množství na 3 des. místa"
    kOptPrintWithoutCrowns = 0x400000,        // "bez korun"
    kOptNoSalesPriceOffer = 0x800000,         // "bez nabídky prodejních cen"
    kOptCancelWithoutStockPrice = 0x1000000,  // "při stornu nepořizovat skl. cenu"
    kOptShelfModeWeight = 0x2000000,          // "Regál:" "hmotnost"
    kOptInvoiceUnblocking = 0x4000000,        // "povoleno odblokování faktur"
    kOptShopChargedWithVat = 0x8000000,       // "prodejna zatěžována včetně DPH"
    kOptCentresByName = 0x10000000,           // "střediska, zakázky dle názvů"
    kOptNoBackdatedInvoice = 0x20000000,      // "zakázat vystavení faktury se starším datem"
};

// The set read as one 32-bit value: high word × 65536 + low word.
std::uint32_t ProgramOptionWord();

// Mode 0 clears every bit of the mask, mode 1 sets them; any other mode
// leaves the set alone.
void SetProgramOption(std::int32_t mask, std::uint8_t mode);
// Mode 1: at least one bit of the mask is set; mode 0: none is set; any other
// mode answers false.
bool TestProgramOption(std::int32_t mask, std::uint8_t mode);
bool ProgramOptionOn(std::int32_t mask);
bool ProgramOptionOff(std::int32_t mask);

// The pad character of radix item keys: "0" at site 220, and at site 438 for
// working periods after 05.2004; a blank everywhere else.
char RadixPadChar();

}  // namespace kavlen
