#pragma once
// Switches that the site code forces at start-up and that several agendas
// read (the stock-card list, the recipes, the invoice and transfer agendas,
// the menu). Start-up sets them after the command line has been read.

#include <cstdint>
#include <string>

#include "base/numbers/date_num.h"

namespace kavlen {

struct SiteSwitchValues {
    bool recipeProduction =
        false;  // site "392": numbered recipes, production in sales prices, .DBF exports
    bool zeroValueOfEmptyCards = false;   // site "517": empty cards carried over at zero value
    bool quantityOnlyCarryOver = false;   // site "201": stock cards carried over by quantity only
    bool invoiceFieldsReadOnly = true;    // cleared at sites "172" and "102"
    bool itemSpecificationTexts = false;  // site "238"
    bool accountingIndexHeaderCheck = true;   // off at site "220"
    std::uint16_t documentPrintLayout = 520;  // 528 everywhere but site "476"
    bool completeOrderInLineEntry = false;    // DOPLNZAKAZ
    bool printIssueSlip = false;              // a received order's delivery note prints as 'X'
    bool lineCharacteristics = false;         // site "125": movement characteristics in line entry
    bool directPriceCalculation = false;      // site "125"
    bool partnerNumbersFromHighest = true;    // off at site "125": the smallest free number
    bool cooperativeSection = false;          // [DRUZSTVO] present in KAVLEN.INI
    bool statusFlagL = false;                 // the start-up switch /L
    DateNum vatIdCutOver1 = 0;                // 1 May 2004 (month form)
    DateNum vatIdCutOver2 = 0;                // 1 May 2004 (day form)
    std::string newOrderFileMaskPart = "??";
    std::string accountingTransferDirName;  // "\QD\", "\DodiZ98\Spol\", + "\Kavlen\"
};
extern SiteSwitchValues SiteSwitches;

}  // namespace kavlen
