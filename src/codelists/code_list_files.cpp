#include "codelists/code_list_files.h"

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
        bytes.resize(done);
    }
    int closed = CloseFile(file);
    return rc != 0 ? rc : closed;
}

int WriteWholeFile(std::string_view programPath, std::string_view bytes) {
    return ReplaceFileContents(programPath, bytes);
}

}  // namespace kavlen
