#pragma once
// TSeznamFAK: the issued invoices of one month, built from the yearly index
// (invoice_index.h) and read and written in the invoice month file
// KVF01<u>.M<mm> of the working year (277-byte InvoiceHeaderRecords, no file
// header). One program-wide list, InvoiceList, serves every agenda.
//
//     CreateInvoiceList("03");
//     InvoiceHeaderRecord h{};
//     InvoiceList->SetNew(h);                          // number = year's highest + 1
//     if (InvoiceList->ReserveNumber(h.number, h.partner, "03"))
//         InvoiceList->Store(h);                       // header, then its index entry
//
// Stations. The yearly index is opened exclusively for each operation (see
// TRocniSeznam), so a number is reserved once in the whole network: the
// reservation appends an entry with the in-use bit 0x8000 and record -1. An
// invoice being worked on carries 0x8000 in its entry; a station that finds
// the bit refuses to take the invoice. Marks left by a station that died are
// cleared by the next list load that finds nobody else holding the month
// file. Other stations' new invoices are taken in from the index's tail.
//
// Crash safety. A new invoice is written header first (appended to the month
// file at its size, taken while the index is held, so two stations never
// write the same record), then its index entry gets the record number, then
// the caller raises the number series. A station that dies in between leaves
// a reserved entry (record -1: listed nowhere, its number stays used) and at
// most an unlisted header, which the next index rebuild takes in. An invoice
// made for a stock document is kept in agreement with the document by the
// station's invoice work (document_invoice_intent.h).
//
// Failures. An input/output error on the index ends the program; a missing
// month file shows "Nenalezeny faktury pro období MM.YY !". A month file
// holds at most 32,767 invoices (the list keeps 16-bit record numbers): a new
// invoice beyond that is refused before anything is written.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers/date_num.h"
#include "base/storage/record_run_reader.h"
#include "base/storage/std_file.h"
#include "core/program/invoice_header_record.h"
#include "sales/invoices/invoice_index.h"
#include "stock/documents/document_file.h"

namespace kavlen {

class TSeznamPOL;

inline constexpr std::int32_t kMaxInvoicesInMonth = 32767;
inline constexpr std::size_t kTransferDocumentArea = 36;
inline constexpr std::size_t kTransferDocumentSlots = 10;
inline constexpr std::size_t kTransferStationBytes = 120;
inline constexpr std::size_t kTransferRecordMinSize = 130;

struct InvoiceListEntry {
    std::int32_t number = 0;
    std::uint16_t flags = 0;
    std::int16_t customer = 0;
    std::int16_t record = -1;         // in the month file; -1 only reserved
    std::int32_t indexPosition = -1;  // of its entry in the yearly index
};

class TInvoiceMonthFile : public TStdFile {
public:
    // Opens KVF01<u>.M<month> of the working year.
    void Init(std::string_view month);
    void Error(const std::string& message) override;
    InvoiceHeaderRecord Buffer{};
    std::string Month;
};

class TSeznamFAK {
public:
    explicit TSeznamFAK(std::string month);
    ~TSeznamFAK();
    TSeznamFAK(const TSeznamFAK&) = delete;
    TSeznamFAK& operator=(const TSeznamFAK&) = delete;

    void OpenYearIndex() { Index->Open(); }
    void CloseYearIndex() { Index->Close(); }
    bool MonthFileUsable() const { return MonthFile.OK(); }
    int Count() const { return static_cast<int>(Entries.size()); }

    void ReadHeader(int index, InvoiceHeaderRecord& header);
    // The same for a walk over many entries: the month file's records come a
    // run at a time through `run`, made by HeaderRun for that walk only.
    using HeaderRunReader = RecordRunReader<InvoiceHeaderRecord>;
    HeaderRunReader HeaderRun() { return HeaderRunReader(MonthFile); }
    void ReadHeader(int index, InvoiceHeaderRecord& header, HeaderRunReader& run);
    // Writes the header at the position the index gives, once that position
    // is seen to hold the same invoice number; false (said) when it does not.
    bool WriteHeader(int index, InvoiceHeaderRecord& header);
    // The header of the number at buffer offset 2; zeros when not listed.
    void ReadByNumber(InvoiceHeaderRecord& buffer);
    int IndexOfNumber(std::int32_t number) const;
    // Record in the month file or -1; the entry's list index in `index`.
    std::int32_t FindRecord(std::int32_t number, int* index = nullptr) const;

