/*
 * Creates scratch files and deletes them again; created_ tells Done and the destructor whether
 * there is still a file to delete.
 */
#include "base/storage/work_file.h"

#include <string>

#include "base/files/path_parts.h"
#include "base/files/work_folder.h"
#include "platform/file_system.h"

namespace kavlen {

TWorkFile::~TWorkFile() {
    if (!created_) return;
    CloseSilently();
    DeleteFile(FileName());
    RemoveFolder(folder_);
}

void TWorkFile::Init(void* buffer, std::uint16_t recSize) {
    InitNamed("WORK.$$$", buffer, recSize);
}

void TWorkFile::InitNamed(std::string_view name, void* buffer, std::uint16_t recSize) {
    if (created_) Done();
    // Kept, so that the same folder is removed even if WorkFolder changes meanwhile.
    folder_ = WorkFolder;
    if (!FolderExists(folder_)) CreateFolder(folder_);  // a failure shows at Rewrite
    TStdFile::Init(AddBackslash(folder_) + std::string(name), buffer, recSize);
    Rewrite();
    created_ = Status == 0;
}

void TWorkFile::Done() {
    if (!created_) return;
    // Cleared first, so neither a second Done nor the destructor repeats the clean-up.
    created_ = false;
    Close();
    Erase();
    RemoveFolder(folder_);
    TStdFile::Done();
}

}  // namespace kavlen
