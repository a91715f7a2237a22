/*
 * Installs the startup hooks first, then the agenda entries, and names ProgramFilesList as the
 * source of the file list.
 */
#include "app/shell/program_services.h"

#include "app/shell/agenda_entries.h"
#include "app/shell/program_files_window.h"
#include "app/shell/startup_environment.h"

namespace kavlen {

void InstallProgramServices() {
    InstallStartupHooks();
    InstallAgendaEntries();
    ProgramFilesHook = ProgramFilesList;
}

}  // namespace kavlen
