// The transfer bridge MUSTEK.TXT as a user left it in the year's folder: its
// lines read for one warehouse and for every warehouse, under each item-key
// type, as the turn of the year reads them.

#include "core/program/working_period.h"
#include "fuzz/fuzz_support.h"
#include "period/closing/transfer_bridge.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavlen;
    static const fuzz::Setup setup;
    setup.Write("MUSTEK.TXT", data, size);
    try {
        for (int keyType = 1; keyType <= 4; ++keyType) {
            WorkingPeriod.ItemKeyType = keyType;
            for (int warehouse : {1001, 0}) {
                std::vector<MustekRecord> lines;
                BuildBridgeIndex(warehouse, "F:\\MUSTEK.TXT", lines);
            }
        }
    } catch (const fuzz::ProgramEnd&) {
    }
    return 0;
}
