/*
 * Keeps one shared handle on the semaphore file for the life of the station, as a sign of presence
 * to the others. Opening also installs the presence test, which gives up that handle for a moment
 * and then opens the file again by the same route.
 */
#include "core/semaphore_file.h"

#include "base/files/file_making.h"
#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/messages/error_text.h"
#include "base/messages/message_box.h"
#include "core/param_files.h"
#include "platform/file_variable.h"
#include "platform/windows_error.h"

namespace kavlen {

namespace {
FileVar gSemaphore;
}

std::string SemaphoreFileName() {
    return ParamValues.semaphoreFileName.empty() ? DataDirectory + "\\KAVLEN.SEM"
                                                 : ParamValues.semaphoreFileName;
}

void OpenSemaphoreFile() {
    const std::string name = SemaphoreFileName();
    AssignFile(gSemaphore, name);
    // Another station's test (AloneInNetwork) holds the file exclusively for
    // a moment: the open waits for it.
    const std::string hint = LockWaitHint(name, 0);
    int result = ResetFileWaitingShown(gSemaphore, 128, hint);
    if (result == kErrorFileNotFound) {
        result = MakeFile(gSemaphore, 128);
        if (result == kNoError) result = CloseFile(gSemaphore);
        // A sharing violation means another station got hold of the file in the meantime, so it
        // exists and the normal waiting open follows.
        if (result == kNoError || result == kErrorSharingViolation)
            result = ResetFileWaitingShown(gSemaphore, 128, hint);
        FatalIOError(name, result);
    } else if (result != kNoError) {
        FatalError(name + ": " + ErrorNumberText(result));
    }
    NetworkPresenceCalls.aloneInNetwork = StationAloneInNetwork;
}

void CloseSemaphoreFile() {
    CloseIfOpen(gSemaphore);
}

bool SemaphoreFileIsOpen() {
    return gSemaphore.IsOpen();
}

bool StationAloneInNetwork() {
    // The station's own handle would make the file count as in use, so it has to go before the
    // test.
    CloseSemaphoreFile();
    bool alone = !FileInUse(SemaphoreFileName());
    OpenSemaphoreFile();
    return alone;
}

int StaleLockClearFlag() {
    return AloneInNetwork() ? 2 : 0;
}

}  // namespace kavlen
