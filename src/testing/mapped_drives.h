#pragma once
// A test's drives: C and F mapped to one fresh folder (KAVLEN_DRIVES), the
// old mapping back when the test ends.

#include <cstdlib>
#include <string>

#include "platform/host_path.h"
#include "testing/temp_dir.h"

namespace kavlen::testing {

// Drives C and F mapped to one fresh folder for the test's files.
class MappedDrives {
public:
    MappedDrives() {
        const char* old = std::getenv("KAVLEN_DRIVES");
        hadOld_ = old != nullptr;
        if (hadOld_) old_ = old;
        setenv("KAVLEN_DRIVES", ("C=" + dir_.Path() + ";F=" + dir_.Path()).c_str(), 1);
        ReloadDriveMap();
    }
    ~MappedDrives() {
        if (hadOld_)
            setenv("KAVLEN_DRIVES", old_.c_str(), 1);
        else
            unsetenv("KAVLEN_DRIVES");
        ReloadDriveMap();
    }
    MappedDrives(const MappedDrives&) = delete;
    MappedDrives& operator=(const MappedDrives&) = delete;
    // The host path of a file under the drives' folder ("FIRMA/KVC01.DAT").
    std::string File(const std::string& relative) const { return dir_.File(relative); }

private:
    TempDir dir_;
    bool hadOld_ = false;
    std::string old_;
};

}  // namespace kavlen::testing
