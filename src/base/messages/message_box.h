#pragma once
// The program's own message box, its family of one-line error boxes and
// questions, the fatal error that ends the program, and the one-line text
// input box.
//
// The base library shows no window itself: every box goes to the screen
// through a hook. The window layer installs the real dialogs at start-up
// (ui/message_dialog.h); until then a box is written to standard error and
// answered as Esc would answer it. Tests script the answers with
// MessageBoxScript (base/messages/message_box_script.h).
//
// Code pages: the converting members take a stored text (file code page) and
// prepare it (PrepareBoxText); the raw members, MessageBoxCz and the library
// copies take a text already in the screen code page. A carriage return in a
// text starts a new line in the box.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kavlen {

// Message type: gives the caption of the box.
enum MessageType : std::uint8_t {
    kWarningBox = 0,       // "Varování"
    kErrorBox = 1,         // "Chyba"
    kInformationBox = 2,   // "Informace"
    kConfirmationBox = 3,  // "Potvrzení"
};

// Button bits. The row is made left to right in the order No, Yes, OK, Cancel.
constexpr std::uint16_t kButtonYes = 1;
constexpr std::uint16_t kButtonNo = 2;
constexpr std::uint16_t kButtonOk = 4;
constexpr std::uint16_t kButtonCancel = 8;
constexpr std::uint16_t kButtonsYesNo = kButtonYes | kButtonNo;
constexpr std::uint16_t kButtonsOkCancel = kButtonOk | kButtonCancel;

// Modal results. Closing a box by its window button gives kResultCancel.
constexpr std::int16_t kResultOk = 1;
constexpr std::int16_t kResultCancel = 2;
constexpr std::int16_t kResultYes = 6;
constexpr std::int16_t kResultNo = 7;

// When set (start-up: item "NOBEEP" of the value WIN of section Global), the
// error beep is silent. The library copies ignore it.
extern std::uint8_t NoBeepFlag;

// --- what a hook is asked to show

// One button of the row: caption in the screen code page ("&" marks the
// accelerator), its modal result, and whether Esc presses it.
struct BoxButton {
    std::string caption;
    std::int16_t result = 0;
    bool cancel = false;
    friend bool operator==(const BoxButton&, const BoxButton&) = default;
};

struct MessageBoxRequest {
    // The platform's standard message dialog (English interface): it uses its
    // own caption and buttons, made from `type` and `buttons`; `caption` and
    // `row` are empty then.
    bool platformDialog = false;
    std::string caption;  // screen code page
    std::string text;     // screen code page
    std::uint8_t type = kErrorBox;
    std::uint16_t buttons = 0;  // the bit set as the caller gave it
    // The buttons left to right. The first holds the focus when the box
    // opens; none is the default button, so Enter answers the focused one.
    std::vector<BoxButton> row;
    std::int32_t helpContext = 0;
    int scalePercent = 100;  // window scale applied to the box
};

struct InputBoxRequest {
    std::string caption;        // screen code page
    std::string prompt;         // screen code page
    std::string value;          // the value as the caller gave it
    int maxLength = 0;          // what the user may type, 1 to 255; 0 means no limit
    std::string okCaption;      // "V &pořádku", or "&OK" in the English interface
    std::string cancelCaption;  // "&Zrušit", or "&Cancel"
    int scalePercent = 100;
};

struct InputBoxAnswer {
    std::int16_t result = kResultCancel;  // kResultOk or kResultCancel
    std::string value;                    // the edit's text, whatever the result
};

using MessageBoxHook = std::function<std::int16_t(const MessageBoxRequest&)>;
using InputBoxHook = std::function<InputBoxAnswer(const InputBoxRequest&)>;
// The last step of every fatal end: gets the exit code (1). The default ends
// the process with std::exit, running the exit procedures. Tests replace it,
// typically by one that throws; should a hook return, the process still ends.
using ProgramEndHook = std::function<void(int exitCode)>;

// The boxes on the screen, installed by ui/ at start-up, and the program's
// end. An empty box shows its text on standard error and is answered as Esc
// would answer it; an empty end ends the process with std::exit.
// UI service: the message and input boxes (ui/ installs them) and the program's end.
struct MessageBoxCallTable {
    MessageBoxHook messageBox;
    InputBoxHook inputBox;
    ProgramEndHook programEnd;
};
extern MessageBoxCallTable MessageBoxCalls;

// The answer Esc gives to a box: the result of its first Cancel button, or
// kResultCancel (the window button) when it has none.
std::int16_t EscapeResult(const MessageBoxRequest& request);

// --- the box and its family

// The message box: text (screen code page), type, buttons, help context in;
// the modal result out. In the English interface the platform's standard
// message dialog takes its place.
std::int16_t MessageBoxCz(std::string_view text, std::uint8_t type, std::uint16_t buttons,
                          std::int32_t helpContext);
// The same box with a caption of the caller's (screen code page) in place of
// the type's.
std::int16_t MessageBoxCaptioned(std::string_view caption, std::string_view text, std::uint8_t type,
                                 std::uint16_t buttons);

// Removes every character 3 and converts the rest from the file to the screen
// code page.
std::string PrepareBoxText(std::string_view storedText);

// The error beep: 492 Hz for 300 ms unless NoBeepFlag is set.
void ErrorBeep();

// Error box (type 1, button OK, beep).
void ShowErrorBox(std::string_view storedText);
void ShowErrorBoxRaw(std::string_view screenText);
// Error box, then the program ends with exit code 1.
[[noreturn]] void FatalError(std::string_view storedText);
// Yes/No confirmation (no beep); true on Yes.
bool AskYesNo(std::string_view storedText);
bool AskYesNoRaw(std::string_view screenText);
// OK/Cancel warning (beep); true on OK.
bool WarnOkCancel(std::string_view storedText);
bool WarnOkCancelRaw(std::string_view screenText);
// OK/Cancel confirmation (no beep); true on OK.
bool ConfirmOkCancel(std::string_view storedText);
bool ConfirmOkCancelRaw(std::string_view screenText);

// Input/output error of a file: nothing when the code is 0; otherwise the file
// name, ":", a carriage return and ErrorNumberText(code). FatalIOError then
// ends the program (and for code 100 adds " delka=" and the file's size).
void FatalIOError(std::string_view fileName, std::int32_t code);
void ShowIOError(std::string_view fileName, std::int32_t code);

// The one-line text input box: caption and prompt (stored texts), value
// (in/out, at most valueSize characters, taken as it is) and maximum length
// (0 to 255, 0 = no limit). Whatever the answer, the edited text comes back in
// `value`, cut to valueSize; the result is kResultOk or kResultCancel.
std::int16_t InputTextBox(std::string_view caption, std::string_view prompt, std::string& value,
                          int valueSize, int maxLength);

// --- library copies: Czech only, no scaling, texts shown as they stand
std::int16_t LibMessageBox(std::string_view text, std::uint8_t type, std::uint16_t buttons,
                           std::int32_t helpContext);
// Beep (always), then an error box with button OK.
void LibShowErrorBox(std::string_view screenText);
// LibShowErrorBox, then the program ends with exit code 1.
[[noreturn]] void LibFatalError(std::string_view screenText);

// Ends the program with the exit code through the program-end hook.
[[noreturn]] void EndProgram(int exitCode);

}  // namespace kavlen
