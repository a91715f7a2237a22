#pragma once
// The cash book held open for a run of cash documents: the invoice window's
// transfer of the month writes hundreds of them in one run, and opening the
// book POK with its index file and the balance table POKC with its own for
// each document cost more than the document itself. While a run is open, the
// next numbers and the invoices' cash documents (cash_documents.h) use its
// tables; without one they open the tables for each document.
//
//     CashBookRun run;                                  // around the transfer's loop
//     WriteInvoiceCashDocument(header, proposed);        // the run's tables
//
// Stations. Holding the tables open takes nothing from anyone: each document
// still takes the CashBookGuard and each write the table's own lock, and every
// write reads the table's end under that lock as a fresh open would. Before
// each document the run looks whether each file is still the one its name
// names (a book restored, the accounting system's reindexing writes new index
// files) and opens a replaced one afresh. The tables are opened at the run's
// first document and closed when the run ends.
//
// The balance note. A run keeps the note file too and blanks it where a
// document alone removes it (a blank note is no note to every reader); the
// run removes it at its end.
//
// Cash desks. The run also keeps each cash desk's account and currency as the
// cash-desk list gave them at the desk's first document.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/file_handle.h"

namespace kavlen {

class TCashBookFile;
class TCashBalanceFile;

class CashBookRun {
public:
    CashBookRun();
    ~CashBookRun();
    CashBookRun(const CashBookRun&) = delete;
    CashBookRun& operator=(const CashBookRun&) = delete;

    // The run open in this process (null when none).
    static CashBookRun* Current();
    // The book, open and the file of its name now (opened afresh when not);
    // null when POK.RDA is missing.
    TCashBookFile* Book();
    // The balance table likewise; null when POKC.RDA is missing.
    TCashBalanceFile* Balance();

    // The balance note (cash_balance_journal.h) held open, still the file of
    // its name (made when missing); null when it cannot be opened.
    FileHandle* Note();

    // A cash desk's account and currency from the cash-desk list, read once
    // per desk and run (the list is read for each question otherwise).
    std::int32_t DeskAccount(int desk);
    const std::string& DeskCurrency(int desk);

private:
    struct Desk {
        std::int32_t account = 0;
        std::string currency;
    };
    const Desk& DeskOf(int desk);
    std::map<int, Desk> desks_;
    std::unique_ptr<TCashBookFile> book_;
    std::unique_ptr<TCashBalanceFile> balance_;
    FileHandle note_;
    CashBookRun* outer_ = nullptr;
};

// The desk's account and currency, through the open run when there is one;
// 0 and "0" without a cash-desk list.
std::int32_t CashDeskAccountOf(int desk);
std::string CashDeskCurrencyOf(int desk);

}  // namespace kavlen
