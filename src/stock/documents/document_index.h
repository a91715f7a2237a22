#pragma once
// TSeznamDokladu: the registry of a month's documents, held in memory by
// every station and backed by the index file KVD01<u>I.M<mm>.
//
// On disk: headerless DocumentIndexRecords of 16 bytes, one per registered
// number, only appended or rewritten in place. The warehouse field carries
// 1,000,000 more while a station holds the document; header -1 means
// registered without a header yet, -2 deleted.
//
//     TSeznamDokladu index("F:\\FIRMA\\26\\KVD01AI.M03", 0);   // loads
//     if (index.RegisterNumber(57, 1001, 12)) ...               // 57 is ours
//     index.SetHeaderRecord(57, recno);
//
// Stations. Every operation opens the file exclusively (open mode 18) and
// closes it again, waiting with the lock-wait hint while another station has
// it, so registrations, hold changes and counts of all stations are
// serialised; the open dies with its process. An operation on the entry of a
// number that is not registered, not even with what other stations appended,
// has nothing to change and opens nothing. Entries appended elsewhere are
// read lazily (RefreshTail) whenever a number is not found in memory. Held
// marks of a station that ended without releasing them are cleared by the
// next station that loads the registry alone in the network.
//
// Crash safety: every change is one write of one 16-byte record, appended or
// in place, so a station that dies leaves the file as it was before or after
// that write.
//
// Failures: a failed open (other than waiting), read or write stops the
// program with the index file name and the input/output error text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_variable.h"

namespace kavlen {

#pragma pack(push, 1)
struct DocumentIndexRecord {
    std::int32_t number;        // 0: document number
    std::int32_t warehouse;     // 4: ZZSSS, + 1,000,000 while held
    std::int32_t headerRecord;  // 8: -1 no header yet, -2 deleted
    std::int16_t liveCount;     // 12: records not cancelled
    std::int16_t firm;          // 14
};
#pragma pack(pop)
static_assert(sizeof(DocumentIndexRecord) == 16, "the document index record");

inline constexpr std::int32_t kHeldMark = 1000000;
inline constexpr std::int32_t kNoHeaderYet = -1;
inline constexpr std::int32_t kDeletedEntry = -2;

struct TDocumentIndexItem {
    std::int32_t number = 0;
    std::int32_t position = 0;  // index record (mode 0) or header record (mode 1)
    std::uint16_t mark = 0;     // selection mark of the document list
};

// Whether loading a registry shows its progress window: on, unless a report
// turns it off while it reads one registry after another (their loads take
// moments; its own progress window runs meanwhile).
extern bool RegistryLoadProgress;

// Turns the registries' load progress off for its lifetime.
class QuietRegistryLoads {
public:
    QuietRegistryLoads() : saved_(RegistryLoadProgress) { RegistryLoadProgress = false; }
    ~QuietRegistryLoads() { RegistryLoadProgress = saved_; }
    QuietRegistryLoads(const QuietRegistryLoads&) = delete;
    QuietRegistryLoads& operator=(const QuietRegistryLoads&) = delete;

private:
    bool saved_;
};

class TSeznamDokladu {
public:
    // Loads the registry from the index file; a missing file leaves Status 1
    // and the registry empty. Position mode 0: an item's position is its index
    // record; 1 (read-only users): the document's header record. A station
    // alone in the network clears the hold marks dead stations left, unless
    // `keepHolds` (a posting of the month is in flight: its document's entry
    // may hold no live record yet, and its completion needs the entry).
    TSeznamDokladu(std::string indexName, int positionMode, bool keepHolds = false);
    ~TSeznamDokladu();
    TSeznamDokladu(const TSeznamDokladu&) = delete;
    TSeznamDokladu& operator=(const TSeznamDokladu&) = delete;

    // Exclusive open with waiting / close when open.
    void Open();
    void Close();
    // Reads the index record at the file position (see the .cpp); duplicates
    // are collected in `duplicates` when given.
    void ReadNext(std::vector<std::string>* duplicates);
    // Reads every record from the read cursor to the end, in chunks.
    void ReadTail(std::vector<std::string>* duplicates, bool progress);

    // The position in the list, -1 when absent (memory only).
    int IndexOfNumber(std::int32_t number) const;
    // Searches the list, dropping entries another station has deleted; the
    // list position or -1.
    int Find(std::int32_t number);
    // Find after reading what other stations appended.
    bool Exists(std::int32_t number);
    void RefreshTail();
    // True when the number was free and is now registered, held by this station.
    bool RegisterNumber(std::int32_t number, std::int32_t warehouse, std::int16_t firm);

    // The header record of a document, -1 when absent.
    std::int32_t HeaderRecordOf(std::int32_t number);
    // The header record of list position p, -2 outside the list.
    std::int32_t HeaderRecordAt(int p);
    // Stores the header record in the document's entry; false when absent.
    bool SetHeaderRecord(std::int32_t number, std::int32_t record);
    // Adds delta to the document's live count; false when absent.
    bool AddToCount(std::int32_t number, int delta);
    // The live count set outright (a posting completed after a crash).
    bool SetLiveCount(std::int32_t number, int count);
    // Sets or clears the held mark by number (nothing when absent).
    void SetHeld(std::int32_t number, bool held);
    // By list position (0 <= p < count).
    void SetHeldAt(int p, bool held);
    bool IsHeldAt(int p);
    bool IsDeletedAt(int p);
    void DeleteAt(int p);
    // Renames the document at list position p; the new position comes back in p.
    void ChangeNumberAt(int& p, std::int32_t number);
    // The index record of list position p (read from the file), false outside.
    bool EntryAt(int p, DocumentIndexRecord& entry);

    int Count() const { return static_cast<int>(Items.size()); }
    const std::string& FileName() const { return name_; }

    std::vector<TDocumentIndexItem> Items;  // sorted by number, duplicates allowed
    DocumentIndexRecord Buffer{};
    std::int32_t Status = 0;
    std::int32_t RecordsRead = 0;
    bool CloseAfterEach = true;
    int PositionMode = 0;
    bool KeepHolds = false;

private:
    // The number is in memory, or is once what other stations appended is
    // read (RefreshTail). A number not registered has no entry to change: the
    // operations on an entry then leave the file unopened.
    bool RegisteredAfterRefresh(std::int32_t number);
    // Opens when every operation opens and closes itself; true when it did.
    bool OpenForOperation();
    void CloseAfterOperation(bool opened);
    void CheckIO(int result);
    // ReadTail up to `records`, the file's records as the open file has them.
    void ReadTailTo(std::int32_t records, std::vector<std::string>* duplicates, bool progress);
    // Takes the entry in Buffer, read at index record p, into the list.
    void TakeEntry(std::int32_t p, std::vector<std::string>* duplicates);
    std::int32_t FileRecords();
    void ReadEntry(std::int32_t record, DocumentIndexRecord& entry);
    void WriteEntry(std::int32_t record, const DocumentIndexRecord& entry);
    void Insert(const TDocumentIndexItem& item, std::vector<std::string>* duplicates);
    int LowerBound(std::int32_t number) const;

    std::string name_;
    std::string hostName_;  // for the size test of RefreshTail
    FileVar file_;
};

// The name of the index of a document file: "I" inserted before ".M".
std::string DocumentIndexFileName(const std::string& documentFileName);
// A file of a document file's own: the document file's name with `letter`
// inserted before ".M" (the index has "I").
std::string DocumentSideFileName(const std::string& documentFileName, std::string_view letter);

}  // namespace kavlen
