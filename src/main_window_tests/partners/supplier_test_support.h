#pragma once
// Cards, KS3M03.DAT links and price-list promotions for the suppliers'
// main-window tests (supplier_cards_test.cpp), declared apart from the stock
// and price-list headers whose routines share the main window's entry names.

#include <string>

#include "base/numbers/date_num.h"

namespace kavlen::testing {

// The firm's folder on drive F ("FIRMA"; a name ending in the site's number
// makes the program that site's, "FIRMA206" site 206).
extern std::string SupplierFirm;
void StandOnTheSupplierFirm(int month, int year);
// One live card of the item in the warehouse's card file of month/year.
void PutCard(const std::string& warehouse, int month, int year, const std::string& item,
             const std::string& name, double purchases, double sales, double balance);
void PutLink(int supplier, int warehouse, const std::string& item, bool live);
// Prices 1, 2, 3, priceD, 5 and the promotion of the item in the current warehouse's price list.
void PutPromotion(const std::string& item, int number, DateNum start, DateNum end, double priceD);

struct PromotionState {
    int number = 0;
    DateNum start = 0, end = 0;
    double priceA = 0, priceD = 0;
};
PromotionState PromotionOf(const std::string& item);

}  // namespace kavlen::testing
