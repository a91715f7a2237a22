#pragma once
// The job-sheet file KVO04<u>.IND and the lines file KVO04<u>.POL of a year,
// both in the year's data directory and created empty when missing.
//
//     TJobSheetFile sheets(WorkingPeriod.Year2);       // keyed access
//     JobSheetChain parts(year, record, kPartsAndWork);
//     parts.Append(line);                              // under the append lock
//     record.partsHead = parts.Head();
//
// Any failure of either file ends the program with the file's error text
// (FatalError); the job-sheet file closes without writing its header first.
//
// Stations. Updates of the job-sheet file run under its whole-file lock; the
// chains of a job sheet are changed only by the station that holds the
// sheet's edit mark. Stations editing different sheets append to one lines
// file: each append reads the record count and writes the new line under the
// exclusive append lock of the file (base/storage/append_lock.h), so no two lines
// ever share a record number.
//
// The first open of a year's job-sheet file in January carries the open,
// not invoiced job sheets of the previous year that have parts or work lines
// into it, with their parts and work and their repair description copied
// into the new year's lines file. The new file is complete or absent: it is
// loaded under a temporary name and renamed into place at the end, so a run
// stopped halfway is made again by the next open (the lines it copied stay
// in the lines file unreferenced).

#include <cstdint>
#include <string>
#include <vector>

#include "agendas/job_sheets/job_sheet_records.h"
#include "base/storage/indexed_file.h"
#include "base/storage/std_file.h"

namespace kavlen {

std::string JobSheetFileName(int year);
std::string JobSheetLineFileName(int year);

class TJobSheetFile : public TIndexedFile {
public:
    // Opens the file of the two-digit year for keyed access, creating it when missing.
    explicit TJobSheetFile(int year);
    // Opens an existing file for reading in key order; a missing file leaves
    // it not OK() without ending the program.
    struct ForReading {};
    TJobSheetFile(int year, ForReading);
    ~TJobSheetFile() override;

    int Year() const { return year_; }

    bool IsActive(const void* record) override;
    void SetActive(void* record, bool active) override;
    bool IsLocked(const void* record) override;
    void SetLocked(void* record, bool locked) override;
    // Zeros, number 1 right-aligned in 10, today's dates, the number a new
    // partner would get, no lines, active.
    void InitRecord(void* record) override;
    // The carry-over when the working month is January.
    void InitNewFile() override;
    void ErrorNotify(std::int32_t code) override;

private:
    void Create(const std::string& name);
    // A file of another record length: error -30, "chybná úvodní věta".
    void CheckRecordLength();

    int year_;
    bool fatal_ = true;
    std::uint8_t header_[sizeof(JobSheetRecord)]{};
};

class TJobSheetLineFile : public TStdFile {
public:
    explicit TJobSheetLineFile(int year);
    ~TJobSheetLineFile() override;
    // Creates a missing file empty, then opens it.
    void Open() override;
    void Error(const std::string& message) override;
    // Writes the line behind the last record under the append lock; its record number.
    std::int32_t Append(const JobSheetLine& line);

    JobSheetLine Line = ZeroLine();
};

// One chain of one job sheet: the record numbers of its lines in chain order.
class JobSheetChain {
public:
    // Walks the chain from the record's head of that kind; a link at or
    // beyond the end of the lines file ends it like -1.
    JobSheetChain(int year, const JobSheetRecord& record, int kind);
    // A chain from the given head (also -1 for an empty one).
    JobSheetChain(int year, std::int32_t head);

    std::int32_t Head() const { return lines_.empty() ? kNoLine : lines_.front(); }
    const std::vector<std::int32_t>& Lines() const { return lines_; }
    std::int32_t Count() const { return static_cast<std::int32_t>(lines_.size()); }
    JobSheetLine Read(std::int32_t index);

    // Appends the line (its next link -1) behind the last record of the file
    // and links it behind the chain's last line; its record number.
    std::int32_t Append(JobSheetLine line);
    // Rewrites the line at the index in place, keeping its next link.
    void Rewrite(std::int32_t index, JobSheetLine line);
    // Takes the line out of the chain (its predecessor or the head takes its
    // next link); the record stays in the file.
    void Unlink(std::int32_t index);

    // The texts of a description chain, in chain order.
    std::vector<std::string> DescriptionTexts();
    // Writes the texts back as the description: the old records are reused
    // in order, further texts appended, the chain ends at the last text and
    // old records beyond it stay unreferenced; no texts leave no chain.
    void WriteDescription(const std::vector<std::string>& texts);

    TJobSheetLineFile& File() { return file_; }

private:
    void Load(std::int32_t head);

    TJobSheetLineFile file_;
    std::vector<std::int32_t> lines_;
};

// Copies a chain of the previous year's lines file into this year's,
// line by line; the new head (-1 for an empty chain).
std::int32_t CopyJobSheetChain(int fromYear, std::int32_t head, int toYear);

// Carries the open job sheets of year - 1 that have parts or work lines into
// the new file of `year`, loaded in key order (WriteSE); nothing for year 0
// or without a previous file.
void CarryOverOpenJobSheets(TJobSheetFile& file);

// Command 906: the working year's job-sheet file rebuilt without its deleted
// sheets; refused while other stations are in the network.
void ReorganizeJobSheets();

}  // namespace kavlen
