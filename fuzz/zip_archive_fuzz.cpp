// A restore or a station take-in from an archive that came from outside:
// the directory is read and every entry extracted into an empty folder; then
// the same bytes as an archive spanned over two volumes of drive A:, joined
// again by the restore; and as the last volume alone on drive B:, whose end
// record decides whether earlier volumes are asked for.

#include <filesystem>

#include "base/storage/zip_layer.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavlen;
    static const fuzz::Setup setup;
    // Drive A: for the volumes, every medium asked for is there.
    static const bool diskette = [] {
        std::filesystem::create_directory(setup.Host("A"));
        std::filesystem::create_directory(setup.Host("B"));
        const std::string drives = std::getenv("KAVLEN_DRIVES");
        setenv("KAVLEN_DRIVES",
               (drives + ";A=" + setup.Host("A") + ";B=" + setup.Host("B")).c_str(), 1);
        ReloadDriveMap();
        MessageBoxCalls.messageBox = [](const MessageBoxRequest& request) -> std::int16_t {
            return request.text.rfind("Please insert disk volume", 0) == 0 ? kResultOk
                                                                           : EscapeResult(request);
        };
        return true;
    }();
    (void)diskette;
    setup.Write("IN.ZIP", data, size);
    setup.Write("A/IN.Z01", data, size / 2);
    setup.Write("A/IN.ZIP", data + size / 2, size - size / 2);
    setup.Write("B/IN.ZIP", data, size);
    std::error_code ignored;
    std::filesystem::remove_all(setup.Host("OUT"), ignored);
    std::filesystem::create_directory(setup.Host("OUT"));
    std::vector<ZipEntryInfo> entries;
    ReadZipDirectory("F:\\IN.ZIP", &entries);
    ReadZipDirectory("A:\\IN.ZIP", &entries, kArchiveMultiDisk);
    ReadZipDirectory("B:\\IN.ZIP", &entries, kArchiveMultiDisk);
    try {
        ZipExtractFiles("F:\\IN.ZIP", "F:\\OUT", "", kArchiveFullNames);
        ZipExtractFiles("F:\\IN.ZIP", "F:\\OUT", "*.DAT -xKVC*.*", 0);
        ZipExtractFiles("A:\\IN.ZIP", "F:\\OUT", "", kArchiveMultiDisk | kArchiveFullNames);
        ZipExtractFiles("B:\\IN.ZIP", "F:\\OUT", "", kArchiveMultiDisk);
    } catch (const fuzz::ProgramEnd&) {
    }
    return 0;
}
