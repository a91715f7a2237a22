#pragma once
// For tests: the accounting system's bank accounts NAZVY06, as it writes
// them. Each row: code, name, prefix, number, bank, currency code, IBAN,
// SWIFT, blocked ("1") — optionally "1" more for a deleted record.

#include <string>
#include <vector>

#include "codelists/accounting/rda_fixture_test_support.h"

namespace kavlen::codelist_test {

inline bool WriteBankAccounts(const std::string& definitionDir, const std::string& dataDir,
                              const std::vector<std::vector<std::string>>& rows) {
    return WriteRdaTable(definitionDir, dataDir, "NAZVY06",
                         {{"UCPU", kRdaText, 2},
                          {"N06", kRdaText, 20},
                          {"PKOMIT", kRdaText, 6},
                          {"KOMIT", kRdaText, 10},
                          {"BANKA", kRdaText, 4},
                          {"KODM", kRdaText, 2},
                          {"IBAN", kRdaText, 30},
                          {"SWIFT", kRdaText, 12},
                          {"ZASTAV", kRdaDecimalWords, 1}},
                         rows);
}

}  // namespace kavlen::codelist_test
