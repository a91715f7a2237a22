#pragma once
// Reports printed to a text file in the tests through the main window: the
// next print dialog chooses "soubor" and names the file, and the file's lines
// are read back (UTF-8, without line ends and form feeds).
//
//     testing::NextReportToFile("C:\\OUT\\SESTAVA.TXT");
//     window.Dispatch(1370);
//     auto lines = testing::TextFileLines("C:\\OUT\\SESTAVA.TXT");

#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host_path.h"
#include "print/report_print_dialog.h"
#include "testing/program_output.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen::testing {

// The next print dialog sends its report to the file (program spelling); an
// earlier file of that name is removed first.
inline void NextReportToFile(const std::string& name) {
    const std::string host = HostPath(name);
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::filesystem::remove(host);
    OnNextModalOf<TTiskSestavy>([name](TTiskSestavy* dialog) {
        dialog->Vystup->SetItemIndex(kOutputFile);
        OnNextModalOf<TNameOfFileDlg>([name](TNameOfFileDlg* files) {
            files->NazevSoub->ShowText(name);
            QTest::mouseClick(files->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
}

// The report file's lines; none when it was not written.
inline std::vector<std::string> TextFileLines(const std::string& name) {
    if (!std::filesystem::exists(HostPath(name))) return {};
    return ReportFileLines(HostPath(name));
}

}  // namespace kavlen::testing
