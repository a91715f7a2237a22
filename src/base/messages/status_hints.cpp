/*
 * Composes the status-bar hint texts and passes progress calls on to the hooks in two global
 * tables. A hint routine changes the shared text first and runs the handler afterwards, because
 * the handler takes no argument and has to read the globals. Each hook is tested before its call,
 * so an empty one is skipped while the text is still kept.
 */
#include "base/messages/status_hints.h"

#include <utility>

#include "base/files/shared_access.h"
#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"

namespace kavlen {

std::string StatusHintText;
std::string LockWaitHintText;
StatusHintCallTable StatusHintCalls;
ProgressWindowCallTable ProgressWindowCalls;

namespace {

void RunHintHandler() {
    // Calling an empty std::function throws std::bad_function_call, hence the test.
    if (StatusHintCalls.hintHandler) StatusHintCalls.hintHandler();
}

void ProcessMessages() {
    if (StatusHintCalls.processMessages) StatusHintCalls.processMessages();
}

}  // namespace

void ShowStatusHint(std::string_view storedText) {
    StatusHintText = "\t~" + FileToScreen(storedText) + "~";
    RunHintHandler();
    ProcessMessages();
}

void ClearStatusHint() {
    StatusHintText.clear();
    RunHintHandler();
    ProcessMessages();
}

std::string AccessDeniedText() {
    return IsCzechLanguage() ? std::string("přístup odepřen"_win) : std::string("access denied");
}

void ShowLockWaitHint(const std::string& name, int kind) {
    if (kind == kLockWaitShow) {
        // The name is joined as it comes; unlike the text in ShowStatusHint it does not pass
        // through FileToScreen.
        LockWaitHintText = "\t~" + name + ":~ " + AccessDeniedText();
        if (StatusHintCalls.listBusy) StatusHintCalls.listBusy(true);
    } else {
        LockWaitHintText.clear();
        if (StatusHintCalls.listBusy) StatusHintCalls.listBusy(false);
    }
    RunHintHandler();
}

void OpenProgressWindow(std::string_view storedCaption, std::int32_t low, std::int32_t high) {
    if (ProgressWindowCalls.open) ProgressWindowCalls.open(FileToScreen(storedCaption), low, high);
}

void CloseProgressWindow() {
    if (ProgressWindowCalls.close) ProgressWindowCalls.close();
}

void SetProgressWindowCaption(std::string_view storedCaption) {
    if (ProgressWindowCalls.setCaption) ProgressWindowCalls.setCaption(FileToScreen(storedCaption));
}

void SetProgressWindowMax(std::int32_t n) {
    if (ProgressWindowCalls.setMax) ProgressWindowCalls.setMax(n);
}

void SetProgressWindowPos(std::int32_t n) {
    if (ProgressWindowCalls.setPos) ProgressWindowCalls.setPos(n);
}

bool ProgressWindowCancelled() {
    // Without a hook the answer is false, so a loop that polls it simply runs to its end.
    return ProgressWindowCalls.cancelled ? ProgressWindowCalls.cancelled() : false;
}

}  // namespace kavlen
