/*
 * Keeps one text line of desk, number and amount in the financial directory, so that a balance
 * change cut short can be finished later. NoteBalanceChange writes it, ClearBalanceChange wipes
 * it, and CompleteBalanceChange parses a leftover one and checks it against the balance table and
 * the book before adding anything. RunNote decides at each call whether the line is reached
 * through the open run's handle or in a file opened by name. All desks share the one note, so a
 * leftover must be completed before the next is written.
 */
#include "accounting/books/cash_balance_journal.h"

#include <algorithm>
#include <string>

#include "accounting/books/cash_book.h"
#include "accounting/books/cash_book_run.h"
#include "accounting/books/cash_book_summary.h"
#include "base/files/file_helpers.h"
#include "base/numbers/real48.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "platform/file_system.h"
#include "platform/file_variable.h"

namespace kavlen {

namespace {

std::string NoteName() {
    return FinancialDir() + "POKC.PND";
}

// The length of a note written into a run's note file: more than any note.
constexpr std::size_t kNoteLength = 64;

// The run's note file, when a run is open.
FileHandle* RunNote() {
    CashBookRun* run = CashBookRun::Current();
    return run ? run->Note() : nullptr;
}

// The note's text as it stands; false when there is no note file.
bool ReadNote(std::string& text) {
    text.clear();
    char chunk[kNoteLength];
    if (FileHandle* note = RunNote()) {
        std::size_t done = 0;
        if (note->Read(0, chunk, sizeof chunk, &done) == 0) text.assign(chunk, done);
        return true;
    }
    if (!FileFound(NoteName())) return false;
    FileVar file;
    AssignFile(file, NoteName());
    if (ResetFile(file, 1) == 0) {
        std::uint32_t done = 0;
        BlockRead(file, chunk, sizeof chunk, &done);
        text.assign(chunk, done);
        CloseFile(file);
    }
    return true;
}

std::string Trimmed(std::string_view text) {
    return StripChar('B', ' ', text);
}

}  // namespace

void NoteBalanceChange(int cashDesk, std::int32_t number, double amount) {
    // Desk 3, document 17 and 250.5 give "3;17;250.50" and a line end, 13 characters.
    std::string text = IntToStrPlain(cashDesk) + ";" + IntToStrPlain(number) + ";" +
                       Trimmed(RealToStr(amount, 20, 2)) + "\r\n";
    if (FileHandle* kept = RunNote()) {
        // The held file is overwritten from its start and not shortened, so the spaces cover the
        // tail of a longer earlier note.
        text.resize(std::max(text.size(), kNoteLength), ' ');
        kept->Write(0, text.data(), text.size());
        return;
    }
    FileVar note;
    AssignFile(note, NoteName());
    if (RewriteFile(note, 1) != 0) return;
    BlockWrite(note, text.data(), static_cast<std::uint32_t>(text.size()));
    CloseFile(note);
}

void ClearBalanceChange() {
    if (FileHandle* kept = RunNote()) {
        const std::string blank(kNoteLength, ' ');
        kept->Write(0, blank.data(), blank.size());
        return;
    }
    DeleteFile(NoteName());  // none there: nothing to do
}

std::string BalanceNoteName() {
    return NoteName();
}

void RemoveBlankBalanceNote() {
    std::string text;
    if (ReadNote(text) && text.find(';') == std::string::npos) DeleteFile(NoteName());
}

void CompleteBalanceChange(TCashBookFile& book, TCashBalanceFile& balance) {
    std::string text;
    if (!ReadNote(text)) return;
    // A blank note holds no change: a run keeps its file, else it goes.
    if (text.find(';') == std::string::npos && CashBookRun::Current()) return;
    // Without a first ";" the second search starts at npos and finds nothing, so both stay npos
    // and the note is only cleared.
    const std::size_t a = text.find(';'), b = text.find(';', a == std::string::npos ? a : a + 1);
    if (a != std::string::npos && b != std::string::npos) {
        const int desk = static_cast<int>(TextToLong(text.substr(0, a)));
        const auto number = static_cast<std::int32_t>(TextToLong(text.substr(a + 1, b - a - 1)));
        const double amount = StrToReal(Trimmed(text.substr(b + 1, text.find('\r', b) - b - 1)));
        bool named = false;
        balance.Reset();
        if (balance.OK())
            balance.ReadEach(0, [&](std::int32_t) {
                // The desk's first active balance record decides; returning false ends the scan
                // there.
                if (RdaIntField(balance, "POKLA") != desk || !balance.IsActive()) return true;
                named = RdaIntField(balance, "CD") == number;
                return false;
            });
        // AddToBalance writes the document number into CD, so a record already naming it has the
        // amount. A document that never reached the book changes no balance either.
        if (!named && FindCashBookRecord(book, desk, number))
            balance.AddToBalance(desk, number, amount);
    }
    ClearBalanceChange();
}

std::int32_t ExistingInvoiceCashDocument(TCashBookFile& book, int cashDesk,
                                         std::string_view symbol) {
    const std::int32_t found = KeptInvoiceCashDocument(book, cashDesk, symbol);
    book.ClearRecord();
    return found;
}

}  // namespace kavlen
