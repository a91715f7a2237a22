#pragma once
// Whether an open file is still the one its name names: a file deleted or
// replaced (renamed over) after it was opened keeps living for the handles
// that hold it, unseen by anyone who opens the name afresh.

#include <string_view>

#include "platform/file_handle.h"

namespace kavlen {

// True when the handle is open and its file is the one at its host path now:
// one look at the path (the handle's own identity is known from its open on).
bool HandleStillAtPath(const FileHandle& handle);

// True when both program paths name one existing file (the same names, or
// two names of one file through links or another spelling).
bool SameExistingFile(std::string_view programPathA, std::string_view programPathB);

}  // namespace kavlen
