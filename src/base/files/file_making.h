#pragma once
// Making a shared file that was found missing.
//
// Another station may make the same file, and write into it, between this
// station's look for it and its making of it: the file is made in one step
// that opens one that stands there by then as it is, never emptying it.
//
//     int result = ResetFile(file, recSize);
//     if (result == kErrorFileNotFound) result = MakeFile(file, recSize);

#include <cstdint>

#include "platform/file_variable.h"

namespace kavlen {

// Opens the bound file with FileMode's sharing for reading and writing,
// making it empty when it is not there (FileHandle::OpenAlways); 0 or the
// Windows error number of the open.
int MakeFile(FileVar& file, std::uint32_t recSize);

}  // namespace kavlen
