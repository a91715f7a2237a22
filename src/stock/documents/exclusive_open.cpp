#include "stock/documents/exclusive_open.h"

#include "base/files/file_helpers.h"
#include "base/files/shared_access.h"
#include "platform/file_handle.h"
#include "platform/windows_error.h"

namespace kavlen {

int OpenExclusiveWaiting(FileVar& file, std::string_view name, std::uint32_t recSize, bool create,
                         const std::string& hostPath) {
    const int saved = FileMode;
    FileMode = kOpenReadWrite | kShareExclusive;  // 18
    AssignFile(file, name);
    const std::string hint = LockWaitHint(name, 0);
    int result = ResetFileWaitingShown(file, recSize, hint, hostPath);
    if (result == kErrorFileNotFound && create) {
        // A new lock or index file: others may be making (and filling) it at
        // the same moment, so it is made in one step that never empties it.
        CreateEmptyFile(name);
        result = ResetFileWaitingShown(file, recSize, hint);
    }
    FileMode = saved;
    return result;
}

}  // namespace kavlen
