#pragma once
// A single-entry firm names its material groups (NAZVY03): a line of a group
// without a name is refused ("Materiálová skupina … neexistuje!"). Tests of
// such a firm that set single-entry books by hand name every group 1 to 99
// in the loaded list, as the firm's code lists would.

#include "codelists/accounting/accounting_tables.h"

namespace kavlen::testing {

inline void NameEveryMaterialGroup() {
    if (!MSNames) MSNames = new TMSNames;
    for (int group = 1; group <= 99; ++group)
        if (!MSNames->Exists(group)) MSNames->SetName(group, "Skupina");
}

}  // namespace kavlen::testing
