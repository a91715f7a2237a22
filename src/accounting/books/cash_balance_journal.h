#pragma once
// The two writes of an invoice's cash document made safe against a station
// that dies between them or before the invoice carries the number:
//
// - the balance change in flight is noted in POKC.PND of the financial
//   directory before the POK record and removed once POKC holds it; the next
//   writer (under the same CashBookGuard) finds a note left behind and adds
//   the change when the document is in the book and the desk's balance
//   record does not name it yet;
// - an invoice whose cash document is already in the book (its variable
//   symbol at its desk, written by this program) gets that document's number
//   again instead of a second document.
//
// Both run only under the CashBookGuard. While a CashBookRun is open the
// note is written into the file the run holds, padded with spaces, and
// cleared by blanking it: a note without its two ";" holds no change.

#include <cstdint>
#include <string>
#include <string_view>

namespace kavlen {

class TCashBookFile;
class TCashBalanceFile;

void NoteBalanceChange(int cashDesk, std::int32_t number, double amount);
void ClearBalanceChange();
// The note's name, and its removal when it holds no change (a run's end).
std::string BalanceNoteName();
void RemoveBlankBalanceNote();
// Completes a note left behind (see above) and removes it.
void CompleteBalanceChange(TCashBookFile& book, TCashBalanceFile& balance);

// The number of the active cash document of the invoice (variable symbol
// text) at the desk that this program wrote, 0 when there is none.
std::int32_t ExistingInvoiceCashDocument(TCashBookFile& book, int cashDesk,
                                         std::string_view symbol);

}  // namespace kavlen
