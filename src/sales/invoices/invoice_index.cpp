/*
 * Keeps one file of fixed-size entries through which an invoice is found by its number without
 * reading the month files. Open and Close nest by depth_, and what was seen of the file's size,
 * times and header holds for one outermost open. Search narrows the sorted part to the stretch
 * between two samples and then tries the entries appended behind it. Writes of single entries pass
 * through KeepWritten, so the numbers in memory follow the file, while Rebuild and Sort drop them
 * first. Rebuild gathers entries from the twelve month files and hands them to Sort, which renews
 * the header, the step and the samples.
 */
#include "sales/invoices/invoice_index.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/text/code_page_literal.h"
#include "core/program/data_file_names.h"
#include "core/program/invoice_header_record.h"
#include "platform/host_path.h"
#include "platform/windows_error.h"
#include "stock/documents/exclusive_open.h"

namespace kavlen {

namespace {

constexpr std::int32_t kChunk = 4096;  // entries read in one go

std::string TwoDigits(int n) {
    std::string text = std::to_string(n);
    return text.size() < 2 ? "0" + text : text;
}

}  // namespace

// One open is held from the first look to the last sample, so no other station can write in
// between; the opens inside Rebuild and TakeSamples only raise depth_.
TRocniSeznam::TRocniSeznam(std::string year, std::string name)
    : year_(std::move(year)), name_(std::move(name)) {
    Open();
    const std::int32_t records = RecordCount();
    if (records < 1 || ReadHeader().sorted == 0) Rebuild();
    const std::int32_t stored = ReadHeader().sortedCount;
    // The count is held to the entries really there: a header saying 120 in a file of 50 records
    // gives 49, as record 0 is no entry.
    sortedCount = std::clamp(stored, 0, std::max(RecordCount() - 1, 0));
    SetSampleStep();
    TakeSamples();
    Close();
}

TRocniSeznam::~TRocniSeznam() {
    CloseIfOpen(file_);
}

// The file is closed and depth and memory are dropped before the error is reported, so nothing
// left behind passes for an open index.
void TRocniSeznam::CheckIO(int result) {
    if (result == 0) return;
    CloseIfOpen(file_);
    depth_ = 0;
    ForgetNumbers();
    ForgetLook();
    FatalIOError(name_, result);
}

// Only the outermost call opens the file and starts with nothing known of it; a nested call just
// counts and keeps what the open has learnt.
void TRocniSeznam::Open() {
    if (depth_++ > 0) return;
    keptChecked_ = false;
    wroteKept_ = false;
    ForgetLook();
    const int result = OpenExclusiveWaiting(file_, name_, sizeof(InvoiceIndexEntry), true,
                                            hostExact_ ? host_ : std::string());
    if (result != 0) {
        depth_ = 0;
        CheckIO(result);
        return;
    }
    // The next open goes straight to where this one found the file when the
    // name there is spelled as the program spells it: there every station's
    // look for the name finds it first, and a file gone from there is looked
    // for by its name again.
    if (file_.handle.HostName() != host_) {
        host_ = file_.handle.HostName();
        hostExact_ = ExactHostPath(name_) == host_;
    }
}

// A call without a matching Open is ignored, and inner calls only count down; the file is let go
// at the outermost one.
void TRocniSeznam::Close() {
    if (depth_ == 0) return;
    if (--depth_ > 0) return;
    // The kept numbers follow this open's writes: the stamp they now match.
    if (keptValid_ && wroteKept_ && !TakeStamp(stamp_)) ForgetNumbers();
    // This has to follow the stamp, which is taken through the open handle and uses the header
    // this open has seen.
    ForgetLook();
    CheckIO(CloseFile(file_));
}

// Asks the open descriptor, not the name, so the answer belongs to the very file held. Host errors
// are turned into the Windows codes the other calls return.
int TRocniSeznam::LookAtFile() {
    if (!file_.IsOpen()) return kErrorFileNotOpen;
    struct stat st {};
    if (fstat(file_.handle.Descriptor(), &st) != 0) return WindowsErrorFromErrno(errno);
    // Seconds and nanoseconds go into one number, 2 s and 5 ns giving 2,000,000,005, so two writes
    // within one second can still differ.
    const auto ns = [](const timespec& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    look_.device = st.st_dev;
    look_.inode = st.st_ino;
    look_.size = st.st_size;
    look_.modified = ns(st.st_mtim);
    look_.changed = ns(st.st_ctim);
    size_ = st.st_size;
    lookedAtFile_ = true;
    return kNoError;
}

// On failure `stamp` is left as it was and the caller must treat the kept numbers as unproved.
bool TRocniSeznam::TakeStamp(FileStamp& stamp) {
    // Within the exclusive open only this station writes: what this open saw
    // stands until it writes itself, and the header follows its writes.
    if (!lookedAtFile_ && LookAtFile() != kNoError) return false;
    if (!knowHeader_) {
        // Cleared first because a file shorter than 13 bytes fills only part of it, and the
        // remaining bytes take part in the comparison too.
        std::memset(look_.header, 0, sizeof look_.header);
        std::size_t done = 0;
        if (file_.handle.ReadHolding(0, look_.header, sizeof look_.header, &done) != kNoError)
            return false;
        knowHeader_ = true;
    }
    stamp = look_;
    return true;
}

// With `done` a short read is no error and whole records are counted: 30 bytes give 2. Without it
// anything less than `count` records is a disk read error.
int TRocniSeznam::ReadRecords(std::int32_t position, void* into, std::uint32_t count,
                              std::uint32_t* done) {
    if (done) *done = 0;
    if (!file_.IsOpen()) return kErrorFileNotOpen;
    if (position < 0) return kErrorInvalidParameter;
    const std::size_t bytes = std::size_t{count} * sizeof(InvoiceIndexEntry);
    std::size_t got = 0;
    if (const int rc = file_.handle.ReadHolding(
            std::int64_t{position} * static_cast<std::int64_t>(sizeof(InvoiceIndexEntry)), into,
            bytes, &got))
        return rc;
    if (done) {
        *done = static_cast<std::uint32_t>(got / sizeof(InvoiceIndexEntry));
        return kNoError;
    }
    return got == bytes ? kNoError : kErrorDiskRead;
}

int TRocniSeznam::WriteRecords(std::int32_t position, const void* from, std::uint32_t count) {
    if (!file_.IsOpen()) return kErrorFileNotOpen;
    if (position < 0) return kErrorInvalidParameter;
    const std::int64_t offset =
        std::int64_t{position} * static_cast<std::int64_t>(sizeof(InvoiceIndexEntry));
    const std::size_t bytes = std::size_t{count} * sizeof(InvoiceIndexEntry);
    const int rc = file_.handle.WriteHolding(offset, from, bytes);
    // After a failed write it is unclear how far the file grew, so the size is given up. A good
    // write of 2 entries at position 10 starts at byte 130 and ends at 156.
    Wrote(rc == kNoError ? offset + static_cast<std::int64_t>(bytes) : -1);
    return rc;
}

// A write can only lengthen the file, so the larger end wins and a rewrite inside it changes
// nothing. A size already unknown stays so until RecordCount looks again.
void TRocniSeznam::Wrote(std::int64_t end) {
    lookedAtFile_ = false;  // the change times moved
    if (end < 0)
        size_ = -1;
    else if (size_ >= 0)
        size_ = std::max(size_, end);
}

// Compares once per open. A second comparison would meet this station's own writes and throw away
// numbers that are still right.
void TRocniSeznam::CheckKept() {
    if (keptChecked_) return;
    keptChecked_ = true;
    FileStamp now;
    if (keptValid_ && (!TakeStamp(now) || !(now == stamp_))) ForgetNumbers();
}

// Memory answers only when both the start and the count match; otherwise the whole range is read
// again and replaces it. The returned reference is to kept_ itself, so it changes with the next
// write or reading.
const std::vector<std::int32_t>& TRocniSeznam::KeptNumbers(std::int32_t from,
                                                           std::int32_t records) {
    CheckKept();
    const std::int32_t count = std::max(records - from, 0);
    if (keptValid_ && keptFrom_ == from && static_cast<std::int32_t>(kept_.size()) == count)
        return kept_;
    kept_.clear();
    kept_.reserve(static_cast<std::size_t>(count));
    std::int32_t highest = 0;
    for (std::int32_t p = from; p < records; p += kChunk) {
        const std::int32_t n = ReadChunk(p, std::min(kChunk, records - p));
        for (std::int32_t i = 0; i < n; ++i) {
            // A copy: the packed field is unaligned.
            const std::int32_t number = +chunk_[static_cast<std::size_t>(i)].number;
            kept_.push_back(number);
            highest = std::max(highest, number);
        }
        // A short chunk means the file ended early. kept_ is then shorter than asked for, so the
        // next call does not match and reads again.
        if (n < std::min(kChunk, records - p)) break;
    }
    keptFrom_ = from;
    keptMax_ = highest;
    keptValid_ = TakeStamp(stamp_);
    if (!keptValid_) keptStretches_.clear();
    return kept_;
}

// A write that took the highest number away leaves -1 here, and only then are all the kept numbers
// gone through.
std::int32_t TRocniSeznam::KeptMax() {
    if (keptMax_ < 0)
        keptMax_ = kept_.empty() ? 0 : std::max(*std::max_element(kept_.begin(), kept_.end()), 0);
    return keptMax_;
}

// The length has to match as well as the start, since new samples can end a stretch elsewhere:
// from 30 to 33 it must hold 4 numbers.
const std::int32_t* TRocniSeznam::KeptStretch(std::int32_t from, std::int32_t to) const {
    if (!keptValid_ || !keptChecked_) return nullptr;
    const auto it = keptStretches_.find(from);
    if (it == keptStretches_.end() || static_cast<std::int32_t>(it->second.size()) != to - from + 1)
        return nullptr;
    return it->second.data();
}

// Kept numbers lie in one run, so a caller that gets a pointer for both ends of a range may index
// from the first to the last.
const std::int32_t* TRocniSeznam::KeptNumberAt(std::int32_t position) const {
    if (!keptValid_ || !keptChecked_ || position < keptFrom_ ||
        position - keptFrom_ >= static_cast<std::int32_t>(kept_.size()))
        return nullptr;
    return &kept_[static_cast<std::size_t>(position - keptFrom_)];
}

// With 50 numbers kept from position 401, a write at 420 replaces kept_[19] and one at 451 is
// added at the end. One at 452 would leave a gap, so everything is forgotten; one before 401
// touches only the stretches.
void TRocniSeznam::KeepWritten(std::int32_t position, std::int32_t number) {
    // Numbers not compared with the file in this open might be stale already.
    if (!keptValid_ || !keptChecked_) {
        ForgetNumbers();
        return;
    }
    wroteKept_ = true;
    // Neighbouring stretches share their end position: each one is followed.
    for (auto& [first, numbers] : keptStretches_)
        if (position >= first && position - first < static_cast<std::int32_t>(numbers.size()))
            numbers[static_cast<std::size_t>(position - first)] = number;
    const auto end = keptFrom_ + static_cast<std::int32_t>(kept_.size());
    if (position >= keptFrom_ && position < end) {
        std::int32_t& kept = kept_[static_cast<std::size_t>(position - keptFrom_)];
        // Only a write that lowers the highest number leaves it to be found again.
        if (keptMax_ >= 0 && kept == keptMax_ && number < kept)
            keptMax_ = -1;
        else if (keptMax_ >= 0)
            keptMax_ = std::max(keptMax_, number);
        kept = number;
    } else if (position == end) {
        kept_.push_back(number);
        if (keptMax_ >= 0) keptMax_ = std::max(keptMax_, number);
    } else if (position > end)
        ForgetNumbers();
}

// Counts whole records, so 40 bytes are 3 and the last byte is left out. The file is looked at
// only when the size is not known from this open.
std::int32_t TRocniSeznam::RecordCount() {
    if (size_ < 0) CheckIO(LookAtFile());
    const std::int64_t records = std::max<std::int64_t>(size_, 0) / sizeof(InvoiceIndexEntry);
    return static_cast<std::int32_t>(std::min<std::int64_t>(records, 2147483647));
}

// No count is asked for, so a position at or behind the end is a read error and goes to CheckIO;
// callers compare with RecordCount first.
void TRocniSeznam::ReadEntry(std::int32_t position, InvoiceIndexEntry& entry) {
    CheckIO(ReadRecords(position, &entry, 1));
}

// Memory is changed before the file; if the write then fails, CheckIO forgets the kept numbers, so
// they cannot stay ahead of it.
void TRocniSeznam::WriteEntry(std::int32_t position, const InvoiceIndexEntry& entry) {
    KeepWritten(position, entry.number);
    CheckIO(WriteRecords(position, &entry, 1));
}

std::int32_t TRocniSeznam::ReadEntries(std::int32_t position, std::int32_t count,
                                       std::vector<InvoiceIndexEntry>& out) {
    out.resize(static_cast<std::size_t>(std::max(count, 0)));
    if (count <= 0) return 0;
    std::uint32_t done = 0;
    CheckIO(ReadRecords(position, out.data(), static_cast<std::uint32_t>(count), &done));
    out.resize(done);
    return static_cast<std::int32_t>(done);
}

// Each call overwrites chunk_, so a caller must take what it needs before the next one. More than
// 4096 entries have to be asked for in turns.
std::int32_t TRocniSeznam::ReadChunk(std::int32_t position, std::int32_t count) {
    count = std::min(count, kChunk);
    if (count <= 0) return 0;
    // Left uninitialised: a search reads a stretch at every call, and the
    // read fills every entry it counts.
    if (!chunk_) chunk_.reset(new InvoiceIndexEntry[static_cast<std::size_t>(kChunk)]);
    std::uint32_t done = 0;
    CheckIO(ReadRecords(position, chunk_.get(), static_cast<std::uint32_t>(count), &done));
    return static_cast<std::int32_t>(
        std::min<std::uint32_t>(done, static_cast<std::uint32_t>(count)));
}

// An empty file gives a header of zeros, whose sorted flag 0 reads as not sorted.
InvoiceIndexHeader TRocniSeznam::ReadHeader() {
    InvoiceIndexHeader header{};
    if (RecordCount() < 1) return header;
    CheckIO(ReadRecords(0, &header, 1));
    return header;
}

void TRocniSeznam::WriteHeader(const InvoiceIndexHeader& header) {
    // Kept positions start at 1, so no number changes here; the call only makes Close renew the
    // stamp.
    KeepWritten(0, 0);  // the header is in the stamp, taken again at close
    CheckIO(WriteRecords(0, &header, 1));
    // The header just written is remembered, so the stamp at close needs no read of it.
    std::memcpy(look_.header, &header, sizeof header);
    knowHeader_ = true;
}

// The step is rounded up so that there are at most 100 samples: 100 entries give step 1, and 250
// give 2, raised to 3, so 83 samples at positions 3 to 249.
void TRocniSeznam::SetSampleStep() {
    sampleStep = std::max(sortedCount / 100, 1);
    if (sortedCount > 100 && sortedCount % 100 != 0) ++sampleStep;
    sampleCounter_ = 0;
}

// Entries with number 0 or below the previous sample are passed over, because Search looks in
// samples_ by halving and needs rising numbers. A gap only makes the stretch around it longer.
void TRocniSeznam::TakeSamples() {
    samples_.clear();
    Open();
    InvoiceIndexEntry entry{};
    for (std::int32_t p = sampleStep; p <= sortedCount; p += sampleStep) {
        ReadEntry(p, entry);
        if (entry.number > 0 && (samples_.empty() || entry.number >= samples_.back().number))
            samples_.push_back({entry.number, p});
    }
    Close();
}

// Only the position matters: count rises to the highest one seen, in whatever order they come.
void TRocniSeznam::CountAndSample(const InvoiceIndexEntry&, std::int32_t position) {
    count = std::max(count, position);
}

// Suppose the samples say 500 at position 30 and 512 at 33. A search for 505 or 512 goes through
// positions 30 to 33, both ends included, and only after a miss through the appended entries.
std::int32_t TRocniSeznam::Search(std::int32_t number) {
    Open();
    CheckKept();
    const std::int32_t records = RecordCount();
    std::int32_t found = 0;
    auto scan = [&](std::int32_t from, std::int32_t to) {  // positions, inclusive
        if (from > to) return;
        // Both ends kept means all between them are, so the file is not read for this range.
        if (KeptNumberAt(from) != nullptr && KeptNumberAt(to) != nullptr) {
            if (number > KeptMax()) return;  // above every kept number: a new one
            const std::int32_t* kept = KeptNumberAt(from);
            for (std::int32_t p = from; p <= to; ++p)
                if (kept[p - from] == number) {
                    found = p;
                    break;
                }
            return;
        }
        if (const std::int32_t* kept = KeptStretch(from, to)) {
            for (std::int32_t p = from; p <= to; ++p)
                if (kept[p - from] == number) {
                    found = p;
                    break;
                }
            return;
        }
        std::vector<std::int32_t> numbers;
        // The chunk with the match is still gathered to its end, so a stretch of up to 4096
        // entries is complete even after an early hit and can be kept.
        for (std::int32_t p = from; p <= to && found == 0; p += kChunk) {
            const std::int32_t n = ReadChunk(p, std::min(kChunk, to - p + 1));
            for (std::int32_t i = 0; i < n; ++i) {
                // A copy: the packed field is unaligned.
                const std::int32_t at = +chunk_[static_cast<std::size_t>(i)].number;
                numbers.push_back(at);
                if (at == number && found == 0) found = p + i;
            }
            if (n == 0) break;
        }
        // A stretch read whole is kept for the next search while the file
        // shows the stamp of the kept numbers.
        if (keptValid_ && keptChecked_ &&
            static_cast<std::int32_t>(numbers.size()) == to - from + 1)
            keptStretches_[from] = std::move(numbers);
    };
    // sortedCount is what this object last learnt, so it is held to the records there now. In an
    // empty file this gives -1, and the sorted part is skipped.
    const std::int32_t sorted = std::min(sortedCount, records - 1);
    if (sorted > 0) {
        auto it =
            std::lower_bound(samples_.begin(), samples_.end(), number,
                             [](const IndexSample& s, std::int32_t n) { return s.number < n; });
        const std::int32_t from = it == samples_.begin() ? 1 : std::prev(it)->position;
        const std::int32_t to = it == samples_.end() ? sorted : std::min(it->position, sorted);
        scan(from, to);
    }
    if (found == 0) {
        // The appended entries are read (and kept) with the highest sorted ones.
        const std::int32_t tail = std::max(sorted, 0) + 1;
        // Called for its effect on memory, so the scan below runs without reading. With 250 sorted
        // entries, the last sample at 249 and 261 records, it keeps 249 to 260 and the scan covers
        // 251 to 260.
        KeptNumbers(std::min(TailFrom(), tail), records);
        scan(tail, records - 1);
    }
    Close();
    return found;
}

// Starts at the last sample, as Search normally does, so both share the same kept numbers. The
// result is 0 when none of those entries holds a positive number.
std::int32_t TRocniSeznam::MaxNumber() {
    Open();
    const std::int32_t records = RecordCount();
    KeptNumbers(TailFrom(), records);
    const std::int32_t best = KeptMax();
    Close();
    return best;
}

// The entry goes behind the sorted part and sortedCount stays. A caller that derives the number
// from MaxNumber must hold its own Open around both calls, or another station can take it in
// between.
std::int32_t TRocniSeznam::Append(const InvoiceIndexEntry& entry) {
    Open();
    const std::int32_t position = std::max(RecordCount(), 1);
    WriteEntry(position, entry);
    Close();
    return position;
}

// `position` is only a hint: out of range or holding another number, it leads to a Search. Number
// 0 is refused since deleted entries hold it.
void TRocniSeznam::MarkDeleted(std::int32_t number, std::int32_t position) {
    if (number <= 0) return;
    Open();
    InvoiceIndexEntry entry{};
    if (position >= 1 && position < RecordCount()) ReadEntry(position, entry);
    if (entry.number != number) {
        position = Search(number);
        if (position > 0) ReadEntry(position, entry);
    }
    if (position > 0) {
        // The entry stays in place with its other fields, so no later position moves and samples
        // still point where they did.
        entry.number = 0;
        WriteEntry(position, entry);
        InvoiceIndexHeader header = ReadHeader();
        ++header.deleted;
        WriteHeader(header);
    }
    Close();
}

void TRocniSeznam::Rebuild() {
    Open();
    ForgetNumbers();
    CheckIO(SeekFile(file_, 0));
    CheckIO(TruncateFile(file_));
    // Truncation made the file shorter, which Wrote can only express by giving the size up.
    Wrote(-1);
    knowHeader_ = false;
    WriteHeader(InvoiceIndexHeader{});
    std::vector<InvoiceIndexEntry> entries;
    std::vector<InvoiceHeaderRecord> headers(256);
    for (int month = 1; month <= 12; ++month) {
        FileVar monthFile;
        const std::string monthName = InvoiceFileName(TwoDigits(month));
        AssignFile(monthFile, monthName);
        // A month another station holds a moment (its in-use probe) is
        // waited for: skipped, its invoices would be missing from the index.
        if (ResetFileWaitingShown(monthFile, sizeof(InvoiceHeaderRecord),
                                  LockWaitHint(monthName, 0)) != 0)
            continue;
        std::int64_t size = 0;
        // Qualified because the member RecordCount, which counts the index itself, would otherwise
        // be found.
        kavlen::RecordCount(monthFile, &size);
        OpenProgressWindow(
            std::string("Generování indexů faktur pro měsíc "_kam) + TwoDigits(month), 0,
            static_cast<std::int32_t>(size));
        std::int32_t record = 0;
        for (;;) {
            std::uint32_t done = 0;
            if (BlockRead(monthFile, headers.data(), static_cast<std::uint32_t>(headers.size()),
                          &done) != 0 ||
                done == 0)
                break;
            // The counter also passes over headers that are left out, since an entry stores the
            // place in the month file: if record 0 is skipped, the next entry still holds 1.
            for (std::uint32_t i = 0; i < done; ++i, ++record) {
                const InvoiceHeaderRecord& h = headers[i];
                if (h.number <= 0 || h.partner < 0 || h.partner > 9999) continue;
                entries.push_back({h.number, IndexFlagsOf(h.flags), h.partner,
                                   static_cast<std::uint8_t>(month), record});
            }
            SetProgressWindowPos(record);
        }
        CloseIfOpen(monthFile);
        CloseProgressWindow();
    }
    if (!entries.empty()) {
        CheckIO(WriteRecords(1, entries.data(), static_cast<std::uint32_t>(entries.size())));
    }
    count = 0;
    Sort();
    Close();
}

void TRocniSeznam::Sort() {
    Open();
    ForgetNumbers();
    OpenProgressWindow("Třídění souboru indexů faktur"_kam, 0, 0);
    const std::int32_t records = RecordCount();
    std::vector<InvoiceIndexEntry> entries;
    ReadEntries(1, records - 1, entries);
    // A station that dies while the entries are rewritten leaves the flag 0:
    // the next one to open the index rebuilds it.
    InvoiceIndexHeader header = ReadHeader();
    header.sorted = 0;
    WriteHeader(header);
    // Equal numbers fall back on the record number, and entries equal in both, from different
    // months, keep the order they had.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const InvoiceIndexEntry& a, const InvoiceIndexEntry& b) {
                         return a.number != b.number ? a.number < b.number : a.record < b.record;
                     });
    if (!entries.empty()) {
        CheckIO(WriteRecords(1, entries.data(), static_cast<std::uint32_t>(entries.size())));
    }
    // Starting from an empty header sets the deletion counter back to 0.
    header = InvoiceIndexHeader{};
    header.sorted = 1;
    if (!entries.empty()) {
        // Copied as bytes because the source is a packed field and the target a byte array.
        std::memcpy(&header.unused[0], &entries.back().customer, 2);
        header.unused[2] = entries.back().month;
    }
    header.sortedCount = static_cast<std::int32_t>(entries.size());
    WriteHeader(header);
    CloseProgressWindow();
    // The entries have moved, so the step and the samples are renewed while the file is still
    // held.
    sortedCount = header.sortedCount;
    SetSampleStep();
    TakeSamples();
    Close();
}

}  // namespace kavlen
