#pragma once
// The small input and version routines of the accounting-table engine's
// library, and its twins of routines found elsewhere, so that its users need
// nothing else. A twin does what its counterpart does unless said here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/files/drive_helpers.h"
#include "base/files/file_helpers.h"
#include "base/files/path_parts.h"
#include "base/numbers/date_num.h"
#include "base/text/text_routines.h"

namespace kavlen {

// A typed character above code 31 that is not a digit becomes 0 (the key is
// discarded); control characters pass.
void DigitsOnlyKey(char& key);
// The value in fixed-point form with `digits` decimals and `precision`
// significant digits (scientific form when the integer part has more), with
// the regional decimal separator (RealToStr always writes ".").
std::string RealToStrFixed(int precision, int digits, double value);
// True when the text is a date in the regional short date format.
bool IsValidSystemDate(std::string_view text);

struct VersionRecord {
    std::uint16_t major = 0, minor = 0, release = 0, build = 0;
};
// The product version of the program file; start-up sets it from the build.
// Nothing means the file has no version information.
extern std::optional<VersionRecord> ProgramFileVersion;
// Reads the version into the record and gives major.minor.release. (with the
// final point, without the build); "0.0.0.0." and a zeroed record without one.
std::string ProgramVersionText(VersionRecord& version);
// The four numbers of the product version joined by points, "0.0.0.0"
// without version information.
std::string FileVersionText();
// The right title of reports: "V." and the file version, that cut to 14
// characters.
std::string ReportVersionText();

// --- twins
inline std::string LibPadRightCh(std::string_view text, int width, char fill) {
    return PadRightCh(text, width, fill);
}
inline std::string LibPadLeftCh(std::string_view text, int width, char fill) {
    return PadLeftCh(text, width, fill);
}
inline std::string LibPadRight(int width, std::string_view text) {
    return PadRight(width, text);
}
inline std::string LibCutToken(std::string& text, int capacity, char separator) {
    return CutToken(text, capacity, separator);
}
inline std::string LibStripChar(char mode, char ch, std::string_view text) {
    return StripChar(mode, ch, text);
}
inline std::string LibIntToStrWidth(std::int32_t value, int width) {
    return IntToStrWidth(value, width);
}
// As IntToStrZero, but a text longer than the width is kept whole, never cut.
std::string LibIntToStrZero(std::int32_t value, int width);
inline std::string LibSpaces(int n) {
    return Spaces(n);
}
inline DateNum LibEncodeDateNum(std::uint16_t day, std::uint16_t month, std::uint16_t year) {
    return EncodeDateNum(day, month, year);
}
inline DateParts LibDecodeDateNum(DateNum n) {
    return DecodeDateNum(n);
}
inline std::uint16_t LibYearOfDateNum(DateNum n) {
    return YearOfDateNum(n);
}
inline std::uint16_t LibMonthOfDateNum(DateNum n) {
    return MonthOfDateNum(n);
}
inline bool LibForceFileDir(std::string_view fileName) {
    return ForceFileDir(fileName);
}
inline std::string LibFileBaseName(std::string_view path) {
    return FileBaseName(path);
}
inline int LibCopyOneFile(std::string_view source, std::string_view target) {
    return CopyOneFile(source, target);
}
inline std::string LibVolumeLabel(char letter) {
    return VolumeLabel(letter);
}

}  // namespace kavlen
