#include "accounting/books/cash_balance_journal.h"

#include <string>

#include "accounting/books/cash_book.h"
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

std::string Trimmed(std::string_view text) {
    return StripChar('B', ' ', text);
}

}  // namespace

void NoteBalanceChange(int cashDesk, std::int32_t number, double amount) {
    const std::string text = IntToStrPlain(cashDesk) + ";" + IntToStrPlain(number) + ";" +
                             Trimmed(RealToStr(amount, 20, 2)) + "\r\n";
    FileVar note;
    AssignFile(note, NoteName());
    if (RewriteFile(note, 1) != 0) return;
    BlockWrite(note, text.data(), static_cast<std::uint32_t>(text.size()));
    CloseFile(note);
}

void ClearBalanceChange() {
    DeleteFile(NoteName());  // none there: nothing to do
}

void CompleteBalanceChange(TCashBookFile& book, TCashBalanceFile& balance) {
    if (!FileFound(NoteName())) return;
    FileVar note;
    AssignFile(note, NoteName());
    std::string text;
    if (ResetFile(note, 1) == 0) {
        char chunk[64];
        std::uint32_t done = 0;
        BlockRead(note, chunk, sizeof chunk, &done);
        text.assign(chunk, done);
        CloseFile(note);
    }
    const std::size_t a = text.find(';'), b = text.find(';', a == std::string::npos ? a : a + 1);
    if (a != std::string::npos && b != std::string::npos) {
        const int desk = static_cast<int>(TextToLong(text.substr(0, a)));
        const auto number = static_cast<std::int32_t>(TextToLong(text.substr(a + 1, b - a - 1)));
        const double amount = StrToReal(Trimmed(text.substr(b + 1, text.find('\r', b) - b - 1)));
        bool named = false;
        balance.Reset();
        if (balance.OK())
            balance.ReadEach(0, [&](std::int32_t) {
                if (RdaIntField(balance, "POKLA") != desk || !balance.IsActive()) return true;
                named = RdaIntField(balance, "CD") == number;
                return false;
            });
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
