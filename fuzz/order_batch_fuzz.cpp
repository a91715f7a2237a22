// A batch of new orders (NOVEOB??.DAT) as it arrives from the mailbox: the
// checks that decide whether it is whole and which of its orders go in.

#include <string>

#include "fuzz/fuzz_support.h"
#include "orders/received/received_orders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavlen;
    static const fuzz::Setup setup;
    std::size_t orders = 0;
    try {
        CheckOrderBatch(std::string(reinterpret_cast<const char*>(data), size), &orders);
    } catch (const fuzz::ProgramEnd&) {
    }
    return 0;
}
