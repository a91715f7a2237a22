#pragma once
// The accounting system's cash book in its financial directory: POK, one
// record per cash document (CD number, POKLA cash desk, DATUM, amounts,
// partner, variable symbol; VM the engine's deletion mark), and POKC, one
// balance record per cash desk (POKLA, CD and PCD the last document, DATUM,
// VAL the balance), both tables of the accounting system opened through our
// engine with the definition POK of the common directory (ProductFolder).
//
//     TCashBookFile book;                      // "úhrada faktury ", desk 0
//     if (book.SelectCashDesk(3) && !book.HasEntry(17)) ...
//     CheckInvoiceCashEntryOf(header, nullptr); // 0 none expected, 1 missing, 3 there
//
// Indexes. With its index file POK.X__ the cash book is opened with index 3
// attached and POKC with index 1 of POKC.X__, so that every record written
// here enters all of the table's indexes as the accounting system expects.
// Lookups go through index 1 of POK (key CD, POKLA), reopened for each (another
// station or the accounting system may have appended meanwhile); its key list
// is read again only when the index file changed. Without an index file they
// scan the table read afresh. Either way they take the first active record of
// the number and cash desk, passing over deleted ones, and a record whose own
// CD and POKLA differ from its index key is not taken.
//
// The next number is the highest active CD of the desk + 1, from a summary
// of the book kept from one scan to the next (cash_book_summary.h): with CD a
// text field the key order puts "9" after "10", so the last entry of the
// index is not the highest number.
//
// Stations. The table engine locks only its own end record while it appends.
// Choosing a new number, checking it and appending the document, and the
// read-change-write of a desk's balance, are done under one CashBookGuard
// (an ExclusiveFile "POK.LCK" in the financial directory), so two stations
// never take one number and never lose each other's balance change.
//
// A missing POK.RDA is a cash book without entries: nothing is found, the
// next number is 1; the writers refuse to write into a book that is missing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/messages/exclusive_file.h"
#include "base/numbers/date_num.h"
#include "base/storage/rda_file.h"
#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"

namespace kavlen {

class TSeznamPOL;

// The accounting system's financial directory (KOF, POK, the month's
// posting table) and a table definition of its common directory.
std::string FinancialDir();
std::string CommonDefinition(std::string_view table);

// cash desk × 1000 + 343: the book code of a cash desk's cash postings.
std::int32_t CashDeskBookCode(int cashDesk);

// One station at a time chooses, checks and writes cash documents and balances.
class CashBookGuard {
public:
    CashBookGuard();
    bool ok() const { return file_.ok(); }
    const std::string& error() const { return file_.error(); }

private:
    ExclusiveFile file_;
};

class TCashBookFile : public TRdaFile {
public:
    TCashBookFile();
    TCashBookFile(std::string entryText, int cashDesk);
    // POK.RDA was there and opened.
    bool Present() const { return present_; }

    // Binds the cash desk; true when the cash-desk list gives it an account.
    bool SelectCashDesk(int cashDesk);
    bool HasEntry(std::int32_t number);
    // The highest active number of the bound desk + 1 (1 when it has none).
    std::int32_t NextDocumentNumber();

    std::int32_t CashDeskAccountNumber = 0;
    std::int32_t DocumentNumber = 0;
    std::int32_t CashDesk = 0;
    std::string EntryText;  // CP1250

private:
    void OpenBook();
    bool present_ = false;
};

// The first active entry of the number at the cash desk into the record
// buffer (cleared when there is none).
bool FindCashBookRecord(TRdaFile& table, int cashDesk, std::int32_t number);

// One entry of the cash book POK: its "DATUM", "KCS" and "VS".
struct CashBookEntry {
    DateNum date = 0;
    double amount = 0;
    std::string variableSymbol;  // "VS", 10 characters
};
// The entry of a cash document of a cash desk; false when the book is missing
// or has none.
bool FindCashBookEntry(int cashDesk, std::int32_t number, CashBookEntry& entry);
// The book holds document `number` of the cash desk.
bool CashBookHasEntry(int cashDesk, std::int32_t number);
// The next document number of the cash desk (1 in a missing book).
std::int32_t CashBookNextNumber(int cashDesk);

void DeleteCashBookEntry(TRdaFile& table, int cashDesk, std::int32_t number);

class TCashBalanceFile : public TRdaFile {
public:
    TCashBalanceFile();
    bool Present() const { return present_; }
    // The desk's balance record gets the document and today's date and its
    // VAL raised by the amount; a desk without one gets a new record.
    void AddToBalance(int cashDesk, std::int32_t number, double amount);

private:
    bool present_ = false;
};
// The balance table while the invoice window's cash transfer runs (null otherwise).
extern TCashBalanceFile* CashBalance;

// --- the checks: 0 no cash document expected, 1 known but missing, 3 there
// The date of the entry the last check found ("dd.mm.yy").
extern std::string LastCashEntryDate;
int CheckCashEntryOfDesk(int cashDesk);
int CheckDocumentCashEntry(const DocumentRecord& header);
bool DocumentCashEntryExists(const DocumentRecord& header);
// The same for the working month's document of that number (false when the
// document file is closed or holds no such document): its lines may then be
// neither added nor deleted.
bool DocumentNumberHasCashEntry(std::int32_t number);
int CheckInvoiceCashEntryOf(const InvoiceHeaderRecord& header, const TSeznamPOL* items);

}  // namespace kavlen
