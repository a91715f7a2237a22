/*
 * Keeps the cash book, the balance table, the note file and the desk data at hand across a series
 * of cash documents instead of opening them for each one. While a CashBookRun lives, Current
 * returns the innermost, and the desk look-ups at the end go through its cache; without one they
 * ask the code list directly.
 */
#include "accounting/books/cash_book_run.h"

#include "accounting/books/cash_balance_journal.h"
#include "accounting/books/cash_book.h"
#include "base/storage/rda_index.h"
#include "codelists/accounting/accounting_tables.h"
#include "platform/file_identity.h"
#include "platform/file_variable.h"

namespace kavlen {

namespace {

CashBookRun*& OpenRun() {
    static CashBookRun* run = nullptr;
    return run;
}

// The table kept when it is still the file at its name, else opened again
// (null when the file is missing).
template <class Table>
Table* Kept(std::unique_ptr<Table>& table) {
    if (table && table->OK() && table->StillAtPath()) return table.get();
    // The old table is destroyed first, so the two are never open together.
    table.reset();
    table = std::make_unique<Table>();
    if (!table->Present()) {
        table.reset();
        return nullptr;
    }
    if (table->Index()) table->Index()->KeepOpen();
    return table.get();
}

}  // namespace

CashBookRun::CashBookRun() : outer_(OpenRun()) {
    OpenRun() = this;
}

CashBookRun::~CashBookRun() {
    // Done before the note is removed: with no outer run, RemoveBlankBalanceNote then reads the
    // file by name and not through this run.
    OpenRun() = outer_;
    if (!note_.IsOpen()) return;
    note_.Close();
    // A blank note left at the run's end goes, under the guard as it is written.
    CashBookGuard guard;
    if (guard.ok()) RemoveBlankBalanceNote();
}

FileHandle* CashBookRun::Note() {
    // Another station may have deleted the note file; text written through the old handle could
    // then not be found under its name.
    if (note_.IsOpen() && HandleStillAtPath(note_)) return &note_;
    note_.Close();
    if (note_.OpenAlways(BalanceNoteName(), FileMode) != 0) return nullptr;
    return &note_;
}

CashBookRun* CashBookRun::Current() {
    return OpenRun();
}

TCashBookFile* CashBookRun::Book() {
    return Kept(book_);
}

TCashBalanceFile* CashBookRun::Balance() {
    return Kept(balance_);
}

const CashBookRun::Desk& CashBookRun::DeskOf(int desk) {
    // Each desk is looked up once, so a change of its account or currency during the run is not
    // seen.
    auto it = desks_.find(desk);
    if (it == desks_.end())
        it = desks_.emplace(desk, Desk{CashDeskAccount(desk), CashDeskCurrency(desk)}).first;
    return it->second;
}

std::int32_t CashBookRun::DeskAccount(int desk) {
    return DeskOf(desk).account;
}

const std::string& CashBookRun::DeskCurrency(int desk) {
    return DeskOf(desk).currency;
}

std::int32_t CashDeskAccountOf(int desk) {
    if (!CashDesks) return 0;
    CashBookRun* run = CashBookRun::Current();
    return run ? run->DeskAccount(desk) : CashDeskAccount(desk);
}

std::string CashDeskCurrencyOf(int desk) {
    if (!CashDesks) return "0";
    CashBookRun* run = CashBookRun::Current();
    return run ? run->DeskCurrency(desk) : CashDeskCurrency(desk);
}

}  // namespace kavlen
