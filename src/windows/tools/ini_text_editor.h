#pragma once
// TModifINIEdit: a service technician's plain-text editor of an INI file of
// the data directory ("Úprava KAVLEN.INI"). Nothing in the text is
// interpreted; lines are saved with CR LF.

#include <QDialog>
#include <string>
#include "ui/screen/opener_dialog.h"

class QPlainTextEdit;
class QPushButton;

namespace kavlen {

class TModifINIEdit : public OpenerDialog {
    Q_OBJECT
public:
    TModifINIEdit(QWidget* owner, int helpContext);
    QPlainTextEdit* Memo = nullptr;
    QPushButton* KonecButton = nullptr;  // "&Konec": done, save
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

    // The file's text into the memo (nothing when it does not exist).
    void LoadFile(const std::string& path);
    // The memo's text into the file, replacing it whole; false on failure
    // (after the message).
    bool SaveFile(const std::string& path) const;
};

// Command 497 after the access code: the editor on KAVLEN.INI. Saved when
// the file did not exist or the user lets it be overwritten; true when saved.
bool EditProgramIniText(const std::string& path, int helpContext);
// TARMEK.INI: saved on "&Konec" only, Cancel leaves the file as it was.
void EditRegionsIniText(const std::string& path);

}  // namespace kavlen
