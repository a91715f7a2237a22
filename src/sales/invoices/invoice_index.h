#pragma once
// TRocniSeznam: the yearly invoice index KVF01<u>.IND in the year's data
// directory, one 13-byte InvoiceIndexEntry for every invoice of the year
// whatever its month.
//
// On disk: record 0 is the index header (sorted flag, deleted counter, sorted
// count); records 1.. are entries. The first `sortedCount` entries are in
// order of invoice number (then record number); entries appended behind them
// are in no order until the next sort. A deleted invoice keeps its entry with
// number 0 (a sort moves those to the front).
//
//     TRocniSeznam index("26", InvoiceIndexFileName());  // rebuilds a missing index
//     index.Open();                     // exclusive: other stations wait
//     std::int32_t p = index.Search(1234);
//     index.Close();
//
// Stations. Every operation opens the file exclusively (no other open
// allowed) and closes it again; a station that meets it open waits with the
// lock-wait hint and tries again, so every read-modify-write of an entry is
// serialized across stations. Operations of several steps keep it open
// (Open/Close nest). An open goes straight to where the last one found the
// file when it is spelled there as the program spells it (where every
// station's look for the name lands first). The header's flag is 0 while a rebuild or sort is
// writing entries: an index found in that state (a station died) is rebuilt
// from the month files by the next station that opens it.
//
// The numbers of the entries from the last sample to the end (where the
// highest numbers and every appended one lie) are kept between operations,
// with the highest of them, and with them those of each stretch between two
// samples that a search read whole: an operation uses them only when the file
// shows the stamp it had when they were last read or written here (its
// header, its size, its identity and its change times, taken under the
// exclusive open); otherwise they are read afresh, so every write of another
// station is seen. Within one open no other station can write, so the file's
// size, change times and header are looked at once and then follow this
// station's own writes; the change times are looked at again after a write.
//
// Failures. Any input/output error on the index ends the program with the
// file name and the error text.

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_variable.h"

namespace kavlen {

#pragma pack(push, 1)
struct InvoiceIndexEntry {
    std::int32_t number;    // 0: invoice number; 0 = deleted
    std::uint16_t flags;    // 4: header flags without 0x4000; 0x8000 in use
    std::int16_t customer;  // 6
    std::uint8_t month;     // 8: 1..12
    std::int32_t record;    // 9: record in the month file; -1 only reserved
};
// Record 0.
struct InvoiceIndexHeader {
    std::int32_t sorted;       // 0: 1 after a sort, 0 while one is being written
    std::int16_t deleted;      // 4: entries deleted since the last sort
    std::uint8_t unused[3];    // 6: not read
    std::int32_t sortedCount;  // 9: entries from record 1 in sorted order
};
#pragma pack(pop)
static_assert(sizeof(InvoiceIndexEntry) == 13, "the yearly invoice index entry");
static_assert(sizeof(InvoiceIndexHeader) == 13, "the yearly invoice index header");

struct IndexSample {
    std::int32_t number;
    std::int32_t position;
};

class TRocniSeznam {
public:
    // Opens the index of the year (two digits), rebuilding it from the month
    // files when it is missing, empty or left half-written, and takes its
    // samples.
    TRocniSeznam(std::string year, std::string name);
    ~TRocniSeznam();
    TRocniSeznam(const TRocniSeznam&) = delete;
    TRocniSeznam& operator=(const TRocniSeznam&) = delete;

    void Open();
    void Close();
    bool IsOpen() const { return depth_ > 0; }

    void ReadEntry(std::int32_t position, InvoiceIndexEntry& entry);
    void WriteEntry(std::int32_t position, const InvoiceIndexEntry& entry);
    // Reads `count` entries from `position` on (fewer at the end of the file).
    std::int32_t ReadEntries(std::int32_t position, std::int32_t count,
                             std::vector<InvoiceIndexEntry>& out);
    // Records in the file, the header included.
    std::int32_t RecordCount();
    InvoiceIndexHeader ReadHeader();
    void WriteHeader(const InvoiceIndexHeader& header);

    // Position of an entry with the number (1..), 0 when none.
    std::int32_t Search(std::int32_t number);
    bool NumberExists(std::int32_t number) { return Search(number) > 0; }
    std::int32_t MaxNumber();
    // Sets the entry's number to 0 and counts the deletion in the header
    // when the entry at `position` (or else any entry) holds the number.
    void MarkDeleted(std::int32_t number, std::int32_t position);
    // Appends an entry; returns its position.
    std::int32_t Append(const InvoiceIndexEntry& entry);

    void Rebuild();
    void Sort();
    // Counts a record seen by a list load and takes samples of the sorted part.
    void CountAndSample(const InvoiceIndexEntry& entry, std::int32_t position);
    // Samples over the sorted part read afresh (the file is open).
    void TakeSamples();

