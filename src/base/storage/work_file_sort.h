#pragma once
// A work file sorted in place through the external sort, as the reports and
// runs do it: every record read into the sort, the file emptied, the sorted
// records taken back.
//
//     std::int32_t count = work.FileSize();
//     if (SortWorkFile<Line>(work, count, LineLess) != kSortOk) ...;   // written back in order
//
//     // A report that merges equal keys and counts its records in Append:
//     Line held{};
//     bool holding = false;
//     const std::int32_t rc = SortWorkFile<Line>(work_, count_, LineLess, [&](Line& r) {
//         if (holding && SameKey(held, r)) {
//             Add(held, r);
//             return;
//         }
//         if (holding) Append(held);
//         held = r;
//         holding = true;
//     });
//     if (holding) Append(held);   // held only when the sorted records came back
//
// The first `count` records of the file go into the sort, each first through
// `feed` when one is given, which may change it or leave it out (false). Once
// the sort is done the file is emptied (Rewrite) and `count` set to 0; then
// every sorted record is either written back from the file's start and
// counted, or, with `take`, handed to take, which writes and counts what it
// keeps itself (the file is positioned at its start).
//
// Failures come back as the sort's result code and nothing is shown
// (ShowWorkFileSortError gives the usual message). A sort that failed before
// its output leaves the file and `count` as they were, unsorted; one that
// failed during the output leaves what was written until then. A failed read
// of the file (the file's Status) gives kSortReadFailed and leaves it as it
// was, and a file whose records are not Records (RecSize) gives
// kSortBadItemSize untouched. The write-back stops at a failed write; a take
// routine checks the writes it makes.
//
// The file is this station's own (a work file of the run's work folder): it
// is read and written in runs of records. One sort runs at a time (see
// external_sort.h): neither feed nor take may start another.

#include <cstdint>
#include <functional>
#include <string>

#include "base/storage/external_sort.h"
#include "base/storage/record_run_reader.h"
#include "base/storage/record_run_writer.h"
#include "base/storage/std_file.h"

namespace kavlen {

// The sort every work-file sort runs: SortRecords, unless a test puts a
// failing one in its place.
extern std::int32_t (*WorkFileSorter)(std::int32_t itemSize, const SortRoutine& input,
                                      const SortRoutine& output, const SortLess& less);

template <typename Record>
using WorkFileFeed = std::function<bool(Record& record)>;
template <typename Record>
using WorkFileTake = std::function<void(Record& record)>;

// `less(a, b)`: true when record a must come before record b. Equal records
// come back in no defined order.
template <typename Record, typename Less>
std::int32_t SortWorkFile(TStdFile& work, std::int32_t& count, const Less& less,
                          const WorkFileTake<Record>& take = nullptr,
                          const WorkFileFeed<Record>& feed = nullptr) {
    if (work.RecSize != sizeof(Record)) return kSortBadItemSize;
    const std::int32_t records = count;
    bool readFailed = false;
    const std::int32_t rc = WorkFileSorter(
        sizeof(Record),
        [&] {
            RecordRunReader<Record> in(work);
            Record r{};
            for (std::int32_t i = 0; i < records; ++i) {
                in.Read(i, r, records);
                if (!work.OK()) {
                    readFailed = true;
                    return;
                }
                if (!feed || feed(r)) SortPut(&r);
            }
        },
        [&] {
            if (readFailed) return;
            work.Rewrite();
            count = 0;
            Record r{};
            if (take) {
                while (!SortEnd()) {
                    SortGet(&r);
                    take(r);
                }
                return;
            }
            RecordRunWriter<Record> out(work, 0);
            while (!SortEnd() && work.OK()) {
                SortGet(&r);
                out.Write(r);
                ++count;
            }
            out.Flush();
        },
        [&less](const void* a, const void* b) {
            return less(*static_cast<const Record*>(a), *static_cast<const Record*>(b));
        });
    return rc == kSortOk && readFailed ? kSortReadFailed : rc;
}

// "Třídění prac. souboru", a line break and the sort's text of the result
// code (file code page).
std::string WorkFileSortErrorText(std::int32_t sortResult);
// That text in an error box.
void ShowWorkFileSortError(std::int32_t sortResult);

// The whole file sorted and written back. A failed sort is shown
// (ShowWorkFileSortError) and leaves the file empty: a partly sorted file is
// never printed as if it were whole.
template <typename Record, typename Less>
bool SortWorkFileInPlace(TStdFile& work, const Less& less,
                         const WorkFileFeed<Record>& feed = nullptr) {
    std::int32_t count = work.FileSize();
    const std::int32_t rc = SortWorkFile<Record>(work, count, less, nullptr, feed);
    if (rc == kSortOk) return true;
    ShowWorkFileSortError(rc);
    work.Rewrite();
    return false;
}

}  // namespace kavlen
