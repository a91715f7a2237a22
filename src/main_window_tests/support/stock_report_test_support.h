#pragma once
// Stock movements for the stock-report tests through the main window, posted
// apart from the main window's entries, whose names the card file's own
// routines share (stock_report_postings_test.cpp holds them).

#include <vector>

namespace kavlen::testing {

struct StockLine {
    int number, type, warehouse;  // warehouse ZZSSS
    const char* item;
    double quantity, amount;
    const char* name;
};

// Posts the lines through the real posting onto the cards of their
// warehouses (card files made when missing); an issued-invoice line (type
// 61) sells at twice its stock price. The document file is closed after.
void PostStockLines(const std::vector<StockLine>& lines);

}  // namespace kavlen::testing
