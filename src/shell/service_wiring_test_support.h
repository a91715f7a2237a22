#pragma once
// The service slots of the program as the wiring test walks them: each with
// its name as the code spells it, whether something is installed in it and,
// for the agenda entries, a probe that puts a recorder in its place (so that
// a menu command can be traced to the entry it reaches) and takes it out
// again.

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace kavlen::testing {

struct WiringSlot {
    std::string name;
    std::function<bool()> installed;
    // Replaces the slot by a recorder that calls `reached`; the result puts
    // the slot's own content back. Empty for slots that are not probed.
    std::function<std::function<void()>(std::function<void()> reached)> probe;
};

template <class R, class... A>
WiringSlot MakeWiringSlot(std::string name, std::function<R(A...)>& slot) {
    WiringSlot s;
    s.name = std::move(name);
    s.installed = [&slot] { return static_cast<bool>(slot); };
    s.probe = [&slot](std::function<void()> reached) {
        std::function<R(A...)> saved = slot;
        slot = [reached](A...) -> R {
            reached();
            if constexpr (!std::is_void_v<R>) return R{};
        };
        return std::function<void()>([&slot, saved] { slot = saved; });
    };
    return s;
}

#define KAVLEN_WIRING_SLOT(x) ::kavlen::testing::MakeWiringSlot(#x, x)

// The slots of the layers below the main window (service_wiring_slots_test.cpp)
// and the shell's own (service_wiring_test.cpp).
std::vector<WiringSlot> LowerLayerSlots();
std::vector<WiringSlot> ShellSlots();

}  // namespace kavlen::testing
