#include "ui/save_file_dialog.h"

#include <QFileDialog>

#include "base/text/code_page.h"
#include "ui/screen/opening_window.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

SaveFileDialogCallTable SaveFileDialogCalls;

std::optional<std::string> AskSaveFileName(std::string_view storedCaption,
                                           std::string_view storedFilter,
                                           std::string_view suggested) {
    if (SaveFileDialogCalls.dialog)
        return SaveFileDialogCalls.dialog(storedCaption, storedFilter, suggested);
    const QString chosen =
        QFileDialog::getSaveFileName(OpeningWindow(), ScreenToQString(FileToScreen(storedCaption)),
                                     QString::fromStdString(std::string(suggested)),
                                     ScreenToQString(FileToScreen(storedFilter)));
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
}

}  // namespace kavlen
