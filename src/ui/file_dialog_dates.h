#pragma once
// The file dialogs of the program show a file's date and time in the
// program's one regional form ("14.12.2026 05:14:32"), not in the form of the
// system's locale ("14 Dec 2026"), which a C or English environment would
// bring into the Czech windows.

class QFileDialog;

namespace kavlen {

// Makes the dialog the program's own (not the desktop's) and shows its
// modification times in the regional form.
void ShowRegionalDates(QFileDialog& dialog);

}  // namespace kavlen
