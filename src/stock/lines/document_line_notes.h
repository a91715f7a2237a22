#pragma once
// The notes beside the fields of the line dialog and the running total of
// the document: texts computed from the working line, the card copy and the
// document, never from a data file. Texts are in the file code page; the
// dialog shows them through its notes.
//
//     note->SetNote(NoteBalance(cardCopy, stockPriceShown));
//     total->setText(... RealToStr(PlainDocumentTotal(others, line), 12, 2));

#include <string>
#include <string_view>

#include "base/numbers/real48.h"
#include "base/numbers/stock_card_record.h"
#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"

namespace kavlen {

// Average price, balance and the month of the last issue, three lines
// separated by CR; the price is blanks while the stock price is hidden.
std::string NoteBalance(const StockCardRecord& card, bool stockPriceShown);
// Received invoices: received value (the other lines plus this line's amount)
// CR difference to the invoiced price, each 12 wide with 2 decimals.
std::string NoteInvoiceDifference(double invoicedPrice, double otherLines, double lineAmount);
// The line's amount while the stock price is shown (and neither cash-desk
// mode nor site 125), else its sale value after the discount.
std::string NoteAmount(const DocumentRecord& line, bool stockPriceShown);
// "ks / kg (3)": the unit and, when set and different, the second unit.
std::string NoteUnits(int unit, int secondUnit);
// Invoiced types in a second unit: "kg = 12.00 ks"; else the unit's name.
std::string NoteQuantityInUnits(const DocumentRecord& line, int characteristic, int unit,
                                int secondUnit);
// The sale price with VAT (or without it at site 125), "včetně DPH" for a
// record with prices including VAT, the currency code of a foreign document.
std::string NotePriceWithVat(double salePrice, int vatClass, int vatPeriod, bool pricesWithVat,
                             int characteristic, std::string_view currency);

// The document total of plain types: the other lines plus this line.
double PlainDocumentTotal(double otherLines, double lineAmount);
// Issued invoices, cash sales and type 8: the header's recapitulation with
// the old line taken out (`bases`/`vats` as loaded, before the invoice
// discounts) and the working line added, the invoice discounts applied and
// the total rounded by the header's mode.
double InvoiceDocumentTotal(const InvoiceHeaderRecord& header, const Real48 (&bases)[7],
                            const Real48 (&vats)[7], const DocumentRecord& oldLine,
                            bool oldLineCounted, const DocumentRecord& working);
// "Kurs: 1 EUR = 25.30 Kč" cut to 40 characters.
std::string ExchangeRateLabel(int units, std::string_view currency, double rate);

}  // namespace kavlen
