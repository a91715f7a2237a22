#pragma once
// Two windows for the service of an installation: the main data files of the
// working month with their time of last change, size and record count
// ("Status souborů", command 4973), and the files the program holds open at
// the moment ("Otevřené soubory", Shift+F1).

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>
#include "ui/screen/opener_dialog.h"

class QLabel;
class QListWidget;

namespace kavlen {

// The value in decimal digits with a blank before every third digit from the
// right that has digits to its left, padded on the left to `width`
// (1234567 reads "1 234 567").
std::string GroupedNumber(std::int64_t value, int width);

// The status lines of the working month's document files of every station
// (146-byte records; the update-lock file KVD01Z left out), invoice files of
// every station (277) and the card file of every warehouse (233), in text
// order: name (14), date dd.mm.yy, two blanks, time hh:mm:ss, two blanks,
// size (15) and records (12), both grouped.
std::vector<std::string> FileStatusLines();
// The heading above the status lines (stored text).
std::string FileStatusHeading();

// One line per file the program holds open, in text order: the descriptor
// right-aligned in 3, three blanks, the file name, cut to 80. The program file
// itself is opened for reading to add its line (the descriptor the system
// gives next) and closed again.
std::vector<std::string> OpenFileLines();

class TStatusSoubDlg : public OpenerDialog {
    Q_OBJECT
public:
    TStatusSoubDlg(QWidget* owner, const std::vector<std::string>& lines);
    QLabel* Heading = nullptr;
    QListWidget* ListBox = nullptr;
};

class TOpenFiles : public OpenerDialog {
    Q_OBJECT
public:
    TOpenFiles(QWidget* owner, const std::vector<std::string>& lines);
    QListWidget* ListBox = nullptr;
};

// Command 4973: the status window, modally.
void ShowFileStatusWindow(QWidget* owner);
// Shift+F1: the open-files window, modally; nothing while it is open already.
void ShowOpenFilesWindow(QWidget* owner);

}  // namespace kavlen
