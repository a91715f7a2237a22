#pragma once
// TRdaFile: one open table of the accounting system (record definition, data
// file and optionally one of its indexes), with fields addressed by name.
//
// Records are counted from 0: fixed-length records of 16-bit little-endian
// words, the last word of each its checksum word (12345 plus every other
// word, modulo 65536). A plain data file ends with an end record (FFFF hex,
// the checksum total, the append counter); a NEW data file keeps the record
// count, the checksum total and the sorted count in its head.
//
// Every failure stores its code (positive: the engine's numbers 1 to 20;
// negative: an operating-system error) and hands a message, already in the
// screen code page, to RdaFileCalls.error. Start-up installs a hook that shows it and
// ends the program; a caller that must survive a failure puts a quiet hook of
// its own in place for the call (RdaQuietErrors) and tests OK().
//
// Stations share a table through the data file: mode U takes a region lock on
// the head (NEW) or on the end record's place (plain) from the scan for the
// end record until the end record is written, then reopens, so that others see
// the change at once. Where the file system hands every write made under a
// lock to the next station that takes it (platform/lock_coherence.h), the
// letting go has done that already: the handle stays open as long as it holds
// the file its name names, and a file replaced under the name is opened and
// counted afresh. A table opened exclusively needs neither the locks nor the
// reopen, as no other station can open it meanwhile. Modes A and W take no locks and write the
// end record at Close; their callers make sure first that no other station uses the file. Mode W
// gathers the records it appends (without a directory or an index) and writes them many to one
// write, and the rest before anything else touches the file: at the latest before the head or end
// record at Close.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/storage/rda_definition.h"
#include "platform/file_variable.h"

namespace kavlen {

class TRdaIndexList;

using RdaErrorProc = std::function<void(const std::string& message)>;
// UI service: the failure's message and the program's end, installed by start-up.
struct RdaFileCallTable {
    // Takes every failure's message (screen code page). Without a hook the
    // program ends.
    RdaErrorProc error;
};
extern RdaFileCallTable RdaFileCalls;

// Puts a hook that ignores the messages in place for its lifetime.
class RdaQuietErrors {
public:
    RdaQuietErrors();
    ~RdaQuietErrors();
    RdaQuietErrors(const RdaQuietErrors&) = delete;
    RdaQuietErrors& operator=(const RdaQuietErrors&) = delete;

private:
    RdaErrorProc saved_;
};

// Error numbers of the engine.
enum RdaError : int {
    kRdaErrRdfMissing = 1,
    kRdaErrRdfStructure = 2,
    kRdaErrFieldType = 3,
    kRdaErrUnknownField = 4,
    kRdaErrRdaMissing = 5,
    kRdaErrNotNumeric = 6,
    kRdaErrDaStructure = 7,
    kRdaErrOpenMode = 8,
    kRdaErrNoSpace = 9,
    kRdaErrModeMismatch = 10,
    kRdaErrNotBits = 11,
    kRdaErrEndRecordAt = 12,
    kRdaErrAccessDenied = 13,
    kRdaErrNoEndRecord = 14,
    kRdaErrFileType = 15,
    kRdaErrIndexNotNew = 16,
    kRdaErrSeekPastEnd = 17,
    kRdaErrNotDirect = 18,
    kRdaErrReadBeforeStart = 19,
    kRdaErrReadPastEnd = 20,
    kRdaErrIndexMissing = 21,  // the index number asked for is not in the index file
};

// The text of an engine error (file code page; 19 and 20 in CP1250), in the
// English interface the base string library's text of group 7, cut to 80.
// Code 21 (an index number the index file lacks) is ours; codes above it give "kód chyby: ".
std::string RdaErrorText(int code);

enum RdaFormat : std::uint8_t { kRdaFormatUnknown = 0, kRdaFormatPlain = 1, kRdaFormatNew = 2 };

inline constexpr std::uint16_t kRdaChecksumSeed = 12345;
inline constexpr std::uint16_t kRdaEndMark = 0xFFFF;

class TRdaFile {
public:
    TRdaFile();
    ~TRdaFile();
    TRdaFile(const TRdaFile&) = delete;
    TRdaFile& operator=(const TRdaFile&) = delete;

