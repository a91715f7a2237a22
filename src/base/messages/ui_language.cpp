/*
 * Keeps two string libraries and answers text look-ups from them, falling back to the Czech
 * default. GetLibText and GetProgText both go through LookUpText, which tests the language and the
 * library on each call; the translating routines and ShowProgramError build on these two.
 * UILanguage has to be set before loading, because loading returns at once in Czech.
 */
#include "base/messages/ui_language.h"

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/text/short_string.h"
#include "base/text/text_routines.h"
#include "platform/host_path.h"
#include "platform/system/shared_library.h"

namespace kavlen {

std::uint16_t UILanguage = 0;

namespace {

// A local static is built on first use, so the order in which globals are initialised does not
// matter.
SharedLibrary& BaseStrings() {
    static SharedLibrary library;
    return library;
}

SharedLibrary& ProgStrings() {
    static SharedLibrary library;
    return library;
}

// Only the program directory's copy is ever loaded: the library's host path
// must be absolute, so an empty or relative program directory loads nothing.
void LoadStrings(SharedLibrary& library, const char* fileName) {
    // This returns before Close, so a load call in Czech leaves an earlier library loaded but
    // unused.
    if (IsCzechUI()) return;
    library.Close();
    library.Open(HostPath(ProgramDirectory + fileName));
}

std::string LookUpText(const SharedLibrary& library, const char* routineName, std::int32_t group,
                       std::int32_t number, std::string_view czechDefault) {
    // The default goes in first, so a routine that writes nothing leaves it there. It is cut to
    // 255 bytes in either language.
    ShortString<kStringLibraryCapacity> buffer(czechDefault);
    if (IsCzechUI() || !library.IsLoaded()) return buffer.Str();
    auto routine = reinterpret_cast<StringLibraryRoutine>(library.Symbol(routineName));
    // The routine gets the address of the length byte and writes the text behind it, so the
    // characters of ShortString must follow length directly.
    if (routine) routine(group, number, &buffer.length, kStringLibraryCapacity);
    return buffer.Str();
}

}  // namespace

bool IsCzechLanguage() {
    return UILanguage == 0;
}
bool IsCzechUI() {
    return UILanguage == 0;
}

void LoadBaseStrings() {
    LoadStrings(BaseStrings(), kBaseStringsFile);
}
void LoadProgStrings() {
    LoadStrings(ProgStrings(), kProgStringsFile);
}
void FreeBaseStrings() {
    BaseStrings().Close();
}
void FreeProgStrings() {
    ProgStrings().Close();
}
bool BaseStringsLoaded() {
    return BaseStrings().IsLoaded();
}
bool ProgStringsLoaded() {
    return ProgStrings().IsLoaded();
}

std::string GetLibText(std::int32_t group, std::int32_t number, std::string_view czechDefault) {
    return LookUpText(BaseStrings(), kBaseStringsRoutine, group, number, czechDefault);
}

std::string GetProgText(std::int32_t group, std::int32_t number, std::string_view czechDefault) {
    return LookUpText(ProgStrings(), kProgStringsRoutine, group, number, czechDefault);
}

std::string GetProgTextCap(std::int32_t group, std::int32_t number, std::string_view czechDefault) {
    std::string text = GetProgText(group, number, czechDefault);
    if (!text.empty()) text[0] = UpperStr(text.substr(0, 1))[0];
    return text;
}

void TranslateLabel(std::int32_t group, std::int32_t number, std::string& caption) {
    // The caption is both default and target; the result is a separate string, assigned only after
    // the look-up has finished reading it.
    caption = GetProgText(group, number, caption);
}

void TranslateListBoxItems(std::int32_t group, std::int32_t number,
                           std::vector<std::string>& items) {
    const std::string text = GetLibText(group, number, "");
    std::size_t start = 0;
    for (std::size_t i = 0;; ++i) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) break;  // text after the last ";" is not used
        // An empty piece still uses up its index, so later pieces keep their positions.
        if (end > start && i < items.size()) items[i] = text.substr(start, end - start);
        start = end + 1;
    }
}

void TranslateRadioItems(std::int32_t group, std::int32_t number, std::vector<std::string>& items) {
    std::string text = GetProgText(group, number, "");
    for (std::size_t i = 0; i < items.size() && !text.empty(); ++i) {
        std::string piece = CutToken(text, kMaxTextLength, ';');
        if (!piece.empty()) items[i] = std::move(piece);
    }
}

std::string ProgramErrorText(std::int32_t number) {
    return number == 1 ? "Faktura nenalezena" : "";
}

void ShowProgramError(std::int32_t number) {
    // An empty text is still shown: in Czech, number 2 gives an empty error box.
    ShowErrorBox(GetProgText(1001, number, ProgramErrorText(number)));
}

}  // namespace kavlen
