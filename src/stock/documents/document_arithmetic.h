#pragma once
// Every money value derived from a document line: the sale value with its
// discount and currency, the VAT of a line, the VAT recapitulation of a
// document or invoice by VAT kind with the document discounts, the rounding
// of the total and the spreading of the rounding difference over the kinds.
//
// Amounts are computed in long double between the stated roundings
// (RoundMoney: half away from zero to 2 decimals). Discounts are hundredths of
// a percent (1050 = 10.5 %). VAT kinds 0..10: kind 0 counts as 6, 8, 9 and 10
// are special amounts kept in the slots 1..6 leave free. Lines and invoices
// are passed by value or const reference and never changed; the
// recapitulation arrays are changed in place.
//
// A recapitulation is Bases[1..7] and Vats[1..7] (index 0 unused):
// Bases[1..6] the kinds (kind 0 in 6), Bases[7] kind 8, Vats[2..6] the VAT of
// the kinds, Vats[7] kind 9, Vats[1] kind 10.

#include <array>
#include <cstdint>

#include "base/exchange_rate.h"
#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"

namespace kavlen {

using RecapArray = std::array<double, 8>;

// The recapitulation of the last RoundDocumentTotal, read by the invoice
// print, cash recapitulations and the accounting transfer.
struct RoundedVatRecap {
    RecapArray bases{}, vats{};          // the input
    RecapArray adjBases{}, adjVats{};    // with the rounding difference spread
    std::array<double, 11> shares{};     // 1..6 base kinds, 8 Bases[7], 9 Vats[7], 10 Vats[1]
    std::array<double, 11> vatShares{};  // 4 and 5
};
extern RoundedVatRecap RoundedRecap;

// An invoice item as the invoice print prices it.
struct InvoiceItemValue {
    DocumentRecord line{};
    bool pricesWithVat = false;
    double value = 0;  // without VAT
    double vat = 0;
};

// --- line values (rate: none converts nothing)
double LineSaleValueBeforeDiscount(const DocumentRecord& line, const ExchangeRate* rate);
double DiscountAmount(int discount, long double value);
double LineSaleValuePriceDiscount(const DocumentRecord& line, const ExchangeRate* rate);
double LineSaleValue(const DocumentRecord& line, const ExchangeRate* rate);
double LineSaleValueOfInvoice(const DocumentRecord& line, const InvoiceHeaderRecord& invoice);
int LineVatRateCode(const DocumentRecord& line, int override);
double LineSaleValueWithoutVat(const DocumentRecord& line, int override, int period,
                               const ExchangeRate* rate);
double LineTradeMargin(const DocumentRecord& line);
void LineNetAndVatWithInvoice(const DocumentRecord& line, const InvoiceHeaderRecord& invoice,
                              double& net, double& vat);
double LineValueAfterInvoiceDiscounts(const DocumentRecord& line,
                                      const InvoiceHeaderRecord& invoice);
double LineValueWithoutInvoiceDiscounts(const DocumentRecord& line,
                                        const InvoiceHeaderRecord& invoice);
void PriceInvoiceLine(InvoiceItemValue& item, const DocumentRecord& line,
                      const InvoiceHeaderRecord& invoice);
bool IsAdvanceDeductionLine(const InvoiceItemValue& item);

// --- recapitulation
long double DiscountFactorOfKind(int discount, int mask, int kind);
void ComputeVatOfRate(double& base, double& vat, int discount, int mask, int kind, int period,
                      bool withVat);
void AddLineToVatRecap(RecapArray& bases, RecapArray& vats, const DocumentRecord& line,
                       int override, int period, const ExchangeRate* rate);
void AddLineToInvoiceRecap(RecapArray& bases, RecapArray& vats, const DocumentRecord& line,
                           const InvoiceHeaderRecord& invoice);
void ComputeVatRecap(RecapArray& bases, RecapArray& vats, int discount, int mask, int period,
                     bool withVat);
void ComputeVatRecapNoDiscount(RecapArray& bases, RecapArray& vats, int period, bool withVat);
void ApplyDiscountToRecap(RecapArray& bases, RecapArray& vats, int discount, int mask, int period);
void RecalcInvoiceVatRecap(InvoiceHeaderRecord& invoice, bool withVat);
double ApplyInvoiceDiscount(int kind, const InvoiceHeaderRecord& invoice, long double amount);
void CollapseVatRecap(RecapArray& bases, RecapArray& vats);

// --- rounding
// The total of a recapitulation rounded by the flag word's mode (0x0018; home
// currency from September 2008 always whole units) and the difference
// spread (flag 0x0800) into RoundedRecap. The caller's arrays are collapsed.
void RoundDocumentTotal(RecapArray& bases, RecapArray& vats, double& total, std::uint16_t flags,
                        int period);
double RoundTotalToTenths(RecapArray& bases, RecapArray& vats, int period);
double RoundTotalWhole(RecapArray& bases, RecapArray& vats);
double RoundTotalCents(RecapArray& bases, RecapArray& vats);
void DistributeRoundingDifference(const RecapArray& bases, const RecapArray& vats,
                                  std::uint16_t flags, double total);
double RoundedTotalWithoutVat(double total);
double RoundedBaseWithoutVat(double total);
// VAT rounded up to tenths when the tenths rule applies, else to hellers.
double RoundVat(long double value);
bool VatTenthsRuleApplies();
double RoundVatUpToTenths(long double value);
bool IsFromNovember2003(int period);

}  // namespace kavlen
