/*
 * Runs the platform file search and keeps the latest result in a global, overwritten by each call.
 */
#include "base/files/dos_search.h"

namespace kavlen {

std::int32_t DosError = 0;

void DosFindFirst(std::string_view mask, int attr, SearchRec& rec) {
    DosError = FindFirst(mask, attr, rec);
}

void DosFindNext(SearchRec& rec) {
    DosError = FindNext(rec);
}

std::int32_t GetDosError() {
    return DosError;
}

}  // namespace kavlen
