/*
 * Holds the rules and texts behind an invoice header: due dates, VAT codes, period codes, the test
 * whether state fields may still change, and the label and address blocks. The functions keep no
 * state of their own. The firm's details and the locking switches come from ParamValues and
 * GlobalSettings, so those must be loaded before the functions that read them are called.
 */
#include "sales/invoices/invoice_header_checks.h"

#include <cfenv>
#include <cmath>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program_ini.h"
#include "partners/partner_record.h"

namespace kavlen {

bool IsWeekendOrHoliday(DateNum date) {
    // Day 0, 1 January 1900, was a Monday.
    const int weekday = date % 7;  // 0 Monday .. 6 Sunday
    if (weekday >= 5) return true;
    // Pairs of day and month that recur each year, so {5, 7} is 5 July.
    static constexpr int kHolidays[][2] = {{1, 1},   {1, 5},   {8, 5},   {5, 7},   {6, 7},  {28, 9},
                                           {28, 10}, {17, 11}, {24, 12}, {25, 12}, {26, 12}};
    const DateParts d = DecodeDateNum(date);
    for (const auto& h : kHolidays)
        if (d.day == h[0] && d.month == h[1]) return true;
    return false;
}

// A due date equal to the supply date gives no warning, even on a weekend.
bool DueDateWarns(DateNum due, DateNum supply) {
    return due != supply && IsWeekendOrHoliday(due);
}

// Payment forms 1 and 3 fall due on the day of issue whatever dueDays says; for the others 0 days
// stands for 14.
DateNum DueDateFor(DateNum issue, int paymentForm, int dueDays) {
    if (paymentForm == 1 || paymentForm == 3) return issue;
    return static_cast<DateNum>(issue + (dueDays == 0 ? 14 : dueDays));
}

std::uint8_t VatCodeForVatId(std::string_view vatIdText, std::uint8_t current) {
    std::string prefix(vatIdText.substr(0, 2));
    // Padding to two characters lets an empty text compare as blank and give 3, while a lone "C"
    // becomes "C " and gives 8.
    prefix.resize(2, ' ');
    if (prefix == "  ") return 3;
    if (prefix != "CZ") return 8;
    return current;
}

std::int16_t PercentToHundredths(double percent) {
    const int saved = std::fegetround();
    // With this mode nearbyint sends ties to the even neighbour: 0.125 gives 12.5 and so 12, 0.375
    // gives 37.5 and so 38. The caller's mode is put back afterwards, and the result must fit 16
    // bits.
    std::fesetround(FE_TONEAREST);
    const double value = std::nearbyint(percent * 100.0);
    std::fesetround(saved);
    return static_cast<std::int16_t>(value);
}

// Month first, then the two-digit year: March 2024 gives 324, November 1999 gives 1199.
// MonthStartOfPeriod is the way back.
std::uint16_t PeriodCodeOf(DateNum date) {
    const DateParts d = DecodeDateNum(date);
    return static_cast<std::uint16_t>(d.month * 100 + d.year % 100);
}

// Two-digit years below 78 belong to the 2000s, so 324 gives 1 March 2024 and 1178 gives 1
// November 1978. A month outside 1..12 gives 0.
DateNum MonthStartOfPeriod(std::uint16_t period) {
    const int month = period / 100;
    const int year2 = period % 100;
    if (month < 1 || month > 12) return 0;
    return EncodeDateNum(1, static_cast<std::uint16_t>(month),
                         static_cast<std::uint16_t>(year2 < 78 ? 2000 + year2 : 1900 + year2));
}

// The flags fix the fields of a new header too, whereas cash entry and the line entry switch count
// only once the header is stored.
bool HeaderStateFieldsFixed(const InvoiceHeaderRecord& header, bool stored, bool cashEntry) {
    if ((header.flags & (kInvPosted | kInvReversal)) != 0) return true;
    if (GlobalSettings.blockPrintedInvoices && (header.flags & kInvPrinted) != 0) return true;
    if ((header.flags & kInvLocked) != 0) return true;
    if (stored && cashEntry) return true;
    return stored && ParamValues.lineEntrySwitch;
}

namespace {

std::string WithoutAmpersands(std::string text) {
    std::erase(text, '&');
    return text;
}

}  // namespace

std::string SupplierLabelText(DateNum vatDate) {
    std::string firmId = ParamValues.firmId.substr(0, 10);
    std::string text = "Dodavatel:  IČO: "_kam.str() + firmId + "\n" +
                       "            DIČ: "_kam.str() +
                       VatIdForDate(ParamValues.firmTaxNumber, "CZ", vatDate) + "\n\n";
    for (int i = 0; i < 4; ++i)
        text += ConvertCP(ParamValues.firmHeadings[static_cast<std::size_t>(i)], ScreenCodePage,
                          FileCodePage) +
                (i < 3 ? "\n" : "");
    return text;
}

std::string CustomerIdText(const PartnerRecord& partner, DateNum date) {
    const std::string ico(partner.companyNumber.View());
    std::string text = IsPositiveDigitText(ico) && TextToLong(ico) > 0
                           ? PadRight(8, ico.substr(0, 8))
                           : std::string();
    // The line break is added even when the company number is left out, so the VAT number stays on
    // the second line.
    return text + "\n" +
           PartnerVatIdText(partner.country.View(), partner.vatNumber.View(), partner.taxOffice,
                            date);
}

std::string CustomerAddressText(const PartnerRecord& partner) {
    std::string text;
    // Seven blanks match the width of the postcode and the blank after it, so these lines start in
    // the same column as the place. Empty lines are kept, which leaves the postcode on the fifth
    // line.
    for (const auto* line :
         {&partner.registeredName, &partner.further1, &partner.further2, &partner.street})
        text += std::string(7, ' ') + std::string(line->View()) + "\n";
    // 11000 splits into 110 and 00 and prints as "110 00"; a missing postcode takes six blanks,
    // the same width.
    const std::string postcode = partner.postcode == 0
                                     ? std::string(6, ' ')
                                     : IntToStrZero(partner.postcode / 100, 3) + " " +
                                           IntToStrZero(partner.postcode % 100, 2);
    return text + postcode + " " + std::string(partner.place.View());
}

std::vector<std::string> TransportListItems(
    const std::vector<std::pair<std::string, std::string>>& entries, bool wholeLines) {
    std::vector<std::string> items;
    for (const auto& [key, value] : entries)
        items.push_back(WithoutAmpersands(wholeLines ? key + " " + value : value));
    return items;
}

}  // namespace kavlen
