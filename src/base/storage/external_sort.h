#pragma once
// The external sort: fixed-size items, also more of them than fit in memory.
//
//     std::int32_t rc = SortRecords(sizeof(Line), PutAll, TakeAll, LineLess);
//     if (rc != 0) FatalError("Ceník: chyba třídění\r"_kam + SortErrorText(rc));
//
// SortRecords calls the input routine, which hands the items over one by one
// with SortPut; sorts them with the Less function; then calls the output
// routine, which takes them back in order with SortGet until SortEnd. Equal
// items come back in no defined order (the sort is not stable).
//
// Three pages of 65,408 bytes hold the items in memory (items never straddle
// a page). Beyond three pages the pages go to the work file "SOWRK.$$$" in the
// run's work folder, and a quicksort over item numbers brings them in and out
// as it needs them; the work file is gone when SortRecords returns.
//
// One sort runs at a time: the state is program-wide, so a sort must not be
// started from the input or output routine or the Less function of another.

#include <cstdint>
#include <functional>
#include <string>

namespace kavlen {

// Result codes of SortRecords.
inline constexpr std::int32_t kSortOk = 0;
inline constexpr std::int32_t kSortItemTooBig = 3;     // an item does not fit in a page
inline constexpr std::int32_t kSortBadItemSize = 8;    // item size below 2
inline constexpr std::int32_t kSortTooManyItems = 9;   // more than 2,147,483,647 items
inline constexpr std::int32_t kSortWriteFailed = 10;   // writing a page to the work file failed
inline constexpr std::int32_t kSortReadFailed = 11;    // reading a page from the work file failed
inline constexpr std::int32_t kSortCreateFailed = 12;  // the work file could not be created

// Sizes of the memory pages.
inline constexpr std::int32_t kSortBlockSize = 128;   // record size of the work file
inline constexpr std::int32_t kSortPageSize = 65408;  // 511 blocks
inline constexpr std::int32_t kSortMemoryPages = 3;
inline constexpr std::int32_t kSortMaxItems = 2147483647;
// The work file's name in the work folder.
inline constexpr const char* kSortWorkFileName = "SOWRK.$$$";

using SortRoutine = std::function<void()>;
// True when the first item must come before the second.
using SortLess = std::function<bool(const void* a, const void* b)>;

// Sorts items of `itemSize` bytes (see above); returns the result code.
// An item size below 2 gives 8 and one above a page gives 3 before either
// routine is called. On a failure the rest of the run is skipped: SortPut
// ignores items, the output routine is not called when the failure came
// before it, and SortEnd answers true.
std::int32_t SortRecords(std::int32_t itemSize, const SortRoutine& input, const SortRoutine& output,
                         const SortLess& less);

// Copies one item (item-size bytes) into the sort. Only from the input routine.
void SortPut(const void* item);
// Copies the next item in sorted order into `item` (item-size bytes). Only
// from the output routine; nothing is copied once SortEnd is true.
void SortGet(void* item);
// True when every item has been returned or the sort has failed.
bool SortEnd();

// The text of a result code (file code page), to be shown after a heading of
// the caller's own: "malá pracovní oblast", ..., "chyba číslo" and the code.
std::string SortErrorText(std::int32_t code);

}  // namespace kavlen
