#include "accounting/books/cash_book.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <span>

#include "accounting/books/cash_book_run.h"
#include "accounting/books/cash_book_summary.h"
#include "base/files/file_helpers.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/storage/rda_index.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"

namespace kavlen {

std::string FinancialDir() {
    return XwDataDirectory;
}
std::string CommonDefinition(std::string_view table) {
    return ProductFolder + std::string(table);
}

std::int32_t CashDeskBookCode(int cashDesk) {
    return cashDesk * 1000 + 343;
}

CashBookGuard::CashBookGuard() : file_(FinancialDir() + "POK.LCK") {}

std::string LastCashEntryDate;
TCashBalanceFile* CashBalance = nullptr;

namespace {

// The cash book with index 1 of POK.X__ (key CD, POKLA), kept open for
// look-ups from one to the next, as a database keeps its file. Before each
// look-up both files are looked at (one stat each): when the data file grew,
// its head is read again (the record count, under the head lock as Reset reads
// it); when the index file changed, its head is read again and with it, when
// needed, its key list (TRdaIndexList). An index file changed less than a
// moment before is read again at every look-up until it is older: a write in
// the same tick of the file system's clock leaves its times as they were.
// A kept handle reads what other stations and the accounting system write, as
// every handle of the file does; the cash book is shared without share modes
// or locks of its readers, so keeping it open takes nothing from anyone. A
// file replaced meanwhile (a new index file of the accounting system's
// reindexing, a data file restored) is another inode: the table is then
// opened anew, as it is when the financial directory changes.
class CashBookFinder {
public:
    // The first active entry of the number at the cash desk, its record in
    // Table()'s buffer and its record number in `at`; false when there is
    // none, when the cash book has no index 1 or when it is missing.
    bool Find(int cashDesk, std::int32_t number, std::int32_t& at);
    TRdaFile& Table() { return *table_; }
    // False without POK.RDA and POK.X__ (and index 1 in it).
    bool Ready();

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::int64_t modified = 0, changed = 0;  // nanoseconds
        bool SameFile(const Stamp& o) const { return device == o.device && inode == o.inode; }
        bool operator==(const Stamp& o) const {
            return SameFile(o) && size == o.size && modified == o.modified && changed == o.changed;
        }
    };
    static bool Take(const std::string& hostPath, Stamp& stamp);

