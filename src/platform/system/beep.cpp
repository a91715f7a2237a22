#include "platform/system/beep.h"

#include <utility>

namespace kavlen {

BeepCallTable BeepCalls;

void Beep(std::uint32_t frequencyHz, std::uint32_t durationMs) {
    if (const BeepHook& hook = BeepCalls.beep) hook(frequencyHz, durationMs);
}

}  // namespace kavlen
