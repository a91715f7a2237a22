/*
 * Fills the main window's entries with lambdas that open the settings dialogs, the file status
 * windows and the data editor. Nothing opens at installation: each lambda that needs the main
 * window reads MainWindowWidget when it is called, so the window may be set after installing. Most
 * lambdas only forward, but the one for the program's ini text asks for an access code first and
 * ends the program after a successful edit.
 */
#include "shell/tools_entries.h"

#include "shell/agenda_entries.h"
#include "shell/main_window.h"
#include "shell/period_dialogs.h"
#include "base/text/code_page_literal.h"
#include "base/messages/message_box.h"
#include "base/files/program_values.h"
#include "tools/data_editor_window.h"
#include "tools/document_settings_dialog.h"
#include "tools/file_status.h"
#include "tools/ini_text_editor.h"
#include "tools/invoice_parameters_dialog.h"
#include "tools/param_record_dialogs.h"
#include "tools/program_parameters_dialog.h"
#include "ui/screen/main_window_hooks.h"

namespace kavlen {

void InstallToolsEntries() {
    EditInvoiceParameters = [] { EditInvoiceParametersCommand(MainWindowWidget); };
    EditDocumentSettings = [] { EditDocumentSettingsCommand(MainWindowWidget); };
    EditOtherParameters = [] { EditProgramParametersCommand(MainWindowWidget); };
    EditPriceDifferencePosting = [] { PriceDifferencePostingCommand(); };
    EditRoundingPosting = [] { RoundingPostingCommand(); };
    EditDifferencePosting = [] { DifferencePostingCommand(); };
    EditParameterDialog161 = [] { UserIdentificationCommand(); };
    EditArchiveParameters = [] { ArchiveParametersCommand(); };
    EditGreenDieselParameters = [] { GreenDieselParametersCommand(); };
    EditProgramIni = [](const std::string& file, int helpContext) {
        // A refused code or an edit that returns false leaves the program running with its present
        // settings; only a successful edit reaches the notice and the close.
        if (!AskAccessCode("Přístupový kód"_kam)) return;
        if (!EditProgramIniText(file, helpContext)) return;
        WarnOkCancel("Program bude ukončen, aby začaly platit nové parametry."_kam);
        // The normal end, so that every file is closed and the next start
        // reads the new settings; the run then ends with 0.
        if (MainWindow != nullptr) MainWindow->CloseMainWindow();
    };
    // The path is put together at the call, from the DataDirectory of that moment.
    EditTarmekRegions = [] { EditRegionsIniText(DataDirectory + "\\TARMEK.INI"); };
    ShowFileStatus = [] { ShowFileStatusWindow(MainWindowWidget); };
    ShowOpenFiles = [] { ShowOpenFilesWindow(MainWindowWidget); };
    OpenDataEditor = [](const std::string& dataDirectory) { RunDataEditor(MainWindowWidget, dataDirectory); };
}

}  // namespace kavlen
