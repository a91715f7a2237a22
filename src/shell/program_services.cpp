/*
 * Runs the two groups of installers, then sets the program files slot last, so this value stands
 * over an earlier one.
 */
#include "shell/program_services.h"

#include "shell/dialogs/program_files_window.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/startup_environment.h"

namespace kavlen {

void InstallProgramServices() {
    InstallStartupHooks();
    InstallSubsystemHooks();
    ProgramFilesCalls.programFiles = ProgramFilesList;
}

}  // namespace kavlen
