/*
 * Settings read from one INI section are kept in a global, and texts are then shown by running an
 * external program once per text. LoadDisplaySettings has to come first, because with the defaults
 * there is no program and every display call does nothing. An amount is first turned into
 * fixed-width text, then takes the same path as plain text: the program path is resolved, checked
 * on disk, and started with the fixed words followed by the text.
 */
#include "sales/cash_desk/customer_display.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "base/files/text_ini.h"
#include "platform/host_path.h"
#include "platform/system/program_run.h"

namespace kavlen {

DisplaySettings CustomerDisplay;

namespace {

std::string RightTrim(std::string text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
    return text;
}

// The whole text must be a number: "10" gives 10, while "10x", an empty value or one too large for
// int gives 0.
int Number(const std::string& text) {
    try {
        std::size_t used = 0;
        int value = std::stoi(text, &used);
        return used == text.size() ? value : 0;
    } catch (...) {
        return 0;
    }
}

// Two hex digits make one byte, so "1B40" becomes the bytes 1B and 40. It stops after 10 bytes or
// at the first pair that is not hex, and an odd last digit is dropped.
std::string HexBytes(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size() && out.size() < 10; i += 2) {
        unsigned value = 0;
        if (std::sscanf(text.substr(i, 2).c_str(), "%2x", &value) != 1) break;
        out += static_cast<char>(value);
    }
    return out;
}

}  // namespace

// Keys absent from the section keep their present value, so a second load does not reset what the
// first one set.
void LoadDisplaySettings(std::string_view iniFile) {
    DisplaySettings& s = CustomerDisplay;
    for (const auto& [key, raw] : ReadIniEntries(iniFile, "Zakaznik_displej")) {
        const std::string value = RightTrim(raw);
        if (key == "PROGRAM") {
            std::size_t blank = value.find(' ');
            // Without a blank the position is npos and substr takes the whole value. A path longer
            // than 40 characters is cut, and the cut path is what gets looked up on disk.
            s.program = value.substr(0, blank).substr(0, 40);
            s.fixedArguments =
                blank == std::string::npos ? std::string() : value.substr(blank + 1).substr(0, 10);
        } else if (key == "ZNAKY") {
            s.characters = Number(value);
        } else if (key == "DESMISTA") {
            s.decimals = Number(value);
        } else if (key == "RADKY") {
            s.lines = Number(value);
        } else if (key == "SETCURSOR") {
            s.setCursor = HexBytes(value);
        } else if (key == "POLOZKY") {
            s.items = value == "ANO";
        } else if (key == "DELAY") {
            s.delay = std::max(100, Number(value));
        } else if (key == "ALFANUM") {
            s.numericOnly = value == "NE";
        } else if (key == "JAZYK") {
            s.codePage = value == "LAT" ? 1 : value == "IBM" ? 3 : 0;
        } else if (key == "DEBUG") {
            s.debug = true;
        }
    }
}

// The amount is printed in hundredths, right-aligned, and the point is then inserted by position.
// With 10 characters and 2 decimals, 123.45 becomes "     12345", and the point goes in at index
// 8, giving "     123.45", one character wider than the setting.
std::string DisplayAmountText(double amount, const DisplaySettings& s) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%*.0f", std::max(0, std::min(s.characters, 40)),
                  std::round(amount * 100));
    std::string text = std::string(buffer).substr(0, 20);
    if (s.decimals > 0) {
        std::size_t at = static_cast<std::size_t>(std::max(0, s.characters - s.decimals));
        if (at <= text.size()) text.insert(at, ".");
        text = text.substr(0, 20);
    }
    return text;
}

std::string DisplayProgramPath(const DisplaySettings& s) {
    const std::string& p = s.program;
    if (p.empty()) return {};
    if (p[0] == '/') return p;
    // "C:POLE.EXE" is refused as well, since without a slash after the colon it depends on the
    // drive's current directory.
    bool drive = p.size() >= 3 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' &&
                 (p[2] == '\\' || p[2] == '/');
    return drive ? HostPath(p) : std::string();
}

std::vector<std::string> DisplayArguments(const DisplaySettings& s, std::string_view text) {
    std::vector<std::string> args;
    std::size_t from = 0;
    const std::string& fixed = s.fixedArguments;
    // Splits at blanks and skips empty pieces, so a double blank yields no empty argument.
    while (from < fixed.size()) {
        std::size_t end = fixed.find(' ', from);
        if (end == std::string::npos) end = fixed.size();
        if (end > from) args.push_back(fixed.substr(from, end - from));
        from = end + 1;
    }
    // The text goes in whole, blanks included, and stays the last argument.
    args.emplace_back(text);
    return args;
}

int DisplayText(std::string_view text) {
    const std::string path = DisplayProgramPath(CustomerDisplay);
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return 0;
    int exitCode = 0;
    return RunProgramAndWait(path, DisplayArguments(CustomerDisplay, text), exitCode);
}

void DisplayAmount(double amount) {
    DisplayText(DisplayAmountText(amount, CustomerDisplay));
}

}  // namespace kavlen
