#include "platform/system/beep.h"

#include <utility>

namespace kavlen {

namespace {
BeepHook& CurrentBeepHook() {
    static BeepHook hook;
    return hook;
}
}  // namespace

void Beep(std::uint32_t frequencyHz, std::uint32_t durationMs) {
    if (const BeepHook& hook = CurrentBeepHook()) hook(frequencyHz, durationMs);
}

BeepHook SetBeepHook(BeepHook hook) {
    return std::exchange(CurrentBeepHook(), std::move(hook));
}

}  // namespace kavlen
