#include "platform/system/main_window_post.h"

namespace kavlen {

MainWindowPostCallTable MainWindowPostCalls;

bool PostMainWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (!MainWindowPostCalls.post) return false;
    MainWindowPostCalls.post(message, wParam, lParam);
    return true;
}

}  // namespace kavlen
