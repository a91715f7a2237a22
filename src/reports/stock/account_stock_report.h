#pragma once
// "Účetní stav Kavlen": the stock reconciled with the stock accounts. For
// each account, material group and warehouse: the opening state of the year
// and of the month, the month's receipts and issues from the month's stock
// documents, the year's receipts and issues and the balance, in money.
//
// The rows are collected in memory (one per account, group and warehouse)
// and printed in key order. Cards come in key order, so one group can meet a
// warehouse's row twice: the second run of cards is added into the row.
//
// Each warehouse's documents are read under the warehouse's station letter
// through ForEachStationLetter, which puts the station's own letter back on
// every path, also when the warehouse's document file is not sound.

#include <cstdint>
#include <map>
#include <string>

#include "base/condition.h"
#include "base/numbers/real48.h"
#include "print/report_run.h"

namespace kavlen {

struct AccountStockRow {
    std::int32_t account = 0;
    std::int32_t materialGroup = 0;
    std::int32_t warehouse = 0;  // ZZSSS
    Real48 yearOpening{};
    Real48 monthOpening{};
    Real48 monthReceipts{};
    Real48 monthIssues{};
    Real48 totalReceipts{};
    Real48 totalIssues{};
    Real48 balance{};
};

class TAccountStockReport : public TDataReport {
public:
    explicit TAccountStockReport(int scope);

    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PrintRecord() override;
    void PrintTotals() override;

    // Adds one warehouse (ZZ/SSS).
    void CollectWarehouse(const std::string& warehouse);
    CondFieldList Fields();
    // Inserts a finished row, or adds it into the row of its key.
    void AddRow(const AccountStockRow& row);

    AccountStockRow Row;  // the row being built, then the row read last
    bool Aborted = false;
    // Rows by account (6 digits), group (2) and warehouse (6).
    std::map<std::string, AccountStockRow> Rows;

private:
    void Flush();
    std::string Sums();

    int scope_;
    bool noAccounts_;
    std::map<std::string, AccountStockRow>::const_iterator next_;
    bool reading_ = false;
};

// The entry of 1330 (scope 2) and of the card list's 213 (scope 1).
void PrintAccountStockValue(int scope);

}  // namespace kavlen
