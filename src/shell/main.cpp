// kavlen: started in a firm's data directory, it shows the main window.
#include "base/files/library_twins.h"
#include "shell/main_window.h"

int main(int argc, char** argv) {
    kavlen::ProgramFileVersion = kavlen::VersionRecord{1, 0, 0, 0};
    return kavlen::RunProgram(argc, argv);
}
