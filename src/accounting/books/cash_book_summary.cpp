#include "accounting/books/cash_book_summary.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <utility>

#include "accounting/books/cash_book.h"
#include "base/storage/rda_field_value.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "platform/host_path.h"

namespace kavlen {

namespace {

// A change this close to the stamp may share its time stamp with a later
// write, where the file system's clock is not this machine's (a share).
constexpr std::int64_t kRacyNanoseconds = 200'000'000;
// How long a question waits for the coarse clock to pass a change's stamp.
constexpr std::int64_t kTickWaitNanoseconds = 20'000'000;

std::int64_t Nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::int64_t ClockNow(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return Nanoseconds(now);
}

struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0, changed = 0;
    bool operator==(const Stamp&) const = default;
    std::int64_t Latest() const { return std::max(modified, changed); }
};

bool ReadStamp(const std::string& hostPath, Stamp& stamp) {
    struct stat st {};
    if (stat(hostPath.c_str(), &st) != 0) return false;
    stamp =
        Stamp{st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
    return true;
}

// The data file's stamp before a scan, and whether a summary read after it
// may be kept: every later write must leave another stamp. A local file
// system stamps a change from the kernel's clock no earlier than its coarse
// reading, so once that reading has passed the stamp, any later change gets
// a later one; a change in the clock's current tick is waited out (a tick is
// a few milliseconds), so that a question soon after another writer's change
// keeps what it reads instead of reading the book again at every document.
// Where the clock cannot be passed so soon (a share whose server's clock
// runs ahead), the stamp is kept only when the change is a moment old.
bool SettledStamp(const std::string& hostPath, Stamp& stamp) {
    if (!ReadStamp(hostPath, stamp)) return false;
    const std::int64_t waitUntil = ClockNow(CLOCK_MONOTONIC) + kTickWaitNanoseconds;
    while (ClockNow(CLOCK_REALTIME_COARSE) <= stamp.Latest()) {
        if (ClockNow(CLOCK_MONOTONIC) >= waitUntil ||
            stamp.Latest() - ClockNow(CLOCK_REALTIME_COARSE) >= kTickWaitNanoseconds)
            return ClockNow(CLOCK_REALTIME) - stamp.Latest() > kRacyNanoseconds;
        const timespec pause{0, 1'000'000};
        nanosleep(&pause, nullptr);
        // Another write meanwhile: its stamp is the one to pass.
        if (!ReadStamp(hostPath, stamp)) return false;
    }
    return true;
}

constexpr std::string_view kAutomatic = "automat. ze Kavlen";

CashBookSummaryEntry CashBookEntryOf(TCashBookFile& book) {
    CashBookSummaryEntry e;
    e.desk = RdaIntField(book, "POKLA");
    e.number = RdaIntField(book, "CD");
    // A book without the note or the symbol holds no document of ours to find.
    if (RdaIntField(book, "KU") != 2 || !book.HasField("POZNA") || !book.HasField("VS")) return e;
    std::string text;
    book.GetText("POZNA", text);
    if (StripChar('B', ' ', text) != kAutomatic) return e;
    book.GetText("VS", text);
    e.symbol = StripChar('B', ' ', text);
    e.invoiceDocument = true;
    return e;
}

// The fields the summary reads, found once for a scan: each record's values
// are read where the table read it, as GetText and IsActive would read them.
class ScanFields {
public:
    explicit ScanFields(TCashBookFile& book)
        : desk_(Field(book, "POKLA")),
          number_(Field(book, "CD")),
          kind_(Field(book, "KU")),
          note_(book.FindField("POZNA")),
          symbol_(book.FindField("VS")),
          deleted_(book.FindField("VM")) {}
    // Every field is there with a text form (else the book is read as before).
    bool Usable() const { return desk_ && number_ && kind_ && (!deleted_ || TextOrBits(deleted_)); }
    bool Active(std::span<const std::uint8_t> r) const {
        if (!deleted_) return true;
        if (deleted_->type == kRdaBits || deleted_->type == kRdaCodeListBits)
            return RdaGetBits(r, deleted_->wordIndex, deleted_->format % 100, deleted_->length) ==
                   0;
        return TextToLong(StripChar('B', ' ', Text(r, deleted_))) == 0;
    }
    CashBookSummaryEntry Entry(std::span<const std::uint8_t> r) const {
        CashBookSummaryEntry e;
        e.desk = Int(r, desk_);
        e.number = Int(r, number_);
        if (Int(r, kind_) != 2 || !note_ || !symbol_) return e;
        if (StripChar('B', ' ', Text(r, note_)) != kAutomatic) return e;
        e.symbol = StripChar('B', ' ', Text(r, symbol_));
        e.invoiceDocument = true;
        return e;
    }

private:
    static bool TextOrBits(const RdaFieldDef* f) {
        return RdaTypeHasTextForm(f->type) || f->type == kRdaBits || f->type == kRdaCodeListBits;
    }
    static const RdaFieldDef* Field(TCashBookFile& book, std::string_view name) {
        const RdaFieldDef* f = book.FindField(name);
        return f && RdaTypeHasTextForm(f->type) ? f : nullptr;
    }
    static std::string Text(std::span<const std::uint8_t> r, const RdaFieldDef* f) {
        if (!RdaTypeHasTextForm(f->type)) return {};
        return RdaValueToText(r, f->type, f->wordIndex, f->format, f->width, f->length);
    }
    static std::int32_t Int(std::span<const std::uint8_t> r, const RdaFieldDef* f) {
        return TextToInt(StripChar('B', ' ', Text(r, f)));
    }
    const RdaFieldDef *desk_, *number_, *kind_, *note_, *symbol_, *deleted_;
};

struct Summary {
    std::string folder;  // the financial directory of `path`
    std::string path;    // host path of the data file summed up
    Stamp stamp;
    bool kept = false;
    std::map<int, std::int32_t> highest;                              // desk → number
    std::map<std::pair<int, std::string>, std::int32_t> invoiceDocs;  // desk, VS → number

    // The active record in the book's buffer.
    void Take(TCashBookFile& book) { Add(CashBookEntryOf(book)); }
    void Add(const CashBookSummaryEntry& e) {
        std::int32_t& top = highest[e.desk];
        top = std::max(top, e.number);
        if (e.invoiceDocument) invoiceDocs.emplace(std::make_pair(e.desk, e.symbol), e.number);
    }

    // The book of the financial directory now: false when it is another than
    // the one summed up.
    bool SameBook() const { return !folder.empty() && folder == FinancialDir(); }

    // Kept or read again by a scan; false when the book cannot be read.
    bool Current(TCashBookFile& book) {
        Stamp seen;
        if (!SameBook()) {
            kept = false;
            folder = FinancialDir();
            path = HostPath(folder + "POK.RDA");
        }
        // A summary kept with this very stamp stays: waiting out the clock's
        // tick could not show a change that left the stamp as it was. Only a
        // stamp taken for a scan must be one that every later change leaves.
        if (kept && ReadStamp(path, seen) && seen == stamp) return true;
        bool settled = SettledStamp(path, seen);
        if (!settled && !ReadStamp(path, seen)) {
            // The drives were mapped anew since (the file's host path moved).
            path = HostPath(folder + "POK.RDA");
            settled = SettledStamp(path, seen);
        }
        if (kept && seen == stamp) return true;
        kept = false;
        stamp = seen;
        highest.clear();
        invoiceDocs.clear();
        if (!book.Present()) return false;
        book.Reset();
        if (!book.OK()) return false;
        if (const ScanFields fields(book); fields.Usable()) {
            book.ReadEachInPlace(0, [&](std::int32_t, std::span<const std::uint8_t> record) {
                if (fields.Active(record)) Add(fields.Entry(record));
                return true;
            });
        } else {
            book.ReadEach(0, [&](std::int32_t) {
                if (book.IsActive()) Take(book);
                return true;
            });
        }
        book.ClearRecord();
        if (!book.OK()) return false;
        kept = settled;
        return true;
    }
};

Summary& TheSummary() {
    static Summary summary;
    return summary;
}

}  // namespace

std::int32_t KeptHighestCashDocument(TCashBookFile& book, int cashDesk) {
    Summary& s = TheSummary();
    if (!s.Current(book)) return 0;
    const auto it = s.highest.find(cashDesk);
    return it == s.highest.end() ? 0 : it->second;
}

std::int32_t KeptInvoiceCashDocument(TCashBookFile& book, int cashDesk, std::string_view symbol) {
    Summary& s = TheSummary();
    if (!s.Current(book)) return 0;
    const auto it = s.invoiceDocs.find({cashDesk, StripChar('B', ' ', symbol)});
    return it == s.invoiceDocs.end() ? 0 : it->second;
}

bool KeptNumberFree(TCashBookFile& book, int cashDesk, std::int32_t number) {
    Summary& s = TheSummary();
    if (!s.kept || !s.Current(book)) return false;
    const auto it = s.highest.find(cashDesk);
    return number > (it == s.highest.end() ? 0 : it->second);
}

CashBookAppend::CashBookAppend(TCashBookFile& book)
    : book_(book), entry_(CashBookEntryOf(book)), active_(book.IsActive()) {
    Summary& s = TheSummary();
    Stamp seen;
    current_ = s.kept && s.SameBook() && ReadStamp(s.path, seen) && seen == s.stamp;
}

void CashBookAppend::Done() {
    Summary& s = TheSummary();
    if (!current_ || !book_.OK() || !ReadStamp(s.path, s.stamp)) {
        s.kept = false;
        return;
    }
    if (active_) s.Add(entry_);
}

}  // namespace kavlen
