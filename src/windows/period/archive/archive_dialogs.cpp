/*
 * Builds the two archive forms with Qt and, for the first of them, starts the archive job from
 * what was chosen. The constructor of TDialogArc fills two parallel lists, item texts and enabled
 * flags, and ShowDrives turns them into radio buttons, after which NameTheMedium words the form
 * for the chosen medium and FitForm sizes it. While the dialog is open, a change in the mount
 * table leads through DrivesChanged back to ShowDrives. OK goes to RunJob, which composes the
 * archive path and flags and closes the dialog only if the job was not cancelled. TRocniArchivDlg
 * only collects choices for its caller to read.
 */
#include "windows/period/archive/archive_dialogs.h"

#include <fcntl.h>
#include <unistd.h>

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QVBoxLayout>

#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/storage/zip_layer.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/program/working_period.h"
#include "platform/drives.h"
#include "platform/host_path.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "windows/period/archive/archive_job.h"

namespace kavlen {

// RunJob appends a folder name to this base, so the result is longer than two characters and skips
// the drive type test made for plain drive letters.
std::string ArchiveTransferBase;

namespace {

// "A: [LABEL]" for a drive that is there, else the bare letter.
std::string DriveItem(char letter, std::uint32_t present) {
    // Bit 0 of the mask stands for A:, so C: is bit 2. The volume label is asked for only when the
    // bit is set; a drive that is absent or has no readable label keeps the bare "C:" form.
    std::string item = std::string(1, letter) + ":";
    std::string label;
    if ((present >> (letter - 'A') & 1) && GetVolumeLabel(letter, &label))
        item += " [" + label + "]";
    return item;
}

// Fills the grid column by column, and each button's id is its index in the list, which the
// callers use to map a choice back. Five items in two columns give (5 + 2 - 1) / 2 = 3 rows: items
// 0 to 2 on the left, 3 and 4 on the right. The first item starts out checked.
QGroupBox* RadioGroup(const QString& title, const std::vector<QString>& items, QButtonGroup* group,
                      QWidget* parent, int columns = 1) {
    auto* box = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(box);
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        auto* radio = new QRadioButton(items[static_cast<std::size_t>(i)], box);
        group->addButton(radio, i);
        grid->addWidget(radio, i % std::max(rows, 1), i / std::max(rows, 1));
    }
    if (!items.empty()) group->button(0)->setChecked(true);
    return box;
}

}  // namespace

