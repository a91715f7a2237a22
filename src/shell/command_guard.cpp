/*
 * Turns an exception that escapes a command into a log entry and a message box, so that the caller
 * gets false instead of the exception. The caller first makes a display name with CommandName or
 * ItemCommandName and passes it to RunGuarded with the command. Names and details are joined in
 * the screen code page; the log line is converted to the file code page.
 */
#include "shell/command_guard.h"

#include <algorithm>
#include <exception>

#include "base/messages/error_text.h"
#include "base/messages/message_box.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "shell/main_menu_model.h"

namespace kavlen {
namespace {

// Drops each '&' after the conversion, so "&Konec" becomes "Konec" in quotes.
std::string Quoted(const char* utf8Caption) {
    std::string caption = Utf8ToCodePage(ScreenCodePage, utf8Caption);
    caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
    return "\"" + caption + "\"";
}

// The library's text of an exception may hold any bytes: only printable
// ASCII is shown.
std::string Printable(std::string_view what) {
    std::string detail(what.substr(0, 200));
    std::replace_if(
        detail.begin(), detail.end(),
        [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte > 0x7E;
        },
        '?');
    return detail;
}

void Report(const std::string& name, const std::string& detail) {
    // Logged before the box opens, so the entry does not wait for the user.
    WriteErrorLog(ScreenToFile("Příkaz "_win.str() + name + " přerušen: "_win.str() + detail));
    ShowErrorBoxRaw("Příkaz "_win.str() + name + " byl přerušen chybou: "_win.str() + detail +
                    "\rProgram pokračuje dál."_win.str());
}

}  // namespace

std::string CommandName(int tag) {
    for (const MenuItemDef& item : MenuItems()) {
        // Items with an empty caption are passed over, and the search goes on to a later item with
        // the same tag.
        if (item.tag != tag || item.caption[0] == '\0') continue;
        return Quoted(item.caption);
    }
    return "č. "_win.str() + std::to_string(tag);
}

std::string ItemCommandName(std::string_view itemName) {
    const int index = MenuItemIndex(itemName);
    // An unknown item, or one without a caption, is named by its item name, without quotes.
    if (index < 0 || MenuItems()[static_cast<std::size_t>(index)].caption[0] == '\0')
        return std::string(itemName);
    return Quoted(MenuItems()[static_cast<std::size_t>(index)].caption);
}

bool RunGuarded(const std::string& name, const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const ProgramEnded&) {
        // Has to stand before the general handlers, as catch (...) would report the scripted end
        // as a failed command.
        throw;
    } catch (const std::exception& e) {
        Report(name, Printable(e.what()));
    } catch (...) {
        Report(name, "neznámá výjimka"_win.str());
    }
    return false;
}

}  // namespace kavlen
