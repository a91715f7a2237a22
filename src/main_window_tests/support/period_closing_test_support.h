#pragma once
// Stock cards and archive answers for the period tests through the main window:
// cards made and read apart from the main window's entries, through the card
// file's own routines.

#include <string>

namespace kavlen::testing {

// A card of the current warehouse with this balance (year opening alike).
void PutBalance(const std::string& item, double quantity, double value, double price = 0);
// The card's balance value as the file holds it.
double StoredCardValue(const std::string& warehouse, const std::string& item);
// Item "100": received at 01/002 (10 at 10), transferred to 01/001 at 8 (2),
// and issued there at average (1): four records of three documents.
void PostTransferAtWrongPrice();
// The month's compulsory archives, the next `count` of them, each answered
// with drive C and OK.
void AnswerArchives(int count);
// The card rebuilt from the month's lines is the card the file holds.
bool CardAgreesWithItsLines(const std::string& warehouse, const std::string& item);

}  // namespace kavlen::testing
