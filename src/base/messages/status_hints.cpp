#include "base/messages/status_hints.h"

#include <utility>

#include "base/files/shared_access.h"
#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"

namespace kavlen {

std::string StatusHintText;
std::string LockWaitHintText;

namespace {

HintHandlerHook hintHandler;
ProcessMessagesHook processMessages;
ListBusyHook listBusy;
ProgressWindowHooks progress;

void RunHintHandler() {
    if (hintHandler) hintHandler();
}

void ProcessMessages() {
    if (processMessages) processMessages();
}

}  // namespace

HintHandlerHook SetHintHandlerHook(HintHandlerHook hook) {
    return std::exchange(hintHandler, std::move(hook));
}
ProcessMessagesHook SetProcessMessagesHook(ProcessMessagesHook hook) {
    return std::exchange(processMessages, std::move(hook));
}
ListBusyHook SetListBusyHook(ListBusyHook hook) {
    return std::exchange(listBusy, std::move(hook));
}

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
        LockWaitHintText = "\t~" + name + ":~ " + AccessDeniedText();
        if (listBusy) listBusy(true);
    } else {
        LockWaitHintText.clear();
        if (listBusy) listBusy(false);
    }
    RunHintHandler();
}

void SetProgressWindowHooks(ProgressWindowHooks hooks) {
    progress = std::move(hooks);
}

ProgressWindowHooks CurrentProgressWindowHooks() {
    return progress;
}

void OpenProgressWindow(std::string_view storedCaption, std::int32_t low, std::int32_t high) {
    if (progress.open) progress.open(FileToScreen(storedCaption), low, high);
}

void CloseProgressWindow() {
    if (progress.close) progress.close();
}

void SetProgressWindowCaption(std::string_view storedCaption) {
    if (progress.setCaption) progress.setCaption(FileToScreen(storedCaption));
}

void SetProgressWindowMax(std::int32_t n) {
    if (progress.setMax) progress.setMax(n);
}

void SetProgressWindowPos(std::int32_t n) {
    if (progress.setPos) progress.setPos(n);
}

bool ProgressWindowCancelled() {
    return progress.cancelled ? progress.cancelled() : false;
}

}  // namespace kavlen
