#pragma once
// The archive dialog (set, drive or transfer folder, direction; runs the job
// on OK) and the yearly archive's dialog.

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "period/archive/archive_sets.h"
#include "transfer/code_list_transfer.h"
#include "ui/screen/opener_dialog.h"

class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSocketNotifier;

namespace kavlen {

// Mode bits of the archive dialog.
inline constexpr int kArchiveDialogOfferModem = 0x200;
inline constexpr int kArchiveDialogNoCancel = 0x8000;

// The transfer-folder base put in front of "\MODO" or "\MODI".
extern std::string ArchiveTransferBase;

class TDialogArc : public OpenerDialog {
public:
    TDialogArc(int mode, const RParArc* sets, int lastIndex, const ArchiveMedium& medium,
               char cdDrive);
    int SetIndex() const;
    int Direction() const;
    QButtonGroup* Sets() const { return sets_; }
    QButtonGroup* Drives() const { return drives_; }
    QButtonGroup* Directions() const { return directions_; }
    QPushButton* CancelButton() const { return cancel_; }
    // The drive items as shown ("A:", "Modem", ...).
    std::vector<std::string> DriveItems() const { return driveItems_; }
    QGroupBox* Jednotka() const { return jednotka_; }
    int DriveColumns() const { return columns_; }
    // A medium was inserted or removed (the mount table changed): a drive
    // that appeared is added and selected, one that went is disabled, and
    // the form is fitted again.
    void DrivesChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void RunJob();
    void ShowDrives(int selected);
    void NameTheMedium();
    void FitForm();
    void WatchMounts();
    const RParArc* setList_;
    ArchiveMedium medium_;
    bool noCancel_;
    bool offerModem_;
    bool configuredLetter_ = false;
    bool offerA_ = false;
    std::uint32_t present_ = 0;  // the drives there when the list was last made
    std::vector<std::string> driveItems_;
    std::vector<bool> enabled_;
    int columns_ = 1;
    QButtonGroup* sets_;
    QButtonGroup* drives_;
    QButtonGroup* directions_;
    QGroupBox* jednotka_ = nullptr;
    QGroupBox* directionsBox_ = nullptr;
    QGridLayout* driveGrid_ = nullptr;
    QPushButton* cancel_;
    QSocketNotifier* mounts_ = nullptr;
    int mountsFd_ = -1;

public:
    ~TDialogArc() override;
};

// Runs the archive dialog; the direction chosen (0 archive, 1 restore, 2
// contents) comes back, and `mode` receives the index of the set chosen.
int ShowArchiveDialog(int& mode, const RParArc* sets, int lastIndex, const ArchiveMedium& medium,
                      char cdDrive);

class TRocniArchivDlg : public OpenerDialog {
public:
    TRocniArchivDlg(bool restore, const std::string& directory);
    QButtonGroup* Disketa() const { return drives_; }
    QLineEdit* Cesta() const { return path_; }
    QButtonGroup* Mesice() const { return months_; }

private:
    QButtonGroup* drives_;
    QLineEdit* path_;
    QButtonGroup* months_;
};

// The code-list transfer's archive dialog over its one set, on the medium
// of the parameter record: the direction chosen, or -1 when it was closed
// otherwise.
int RunCodeListArchiveDialog(const CodeListArchiveSet& set);

}  // namespace kavlen