// Every drive present is listed, the CD drive among them.
TDialogArc::TDialogArc(int mode, const RParArc* sets, int lastIndex, const ArchiveMedium& medium,
                       char /*cdDrive*/)
    : setList_(sets), medium_(medium) {
    // The array of sets is kept by pointer, not copied, and RunJob reads it again on OK, so the
    // caller must keep it alive as long as the dialog.
    setWindowTitle(ScreenToQString("Archivace"_win));
    noCancel_ = (mode & kArchiveDialogNoCancel) != 0;
    offerModem_ = (mode & kArchiveDialogOfferModem) != 0;
    const std::uint16_t options = ArchiverParameters().archiveOptions;
    sets_ = new QButtonGroup(this);
    drives_ = new QButtonGroup(this);
    directions_ = new QButtonGroup(this);
    std::vector<QString> setNames;
    // The last index is inclusive: 0 means one set. The button id in this group is the index into
    // the array.
    for (int i = 0; i <= lastIndex; ++i)
        setNames.push_back(ScreenToQString(FileToScreen(sets[i].setName)));

    int preselect = 0;
    // An empty or blank letter means that no drive is configured, and the list then follows the
    // drives present. Any other letter fixes the list for the life of the dialog.
    const std::string letter = medium.drive.Str();
    if (letter.empty() || letter == " ") {
        // A: up to the highest drive there: every drive is a folder of the
        // drive map, a diskette or a USB medium only when mapped to one.
        present_ = GetLogicalDrives();
        int highest = 0;
        for (int d = 0; d < 26; ++d)
            if (present_ >> d & 1) highest = d;
        // Absent drives below the highest one are listed too, disabled, so that the item index is
        // the letter's distance from A. With A:, C: and D: present the items are A:, B:, C:, D:
        // and only B: is disabled. DrivesChanged and RunJob depend on this mapping.
        for (int d = 0; d <= highest; ++d) {
            driveItems_.push_back(DriveItem(static_cast<char>('A' + d), present_));
            enabled_.push_back((present_ >> d & 1) != 0);
        }
        if ((options & kArchiveExtendedOutput) && !enabled_.empty() && enabled_.back())
            preselect = static_cast<int>(driveItems_.size()) - 1;
        // A drive that is not there is never the one offered.
        const auto first = std::find(enabled_.begin(), enabled_.end(), true);
        // If the preselected item is disabled, the first enabled one takes its place. When no
        // drive is present at all, the disabled A: item stays preselected.
        if (preselect < static_cast<int>(enabled_.size()) &&
            !enabled_[static_cast<std::size_t>(preselect)] && first != enabled_.end())
            preselect = static_cast<int>(first - enabled_.begin());
        // The transfer item must come last: it is recognised by its position, and it has no letter
        // that would fit the index mapping of the drives before it. It can be chosen only with the
        // extended output option on.
        if (offerModem_) {
            driveItems_.emplace_back("Modem");
            enabled_.push_back((options & kArchiveExtendedOutput) != 0);
        }
    } else {
        // The case of the configured letter carries a choice: "d" offers A: and D: with D:
        // preselected, "D" offers D: alone. Indexes do not map to letters here, so RunJob takes
        // the drive from the item text.
        configuredLetter_ = true;
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
        offerA_ = letter[0] != upper;
        if (offerA_) driveItems_.emplace_back("A:");
        driveItems_.push_back(std::string(1, upper) + ":");
        enabled_.assign(driveItems_.size(), true);
        preselect = offerA_ ? 1 : 0;
    }

    // The sets on top; the drives 20 pixels below them, the direction level
    // with the drives; the buttons 10 pixels below the lower of the two.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup(ScreenToQString("S čím pracovat"_win), setNames, sets_, this));
    layout->addSpacing(20);
    auto* row = new QHBoxLayout;
    jednotka_ = new QGroupBox(ScreenToQString("Jednotka"_win), this);
    driveGrid_ = new QGridLayout(jednotka_);
    row->addWidget(jednotka_, 0, Qt::AlignTop);
    directionsBox_ =
        RadioGroup(ScreenToQString("Směr archivace"_win),
                   {ScreenToQString("na disketu"_win), ScreenToQString("z diskety"_win),
                    ScreenToQString("obsah archivu"_win)},
                   directions_, this);
    row->addWidget(directionsBox_, 0, Qt::AlignTop);
    layout->addLayout(row);
    layout->addSpacing(10);
    // Only the low four bits of the mode pick the direction: 0 and 1 preselect archiving, 2 and
    // above preselect restoring. The higher bits are the option flags tested above.
    directions_->button((mode & 0x0F) > 1 ? 1 : 0)->setChecked(true);
    // The signal comes for the button switched off as well as for the one switched on; acting only
    // on the latter renames once per change.
    connect(drives_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) NameTheMedium();
    });

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(ScreenToQString("Storno"_win), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    cancel_->setEnabled(!noCancel_);
    // OK is not connected to accept, because the job has to run first and may leave the dialog
    // open.
    connect(ok, &QPushButton::clicked, this, [this] { RunJob(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    layout->addWidget(buttons);
    // Comes after the whole form is built: it renames the direction buttons and measures the
    // complete layout, buttons included.
    ShowDrives(preselect);
    if (!configuredLetter_) WatchMounts();
}

// The descriptor is still -1 when the drive letter is configured or the mount table could not be
// opened, and then there is nothing to close.
TDialogArc::~TDialogArc() {
    if (mountsFd_ >= 0) ::close(mountsFd_);
}

// The mount table reports every mount and unmount as an exceptional
// condition on the open file.
void TDialogArc::WatchMounts() {
    // If the open fails the dialog still works, but its drive list stays as first made. The
    // close-on-exec flag keeps the descriptor out of programs started from this process.
    mountsFd_ = ::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
    if (mountsFd_ < 0) return;
    mounts_ = new QSocketNotifier(mountsFd_, QSocketNotifier::Exception, this);
    connect(mounts_, &QSocketNotifier::activated, this, [this] { DrivesChanged(); });
}

// Compares the drives present now with those of the last list, bit by bit, and edits the item
// lists to match. The transfer item is taken off first and put back at the end, so that during the
// pass each index is again a letter.
void TDialogArc::DrivesChanged() {
    if (configuredLetter_) return;
    const std::uint32_t now = GetLogicalDrives();
    // The transfer folder stays the last item.
    const std::string modemItem = offerModem_ ? driveItems_.back() : std::string();
    const bool modemEnabled = offerModem_ && enabled_.back();
    if (offerModem_) {
        driveItems_.pop_back();
        enabled_.pop_back();
    }
    // The number of leading items still valid. A removal lowers it without shortening the lists,
    // so an arrival later in the same pass first cuts them to this length, and the final resize
    // does so for the rest.
    std::size_t count = driveItems_.size();
    // With no change among the drives this index is selected again, and it still points at the
    // transfer item if that was chosen, since the item returns to the same place.
    int selected = std::max(drives_->checkedId(), 0);
    for (int d = 0; d < 26; ++d) {
        const std::size_t p = static_cast<std::size_t>(d);
        const bool was = (present_ >> d & 1) != 0;
        const bool is = (now >> d & 1) != 0;
        if (!was && is) {
            // Arrival: the items before it stay (missing ones as bare
            // letters), the new drive follows, enabled and selected, and the
            // drives after it go.
            driveItems_.resize(count);
            enabled_.resize(count);
            // Fills the gap up to the new letter. If the list ends at C: and E: arrives, D: is
            // added as a bare, disabled item and E: lands at index 4.
            for (std::size_t q = count; q < p; ++q) {
                driveItems_.push_back(std::string(1, static_cast<char>('A' + q)) + ":");
                enabled_.push_back((now >> q & 1) != 0);
            }
            driveItems_.resize(p);
            enabled_.resize(p);
            driveItems_.push_back(DriveItem(static_cast<char>('A' + d), now));
            enabled_.push_back(true);
            count = p + 1;
            selected = d;
        } else if (was && !is && p < count) {
            // Removal: the drive's item goes blank and disabled; disabled
            // items at the end are dropped; the first item is selected.
            driveItems_[p] = std::string(1, static_cast<char>('A' + d)) + ":";
            // The count then drops past disabled items at the end, but never below one. In a list
            // A: to E: with B: and D: absent, removing E: drops it and D:, leaving A:, B: and C:.
            enabled_[p] = false;
            while (count > 1 && !enabled_[count - 1]) --count;
            selected = 0;
        }
    }
    driveItems_.resize(count);
    enabled_.resize(count);
    if (offerModem_) {
        driveItems_.push_back(modemItem);
        enabled_.push_back(modemEnabled);
    }
    present_ = now;
    ShowDrives(selected);
}

// Rebuilds all drive buttons from the item lists. Deleting a button also takes it out of its
// group, so the ids can be given out again from 0.
void TDialogArc::ShowDrives(int selected) {
    while (QLayoutItem* item = driveGrid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < static_cast<int>(driveItems_.size()); ++i) {
        auto* radio =
            new QRadioButton(ScreenToQString(driveItems_[static_cast<std::size_t>(i)]), jednotka_);
        radio->setEnabled(enabled_[static_cast<std::size_t>(i)]);
        drives_->addButton(radio, i);
    }
    // An index without a button leaves nothing checked, and readers of the group then treat the
    // missing choice as item 0. The medium is named by a direct call below because in that case no
    // toggle signal comes.
    if (auto* b = drives_->button(selected)) b->setChecked(true);
    NameTheMedium();
    FitForm();
}

// The drive group and the directions name the medium chosen: a diskette
// drive, a disk (a folder of the drive map) or the transfer folder.
void TDialogArc::NameTheMedium() {
    const int item = std::max(drives_->checkedId(), 0);
    const std::string text = item < static_cast<int>(driveItems_.size())
                                 ? driveItems_[static_cast<std::size_t>(item)]
                                 : std::string();
    const bool transfer = offerModem_ && item == static_cast<int>(driveItems_.size()) - 1;
    // Only a text with a colon in second place yields a letter, so "Modem" gives none. A: and B:
    // count as diskettes whatever the drive type says; other letters do so only when the type is
    // removable.
    const char letter = text.size() >= 2 && text[1] == ':'
                            ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])))
                            : '\0';
    const bool diskette =
        !transfer && (letter == 'A' || letter == 'B' ||
                      (letter != '\0' && GetDriveType(letter) == kDriveRemovable));
    std::string to, from;
    if (transfer) {
        to = "do složky přenosu"_win.str();
        from = "ze složky přenosu"_win.str();
    } else if (diskette) {
        to = "na disketu"_win.str();
        from = "z diskety"_win.str();
    } else {
        const std::string drive = letter != '\0' ? std::string(1, letter) + ":" : std::string();
        to = "na disk "_win.str() + drive;
        from = "z disku "_win.str() + drive;
    }
    jednotka_->setTitle(
        ScreenToQString(diskette ? "Disketová jednotka"_win.str() : "Jednotka"_win.str()));
    // Only the first two directions name the medium; the contents listing keeps its text.
    directions_->button(0)->setText(ScreenToQString(to));
    directions_->button(1)->setText(ScreenToQString(from));
}

