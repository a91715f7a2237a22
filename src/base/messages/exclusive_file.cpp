#include "base/messages/exclusive_file.h"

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
        // Others may be making the file at the same moment: create it shared,
        // never emptying one that exists, then queue for it as above.
        {
            FileModeScope shared(kOpenReadWrite | kShareDenyNone);
            FileVar maker;
            AssignFile(maker, name);
            if (ResetFile(maker, 1) == kErrorFileNotFound) RewriteFile(maker, 1);
            CloseIfOpen(maker);
        }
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
