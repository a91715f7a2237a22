#pragma once
// The hooks that lower subsystems leave for higher ones (a *Calls or *Steps
// table, or a single std::function the lower header declares), filled when
// the program starts. Each subsystem's installer fills the hooks its
// services answer; a menu command is not a hook: the dispatcher's table
// calls the agenda directly (command_dispatcher.cpp).

namespace kavlen {

// Installs every hook this build can fill. Start-up calls it once, before
// the main window is created; a hook a test sets afterwards replaces the
// installed one.
void InstallSubsystemHooks();

}  // namespace kavlen
