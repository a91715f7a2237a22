#pragma once
// The interface language and the two optional string libraries.
//
// The interface is Czech; a firm can switch it to English. Every text is then
// asked for together with its Czech default, from the base string library
// (GetLibText) or the program's string library (GetProgText). A missing
// library, a library without its routine or a key it does not know leaves the
// Czech text; none of this is ever reported.
//
// The libraries are shared objects in the program directory, "GStr_A.so" and
// "KVStr_A.so". They are loaded from there by full path only, never through
// the loader's search path or from the current (shared data) directory.
// Each exports one C routine (StringLibraryRoutine): "LangStr" in the base
// library, "StrLang" in the program library.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavlen {

// 0 Czech (at start), any other value English. Start-up sets 1 when the firm's
// text parameter file asks for English.
extern std::uint16_t UILanguage;

// True when UILanguage is 0. The two are one test; one serves the base
// library's callers, the other the program's.
bool IsCzechLanguage();
bool IsCzechUI();

// --- the libraries
inline constexpr char kBaseStringsFile[] = "GStr_A.so";
inline constexpr char kProgStringsFile[] = "KVStr_A.so";
inline constexpr char kBaseStringsRoutine[] = "LangStr";
inline constexpr char kProgStringsRoutine[] = "StrLang";
// Capacity of the result buffer handed to a library routine.
inline constexpr std::int32_t kStringLibraryCapacity = 255;

// The exported routine. `buffer` is a length-prefixed text (length byte, then
// up to `capacity` bytes) that already holds the Czech default; the routine
// overwrites it with its own text, or leaves it when it has none for the key.
using StringLibraryRoutine = void (*)(std::int32_t group, std::int32_t number,
                                      unsigned char* buffer, std::int32_t capacity);

// In the English interface: load the library from the program directory
// (ProgramDirectory) and keep it; in Czech, or when the load fails, nothing is
// loaded. Loading again first unloads the library loaded before.
void LoadBaseStrings();
void LoadProgStrings();
// Unload the library when one is loaded.
void FreeBaseStrings();
void FreeProgStrings();
bool BaseStringsLoaded();
bool ProgStringsLoaded();

// --- look-up
// The Czech default, or in the English interface the library's text for
// (group, number). The routine is looked up in the library on every call.
std::string GetLibText(std::int32_t group, std::int32_t number, std::string_view czechDefault);
std::string GetProgText(std::int32_t group, std::int32_t number, std::string_view czechDefault);
// GetProgText with its first character upper-cased (plain a to z).
std::string GetProgTextCap(std::int32_t group, std::int32_t number, std::string_view czechDefault);

// --- translating what a window shows (screen code page). The window layer
// hands the caption or the item texts of its controls to these.
// caption := GetProgText(group, number, caption).
void TranslateLabel(std::int32_t group, std::int32_t number, std::string& caption);
// The base library's text for (group, number) cut at ";": the i-th piece that
// is followed by ";" replaces item i when it is not empty; text after the last
// ";" is not used. Items beyond the list are not added.
void TranslateListBoxItems(std::int32_t group, std::int32_t number,
                           std::vector<std::string>& items);
// The program library's text cut with CutToken at ";" (leading spaces of each
// piece dropped): the i-th non-empty piece replaces item i; the last piece
// counts without a ";" after it.
void TranslateRadioItems(std::int32_t group, std::int32_t number, std::vector<std::string>& items);

// --- program errors
// The program error text (a stored text): number 1 is "Faktura nenalezena",
// every other number an empty text.
std::string ProgramErrorText(std::int32_t number);
// ProgramErrorText, replaced by the program library's text of group 1001 in the
// English interface, shown in an error box (ShowErrorBox).
void ShowProgramError(std::int32_t number);

}  // namespace kavlen
