/*
 * Turns a printer port name into the path it writes to on this station. PortHostPath brings the
 * name to one form with PrinterPortName, then searches the [Ports] section of the station file.
 * When it finds nothing, UnmappedPortMessage can name the line to add to that same file.
 */
#include "print/channel/printer_ports.h"

#include <vector>

#include "base/files/text_ini.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "platform/system/environment.h"

namespace kavlen {

namespace {

std::string Trimmed(std::string_view text) {
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return {};
    std::size_t end = text.find_last_not_of(' ');
    return std::string(text.substr(begin, end - begin + 1));
}

}  // namespace

std::string StationSettingsFile() {
    std::string folder;
    // An unset, empty or relative value falls back to HOME. The checks run in this order so that
    // the first character is read only from a non-empty string.
    if (auto xdg = GetEnvironmentVariable("XDG_CONFIG_HOME");
        xdg && !xdg->empty() && (*xdg)[0] == '/')
        folder = *xdg;
    else
        folder = GetEnvironmentVariable("HOME").value_or("") + "/.config";
    return folder + "/kavlen/station.ini";
}

std::string PrinterPortName(std::string_view name) {
    std::string upper = UpperStr(name);
    // One colon is dropped for the comparison and put back on a match: "lpt2" and "LPT2:" both
    // give "LPT2:", while "LPT2::" gives an empty string.
    if (!upper.empty() && upper.back() == ':') upper.pop_back();
    for (const char* port : {"LPT1", "LPT2", "LPT3", "PRN"})
        if (upper == port) return upper + ":";
    return {};
}

std::optional<std::string> PortHostPath(std::string_view port) {
    std::string key = PrinterPortName(port);
    if (key.empty()) return std::nullopt;
    key.pop_back();  // the colon
    for (const auto& [entryKey, value] : ReadIniEntries(StationSettingsFile(), "Ports")) {
        // The first matching key decides: if its value is empty or not an absolute path, a later
        // line for the same port is not tried.
        if (Trimmed(entryKey) != key) continue;
        std::string path = Trimmed(value);
        if (path.empty() || path[0] != '/')
            return std::nullopt;  // a device or file of this machine
        return path;
    }
    return std::nullopt;
}

std::string UnmappedPortMessage(std::string_view port) {
    std::string name = PrinterPortName(port);
    if (name.empty()) name = std::string(port);
    // Keys in the file carry no colon, so the message names the port as "LPT2:" but shows the line
    // to add as "LPT2=cesta".
    std::string key = name;
    if (!key.empty() && key.back() == ':') key.pop_back();
    std::string text = "Port "_win;
    text += name;
    text += " nemá na této stanici přiřazenou tiskárnu ani soubor."_win.view();
    text += "\rDoplňte ho do nastavení stanice "_win.view();
    text += StationSettingsFile();
    text += ", oddíl [Ports], řádek "_win.view();
    text += key;
    text += "=cesta."_win.view();
    return text;
}

}  // namespace kavlen