    // --- constructors and destructor
    // Opens the table in mode A (append), R (read), U (update) or W (write).
    // The layout comes from the data file's NEW head or else the definition.
    void Init(char mode, std::string_view definitionName, std::string_view dataFileName);
    // As Init, with index n attached when the table has an index file ".X__".
    void InitWithIndex(char mode, std::string_view definitionName, std::string_view dataFileName,
                       int indexNumber);
    // Creates a new NEW-format data file from a ".RDF" or another NEW ".RDA".
    void InitCreateNew(std::string_view definitionName, std::string_view dataFileName);
    void Done();

    // --- state
    bool OK() const { return errorCode_ == 0; }
    std::int32_t ErrorCode() const { return errorCode_; }
    std::int32_t RecordCount() const { return recordCount_; }
    std::int32_t AppendCounter() const { return appendCounter_; }
    // The append counter Close writes (a writer that wrote its records in key order sets 0).
    void SetAppendCounter(std::int32_t n) {
        appendCounter_ = n;
        endKnown_ = false;
    }
    std::uint16_t ChecksumTotal() const { return static_cast<std::uint16_t>(checksumTotal_); }
    std::int32_t CurrentRecord() const { return currentRecord_; }
    std::int32_t FoundRecord() const { return foundRecord_; }
    bool Found() const { return found_; }
    char Mode() const { return mode_; }
    RdaFormat Format() const { return format_; }
    bool IsOpen() const { return file_.IsOpen(); }
    const std::string& DataFileName() const { return dataFileName_; }
    // The definition name, or after a failure the last message.
    const std::string& NameText() const { return nameText_; }
    const RdaLayout& Layout() const { return layout_; }
    std::span<std::uint8_t> RecordBuffer() { return buffer_; }
    std::span<const std::uint8_t> PreviousImage() const { return previous_; }
    TRdaIndexList* Index() { return index_.get(); }

    // --- file operations
    void Reset();
    void OpenIndexed(int access);
    void CloseFile();
    void CloseAll();
    void Reopen();
    // Takes the record count (a NEW table's head) from the open file again, as
    // Reset does, without reopening it: a table kept open between look-ups
    // sees what others appended meanwhile. A closed table is reset.
    void CatchUp();
    void Close();
    void Seek(std::int32_t n);
    void Read();
    // Reads the records from `first` to the last in turn, as Seek and Read
    // would, and calls each(n) with record n in the buffer; stops at the end,
    // at a failure or when each returns false. A plain file's records come
    // many to one read, so a scan of a whole table costs few system calls.
    void ReadEach(std::int32_t first, const std::function<bool(std::int32_t)>& each);
    // The same, handing each record's bytes where they were read instead of
    // copying them into the buffer (which then holds none of them): for a
    // scan that only looks at the records. The bytes last until each returns.
    void ReadEachInPlace(
        std::int32_t first,
        const std::function<bool(std::int32_t, std::span<const std::uint8_t>)>& each);
    void Update();
    void Append(std::int32_t& n);
    void Write(bool append);
    void DeleteRec(std::int32_t n);
    bool IsActive();
    void ClearRecord();
    bool AtLast() const { return currentRecord_ >= recordCount_ - 1; }
    // The update lock of mode U taken ahead of a read-compare-write, so that no
    // other station writes in between: the next write keeps it and releases
    // it; UnlockUpdate releases it unused.
    void LockUpdate();
    void UnlockUpdate() { UnlockEndRegion(); }
    // The data file is open and still the file its name names (not replaced or
    // deleted since it was opened), and so is an index file kept open.
    bool StillAtPath() const;
    // The data file's size in bytes (0 when it is not open); every append grows it.
    std::int64_t DataSize() const;
    std::int32_t SortedCount() const { return recordCount_ - appendCounter_; }
    // A file written in key order counts its records as sorted, not appended.
    void ClearAppendCounter() {
        appendCounter_ = 0;
        endKnown_ = false;
    }

    // --- fields
    const RdaFieldDef* FindField(std::string_view identifier) const;
    bool HasField(std::string_view identifier) const { return FindField(identifier) != nullptr; }
    std::int32_t GetInt(std::string_view identifier);
    void GetText(std::string_view identifier, std::string& text);
    void AppendText(std::string_view identifier, std::string& text, int maxLength);
    void SetText(std::string_view identifier, std::string_view text);
    bool FindByFields(std::string_view fieldList, std::string_view valueList, std::int32_t& n);

    // --- index
    void I_ReadD(std::int32_t position);
    bool HasIndex() const { return index_ != nullptr; }
    bool IndexAtEnd();

