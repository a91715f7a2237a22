#pragma once
// What the dialogs take from the main window, which sets these when it is
// created: the window itself (owner and frame of the dialogs) and the help
// viewer. The status-bar hint handler is the base library's hook
// (base/messages/status_hints.h); the calculator key is CalculatorKey (ui/dialogs/input_field.h).

#include <functional>

class QWidget;

namespace kavlen {

// The main window; null until it exists. Dialogs are centred on it and made
// to fit inside it.
extern QWidget* MainWindowWidget;

// Shows the help at a context number; none until the main window installs
// the help file, and then a dialog's Help button shows nothing.
using HelpHook = std::function<void(int context)>;
// UI service: the help window, installed by the main window while it exists.
struct HelpCallTable {
    HelpHook showHelp;
};
extern HelpCallTable HelpCalls;

}  // namespace kavlen
