#pragma once
// The item table of printed documents: the head between two double rules
// and the lines of each item, in one of three layouts: simple (78 columns,
// normal style), wide (111 columns, condensed; invoice print flag SIROKA) and
// the wide layout of site 125. TPrintedDoc::PrintItemTableHead and
// TPrintedDoc::PrintItemLine are defined here; the column formatters below are
// shared with the pre-printed form.
//
// Texts are in the file code page. Numbers are right-aligned. A quantity 0
// prints '_' fields in the quantity and value columns, so that an offer or
// an order copy can be filled in by hand.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/exchange_rate.h"
#include "core/program/document_record.h"

namespace kavlen {

// The currency printed after labels of the item table and the VAT block
// (the home currency unless the invoice print chooses another).
extern std::string PrintCurrency;

// Lines of the item table (texts of a line record, file code page).
std::string ItemNameText(const DocumentRecord& line, int width);
// The line's VAT rate in its period in per cent ("21%"), with or without the
// PROCPOL setting; three blanks for a line without quantity or price.
std::string VatRateText(const DocumentRecord& line, bool show, int vatPeriod);
std::string FormatQuantity(long double value, int width, int decimals);
std::string QuantityText(const DocumentRecord& line, double coefficient);
double LineUnitPrice(const DocumentRecord& line, const ExchangeRate* rate);
std::string UnitPriceText(const DocumentRecord& line, bool show, char mode,
                          const ExchangeRate* rate);
std::string OtherVatPriceText(const DocumentRecord& line, bool show, int vatPeriod,
                              const ExchangeRate* rate, std::string_view suffix);
std::string LineValueBeforeDiscountText(const DocumentRecord& line, bool show, double coefficient,
                                        const ExchangeRate* rate);
std::string LineValueText(const DocumentRecord& line, bool show, double coefficient,
                          const ExchangeRate* rate);
std::string DiscountText(const DocumentRecord& line, bool show, std::string_view suffix);
// The item code laid into the mask OMASKAJKPOV and a blank; empty without JKPOV.
std::string ItemCodeText(const DocumentRecord& line);

}  // namespace kavlen