// The drives take one column while the form fits inside the main window.
// Otherwise the form shrinks in steps of 16 pixels, the drive group with
// it, and the drives take more columns until each row is taller than 19
// pixels.
void TDialogArc::FitForm() {
    const int n = static_cast<int>(driveItems_.size());
    // Lays the buttons out column by column, as RadioGroup does. Each is removed from the grid
    // first so that it can be added again in another cell.
    auto place = [this, n](int columns) {
        for (int i = 0; i < n; ++i) driveGrid_->removeWidget(drives_->button(i));
        const int rows = (n + columns - 1) / std::max(columns, 1);
        for (int i = 0; i < n; ++i)
            driveGrid_->addWidget(drives_->button(i), i % std::max(rows, 1), i / std::max(rows, 1));
        columns_ = columns;
    };
    // Lifts the fixed height left by an earlier fit, which would otherwise be counted into the
    // size of the form measured below.
    jednotka_->setMinimumHeight(0);
    jednotka_->setMaximumHeight(QWIDGETSIZE_MAX);
    place(1);
    layout()->activate();
    const int natural = jednotka_->sizeHint().height();
    // The buttons follow the lower of the drives and the direction: the form
    // shrinks with the drives only while they are the lower one.
    const int direction = directionsBox_->sizeHint().height();
    const int base = sizeHint().height() - std::max(natural, direction);
    int group = natural;
    // Without a main window the limit is 0 and nothing shrinks. With 250 pixels for the rest of
    // the form, a group of 500, a lower direction box and a limit of 600, ten steps bring the
    // group to 340, and 250 + 340 fits.
    const int limit = MainWindowWidget != nullptr ? MainWindowWidget->height() : 0;
    while (limit > 0 && base + std::max(group, direction) > limit && group > direction) group -= 16;
    if (group != natural && n > 0) {
        const int rowHeight =
            drives_->button(0)->sizeHint().height() + std::max(driveGrid_->verticalSpacing(), 0);
        // What the group needs besides its rows, such as title and margins. Twenty rows of 22 in a
        // group of 500 leave 60; at a height of 340 one column gives 280 / 20 = 14 per row, too
        // little, and two columns give 280 / 10 = 28, so two are used.
        const int frame = natural - n * rowHeight;
        int columns = 1;
        while (columns < n && (group - frame) / ((n + columns - 1) / columns) <= 19) ++columns;
        place(columns);
        jednotka_->setFixedHeight(group);
    }
    layout()->activate();
    resize(width(), sizeHint().height());
}

