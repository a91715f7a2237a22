/*
 * Defines the globals through which dialogs reach the main window.
 */
#include "ui/screen/main_window_hooks.h"

namespace kavlen {

QWidget* MainWindowWidget = nullptr;
HelpCallTable HelpCalls;

}  // namespace kavlen
