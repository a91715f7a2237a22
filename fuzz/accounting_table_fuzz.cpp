// A table of the accounting system: its definition (.RDF) and data (.RDA) as
// another program left them. The input's first two bytes give the length of
// the definition; the rest is the data file.

#include <algorithm>

#include "base/storage/rda_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavlen;
    static const fuzz::Setup setup;
    if (size < 2) return 0;
    const std::size_t split = std::min<std::size_t>(data[0] | (data[1] << 8), size - 2);
    setup.Write("KNIHA.RDF", data + 2, split);
    setup.Write("KNIHA.RDA", data + 2 + split, size - 2 - split);
    std::error_code ignored;
    if (split == 0) std::filesystem::remove(setup.Host("KNIHA.RDF"), ignored);
    RdaQuietErrors quiet;
    try {
        TRdaFile table;
        table.Init('R', "F:\\KNIHA", "F:\\KNIHA");
        if (table.OK()) {
            int seen = 0;
            table.ReadEach(0, [&](std::int32_t) {
                std::string text;
                for (const RdaFieldDef& field : table.Layout().fields) {
                    table.GetText(field.identifier, text);
                    table.GetInt(field.identifier);
                }
                return ++seen < 64;
            });
        }
        table.Done();
    } catch (const fuzz::ProgramEnd&) {
    }
    return 0;
}