    bool NumberUsedInYear(std::int32_t number);
    std::int32_t NextNumber();
    bool ReserveNumber(std::int32_t number, std::int16_t customer, std::string_view monthText);
    bool TakeInNewEntries();
    // The list index of an invoice of the month as the yearly index has it
    // now: taken in when the list never saw it (it was only reserved when the
    // list read the index's tail) or updated when the list's copy is old;
    // -1 when the month has no such invoice.
    int CatchUpEntry(std::int32_t number);

    // In-use marks in the yearly index, read, checked and written while the
    // index is held. A lock claims only a free invoice: false, and another
    // station's mark kept, when the invoice is in use or gone.
    bool LockInvoice(std::int32_t number) { return SetInUse(number, true); }
    bool UnlockInvoice(std::int32_t number) { return SetInUse(number, false); }
    bool SetInUse(std::int32_t number, bool on);
    bool SetInUseAt(int index, bool on);
    bool LockForEdit(const InvoiceHeaderRecord& header);
    bool NotInUseElsewhere(std::int32_t number);
    bool IndexEntryDeleted(std::int32_t number);
    void AskUnlock(int index);

    // Defaults of a new invoice; the record is the month file's end.
    void SetNew(InvoiceHeaderRecord& header);
    // The logged-in cashier's number when the clerk setting is HARD, else 0.
    static int DefaultClerk();
    // Stores a header: a new one (reserved before) is appended and its entry
    // gets the record; a changed one is written at its record. False when
    // the month is full.
    bool Store(InvoiceHeaderRecord& header, bool isNew);
    // The delete of the list: refusals, confirmation, documents released,
    // number given back, the invoice erased. True when deleted.
    bool Delete(int index);
    void ReleaseDocuments(const InvoiceHeaderRecord& header);
    void EraseInvoice(InvoiceHeaderRecord& header, std::int32_t record, std::int32_t indexPosition);
    void DropEntry(std::int32_t number);
    bool DeleteDisabled(int index);
    // The transient selection mark (0x4000) of an entry, and flag 0x0040.
    void SetSelected(int index, bool on);
    bool IsFlag40(int index) const;

    void UpdateIndexEntry(InvoiceListEntry& entry, std::int16_t customer);
    void RefreshEntry(InvoiceListEntry& entry);
    // The document numbers of the invoice, up to 36 (overflow list read).
    NumberList ReadDocumentList(const InvoiceHeaderRecord& header);
    double InvoiceTotalOf(std::int32_t number);
    // The accounting transfer's record of an invoice (its number as the
    // record's first text, a length byte and the digits): the document area
    // (offset 36, 10 int32) takes the first ten documents, offsets 120..129
    // the station's code, `total` the invoice total and `itemSum` the sale
    // values after discount of its document lines outside the packaging
    // groups. An invoice not listed leaves the area zero. False when the
    // invoice has more than ten documents.
    bool PrepareTransferRecord(std::uint8_t* record, std::size_t size, double& total,
                               double& itemSum);
    // The list line: posted/locked, reversal and paid marks, number, payment
    // form, date of issue, customer, name, total. Empty for a number only
    // reserved. A header whose flags changed updates its index entry first.
    std::string GetText(int index);

    // Posting marks: items (0x0010) and header (0x0001, 0x0004 and the
    // in-use mark cleared) with the index entry.
    void PostInvoice(std::int32_t number);
    void UnpostInvoice(std::int32_t number);
    // The hand-over into the accounting system's book of issued invoices:
    // the items' 0x0010 written back first, then the header's 0x0001 (0x0004
    // and the in-use mark cleared) and its index entry, so that a header
    // never says handed over while its lines do not.
    void MarkHandedOver(int index, InvoiceHeaderRecord& header, TSeznamPOL& items);
    void MarkNumberHandedOver(std::int32_t number) { PostInvoice(number); }
    void UnmarkNumberHandedOver(std::int32_t number) { UnpostInvoice(number); }
    // Writes the header's customer into the firm of every line of the
    // invoice, cancelled ones and own items included.
    void RestampDocumentLines(const InvoiceHeaderRecord& header);
    // The reduction: a copy of the month file in Old\ (once), then every
    // listed live header in list order into KVF010.$$$ of the year folder
    // (ReducedInvoiceFileName), flushed and checked; the caller puts that over
    // the month file and drops the index. A failed write removes the work
    // file, reports the error and gives false; the month file is never
    // touched here.
    void BackupInvoiceFile();
    bool ReduceInvoiceFile();

