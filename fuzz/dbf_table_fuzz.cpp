// A dBase table (.DBF) from another program: opened, and its records and
// fields read.

#include <algorithm>

#include "base/storage/dbase_table.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavlen;
    static const fuzz::Setup setup;
    // As start-up has it: a failure to open ends the program.
    DbfCalls.message = [](std::string_view, std::int32_t) { throw fuzz::ProgramEnd{1}; };
    setup.Write("CENIK.DBF", data, size);
    try {
        TDbfFile table;
        if (table.Init('R', nullptr, "F:\\CENIK.DBF")) {
            const std::uint32_t last = std::min<std::uint32_t>(table.Header().recordCount, 64);
            for (std::uint32_t n = 1; n <= last; ++n) {
                if (!table.ReadRecord(n)) break;
                for (const char* field : {"KOD", "NAZEV", "CENA", "DATUM"}) table.FieldText(field);
            }
        }
    } catch (const fuzz::ProgramEnd&) {
    }
    return 0;
}
