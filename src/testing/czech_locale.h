#pragma once
// The C library's numeric locale set to the Czech one for a scope, as Qt sets
// it from a Czech environment at start: printf writes and strtod reads a
// decimal comma there. Where the system has no Czech locale, one is made with
// localedef from the system's locale sources into a folder of the test runs.

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/program_output.h"

namespace kavlen::testing {

class CzechNumericLocale {
public:
    CzechNumericLocale() : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
        if (std::setlocale(LC_NUMERIC, kName)) {
            active_ = true;
            return;
        }
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("kavlen-locales-" + std::to_string(getuid()));
        std::error_code error;
        if (!std::filesystem::exists(folder / kName, error)) {
            std::filesystem::create_directories(folder, error);
            int exitCode = -1;
            (void)ProgramOutput(
                {"localedef", "-i", "cs_CZ", "-f", "UTF-8", (folder / kName).string()}, &exitCode);
        }
        setenv("LOCPATH", folder.c_str(), 1);
        active_ = std::setlocale(LC_NUMERIC, kName) != nullptr;
    }
    ~CzechNumericLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    CzechNumericLocale(const CzechNumericLocale&) = delete;
    CzechNumericLocale& operator=(const CzechNumericLocale&) = delete;

    // False when no Czech locale could be had (no localedef or no sources).
    bool Active() const { return active_; }

private:
    static constexpr const char* kName = "cs_CZ.UTF-8";
    std::string saved_;
    bool active_ = false;
};

}  // namespace kavlen::testing