// With no button checked the group reports -1, which becomes 0 so that the result can serve as an
// index.
int TDialogArc::SetIndex() const {
    return std::max(sets_->checkedId(), 0);
}
int TDialogArc::Direction() const {
    return std::max(directions_->checkedId(), 0);
}

void TDialogArc::keyPressEvent(QKeyEvent* event) {
    // "|" and "'" close the dialog as Cancel does, unless it cannot be cancelled.
    if (event->text() == QStringLiteral("|") || event->text() == QStringLiteral("'")) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The Cancel button, the "|" and "'" keys, Escape and closing the window all arrive here, so this
// one test keeps a dialog that may not be cancelled open.
void TDialogArc::reject() {
    if (noCancel_) return;
    QDialog::reject();
}

void TDialogArc::RunJob() {
    const int direction = Direction();
    // Only restoring overwrites working data, so only it asks; a refusal leaves the dialog open
    // with its choices.
    if (direction == 1 && !AskYesNo("POZOR\rData na disku budou přepsána daty z archivu"_kam))
        return;
    const RParArc& set = setList_[SetIndex()];
    // Every archive name gets the medium's directory in place of its own.
    std::string target = set.archivePath;
    std::string directory = medium_.directory.Str();
    // Every blank is removed, inside the directory too. A directory that is blank throughout
    // leaves the set's own archive path in force.
    directory.erase(std::remove(directory.begin(), directory.end(), ' '), directory.end());
    if (!directory.empty()) {
        if (directory.back() != '\\') directory += '\\';
        std::string rebuilt;
        std::size_t from = 0;
        // Takes the comma-separated names one at a time, strips each of its path and puts the
        // directory in front. With directory "ARCH", "C:\X\A.ZIP,B.ZIP" becomes
        // "ARCH\A.ZIP,ARCH\B.ZIP". After the last name the start moves past the end, which stops
        // the loop.
        while (from <= target.size()) {
            std::size_t to = target.find(',', from);
            if (to == std::string::npos) to = target.size();
            std::string item = target.substr(from, to - from);
            std::size_t slash = item.find_last_of("\\:");
            rebuilt += (rebuilt.empty() ? "" : ",") + directory +
                       (slash == std::string::npos ? item : item.substr(slash + 1));
            from = to + 1;
        }
        target = rebuilt;
    }
    // The direction occupies the low bits of the job flags; the other flags are added to it.
    std::uint16_t flags = static_cast<std::uint16_t>(direction);
    if (medium_.mediumKind == 1) flags |= kJobPlainDirectory;
    const int item = std::max(drives_->checkedId(), 0);
    std::string drive;
    if (configuredLetter_) {
        // The configured drive is the last item whether or not A: is offered before it.
        drive = (offerA_ && item == 0) ? std::string("A:") : driveItems_.back().substr(0, 2);
    } else if (offerModem_ && item == static_cast<int>(driveItems_.size()) - 1) {
        // Restoring reads from one folder; archiving and listing the contents use the other.
        drive = ArchiveTransferBase + (direction == 1 ? "\\MODI" : "\\MODO");
        flags |= kJobNoDiskette;
    } else {
        // Built from the index and not from the text, which may carry a volume label after the
        // letter.
        drive = std::string(1, static_cast<char>('A' + item)) + ":";
    }
    // A folder on the computer's own disks is a plain directory: no
    // diskette to insert, and its other files are never listed for deletion.
    if (drive.size() == 2 && drive != "A:" && drive != "B:" &&
        GetDriveType(drive[0]) != kDriveRemovable)
        flags |= kJobPlainDirectory;
    // The label expected on the medium: none for a plain directory medium, else the medium's own
    // label if it is not blank, else the one of the set.
    std::string label = set.diskLabel;
    if (medium_.mediumKind == 1)
        label.clear();
    else if (medium_.diskLabel.Str().find_first_not_of(' ') != std::string::npos)
        label = medium_.diskLabel.Str();
    // A directory of the medium that climbs out of the drive is refused.
    if (target.find("..") != std::string::npos) {
        ShowErrorBox("Chybný adresář archivu "_kam.str() + target);
        return;
    }
    // The path must start at the root of the drive, because the drive is joined directly in front:
    // "D:" and "ARCH\A.ZIP" give "D:\ARCH\A.ZIP".
    if (!target.empty() && target[0] != '\\') target = "\\" + target;
    RunArchiveJob(flags, set.fileMasks, drive + target, set.sourceDir, label, set.acceptedNames);
    // After a diskette swap the dialog stays for the next diskette.
    if (!ArchiveJobCancelled()) done(QDialog::Accepted);
}

// The mode is read for the options before it is overwritten with the set index. The result of exec
// is not passed on: after Cancel the caller gets the index and direction just as after OK.
int ShowArchiveDialog(int& mode, const RParArc* sets, int lastIndex, const ArchiveMedium& medium,
                      char cdDrive) {
    TDialogArc dialog(mode, sets, lastIndex, medium, cdDrive);
    dialog.exec();
    mode = dialog.SetIndex();
    return dialog.Direction();
}

TRocniArchivDlg::TRocniArchivDlg(bool restore, const std::string& directory) {
    setWindowTitle(ScreenToQString(restore ? "Roční archivace - obnova dat"_win.str()
                                           : "Roční archivace"_win.str()));
    drives_ = new QButtonGroup(this);
    months_ = new QButtonGroup(this);
    const std::vector<char> mapped = MappedDrives();
    // The last mapped drive is taken as the highest letter, so the mapping has to be in ascending
    // order. With nothing mapped, A: to C: are listed, all disabled.
    const char highest = mapped.empty() ? 'C' : mapped.back();
    std::vector<QString> drives;
    for (char l = 'A'; l <= highest; ++l)
        drives.push_back(ScreenToQString(std::string(1, l) + ":"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup(ScreenToQString("Disketa:"_win), drives, drives_, this,
                                 drives.size() > 16 ? 2 : 1));
    for (char l = 'A'; l <= highest; ++l)
        drives_->button(l - 'A')->setEnabled(std::find(mapped.begin(), mapped.end(), l) !=
                                             mapped.end());
    // There is no C: button when the highest mapped letter is below it; the first item then stays
    // checked.
    if (auto* c = drives_->button('C' - 'A')) c->setChecked(true);
    layout->addWidget(new QLabel(ScreenToQString("Adresář pro archivy:"_win), this));
    path_ = new QLineEdit(ScreenToQString(directory), this);
    path_->setMaxLength(72);
    layout->addWidget(path_);
    std::vector<QString> months;
    // Offers the months from January to the working month, and January even if that month is below
    // 1. The button id is the month less one, so May has id 4.
    for (int m = 1; m <= std::max(WorkingPeriod.Month, 1); ++m)
        months.push_back(ScreenToQString(MonthName(m)));
    layout->addWidget(RadioGroup(
        ScreenToQString(restore ? "Začátek obnovy:"_win.str() : "Začátek archivace:"_win.str()),
        months, months_, this, 2));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Wraps the code-list set in a local set record, which outlives the dialog that points to it. Mode
// 0 means no transfer item, Cancel allowed and archiving preselected.
int RunCodeListArchiveDialog(const CodeListArchiveSet& s) {
    RParArc set;
    set.setName = s.setName;
    set.fileMasks = s.fileMasks;
    set.archivePath = s.archiveName;
    set.sourceDir = s.sourceDir;
    ArchiveMedium medium = ArchiveMediumOf(ParamRecord());
    char drive = ' ', cd = ' ';
    ArchiveDriveSetting(&drive, &cd);
    // A zero letter becomes a blank, which the dialog takes as no configured drive, so it lists
    // the drives present.
    medium.drive = std::string(1, drive == '\0' ? ' ' : drive);
    // Macros are expanded here because RunJob uses the directory as it stands, apart from removing
    // blanks.
    medium.directory = ExpandArchiveDirMacros(medium.directory.Str(), 72);
    TDialogArc dialog(0, &set, 0, medium, cd);
    return dialog.exec() == QDialog::Accepted ? dialog.Direction() : -1;
}

}  // namespace kavlen
