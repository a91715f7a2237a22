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
// (Open/Close nest). The header's flag is 0 while a rebuild or sort is
// writing entries: an index found in that state (a station died) is rebuilt
// from the month files by the next station that opens it.
//
// Failures. Any input/output error on the index ends the program with the
// file name and the error text.

#include <cstdint>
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
    void CheckIO(int result);
    void SetSampleStep();
    std::string year_;
    std::string name_;
    FileVar file_;
    int depth_ = 0;
    int sampleCounter_ = 0;
    std::vector<IndexSample> samples_;
};

// Header flag word as the index entry keeps it.
inline std::uint16_t IndexFlagsOf(std::uint16_t headerFlags) {
    return headerFlags & 0xBFFF;
}

}  // namespace kavlen
