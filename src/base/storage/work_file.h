#pragma once
// TWorkFile: a scratch record file in the run's work folder (WorkFolder,
// base/files/work_folder.h), created empty and gone again after Done.
//
//     TWorkFile work;
//     Line line;
//     work.Init(&line, sizeof line);   // "WORK.$$$", created empty
//     ... work.Write(); ... work.ReadAt(n); ...
//     work.Done();                     // closed, erased, the folder removed when empty
//
// The work folder is made when missing (a failure to make it shows only as the
// "Rewrite" failure of the file). The destructor does what Done does when Done
// has not run, silently, so a work file never survives its object.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/storage/std_file.h"

namespace kavlen {

class TWorkFile : public TStdFile {
public:
    TWorkFile() = default;
    ~TWorkFile() override;

    // The file "WORK.$$$" in the work folder, created empty.
    void Init(void* buffer, std::uint16_t recSize);
    // The file of the given name in the work folder, created empty.
    void InitNamed(std::string_view name, void* buffer, std::uint16_t recSize);
    // Closes and erases the file, removes the work folder (which fails quietly
    // while other files are still in it), then TStdFile::Done.
    virtual void Done();

    // Opening is Rewrite's job: Open does nothing.
    void Open() override {}

private:
    bool created_ = false;  // the file was made and not yet erased
    std::string folder_;    // the work folder the file was made in
};

}  // namespace kavlen