    const std::string& Name() const { return name_; }
    std::int32_t count = 0;        // index records seen (entries 1..count)
    std::int32_t sortedCount = 0;  // from the header
    std::int32_t sampleStep = 1;
    const std::vector<IndexSample>& Samples() const { return samples_; }

private:
    // What the file showed when the kept numbers were last read or written.
    struct FileStamp {
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = 0, modified = 0, changed = 0;  // bytes; nanoseconds
        std::uint8_t header[sizeof(InvoiceIndexHeader)] = {};
        bool operator==(const FileStamp& o) const {
            return device == o.device && inode == o.inode && size == o.size &&
                   modified == o.modified && changed == o.changed &&
                   std::memcmp(header, o.header, sizeof header) == 0;
        }
    };
    // Once within an open: the kept numbers stay only while the stamp holds.
    void CheckKept();
    // The highest kept number (never below 0), found again when a write took
    // the highest one away.
    std::int32_t KeptMax();
    // The numbers of the entries `from` to `records` - 1 (records = RecordCount()
    // now), from memory when they are kept, else read afresh and kept.
    const std::vector<std::int32_t>& KeptNumbers(std::int32_t from, std::int32_t records);
    // The kept number of the entry, or nullptr when it is not kept.
    const std::int32_t* KeptNumberAt(std::int32_t position) const;
    // Where the kept numbers begin: the last sample, behind which the
    // highest sorted numbers and the appended ones lie.
    std::int32_t TailFrom() const { return samples_.empty() ? 1 : samples_.back().position; }
    // The stamp of the file now, from what this open has seen of it where it can.
    bool TakeStamp(FileStamp& stamp);
    // Looks at the file's size, identity and change times (fstat): 0 or the error.
    int LookAtFile();
    // Reads and writes of `count` records from `position` on (record 0 the
    // header), as BlockRead and BlockWrite. The index is only ever open
    // exclusively, so no other handle of it exists meanwhile to hold a lock
    // of its bytes: no one's locks are asked for first.
    int ReadRecords(std::int32_t position, void* into, std::uint32_t count,
                    std::uint32_t* done = nullptr);
    int WriteRecords(std::int32_t position, const void* from, std::uint32_t count);
    // This open wrote bytes up to `end` (-1: the size is no longer known).
    void Wrote(std::int64_t end);
    void ForgetLook() {
        lookedAtFile_ = false;
        knowHeader_ = false;
        size_ = -1;
    }
    // The number of the entry at `position` in memory follows a write of it.
    void KeepWritten(std::int32_t position, std::int32_t number);
    void ForgetNumbers() {
        keptValid_ = false;
        keptStretches_.clear();
    }
    // The kept numbers of the stretch of the sorted part from `from` to `to`,
    // or nullptr when it is not kept.
    const std::int32_t* KeptStretch(std::int32_t from, std::int32_t to) const;

    // Reads up to `count` entries (at most one chunk) from `position` on into
    // chunk_, which is not cleared first; returns how many were read.
    std::int32_t ReadChunk(std::int32_t position, std::int32_t count);

    void CheckIO(int result);
    void SetSampleStep();
    std::string year_;
    std::string name_;
    FileVar file_;
    // Where the last open found the file, and whether it is spelled there as
    // the program spells it (only then is the next open made there).
    std::string host_;
    bool hostExact_ = false;
    int depth_ = 0;
    int sampleCounter_ = 0;
    std::vector<IndexSample> samples_;
    // The kept numbers: entry keptFrom_ + i holds kept_[i].
    std::vector<std::int32_t> kept_;
    std::int32_t keptFrom_ = 0;
    std::int32_t keptMax_ = -1;  // the highest kept number (never below 0), -1 not known
    bool keptValid_ = false;
    bool keptChecked_ = false;  // the stamp was compared within this open
    bool wroteKept_ = false;    // this open wrote: the stamp is taken again at close
    FileStamp stamp_;
    // What this open has seen of the file: its stat until this open writes,
    // its header as read or written, and its size in bytes (-1 not known)
    // as this open's writes have left it.
    FileStamp look_;
    bool lookedAtFile_ = false;
    bool knowHeader_ = false;
    std::int64_t size_ = -1;
    // The numbers of the sorted part's stretches that searches read, by the
    // stretch's first position: kept only while the kept numbers are, and
    // followed by this station's writes as they are.
    std::map<std::int32_t, std::vector<std::int32_t>> keptStretches_;
    std::unique_ptr<InvoiceIndexEntry[]> chunk_;  // the entries of the last ReadChunk
};

// Header flag word as the index entry keeps it.
inline std::uint16_t IndexFlagsOf(std::uint16_t headerFlags) {
    return headerFlags & 0xBFFF;
}

}  // namespace kavlen
