#pragma once
// Messages posted to the main window. The main window installs the hook when
// it exists and removes it when it goes; until then a post does nothing, as a
// post to window handle 0 does.

#include <cstdint>
#include <functional>

namespace kavlen {

inline constexpr std::uint32_t kWmUser = 1024;

// Called with the message number and its word and long parameters; it queues
// the message for the main window's loop and returns at once.
using MainWindowPostHook =
    std::function<void(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)>;
// UI service: the main window's message queue, installed by the main window.
struct MainWindowPostCallTable {
    MainWindowPostHook post;
};
extern MainWindowPostCallTable MainWindowPostCalls;

// Posts through the hook; false when no main window is there.
bool PostMainWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

}  // namespace kavlen
