#pragma once
// The rules of the invoice header editor that need no window: dates that
// fall on a weekend or holiday, the due date, the VAT code of a customer's
// country, percent as stored hundredths, and which fields an invoice's
// state leaves open.

#include <cstdint>
#include <string>
#include <string_view>

#include <utility>
#include <vector>

#include "base/numbers/date_num.h"
#include "core/program/invoice_header_record.h"

namespace kavlen {

// Saturday, Sunday, or 1.1., 1.5., 8.5., 5.7., 6.7., 28.9., 28.10., 17.11.,
// 24.12., 25.12., 26.12. of any year.
bool IsWeekendOrHoliday(DateNum date);
// The due-date warning: a due date other than the taxable-supply date on a
// weekend or holiday.
bool DueDateWarns(DateNum due, DateNum supply);
// Issue date + due days (0 counts as 14); the issue date itself for the
// cash-like payment forms 1 and 3.
DateNum DueDateFor(DateNum issue, int paymentForm, int dueDays);
// The VAT code of the whole invoice by the first two characters of the
// customer's VAT id: two blanks (or none) 3, "CZ" keeps `current`, else 8.
std::uint8_t VatCodeForVatId(std::string_view vatIdText, std::uint8_t current);
// Percent as hundredths, to the nearest integer (halves to even).
std::int16_t PercentToHundredths(double percent);
// MMYY of a date.
std::uint16_t PeriodCodeOf(DateNum date);
// The first day of the month of an MMYY period code of the working years.
DateNum MonthStartOfPeriod(std::uint16_t period);
// Fields 1, 3, 4, 9, 10, 11, 12 and 16 (kind, customer, account, payment
// form, the dates, VAT period) stay fixed: posted or marked for reversal,
// printed while printed invoices are locked, locked, a stored invoice with a
// cash entry, or a stored one while stored headers may not be edited.
bool HeaderStateFieldsFixed(const InvoiceHeaderRecord& header, bool stored, bool cashEntry);

struct PartnerRecord;
// The supplier label (file code page): IČO, VAT id for the date, the firm's
// four lines.
std::string SupplierLabelText(DateNum vatDate);
// The customer's IČO (first 8 characters when it is a number above 0) and
// VAT id for the date, on two lines.
std::string CustomerIdText(const PartnerRecord& partner, DateNum date);
// The customer's four name and address lines after 7 blanks each, then the
// postal code (6 blanks when 0) and the town.
std::string CustomerAddressText(const PartnerRecord& partner);
// The transport list from the entries of [Auta]: every "&" removed; at site
// 392 the whole line with "=" as a blank, elsewhere the value.
std::vector<std::string> TransportListItems(
    const std::vector<std::pair<std::string, std::string>>& entries, bool wholeLines);

}  // namespace kavlen
