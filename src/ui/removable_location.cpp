/*
 * Lets the user pick a removable volume and a directory on it, and returns the full path for a
 * given file name without creating the file. FillDrives takes the volumes from the injected source
 * or the mount table and selects the first; DisksChange then moves to its root, and ShowDirectory
 * lists the subdirectories and refreshes the displayed path. A watcher and a timer both lead to
 * Recheck, which refills only when the list of roots differs. The source and the mount roots are
 * shared by the whole process, so a replacement affects every later lookup.
 */
#include "ui/removable_location.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

namespace fs = std::filesystem;

RemovableVolumeSource& Source() {
    static RemovableVolumeSource source;
    return source;
}

std::vector<std::string>& Roots() {
    static std::vector<std::string> roots;
    return roots;
}

// Whether `path` is `root` or lies below it.
bool Below(const std::string& path, const std::string& root) {
    // An empty root would turn into "/" below and match every absolute path.
    if (root.empty()) return false;
    // The trailing slash keeps "/media2/x" from counting as below "/media".
    const std::string r = root.back() == '/' ? root : root + "/";
    return path == root || path.rfind(r, 0) == 0;
}

// The block device of a mount ("/dev/sdb1") is removable when its disk's
// sysfs flag says so; an image attached to a loop device counts as one.
bool RemovableDevice(const std::string& device) {
    if (device.rfind("/dev/", 0) != 0) return false;
    const std::string name = device.substr(5);
    if (name.rfind("loop", 0) == 0) return true;
    std::error_code ec;
    // The entry in /sys/class/block is a link; resolving it gives the real device directory, where
    // a partition such as sdb1 lies inside its disk sdb. The removable flag belongs to the disk,
    // hence the step to the parent. A device that cannot be resolved or a flag that cannot be read
    // counts as not removable.
    fs::path node = fs::canonical("/sys/class/block/" + name, ec);
    if (ec) return false;
    if (fs::exists(node / "partition")) node = node.parent_path();
    std::ifstream flag(node / "removable");
    char c = '0';
    return flag.get(c) && c == '1';
}

}  // namespace

std::vector<std::string> RemovableMountRoots() {
    return Roots().empty() ? std::vector<std::string>{"/media", "/run/media"} : Roots();
}

void SetRemovableMountRoots(std::vector<std::string> roots) {
    Roots() = std::move(roots);
}

std::vector<RemovableVolume> MountedRemovableVolumes() {
    const std::vector<std::string> roots = RemovableMountRoots();
    std::vector<RemovableVolume> volumes;
    // The mount table lists older mounts first.
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        const std::string root = info.rootPath().toStdString();
        // A file system mounted on a mount root itself is left out; only those deeper down are
        // media, at whatever depth.
        if (!std::any_of(roots.begin(), roots.end(),
                         [&](const std::string& r) { return Below(root, r) && root != r; }))
            continue;
        if (!info.isValid() || !info.isReady() || info.bytesTotal() <= 0) continue;
        if (!RemovableDevice(info.device().toStdString())) continue;
        const QString name =
            info.name().isEmpty() ? QFileInfo(info.rootPath()).fileName() : info.name();
        volumes.push_back({root, name.toStdString()});
    }
    std::reverse(volumes.begin(), volumes.end());
    return volumes;
}

RemovableVolumeSource SetRemovableVolumeSource(RemovableVolumeSource source) {
    RemovableVolumeSource previous = std::move(Source());
    Source() = std::move(source);
    return previous;
}

TDPathNameDialog::TDPathNameDialog(std::string fileName, QWidget* owner)
    : QDialog(owner), fileName_(std::move(fileName)) {
    setObjectName(QStringLiteral("TDPathNameDialog"));
    setWindowTitle(ScreenToQString("Soubor zapsat na"_win));
    resize(460, 330);
    const auto label = [this](std::string_view text, int left, int top, int width) {
        auto* l = new QLabel(ScreenToQString(text), this);
        l->setGeometry(left, top, width, 18);
        return l;
    };
    Label1 = label("Název souboru:"_win, 12, 12, 110);
    NazevSouboru = label("", 124, 12, 324);
    NazevSouboru->setObjectName(QStringLiteral("NazevSouboru"));
    Label2 = label("Disk:"_win, 12, 42, 110);
    Disks = new QComboBox(this);
    Disks->setObjectName(QStringLiteral("Disks"));
    Disks->setGeometry(124, 38, 324, 24);
    Label3 = label("Cesta:"_win, 12, 72, 110);
    Cesta = label("", 124, 72, 324);
    Cesta->setObjectName(QStringLiteral("Cesta"));
    DirectoryListBox = new QListWidget(this);
    DirectoryListBox->setObjectName(QStringLiteral("DirectoryListBox"));
    DirectoryListBox->setGeometry(124, 96, 324, 180);
    OKButton = new QPushButton(ScreenToQString("V pořádku"_win), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(348, 288, 100, 28);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(Disks, &QComboBox::currentIndexChanged, this, [this] { DisksChange(); });
    connect(DirectoryListBox, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { DirectoryActivated(item); });

    // Media plugged in or pulled out: the mount roots change, and the timer
    // catches what the watcher cannot see (a root made after the start).
    watcher_ = new QFileSystemWatcher(this);
    // The watcher does not look into subdirectories by itself, so the first level is added too:
    // with /run/media the volumes usually appear in a directory per user, one level further down.
    for (const std::string& root : RemovableMountRoots()) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) continue;
        watcher_->addPath(QString::fromStdString(root));
        for (const auto& entry : fs::directory_iterator(root, ec))
            if (entry.is_directory(ec))
                watcher_->addPath(QString::fromStdString(entry.path().string()));
    }
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { Recheck(); });
    timer_ = new QTimer(this);
    timer_->setInterval(700);
    connect(timer_, &QTimer::timeout, this, [this] { Recheck(); });
    timer_->start();

    FillDrives();
    RefreshName();
}

