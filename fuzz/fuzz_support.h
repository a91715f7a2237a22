#pragma once
// What every fuzz target shares: a folder of its own mapped as drive F:, the
// program's message boxes answered at once and unrecorded, and the program's
// end turned into an exception that the target catches (a reader may end the
// program on a damaged file only through that one door).

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "base/messages/message_box.h"
#include "platform/host_path.h"

namespace kavlen::fuzz {

struct ProgramEnd {
    int exitCode = 0;
};

class Setup {
public:
    Setup() {
        char pattern[] = "/tmp/kavlen-fuzz-XXXXXX";
        folder_ = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        setenv("KAVLEN_DRIVES", ("C=" + folder_ + ";F=" + folder_).c_str(), 1);
        setenv("XDG_DATA_HOME", folder_.c_str(), 1);
        ReloadDriveMap();
        MessageBoxCalls.messageBox = [](const MessageBoxRequest& request) {
            return EscapeResult(request);
        };
        MessageBoxCalls.programEnd = [](int exitCode) { throw ProgramEnd{exitCode}; };
    }
    ~Setup() {
        std::error_code ignored;
        if (folder_ != "/tmp") std::filesystem::remove_all(folder_, ignored);
    }
    // The host path of a file of the folder.
    std::string Host(std::string_view name) const { return folder_ + "/" + std::string(name); }
    void Write(std::string_view name, const std::uint8_t* data, std::size_t size) const {
        std::ofstream(Host(name), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

private:
    std::string folder_;
};

}  // namespace kavlen::fuzz
