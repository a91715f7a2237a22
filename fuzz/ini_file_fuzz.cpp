// An INI file as another program or a hand left it: sections listed, values
// read and one written back, as the settings do.

#include "base/files/text_ini.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavlen;
    static const fuzz::Setup setup;
    setup.Write("KAVLEN.INI", data, size);
    try {
        for (const char* section : {"Global", "Menu", "Archivace", ""}) {
            ReadIniEntries("F:\\KAVLEN.INI", section);
            std::string value;
            ReadIniValue("F:\\KAVLEN.INI", section, "FTP", 80, value);
            std::int32_t count = 0;
            ReadIniSection("F:\\KAVLEN.INI", section, nullptr, count);
            char buffer[512];
            std::int32_t room = sizeof buffer;
            ReadIniSection("F:\\KAVLEN.INI", section, buffer, room);
            const char* entry = buffer;
            std::string key;
            for (int n = 0; n < 64; ++n) {
                NextIniEntry(entry, key, 40, 255, value);
                if (key.empty() && value.empty()) break;
            }
        }
        WriteIniString("F:\\KAVLEN.INI", "Global", "FTP", "ftp.example.cz");
    } catch (const fuzz::ProgramEnd&) {
    }
    return 0;
}
