#pragma once
// The window that lists the files a diskette already holds besides the
// job's own archives and asks what to do with them: "&Zrušit" deletes them,
// "&Ponechat" keeps them, "&Vyměnit" (or Esc) lets the user swap the
// diskette.

#include <QDialog>
#include <string>
#include <vector>
#include "ui/screen/opener_dialog.h"

class QLabel;
class QListWidget;

namespace kavlen {

inline constexpr int kForeignDelete = 1;
inline constexpr int kForeignKeep = 2;
inline constexpr int kForeignSwap = 3;

class TArcScr : public OpenerDialog {
public:
    // The lines are shown sorted; `drive` is the target's letter.
    TArcScr(char drive, std::vector<std::string> lines);
    QLabel* Nadpis;
    QListWidget* Adresar;
};

// Runs the window: kForeignDelete, kForeignKeep or kForeignSwap.
int AskForeignFiles(char drive, std::vector<std::string> lines);

}  // namespace kavlen
