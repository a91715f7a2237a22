#pragma once
// For tests: the accounting system's currency tables in F:\VJ\, with their
// record definitions there too: EUR, one unit, at `rate` crowns from
// 1 January 2007. The program's currency tables are read again.

#include <filesystem>
#include <string>
#include <vector>

#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/currencies.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "core/program/data_file_names.h"
#include "platform/host_path.h"

namespace kavlen::codelist_test {

// The currencies (code, name, units) and their rates (code, valid from,
// rate) as the accounting system writes them: NAZVY09 and KURS with their
// definitions in `definitionDir`, their data in `dataDir`.
inline bool WriteCurrencyTables(const std::string& definitionDir, const std::string& dataDir,
                                const std::vector<std::vector<std::string>>& currencies,
                                const std::vector<std::vector<std::string>>& rates) {
    ForgetCurrencyTables();
    return WriteRdaTable(
               definitionDir, dataDir, "NAZVY09",
               {{"KODM", kRdaText, 2}, {"ZNME", kRdaText, 10}, {"MNOZ", kRdaDecimalWords, 2}},
               currencies) &&
           WriteRdaTable(definitionDir, dataDir, "KURS",
                         {{"KODM", kRdaText, 2},
                          {"PL", kRdaDay1900, 0, 0, 8},
                          {"SDEV", kRdaDecimalWords, 3, 4}},
                         rates);
}

inline bool WriteEuroRate(const std::string& rate) {
    VjDataDirectory = ProductFolder = "F:\\VJ\\";
    SetAccountingPaths(VjDataDirectory, VjDataDirectory);
    std::filesystem::create_directories(HostPath("F:\\VJ"));
    return WriteCurrencyTables(VjDataDirectory, VjDataDirectory, {{"01", "EUR", "1"}},
                               {{"01", "01.01.07", rate}});
}

}  // namespace kavlen::codelist_test
