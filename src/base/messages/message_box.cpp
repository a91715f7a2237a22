/*
 * Turns a text, a message type and a set of button bits into a request and hands it to the hook in
 * MessageBoxCalls, or to standard error when that hook is empty. The family functions differ in
 * whether they convert the text and beep first; the questions compare the modal result with the
 * one confirming value, so Esc or a closed window counts as a refusal. Hooks, NoBeepFlag, ScaleBy
 * and the interface language are read at the time of the call, so a change takes effect with the
 * next box.
 */
#include "base/messages/message_box.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "base/files/program_values.h"
#include "base/messages/error_text.h"
#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "platform/host_path.h"
#include "platform/system/beep.h"

namespace kavlen {

MessageBoxCallTable MessageBoxCalls;

std::uint8_t NoBeepFlag = 0;

namespace {

constexpr std::uint32_t kBeepHz = 492;
constexpr std::uint32_t kBeepMs = 300;

// The button table, in the order in which the row is made.
struct ButtonDef {
    std::uint16_t bit;
    std::string_view caption;  // CP1250
    std::int16_t result;
    bool cancel;
};
// Rows follow this order, not the bit values. No stands before Cancel, so Esc on a row holding
// both (buttons 15) answers kResultNo.
constexpr ButtonDef kButtonTable[] = {
    {kButtonNo, "&Ne"_win, kResultNo, true},
    {kButtonYes, "&Ano"_win, kResultYes, false},
    {kButtonOk, "V &pořádku"_win, kResultOk, false},
    {kButtonCancel, "&Zrušit"_win, kResultCancel, true},
};

// Indexed by MessageType, so the order must match the enum values 0 to 3.
constexpr std::string_view kTypeCaptions[] = {
    "Varování"_win,
    "Chyba"_win,
    "Informace"_win,
    "Potvrzení"_win,
};

// Without a window layer a box goes to standard error (CR as a line break)
// and is answered as Esc would answer it: nobody confirmed anything.
std::int16_t HeadlessMessageBox(const MessageBoxRequest& request) {
    std::string text = request.text;
    std::replace(text.begin(), text.end(), '\r', '\n');
    std::string caption = request.caption;
    // A platform-dialog request arrives without a caption, so the type supplies one; an unknown
    // type leaves it empty.
    if (caption.empty() && request.type < std::size(kTypeCaptions))
        caption = Win1250ToScreen(kTypeCaptions[request.type]);
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return EscapeResult(request);
}

std::int16_t ShowBox(const MessageBoxRequest& request) {
    if (const MessageBoxHook& hook = MessageBoxCalls.messageBox) return hook(request);
    return HeadlessMessageBox(request);
}

// The home-made Czech box (both the program's and the library's copy).
MessageBoxRequest CzechBox(std::string_view text, std::uint8_t type, std::uint16_t buttons,
                           std::int32_t helpContext, int scalePercent) {
    MessageBoxRequest request;
    if (type < std::size(kTypeCaptions)) request.caption = Win1250ToScreen(kTypeCaptions[type]);
    request.text = std::string(text);
    request.type = type;
    request.buttons = buttons;
    for (const ButtonDef& def : kButtonTable) {
        if (buttons & def.bit)
            request.row.push_back(BoxButton{Win1250ToScreen(def.caption), def.result, def.cancel});
    }
    request.helpContext = helpContext;
    request.scalePercent = scalePercent;
    return request;
}

}  // namespace

std::int16_t EscapeResult(const MessageBoxRequest& request) {
    // The row is empty for a platform dialog, so the answer comes from the button bits: 3 (Yes and
    // No) gives kResultNo, 4 (OK alone) gives kResultCancel.
    if (request.platformDialog) {
        // The platform dialog: Esc answers Cancel, or No when there is no Cancel.
        if (request.buttons & kButtonCancel) return kResultCancel;
        if (request.buttons & kButtonNo) return kResultNo;
        return kResultCancel;
    }
    for (const BoxButton& button : request.row) {
        if (button.cancel) return button.result;
    }
    return kResultCancel;
}

[[noreturn]] void EndProgram(int exitCode) {
    // A hook that throws leaves through here, so the process lives on and the callers unwind.
    if (const ProgramEndHook& hook = MessageBoxCalls.programEnd) hook(exitCode);
    std::exit(exitCode);
}

std::int16_t MessageBoxCz(std::string_view text, std::uint8_t type, std::uint16_t buttons,
                          std::int32_t helpContext) {
    if (!IsCzechLanguage()) {
        MessageBoxRequest request;
        request.platformDialog = true;
        request.text = std::string(text);
        request.type = type;
        request.buttons = buttons;
        request.helpContext = helpContext;
        return ShowBox(request);
    }
    return ShowBox(CzechBox(text, type, buttons, helpContext, ScaleBy));
}

std::int16_t MessageBoxCaptioned(std::string_view caption, std::string_view text, std::uint8_t type,
                                 std::uint16_t buttons) {
    // The type's caption is built first and then overwritten. No language is checked, so the Czech
    // row appears in the English interface too.
    MessageBoxRequest request = CzechBox(text, type, buttons, 0, ScaleBy);
    request.caption = std::string(caption);
    return ShowBox(request);
}

std::int16_t LibMessageBox(std::string_view text, std::uint8_t type, std::uint16_t buttons,
                           std::int32_t helpContext) {
    return ShowBox(CzechBox(text, type, buttons, helpContext, 100));
}

std::string PrepareBoxText(std::string_view storedText) {
    std::string text(storedText);
    std::erase(text, '\x03');
    return FileToScreen(text);
}

void ErrorBeep() {
    if (!NoBeepFlag) Beep(kBeepHz, kBeepMs);
}

void ShowErrorBoxRaw(std::string_view screenText) {
    ErrorBeep();
    MessageBoxCz(screenText, kErrorBox, kButtonOk, 0);
}

void ShowErrorBox(std::string_view storedText) {
    ShowErrorBoxRaw(PrepareBoxText(storedText));
}

void FatalError(std::string_view storedText) {
    ShowErrorBox(storedText);
    EndProgram(1);
}

bool AskYesNoRaw(std::string_view screenText) {
    // Only kResultYes counts as consent: kResultNo and the kResultCancel of a closed window both
    // give false.
    return MessageBoxCz(screenText, kConfirmationBox, kButtonsYesNo, 0) == kResultYes;
}

bool AskYesNo(std::string_view storedText) {
    return AskYesNoRaw(PrepareBoxText(storedText));
}

bool WarnOkCancelRaw(std::string_view screenText) {
    ErrorBeep();
    return MessageBoxCz(screenText, kWarningBox, kButtonsOkCancel, 0) == kResultOk;
}

bool WarnOkCancel(std::string_view storedText) {
    return WarnOkCancelRaw(PrepareBoxText(storedText));
}

bool ConfirmOkCancelRaw(std::string_view screenText) {
    return MessageBoxCz(screenText, kConfirmationBox, kButtonsOkCancel, 0) == kResultOk;
}

bool ConfirmOkCancel(std::string_view storedText) {
    return ConfirmOkCancelRaw(PrepareBoxText(storedText));
}

namespace {

// Name and error text are joined while both are in the file code page, so ShowErrorBox can convert
// the whole text at once.
std::string IOErrorText(std::string_view fileName, std::int32_t code) {
    std::string text(fileName);
    text += ":\r";
    text += ErrorNumberText(code);
    return text;
}

}  // namespace

void FatalIOError(std::string_view fileName, std::int32_t code) {
    // Code 0 returns normally, so a caller may pass a result through without testing it first.
    if (code == 0) return;
    std::string text = IOErrorText(fileName, code);
    if (code == 100) {
        // A read past the end: the size tells whether the file was cut short.
        std::error_code error;
        // With an error_code, file_size reports a missing file there instead of throwing, which
        // would lose the message; the size then shows as "?".
        const auto size = std::filesystem::file_size(HostPath(fileName), error);
        std::string addition = " delka=" + (error ? std::string("?") : std::to_string(size));
        // At most 20 characters are added: " delka=" takes 7, leaving 13 for digits. A size of
        // 1234 gives " delka=1234", 11 characters.
        text += addition.substr(0, 20);
    }
    FatalError(text);
}

void ShowIOError(std::string_view fileName, std::int32_t code) {
    if (code == 0) return;
    ShowErrorBox(IOErrorText(fileName, code));
}

std::int16_t InputTextBox(std::string_view caption, std::string_view prompt, std::string& value,
                          int valueSize, int maxLength) {
    InputBoxRequest request;
    request.caption = FileToScreen(caption);
    request.prompt = FileToScreen(prompt);
    request.value = value;
    // A limit above 255 becomes 255, and a negative one becomes 0, which lifts the limit
    // altogether.
    request.maxLength = std::clamp(maxLength, 0, 255);
    if (IsCzechLanguage()) {
        request.okCaption = Win1250ToScreen("V &pořádku"_win);
        request.cancelCaption = Win1250ToScreen("&Zrušit"_win);
    } else {
        request.okCaption = "&OK";
        request.cancelCaption = "&Cancel";
    }
    request.scalePercent = ScaleBy;

    InputBoxAnswer answer;
    if (const InputBoxHook& hook = MessageBoxCalls.inputBox) {
        answer = hook(request);
    } else {
        answer = InputBoxAnswer{kResultCancel, request.value};
    }
    // The value is replaced on Cancel too, so a caller that wants the old text must keep its own
    // copy.
    value = std::move(answer.value);
    // std::min keeps resize from padding a short value with zero bytes, and std::max turns a
    // negative valueSize into 0, which empties the value. With valueSize 4, "0123456789" comes
    // back as "0123".
    value.resize(
        std::min<std::size_t>(value.size(), static_cast<std::size_t>(std::max(valueSize, 0))));
    return answer.result;
}

void LibShowErrorBox(std::string_view screenText) {
    // The library's own switch is never set: its error box always sounds.
    Beep(kBeepHz, kBeepMs);
    LibMessageBox(screenText, kErrorBox, kButtonOk, 0);
}

void LibFatalError(std::string_view screenText) {
    LibShowErrorBox(screenText);
    EndProgram(1);
}

}  // namespace kavlen