    // Stores the code and reports it through RdaFileCalls.error (0 does nothing more).
    void Error(std::int32_t code);

private:
    void Open(char mode, std::string_view definitionName, std::string_view dataFileName,
              bool createNew = false);
    bool TakeLayout(std::string_view definitionName);
    int ReadHeadLayout(const std::string& fileName, bool& isNew);
    // Opens the data file (by that host path when one is given), waiting
    // while others' sharing keeps it out; false after reporting a failure.
    bool OpenDataFile(const std::string& hostPath);
    // The reopen that ends a write of mode U where the file system does not
    // hand writes over with its locks, so that other stations see it at once
    // (as Reopen of the same file, without reading the end anew).
    void ReopenAfterWrite();
    // Whether, on the file system of the open data file, a station that takes
    // a lock reads what others wrote before letting go of theirs (asked once
    // per open).
    bool FileFollowsLocks();
    void CountRecords();
    void ScanEndRecord(bool release);
    bool RecoverEndRecord();
    // Before the first write that would put the end record behind records
    // RecoverEndRecord took as the table: tells the user where the end
    // record was missing (a copy cut there cannot be told from a stopped
    // writer by its length), so a loss is never sealed unseen.
    void TellRecoveredEnd();
    // After a write of mode U to a table opened exclusively: takes the counts
    // as the next scan would read them back; false when it would not find them.
    bool TakeWrittenEnd();
    void WriteEndRecord();
    bool WriteHeadPart();
    bool ReadRecordAt(std::int64_t offset, std::span<std::uint8_t> into, int& rc);
    // ReadEachInPlace for any callable each(n, bytes).
    template <class Each>
    void ReadRuns(std::int32_t first, Each&& each);
    bool DirectoryPosition(std::int32_t n, std::int64_t& position);
    bool AllocateDirectorySlot(std::int32_t n, std::int64_t& position);
    void LockEndRegion();
    void UnlockEndRegion();
    std::int64_t EndRegion() const;
    int Compare(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                const std::vector<const RdaFieldDef*>& fields) const;
    bool IndexKeyHit(std::int32_t recNo, const std::string& probeText, std::size_t fields,
                     bool& active);
    void ReportOsError(int windowsError);
    // Appends of mode W are gathered (see above); WriteGathered writes them
    // out, false (with the error reported) when the write failed.
    bool Gathering() const;
    bool WriteGathered();

    FileVar file_;
    RdaFormat format_ = kRdaFormatUnknown;
    RdaNewHeader head_{};
    std::uint16_t recordStart_ = 0;
    char mode_ = 0;
    std::string dataFileName_;
    RdaLayout layout_;
    std::vector<std::uint8_t> buffer_;
    std::vector<std::uint8_t> previous_;
    std::vector<std::uint8_t> run_;  // ReadEach's records of one read
    // The place the end-record scan reads, and the end record written.
    std::vector<std::uint8_t> endRecord_;
    std::int32_t checksumTotal_ = 0;
    std::int32_t recordCount_ = 0;
    std::int32_t appendCounter_ = 0;
    bool shared_ = false;    // other stations may open the file: region locks, reopens
    bool alone_ = false;     // opened exclusively: no other open of the file exists
    bool endKnown_ = false;  // the end on disk is what the last write of mode U left
    // The end record was missing after this many records (RecoverEndRecord);
    // -1 when the scan found it; and the place the user was told of.
    std::int32_t recoveredAt_ = -1;
    std::int32_t toldAt_ = -1;
    int openFileMode_ = -1;  // FileMode at Open, for every later Reset; -1 before
    // FileFollowsLocks: 1 or 0; -1 not asked since the data file was opened.
    std::int8_t readsFollowLocks_ = -1;
    std::unique_ptr<TRdaIndexList> index_;
    bool found_ = false;
    std::int32_t currentRecord_ = -1;
    std::int32_t errorCode_ = 0;
    std::string nameText_;
    std::uint16_t step_ = 0;
    std::int32_t foundRecord_ = 0;
    bool headLocked_ = false;  // the region taken by the scan without release
    std::int64_t lockedAt_ = 0;
    std::uint32_t directory_ = 0;  // offset of the level-1 block; 0 without directory
    std::string lastBadText_;
    std::vector<std::uint8_t> gathered_;  // appended records not yet written
    std::int64_t gatheredAt_ = 0;         // where the first of them goes
    static constexpr std::size_t kGatherBytes = 64 * 1024;
};

}  // namespace kavlen
