#include "shell/program_services.h"

#include "shell/program_files_window.h"
#include "shell/startup_environment.h"
#include "shell/subsystem_hooks.h"

namespace kavlen {

void InstallProgramServices() {
    InstallStartupHooks();
    InstallSubsystemHooks();
    ProgramFilesHook = ProgramFilesList;
}

}  // namespace kavlen
