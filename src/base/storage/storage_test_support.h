#pragma once
// Test fixture of the storage engines: drive C lies in a fresh temporary
// folder and the run's work folder is "C:\WORK7" on it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "base/work_folder.h"
#include "platform/host_path.h"
#include "testing/temp_dir.h"

namespace kavlen {

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("KAVLEN_DRIVES")) oldDrives_ = old;
        std::filesystem::create_directories(DriveC());
        ::setenv("KAVLEN_DRIVES", ("C=" + DriveC()).c_str(), 1);
        ReloadDriveMap();
        oldWorkFolder_ = WorkFolder;
        WorkFolder = "C:\\WORK7";
    }
    void TearDown() override {
        WorkFolder = oldWorkFolder_;
        if (oldDrives_) {
            ::setenv("KAVLEN_DRIVES", oldDrives_->c_str(), 1);
        } else {
            ::unsetenv("KAVLEN_DRIVES");
        }
        ReloadDriveMap();
    }

    std::string DriveC() const { return temp_.Path() + "/c"; }
    std::string HostWorkFolder() const { return HostPath(WorkFolder); }

private:
    testing::TempDir temp_;
    std::optional<std::string> oldDrives_;
    std::string oldWorkFolder_;
};

}  // namespace kavlen
