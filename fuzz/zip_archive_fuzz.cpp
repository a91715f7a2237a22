// A restore or a station take-in from an archive that came from outside:
// the directory is read and every entry extracted into an empty folder.

#include <filesystem>

#include "base/storage/zip_layer.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavlen;
    static const fuzz::Setup setup;
    setup.Write("IN.ZIP", data, size);
    std::error_code ignored;
    std::filesystem::remove_all(setup.Host("OUT"), ignored);
    std::filesystem::create_directory(setup.Host("OUT"));
    std::vector<ZipEntryInfo> entries;
    ReadZipDirectory("F:\\IN.ZIP", &entries);
    try {
        ZipExtractFiles("F:\\IN.ZIP", "F:\\OUT", "", kArchiveFullNames);
        ZipExtractFiles("F:\\IN.ZIP", "F:\\OUT", "*.DAT -xKVC*.*", 0);
    } catch (const fuzz::ProgramEnd&) {
    }
    return 0;
}
