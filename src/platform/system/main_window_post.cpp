#include "platform/system/main_window_post.h"

namespace kavlen {

MainWindowPostHook MainWindowPost;

bool PostMainWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (!MainWindowPost) return false;
    MainWindowPost(message, wParam, lParam);
    return true;
}

}  // namespace kavlen
