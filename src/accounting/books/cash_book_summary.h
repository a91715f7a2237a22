#pragma once
// What the writers of cash documents ask of the whole cash book POK, kept for
// the process from one question to the next: each cash desk's highest active
// document number, and the automatic documents of invoices (KU 2, POZNA
// "automat. ze Kavlen", active) by desk and variable symbol, the first of
// each in the file. Neither has an index of the cash book (CD is a text
// field, so index 1 puts "9" after "10"; no index holds VS), so both come
// from one scan of the book.
//
//     std::int32_t next = KeptHighestCashDocument(book, desk) + 1;
//     CashBookAppend append(book);   // before the append
//     book.Append(n);
//     if (book.OK()) append.Done();  // the new document enters the summary
//
// The summary is kept while the data file is as this process last saw it
// (device, inode, size, modification and change times). A document this
// process appends while the summary is current enters it without a scan, and
// the file's stamp after the append is kept with it; every other change (a
// document of another station, an edit or deletion of the accounting system,
// a book restored) leaves another stamp, and the next question scans the book
// again. A write in the same tick of the file system's clock as the stamp
// would leave it as it was, so a scan starts only once that clock has passed
// the stamp: a question right after a change waits out the tick (a few
// milliseconds) and keeps what it reads. Writers of cash documents hold the CashBookGuard, so no
// other station writes between an append here and the stamp taken after it.

#include <cstdint>
#include <string>
#include <string_view>

namespace kavlen {

class TCashBookFile;

// The highest active document number of the desk (0 when it has none).
std::int32_t KeptHighestCashDocument(TCashBookFile& book, int cashDesk);
// True when the summary is current and the number lies above the desk's
// highest active document, so that no active document of the book has it; false
// when only a look-up can tell.
bool KeptNumberFree(TCashBookFile& book, int cashDesk, std::int32_t number);
// The first active automatic document of an invoice (KU 2) of the desk whose
// variable symbol is `symbol` (spaces around it do not count); 0 when none.
std::int32_t KeptInvoiceCashDocument(TCashBookFile& book, int cashDesk, std::string_view symbol);

// What the summary takes of one record.
struct CashBookSummaryEntry {
    int desk = 0;
    std::int32_t number = 0;
    bool invoiceDocument = false;  // KU 2, written by this program
    std::string symbol;            // VS without the spaces around it
};

// Around one append of a cash document to the book by this process, made
// with the record to append in the book's buffer.
class CashBookAppend {
public:
    explicit CashBookAppend(TCashBookFile& book);
    // After the append went well: the record enters the summary when the
    // summary was current before the append.
    void Done();

private:
    TCashBookFile& book_;
    CashBookSummaryEntry entry_;
    bool active_ = false;
    bool current_ = false;
};

}  // namespace kavlen
