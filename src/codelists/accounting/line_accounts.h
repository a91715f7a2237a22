#pragma once
// The accounts of a document line: MD-1 and DAL-1 of the first posting, MD-2
// and DAL-2 of the second, from the line's movement type, material group and
// performance through the posting bindings (codelists/accounting/posting_bindings.h).
// A line whose posting is not defined is refused with an error box.
//
// Offset 130 of the line is the cashier on lines of characteristic 4 and 5
// and the second-posting performance of the rule on every other movement
// line: only those get it, 0 included, so that a line never keeps the value
// copied from the line before.

#include <cstdint>

namespace kavlen {

struct DocumentRecord;

// Set once the month's account pre-assignment of documents has run (the
// document agenda sets it); SetDifferenceAccounts fills the cost fields of a
// difference line only then.
extern bool AccountPreassignmentDone;

// Fills the four accounts (and the second-posting performance); false, after
// an error box, when no posting is defined. `argument` goes on to the item's
// material group (ItemMaterialGroup).
bool AssignLineAccounts(DocumentRecord& line, int argument);
// Whether the second account pair of a line holds a cash-book number rather
// than accounts: an issued invoice's line (characteristic 4) with an invoice
// number while cash invoices go to the cash book, and a cash purchase's line
// (characteristic 11) that names its cash document. Line entry keeps MD-2 of
// such a line as it came, whatever the rules give, and DAL-2 0.
bool SecondAccountsHeld(const DocumentRecord& line, int characteristic);
// Whether the posting rules give the line a first account pair: false for a
// line they leave without accounts (a warehouse not posted, types 1, 2, 4,
// 96, 98 and 99, a line written without posting, the activities and sets
// groups, single-entry books). Asks nothing and shows nothing.
bool LinePostedByRules(const DocumentRecord& line, int argument);
// The accounts of a difference write-off line (type 91) from the parameter
// record's difference-posting block.
void SetDifferenceAccounts(DocumentRecord& line, int materialGroup);
// Site 206: DAL-2 := now as a packed file date-time, the machine field := the
// logged-in cashier's index (0 without a cashier list).
void StampLine(DocumentRecord& line);

}  // namespace kavlen
