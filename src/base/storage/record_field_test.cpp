#include "base/storage/record_field.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace kavlen {
namespace {

#pragma pack(push, 1)
struct OddRecord {
    std::uint8_t key[3];
    std::uint16_t flags;  // at an odd offset, as in the agendas' records
    std::uint8_t mark;
};
#pragma pack(pop)
static_assert(sizeof(OddRecord) == 6);

using Flags = RecordField<&OddRecord::flags>;
using Mark = RecordField<&OddRecord::mark>;

// The hooks get the engine's buffer, which need not be aligned for the field.
TEST(RecordField, ReadsAndWritesAFieldAtAnyOffsetInTheEnginesBuffer) {
    std::array<std::uint8_t, 1 + sizeof(OddRecord)> buffer{};
    void* record = buffer.data() + 1;
    Flags::Set(record, 0x8001);
    EXPECT_EQ(buffer[4], 0x01);
    EXPECT_EQ(buffer[5], 0x80);
    EXPECT_EQ(Flags::Get(record), 0x8001);

    struct Case {
        std::uint16_t before, mask;
        bool on;
        std::uint16_t after;
    } cases[] = {
        {0x0000, 0x0001, true, 0x0001},  {0x8002, 0x0001, true, 0x8003},  // the other bits stay
        {0x8003, 0x0001, false, 0x8002}, {0x0002, 0x0001, false, 0x0002},
        {0xFFFF, 0x0006, false, 0xFFF9},
    };
    for (const Case& c : cases) {
        Flags::Set(record, c.before);
        Flags::Put(record, c.mask, c.on);
        EXPECT_EQ(Flags::Get(record), c.after) << c.before << " " << c.mask;
        EXPECT_EQ(Flags::Has(record, c.mask), (c.after & c.mask) != 0);
    }
    Mark::Set(record, 2);
    EXPECT_EQ(buffer[6], 2);
    EXPECT_EQ(Flags::Get(record), 0xFFF9) << "a neighbouring field is untouched";
    const void* constRecord = record;
    EXPECT_EQ(Mark::Get(constRecord), 2);
}

}  // namespace
}  // namespace kavlen
