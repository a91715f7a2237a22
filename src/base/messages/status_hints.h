#pragma once
// What a long operation shows while it runs: the status hint and the
// lock-wait hint in the main window's status bar, and the progress window.
//
// The base library and the storage engines call these routines; the windows
// behind them are the window layer's (ui/dialogs/dialog_runner.h), which installs
// them at start-up. Until then the hint texts are only kept and the progress
// routines do nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kavlen {

// --- hints in the main window's status bar (texts in the screen code page)

// The status hint of a running operation ("\t~text~"), empty when none.
extern std::string StatusHintText;
// The lock-wait hint ("\t~name:~ přístup odepřen"), empty when none.
extern std::string LockWaitHintText;

// The application's hint handler: the main window shows the first non-empty of
// LockWaitHintText, StatusHintText, the current hint and its key help.
using HintHandlerHook = std::function<void()>;
// Lets pending window messages run once.
using ProcessMessagesHook = std::function<void()>;
// Sets (true) or clears (false) the busy flag of the active list window, so
// that it ignores commands while a record file waits for a lock.
using ListBusyHook = std::function<void(bool busy)>;
// The window layer's part of the hints, installed at start-up (empty: nothing).
// UI service: the status line and the busy list window (ui/ and the main window install them).
struct StatusHintCallTable {
    HintHandlerHook hintHandler;
    ProcessMessagesHook processMessages;
    ListBusyHook listBusy;
};
extern StatusHintCallTable StatusHintCalls;

// StatusHintText := tab, "~", the stored text in the screen code page, "~";
// the hint handler runs and pending messages are processed.
void ShowStatusHint(std::string_view storedText);
// Empties the status hint; the handler runs, messages are processed.
void ClearStatusHint();
// The lock-wait routine of the record files (SharedAccessCalls.lockWait, shared_access.h):
// kind 1 shows tab, "~", the name, ":~ " and AccessDeniedText and marks the
// active list window busy; any other kind clears the text and the mark. The
// hint handler runs; messages are not processed.
void ShowLockWaitHint(const std::string& name, int kind);
// "přístup odepřen", or "access denied" in the English interface.
std::string AccessDeniedText();

// --- the progress window
//
// Opening one while another is open keeps the older one visible underneath;
// closing the newer one makes the older one current again.

// The windows behind the routines below, installed by the window layer
// (empty members: nothing); a dialog with a bar of its own puts in its own
// and then the previous ones back.
// UI service: the progress window (ui/dialogs/dialog_runner.cpp installs it).
struct ProgressWindowCallTable {
    std::function<void(const std::string& screenCaption, std::int32_t low, std::int32_t high)> open;
    std::function<void()> close;
    std::function<void(const std::string& screenCaption)> setCaption;
    std::function<void(std::int32_t)> setMax;
    std::function<void(std::int32_t)> setPos;
    std::function<bool()> cancelled;
};
extern ProgressWindowCallTable ProgressWindowCalls;

// Caption is a stored text (shown through FileToScreen). The bar runs from the
// smaller of low and high to high.
void OpenProgressWindow(std::string_view storedCaption, std::int32_t low, std::int32_t high);
// Closes the current window; the one it covered becomes current. Nothing
// when no window is open.
void CloseProgressWindow();
void SetProgressWindowCaption(std::string_view storedCaption);
void SetProgressWindowMax(std::int32_t n);
void SetProgressWindowPos(std::int32_t n);
// True once the user has cancelled the current progress window (Esc or its
// close button); a loop that can stop asks it after SetProgressWindowPos.
bool ProgressWindowCancelled();

}  // namespace kavlen
