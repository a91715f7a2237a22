#include "base/messages/exclusive_file.h"

#include "base/files/file_helpers.h"
#include "base/files/lock_pause.h"
#include "base/files/shared_access.h"
#include "base/messages/error_text.h"
#include "platform/file_handle.h"
#include "platform/windows_error.h"

namespace kavlen {

ExclusiveFile::ExclusiveFile(std::string_view name) : name_(name) {
    const std::string hint = LockWaitHint(name, 0);
    {
        FileModeScope exclusive(kOpenReadWrite | kShareExclusive);  // 18
        AssignFile(file_, name);
        result_ = ResetFileWaitingShown(file_, 1, hint);
    }
    if (result_ == kErrorFileNotFound) {
        // Others may be making the file at the same moment: made shared in one
        // step that keeps what another station wrote there meanwhile, then
        // queued for as above.
        CreateEmptyFile(name);
        FileModeScope exclusive(kOpenReadWrite | kShareExclusive);
        AssignFile(file_, name);
        result_ = ResetFileWaitingShown(file_, 1, hint);
    }
    ok_ = result_ == 0;
    if (!ok_) {
        error_ = ErrorNumberText(result_);
        return;
    }
    PauseAfterLock(name_);
}

ExclusiveFile::~ExclusiveFile() {
    CloseIfOpen(file_);
}

}  // namespace kavlen