    std::string Month, Year;  // two digits each
    std::unique_ptr<TRocniSeznam> Index;
    TInvoiceMonthFile MonthFile;
    std::vector<InvoiceListEntry> Entries;
    int Current = -1;
    std::int32_t EditRecord = -1;
    std::int32_t EditIndexPosition = -1;
    bool Stored = false;
    std::uint16_t DefaultIssueDate = 0, DefaultSupplyDate = 0, DefaultDueDate = 0;

private:
    int monthNumber_ = 0;
    void LoadFromIndex();
    bool BelongsToMonth(const InvoiceIndexEntry& entry) const;
    int Insert(const InvoiceListEntry& entry, bool* duplicate = nullptr);
    std::int32_t MonthRecords();
    // The month-file record of the entry; -1 when none (or only reserved).
    std::int32_t ListedRecord(int index) const;
};

// The constant symbol of the invoice stored last, which the next new invoice
// proposes; kept in the parameter file, for every station and the next start.
std::int16_t LastConstantSymbol();
// Writes it there (under the parameter file's lock) when it changed.
void StoreLastConstantSymbol(std::int16_t symbol);

// The current invoice list (none until CreateInvoiceList).
extern std::unique_ptr<TSeznamFAK> InvoiceList;
void CreateInvoiceList(std::string_view month);
// The month's list made current for period work, while the caller holds the
// exclusive file mode; false when its file is unusable.
bool OpenInvoiceListForPeriodWork(std::string_view month);
void FreeCurrentInvoiceList();

// The date a new invoice of a month (1..12) of the year proposes: today, or,
// when today lies outside that month (a month entered late or early), its
// nearest day, so that an invoice proposed in January is never dated in
// December.
DateNum DefaultDateInMonth(int month, int year);
void UseInvoiceList(std::string_view month);

// Creates the month's invoice file empty when it is missing.
void EnsureInvoiceMonthFile(std::string_view month, std::string_view year);
// Empties a month's invoice file (saving a time-stamped copy); without
// force an existing file is kept. "Soubor sdílen, nelze zrušit" while
// another process holds it. True when emptied.
bool ClearInvoiceMonthFile(std::string_view month, std::string_view year, bool force,
                           bool dropIndex);
bool ClearCurrentInvoiceMonth(bool dropIndex);
// Deletes the yearly index when this station is alone in the network, else
// "Nelze zrušit index faktur, nejsi v síti sám!". True when deleted.
bool DropYearInvoiceIndex();
// The work file of the reduction, KVF010.$$$ of the year folder.
std::string ReducedInvoiceFileName();
// On leaving the program: sorts the index when it has deletions or an
// unsorted tail.
void SortInvoiceIndexIfNeeded();

// Takes the invoice off a document's lines (the caller holds the document
// file's update lock); the document keeps its own firm. The document's
// movement type, -1 when it is not in the file.
int ReleaseInvoicedDocument(std::int32_t document);

// The cash document number the last check of the accounting cash book found
// (accounting/books/cash_book.h; 0 none).
extern std::int32_t LastCashEntryNumber;
// UI service: the text list window that shows the index check's duplicate
// numbers (its default; tests that open the list empty it).
struct InvoiceListCallTable {
    // The duplicate numbers the index check found; the default shows them in
    // the text list window, tests that open the list leave it empty.
    std::function<void(const std::vector<std::string>& numbers)> showDuplicateInvoices;
};
extern InvoiceListCallTable InvoiceListCalls;
// Whether the invoice's payment went to the cash book: a cash-like payment
// form and items carrying a cash-book mark.
bool InvoiceInCashBook(const InvoiceHeaderRecord& header);

}  // namespace kavlen
