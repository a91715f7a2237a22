#include "ui/screen/main_window_hooks.h"

namespace kavlen {

QWidget* MainWindowWidget = nullptr;
HelpHook ShowHelpHook;

}  // namespace kavlen
