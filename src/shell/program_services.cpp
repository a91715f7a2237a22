#include "shell/program_services.h"

#include "shell/agenda_entries.h"
#include "shell/program_files_window.h"
#include "shell/startup_environment.h"

namespace kavlen {

void InstallProgramServices() {
    InstallStartupHooks();
    InstallAgendaEntries();
    ProgramFilesHook = ProgramFilesList;
}

}  // namespace kavlen
