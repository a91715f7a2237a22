/*
 * Checks a contract's start or end date against the working year and picks which of an item's two
 * contract keys a new contract may use.
 */
#include "partners/prices/annual_contracts.h"

#include "base/text/code_page_literal.h"

namespace kavlen {

std::string ContractDateError(int field, DateNum start, DateNum end, int workingYear) {
    if (field == 3) {
        if (start == 0) return "Datum nutno vyplnit"_kam;
        const int y = YearOfDateNum(start);
        // For working year 2007 a start in 2006 or 2007 passes, and one in 2005 or 2008 is
        // refused.
        if (y != workingYear && y != workingYear - 1)
            return "Kontrakt musí začínat letos nebo pokračovat z loňska."_kam;
        return {};
    }
    if (end == 0) return "Datum nutno vyplnit"_kam;
    const int y = YearOfDateNum(end);
    if (y != workingYear && y != workingYear + 1)
        return "Kontrakt musí končit letos nebo příští rok."_kam;
    if (end <= start) return "Koncové datum musí být větší jak počátek."_kam;
    // Counts calendar years, not days: 1 January 2006 to 31 December 2007 differs by 1 and passes.
    if (y - YearOfDateNum(start) > 1)
        return "Koncové datum smí být větší jak počátek max. o 1 rok."_kam;
    return {};
}

char FreeContractKind(TCustomerPriceFile& file, std::int32_t partner, std::int32_t warehouse,
                      std::string_view itemKey) {
    // A deleted contract's key is not active, so its kind can be taken again. The 0 returned below
    // is the null character, not the kind '0' of a price.
    for (char kind : {'1', '2'}) {
        if (!file.KeyActive(CustomerPriceRecordKey(partner, warehouse, itemKey, kind))) return kind;
    }
    return 0;
}

}  // namespace kavlen
