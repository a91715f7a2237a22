#pragma once
// The value formats of the EET message: the date and time of a sale or a
// sending, amounts, the message UUID, the seller's VAT number and the mode
// line that a document prints under its codes.

#include <ctime>
#include <string>
#include <string_view>

namespace kavlen {

// "yyyy-mm-ddThh:mm:ss+hh:mm": the local time of the moment with the offset
// from UTC in force then (25 characters).
std::string IsoDateTime(std::time_t moment);
std::string IsoDateTimeNow();
// Fixed point with two decimals, "." whatever the locale, "-" for negatives.
std::string EetAmountText(double value);
// A random version-4 UUID in upper case, 36 characters.
std::string NewMessageUuid();
// The VAT number as the message needs it: "CZ" + the digits of the old
// "ddd-number" form, "CZ" put in front where missing; trimmed.
std::string NormalizeVatId(std::string_view text);
// "běžný režim, prov." + premises + " pokl." + cash desk + ", " + the sale's
// date and time as dd.mm.yyyy hh:mm:ss, in the file code page.
std::string EETModeLine(int premisesId, int cashDesk, std::string_view isoDateTime);

}  // namespace kavlen