TDPathNameDialog::~TDPathNameDialog() = default;

void TDPathNameDialog::FillDrives() {
    const RemovableVolumeSource& source = Source();
    // volumes_ is updated before the warning below, so a Recheck that comes while the box is open
    // finds no difference and does not warn again.
    volumes_ = source ? source() : MountedRemovableVolumes();
    // Clearing and adding items changes the current index, which would call DisksChange on a
    // half-filled list. The block lasts to the end of the function and covers setCurrentIndex as
    // well, so DisksChange is called by hand.
    QSignalBlocker block(Disks);
    Disks->clear();
    for (const RemovableVolume& v : volumes_) Disks->addItem(QString::fromStdString(v.root));
    if (volumes_.empty()) {
        // Forgetting the root makes the same medium count as new when it is plugged in again, so
        // DisksChange shows its directories.
        volumeRoot_.clear();
        ShowDirectory("");
        WarnOkCancel("Nenalezeno výměnné médium, vložte nějaké"_kam);  // the answer changes nothing
        return;
    }
    Disks->setCurrentIndex(0);
    DisksChange();
}

void TDPathNameDialog::Recheck() {
    const RemovableVolumeSource& source = Source();
    const std::vector<RemovableVolume> now = source ? source() : MountedRemovableVolumes();
    const auto roots = [](const std::vector<RemovableVolume>& list) {
        std::vector<std::string> r;
        for (const RemovableVolume& v : list) r.push_back(v.root);
        return r;
    };
    // Only the roots and their order count, not the labels. Without this test each tick of the
    // timer would select the first volume again, and with no media it would repeat the warning.
    if (roots(now) != roots(volumes_)) FillDrives();
}

void TDPathNameDialog::DisksChange() {
    const int index = Disks->currentIndex();
    if (index < 0 || index >= static_cast<int>(volumes_.size())) return;
    const std::string root = volumes_[static_cast<std::size_t>(index)].root;
    // A refill that leaves the same volume first keeps the directory the user had reached: with G
    // and E listed and G/DATA open, pulling out E changes nothing here. A new medium placed first
    // moves the dialog to its root.
    if (root != volumeRoot_) {
        // Set before ShowDirectory, which compares against it to decide whether to offer "..".
        volumeRoot_ = root;
        ShowDirectory(root);
    }
    RefreshName();
}

void TDPathNameDialog::ShowDirectory(const std::string& directory) {
    directory_ = directory;
    Cesta->setText(QString::fromStdString(directory));
    DirectoryListBox->clear();
    if (!directory.empty()) {
        if (directory != volumeRoot_) DirectoryListBox->addItem(QStringLiteral(".."));
        QDir dir(QString::fromStdString(directory));
        for (const QString& name :
             dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
            DirectoryListBox->addItem(name);
    }
    RefreshName();
}

void TDPathNameDialog::DirectoryActivated(QListWidgetItem* item) {
    if (item == nullptr || directory_.empty()) return;
    const std::string name = item->text().toStdString();
    // From /media/G/DATA, ".." gives /media/G. From /media/G it would give /media, which the check
    // below refuses even though the list offers no ".." there.
    fs::path next = name == ".." ? fs::path(directory_).parent_path() : fs::path(directory_) / name;
    const std::string path = next.lexically_normal().string();
    // Never above the medium's root.
    if (!Below(path, volumeRoot_)) return;
    ShowDirectory(path);
}

void TDPathNameDialog::RefreshName() {
    NazevSouboru->setText(QString::fromStdString(ChosenPath()));
}

std::string TDPathNameDialog::ChosenPath() const {
    if (directory_.empty()) return {};
    // A directory that already ends in a slash, such as "/", gets no second one.
    return directory_ + (directory_.back() == '/' ? "" : "/") + fileName_;
}

void TDPathNameDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

std::string ChooseFileLocation(std::string_view fileName) {
    auto* dialog = new TDPathNameDialog(std::string(fileName));
    // The dialog must outlive exec, because the path is read from it afterwards and it is deleted
    // by hand.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    std::string path;
    // OK with no medium present also gives an empty path, so the caller cannot tell it from a
    // cancel.
    if (dialog->exec() == QDialog::Accepted) path = dialog->ChosenPath();
    delete dialog;
    return path;
}

}  // namespace kavlen
