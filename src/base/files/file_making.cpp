/*
 * Closes any earlier opening first, even when a zero record size is then refused, and sets mode,
 * record size and position only once the open succeeds.
 */
#include "base/files/file_making.h"

#include "platform/windows_error.h"

namespace kavlen {

int MakeFile(FileVar& file, std::uint32_t recSize) {
    if (file.IsOpen()) CloseFile(file);
    if (recSize == 0) return kErrorInvalidParameter;
    const int rc = file.handle.OpenAlways(file.name, FileMode);
    if (rc != kNoError) return rc;
    file.mode = FileVarMode::kInOut;
    file.recSize = recSize;
    file.position = 0;
    return kNoError;
}

}  // namespace kavlen
