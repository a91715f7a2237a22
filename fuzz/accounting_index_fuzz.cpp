// A table of the accounting system opened with one of its indexes: the NEW
// data file (.RDA) and its index file (.X__) as the accounting system left
// them. The input's first byte chooses the index number and the access; the
// next two bytes give the length of the data file; the rest is the index file.

#include <algorithm>

#include "base/storage/rda_file.h"
#include "base/storage/rda_index.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavlen;
    static const fuzz::Setup setup;
    if (size < 3) return 0;
    const int number = data[0] % 4 + 1;
    const int access = (data[0] & 0x80) != 0 ? kRdaSequential : kRdaDirect;
    const std::size_t split = std::min<std::size_t>(data[1] | (data[2] << 8), size - 3);
    setup.Write("ZBOZI.RDA", data + 3, split);
    setup.Write("ZBOZI.X__", data + 3 + split, size - 3 - split);
    RdaQuietErrors quiet;
    try {
        TRdaFile table;
        table.Init('R', "", "F:\\ZBOZI.X0" + std::to_string(number));
        if (table.OK() && table.HasIndex()) {
            table.CloseAll();
            table.OpenIndexed(access);
            // Records in key order, then a search by values.
            for (std::int32_t p = 0; p < 64 && table.OK(); ++p) table.I_ReadD(p);
            TRdaIndexList& index = *table.Index();
            for (int guard = 0; guard < 64 && !index.AtEnd(); ++guard) index.NextRecNo();
            std::int32_t found = 0;
            table.FindByFields("", "1;A", found);
        }
        table.Done();
    } catch (const fuzz::ProgramEnd&) {
    }
    return 0;
}
