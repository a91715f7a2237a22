#pragma once
// The DOS-style file search with its last-result code. The caller ends a
// search with FindClose (platform/file_search.h). DosError is shared by every
// search, so searches are not nested.

#include <cstdint>
#include <string_view>

#include "platform/file_search.h"

namespace kavlen {

// The result of the last DosFindFirst or DosFindNext: 0 = an entry was found.
extern std::int32_t DosError;

void DosFindFirst(std::string_view mask, int attr, SearchRec& rec);
void DosFindNext(SearchRec& rec);
std::int32_t GetDosError();

}  // namespace kavlen
