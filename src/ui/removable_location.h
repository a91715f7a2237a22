#pragma once
// "Soubor zapsat na": where a file for a supplier goes, on a removable
// medium (USB stick, card) and a directory on it.
//
//     std::string path = ChooseFileLocation("MINE0524.TXT");  // empty: nothing chosen
//
// The media are the mounted volumes under the mount roots (/media and
// /run/media) whose block device is removable (a loop-attached image counts
// as one) and which hold a medium, newest mount first. The dialog follows
// media plugged in or pulled out while it is open: a watcher on the mount
// roots and a short timer refill the list when it changed. The chosen path
// stays below the chosen volume, and the program's current directory is
// never changed. Tests put their own volume source in.

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

namespace kavlen {

struct RemovableVolume {
    std::string root;   // host path of the mount point
    std::string label;  // the volume's name as the list shows it
};

using RemovableVolumeSource = std::function<std::vector<RemovableVolume>()>;

// The removable volumes mounted under the mount roots, newest first.
std::vector<RemovableVolume> MountedRemovableVolumes();
// The source the dialog asks; empty puts MountedRemovableVolumes back.
// Returns the one it replaces.
RemovableVolumeSource SetRemovableVolumeSource(RemovableVolumeSource source);
// The folders under which media are mounted; empty puts the default back.
void SetRemovableMountRoots(std::vector<std::string> roots);
std::vector<std::string> RemovableMountRoots();

class TDPathNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit TDPathNameDialog(std::string fileName, QWidget* owner = nullptr);
    ~TDPathNameDialog() override;

    QLabel* Label1 = nullptr;
    QLabel* NazevSouboru = nullptr;  // the full path that would be written
    QLabel* Label2 = nullptr;
    QComboBox* Disks = nullptr;  // the media, newest first
    QLabel* Label3 = nullptr;
    QLabel* Cesta = nullptr;  // the directory chosen
    QListWidget* DirectoryListBox = nullptr;
    QPushButton* OKButton = nullptr;

    // Fills the list of media again; with none, the warning.
    void FillDrives();
    // The directory list moves to the root of the chosen medium.
    void DisksChange();
    // The directory chosen (host path), empty when there is none.
    std::string Directory() const { return directory_; }
    // The directory, a "/" and the file name; empty without a directory.
    std::string ChosenPath() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowDirectory(const std::string& directory);
    void DirectoryActivated(QListWidgetItem* item);
    void RefreshName();
    void Recheck();

    std::string fileName_;
    std::string directory_;
    std::string volumeRoot_;
    std::vector<RemovableVolume> volumes_;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* timer_ = nullptr;
};

// The full path of the file on the chosen medium; empty when cancelled.
std::string ChooseFileLocation(std::string_view fileName);

}  // namespace kavlen
