#pragma once
// The calls that lower subsystems leave for higher ones (a *Calls table the
// lower header declares), filled when the program starts: each subsystem's
// installer (installers.h) fills the calls its services answer. A menu
// command is not such a call: the dispatcher's table calls the agenda
// directly (command_dispatcher.cpp).

namespace kavlen {

// Installs every call this build can fill. Start-up calls it once, before
// the main window is created; a call a test sets afterwards replaces the
// installed one.
void InstallSubsystemHooks();

}  // namespace kavlen
