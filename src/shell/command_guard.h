#pragma once
// The last guard of the main window's commands: an exception that leaves a
// command (a damaged file read deep below, a value out of range) is shown in
// a message box with the command's name and written to the error log, and the
// program goes on. Every write below keeps its own all-or-nothing order, so
// what a command stopped halfway leaves is what its write order promises.

#include <functional>
#include <string>
#include <string_view>

namespace kavlen {

// The caption of the first menu item that carries the tag (or of the named
// item), in quotes and without its hot-key mark (screen code page); "č. <tag>"
// when no item carries it.
std::string CommandName(int tag);
std::string ItemCommandName(std::string_view itemName);

// Runs the command named `name` (CommandName); false when it ended with an
// exception, which is then reported. The scripted program end of the tests
// passes through.
bool RunGuarded(const std::string& name, const std::function<void()>& command);

}  // namespace kavlen
