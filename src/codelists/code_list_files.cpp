/*
 * Moves whole small files between disk and memory for the code lists. One pair of functions only
 * returns the error code, and the other pair calls it and reports the error in a message box, so a
 * caller picks by whether it wants to handle the error itself.
 */
#include "codelists/code_list_files.h"

#include "base/message_box.h"
#include "platform/file_system.h"
#include "platform/file_variable.h"

namespace kavlen {

int ReadWholeFile(std::string_view programPath, std::string& bytes) {
    bytes.clear();
    FileVar file;
    AssignFile(file, programPath);
    if (int rc = ResetFile(file, 1); rc != 0) return rc;
    std::int64_t size = 0;
    int rc = RecordCount(file, &size);
    if (rc == 0 && size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        std::uint32_t done = 0;
        rc = BlockRead(file, bytes.data(), static_cast<std::uint32_t>(size), &done);
        // After a short read only the bytes that arrived stay; uncut, the text would end in zero
        // bytes.
        bytes.resize(done);
    }
    int closed = CloseFile(file);
    // The first error wins: a failed close counts only when the read went well.
    return rc != 0 ? rc : closed;
}

int WriteWholeFile(std::string_view programPath, std::string_view bytes) {
    return ReplaceFileContents(programPath, bytes);
}

std::string ReadCodeListFile(std::string_view programPath) {
    std::string bytes;
    const int rc = ReadWholeFile(programPath, bytes);
    // 2 and 3 stand for no file here, which is a normal empty list and needs no message.
    if (rc != 0 && rc != 2 && rc != 3) ShowIOError(programPath, rc);
    return bytes;
}

bool SaveCodeListFile(std::string_view programPath, std::string_view bytes) {
    if (int rc = WriteWholeFile(programPath, bytes); rc != 0) {
        ShowIOError(programPath, rc);
        return false;
    }
    return true;
}

}  // namespace kavlen
