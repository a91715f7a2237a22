/*
 * Converts the stored caption and filter to screen text, runs a modal Qt save dialog over the
 * window in front and returns the chosen path. A proc set in the call table answers instead,
 * before any widget is built. Cancelling and an empty choice both come back as nullopt.
 */
#include "ui/save_file_dialog.h"

#include <QFileDialog>

#include "base/text/code_page.h"
#include "ui/file_dialog_dates.h"
#include "ui/screen/opening_window.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

SaveFileDialogCallTable SaveFileDialogCalls;

std::optional<std::string> AskSaveFileName(std::string_view storedCaption,
                                           std::string_view storedFilter,
                                           std::string_view suggested) {
    if (SaveFileDialogCalls.dialog)
        return SaveFileDialogCalls.dialog(storedCaption, storedFilter, suggested);
    QFileDialog dialog(OpeningWindow(), ScreenToQString(FileToScreen(storedCaption)),
                       QString::fromStdString(std::string(suggested)),
                       ScreenToQString(FileToScreen(storedFilter)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet, which a new file needs.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!suggested.empty()) dialog.selectFile(QString::fromStdString(std::string(suggested)));
    ShowRegionalDates(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().front();
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
}

}  // namespace kavlen