    std::unique_ptr<TRdaFile> table_;
    std::string folder_, dataPath_, indexPath_;
    Stamp data_, index_;        // as the table was opened or caught up with
    Stamp dataNow_, indexNow_;  // as Ready found them
    bool indexRacy_ = true;
};

// A change this close to the look-up may share its time stamp with a later write.
constexpr std::int64_t kRacyNanoseconds = 200'000'000;

bool CashBookFinder::Take(const std::string& hostPath, Stamp& stamp) {
    struct stat st {};
    if (stat(hostPath.c_str(), &st) != 0) return false;
    auto ns = [](const timespec& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    stamp = Stamp{st.st_dev, st.st_ino, st.st_size, ns(st.st_mtim), ns(st.st_ctim)};
    return true;
}

bool CashBookFinder::Ready() {
    const std::string folder = FinancialDir();
    if (folder != folder_) {
        table_.reset();
        folder_ = folder;
        dataPath_ = HostPath(folder + "POK.RDA");
        indexPath_ = HostPath(folder + "POK.X__");
    }
    if (!Take(dataPath_, dataNow_) || !Take(indexPath_, indexNow_)) {
        table_.reset();
        return false;
    }
    if (table_ && dataNow_.SameFile(data_) && indexNow_.SameFile(index_)) return true;
    table_ = std::make_unique<TRdaFile>();
    {
        // A cash book without index 1 is looked up by a scan: no message.
        RdaQuietErrors quiet;
        table_->InitWithIndex('R', CommonDefinition("POK"), folder + "POK.RDA", 1);
    }
    if (!table_->OK() || !table_->HasIndex()) {
        table_.reset();
        return false;
    }
    data_ = dataNow_;
    index_ = Stamp{};
    return true;
}

bool CashBookFinder::Find(int cashDesk, std::int32_t number, std::int32_t& at) {
    at = -1;
    TRdaFile& t = *table_;
    if (!(dataNow_ == data_)) {
        t.CatchUp();
        data_ = dataNow_;
    }
    if (t.OK() && (indexRacy_ || !(indexNow_ == index_))) {
        t.Index()->OpenIndex(kRdaDirect);
        index_ = indexNow_;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        indexRacy_ = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec -
                         std::max(index_.modified, index_.changed) <=
                     kRacyNanoseconds;
    }
    std::int32_t n = 0;
    bool found = t.OK() && t.FindByFields("CD,POKLA",
                                          IntToStrPlain(number) + ";" + IntToStrPlain(cashDesk), n);
    if (found && t.CurrentRecord() != n) {
        t.Seek(n);
        t.Read();
    }
    // The index names the record; the record itself must say the same.
    found = found && t.OK() && t.IsActive() && RdaIntField(t, "CD") == number &&
            RdaIntField(t, "POKLA") == cashDesk;
    if (found) at = n;
    if (!t.OK()) table_.reset();  // opened afresh by the next look-up
    return found;
}

CashBookFinder& Finder() {
    static CashBookFinder finder;
    return finder;
}

// The first active record of the number and cash desk into the table's
// buffer: through index 1 when the cash book has it, else by a scan of the
// table read afresh.
bool SeekEntry(TRdaFile& table, int cashDesk, std::int32_t number,
               std::int32_t* recordNumber = nullptr) {
    if (!table.IsOpen() || number <= 0) {
        if (table.IsOpen()) table.ClearRecord();
        return false;
    }
    bool found = false;
    std::int32_t at = -1;
    if (Finder().Ready()) {
        found = Finder().Find(cashDesk, number, at);
        if (found) {
            std::span<std::uint8_t> from = Finder().Table().RecordBuffer(),
                                    to = table.RecordBuffer();
            found = from.size() == to.size();
            if (found) std::copy(from.begin(), from.end(), to.begin());
        }
    } else {
        table.Reset();
        if (table.OK()) {
            table.ReadEach(0, [&](std::int32_t n) {
                if (RdaIntField(table, "CD") != number || RdaIntField(table, "POKLA") != cashDesk)
                    return true;
                if (!table.IsActive()) return true;
                found = true;
                at = n;
                return false;
            });
        }
    }
    if (!found) table.ClearRecord();
    if (recordNumber) *recordNumber = at;
    return found;
}

}  // namespace

bool FindCashBookRecord(TRdaFile& table, int cashDesk, std::int32_t number) {
    return SeekEntry(table, cashDesk, number);
}

bool FindCashBookEntry(int cashDesk, std::int32_t number, CashBookEntry& entry) {
    TCashBookFile book;
    if (!book.Present() || !FindCashBookRecord(book, cashDesk, number)) return false;
    std::string text;
    book.GetText("DATUM", text);
    entry.date = DateTextToNum(text, 2);
    book.GetText("KCS", text);
    entry.amount = StrToReal(StripChar('B', ' ', text));
    book.GetText("VS", entry.variableSymbol);
    return true;
}

bool CashBookHasEntry(int cashDesk, std::int32_t number) {
    TCashBookFile book;
    return book.Present() && FindCashBookRecord(book, cashDesk, number);
}

std::int32_t CashBookNextNumber(int cashDesk) {
    if (CashBookRun* run = CashBookRun::Current()) {
        TCashBookFile* book = run->Book();
        if (!book) return 1;
        book->CashDesk = cashDesk;
        return book->NextDocumentNumber();
    }
    TCashBookFile book;
    book.CashDesk = cashDesk;
    return book.NextDocumentNumber();
}

void DeleteCashBookEntry(TRdaFile& table, int cashDesk, std::int32_t number) {
    std::int32_t at = -1;
    if (SeekEntry(table, cashDesk, number, &at)) table.DeleteRec(at);
}

TCashBookFile::TCashBookFile() : EntryText("úhrada faktury "_win.str()) {
    OpenBook();
}

TCashBookFile::TCashBookFile(std::string entryText, int cashDesk)
    : CashDesk(cashDesk), EntryText(std::move(entryText)) {
    OpenBook();
}

// With its index file, the cash book is opened with index 3 attached as the
// accounting system opens it, so that every document appended here enters all
// of the table's indexes.
void TCashBookFile::OpenBook() {
    const std::string data = FinancialDir() + "POK.RDA";
    if (!FileFound(data)) return;
    if (FileFound(FinancialDir() + "POK.X__"))
        InitWithIndex('U', CommonDefinition("POK"), data, 3);
    else
        Init('U', CommonDefinition("POK"), data);
    present_ = OK();
}

bool TCashBookFile::SelectCashDesk(int cashDesk) {
    CashDeskAccountNumber = CashDeskAccountOf(cashDesk);
    CashDesk = cashDesk;
    return CashDeskAccountNumber > 0;
}

bool TCashBookFile::HasEntry(std::int32_t number) {
    return present_ && FindCashBookRecord(*this, CashDesk, number);
}

std::int32_t TCashBookFile::NextDocumentNumber() {
    if (!present_) return 1;
    const std::int32_t highest = KeptHighestCashDocument(*this, CashDesk);
    ClearRecord();
    return highest + 1;
}

TCashBalanceFile::TCashBalanceFile() {
    const std::string data = FinancialDir() + "POKC.RDA";
    if (!FileFound(data)) return;
    if (FileFound(FinancialDir() + "POKC.X__"))
        InitWithIndex('U', CommonDefinition("POK"), data, 1);
    else
        Init('U', CommonDefinition("POK"), data);
    present_ = OK();
}

void TCashBalanceFile::AddToBalance(int cashDesk, std::int32_t number, double amount) {
    if (!present_) return;
    // A table kept open since an earlier change reads its file afresh only
    // when another has taken its name; the desk's record is read and written
    // under the table's update lock, so that no other writer comes between.
    if (!StillAtPath()) Reset();
    if (OK()) LockUpdate();
    std::int32_t at = -1;
    if (OK())
        ReadEach(0, [&](std::int32_t n) {
            if (RdaIntField(*this, "POKLA") != cashDesk || !IsActive()) return true;
            at = n;
            return false;
        });
    if (!OK()) {
        UnlockUpdate();
        return;
    }
    double balance = 0;
    if (at < 0) {
        ClearRecord();
        SetText("POKLA", IntToStrPlain(cashDesk));
    } else {
        std::string text;
        GetText("VAL", text);
        balance = StrToReal(StripChar('B', ' ', text));
    }
    SetText("CD", IntToStrPlain(number));
    SetText("PCD", IntToStrPlain(number));
    SetText("DATUM", DateNumToShortText(TodayNum()));
    SetText("VAL", StripChar('L', ' ', RealToStr(RoundMoney(balance + amount), 13, 2)));
    if (at < 0) {
        std::int32_t n = 0;
        Append(n);
    } else {
        Seek(at);
        Update();
    }
}

int CheckCashEntryOfDesk(int cashDesk) {
    if (LastCashEntryNumber <= 0) {
        LastCashEntryNumber = 0;
        return 0;
    }
    // Through the kept index table without a cash-book object of its own: a
    // check opens nothing else.
    std::int32_t at = -1;
    bool found = false;
    if (Finder().Ready()) {
        found = Finder().Find(cashDesk, LastCashEntryNumber, at);
        if (found) Finder().Table().GetText("DATUM", LastCashEntryDate);
    } else {
        TCashBookFile book;
        found = book.Present() && FindCashBookRecord(book, cashDesk, LastCashEntryNumber);
        if (found) book.GetText("DATUM", LastCashEntryDate);
    }
    if (found) return 3;
    LastCashEntryNumber = 0;
    return 1;
}

int CheckDocumentCashEntry(const DocumentRecord& header) {
    LastCashEntryNumber = 0;
    if (!SeznamDP || !SeznamDP->HasCharacteristic(header.movementType, 11)) return 0;
    LastCashEntryNumber = DocumentLinkField(header);
    return CheckCashEntryOfDesk(header.invoiceNumber);
}

bool DocumentCashEntryExists(const DocumentRecord& header) {
    return CheckDocumentCashEntry(header) == 3;
}

bool DocumentNumberHasCashEntry(std::int32_t number) {
    DocumentRecord header{};
    return DocumentFile && DocumentFile->ReadDocumentHeader(number, header) &&
           DocumentCashEntryExists(header);
}

int CheckInvoiceCashEntryOf(const InvoiceHeaderRecord& header, const TSeznamPOL* items) {
    LastCashEntryNumber = 0;
    if (!Par52CashInvoices() || !IsCashLikePayment(header.paymentForm)) return 0;
    LastCashEntryNumber = InvoiceCashBookMark(header, items);
    return CheckCashEntryOfDesk(header.currencyOrDesk);
}

}  // namespace kavlen
