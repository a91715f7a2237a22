#pragma once
// The memory and program-files window (F12): the allocator's figures, the
// free space of the current disk, the date of the program file and, on
// request, the program's files with their sizes and dates.

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QPlainTextEdit;

namespace kavlen {

class THeapSts : public QDialog {
    Q_OBJECT
public:
    explicit THeapSts(QWidget* owner);
    QLabel* Labels[12] = {};
    QPlainTextEdit* Panel = nullptr;

    void ModulyClick();
};

// Seam of the windows tier: the program-file list of start-up (shell/program_services.cpp).
struct ProgramFilesCallTable {
    // The routine that gives the program-file list; ShowProgramFiles sets it.
    std::function<std::string()> programFiles;
};
extern ProgramFilesCallTable ProgramFilesCalls;

// Shows the window modally unless it is open already.
void ShowHeapStatus(QWidget* owner);
// One line per program file that exists in the program directory: the name
// padded to 12, the size right-aligned in 9, two blanks, the date dd.mm.yyyy,
// a blank and the time hh:mm:ss; lines separated by a carriage return.
std::string ProgramFilesList();
// The free space given in units of 1024 bytes, as megabytes with three
// decimals in the program's number format: 80700948 units read "78 809,520".
std::string FreeSpaceText(std::int64_t units);

}  // namespace kavlen
