#pragma once
// The monthly stock accounting ("Vyúčtování Kavlen", commands 1340 and 1341):
// the month's document lines summed by account, debit and credit turnover
// with the account's name, the price differences of received invoices
// included; one line per account in ascending order.

#include <cstdint>
#include <map>
#include <utility>

#include "base/condition.h"

namespace kavlen {

class TDocumentFile;

// Debit and credit turnover by account.
using AccountTurnovers = std::map<std::int32_t, std::pair<double, double>>;

// Adds the turnover of every document line of the file that the active
// condition selects.
void CollectAccountTurnovers(TDocumentFile& file, AccountTurnovers& turnovers);

// The print dialog's condition fields, bound to the line being judged.
CondFieldList StockAccountingConditionFields();

// Scope 1: the current station letter only; 2: all letters.
void PrintStockAccounting(int scope);

}  // namespace kavlen
