/*
 * Shows the archive dialog, which starts the job itself, and the yearly dialog, which only
 * collects choices. Both are built from radio groups whose button ids equal the item's index, and
 * the code reads the choices back through those ids. In TDialogArc the constructor decides which
 * drives are listed and in what order, and RunJob turns the chosen index back into a drive, so the
 * two must change together. RunJob then joins drive, directory and set into one call of
 * RunArchiveJob and closes the dialog unless that job was cancelled.
 */
#include "period/archive_dialogs.h"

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
#include <QVBoxLayout>

#include "app/core/working_period.h"
#include "base/code_page.h"
#include "base/date_num.h"
#include "base/code_page_literal.h"
#include "base/message_box.h"
#include "base/text_routines.h"
#include "period/archive_job.h"
#include "period/zip_layer.h"
#include "platform/drives.h"
#include "platform/host_path.h"
#include "ui/screen_text.h"

namespace kavlen {

// Base folder for the "Modem" choice: RunJob adds \MODI when restoring and \MODO otherwise.
std::string ArchiveTransferBase;

namespace {

// Gives each button its item's index as id and checks the first one; callers may choose another
// afterwards.
QGroupBox* RadioGroup(const QString& title, const std::vector<QString>& items, QButtonGroup* group, QWidget* parent,
                      int columns = 1) {
    auto* box = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(box);
    // Rounds up, and the grid is filled column by column: 9 items in 2 columns give 5 rows, so
    // item 5 starts the second column.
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

TDialogArc::TDialogArc(int mode, const RParArc* sets, int lastIndex, const ArchiveMedium& medium, char cdDrive)
    : setList_(sets), medium_(medium) {
    setWindowTitle(ScreenToQString("Archivace"_win));
    // mode carries flag bits together with a value in its low four bits, which is used further
    // down to preselect the direction.
    noCancel_ = (mode & kArchiveDialogNoCancel) != 0;
    offerModem_ = (mode & kArchiveDialogOfferModem) != 0;
    const std::uint16_t options = ArchiverParameters().archiveOptions;
    sets_ = new QButtonGroup(this);
    drives_ = new QButtonGroup(this);
    directions_ = new QButtonGroup(this);
    std::vector<QString> setNames;
    // lastIndex is inclusive, so sets must hold lastIndex + 1 entries.
    for (int i = 0; i <= lastIndex; ++i) setNames.push_back(ScreenToQString(FileToScreen(sets[i].setName)));

    int preselect = 0;
    const std::string letter = medium.drive.Str();
    std::vector<bool> enabled;
    if (letter.empty() || letter == " ") {
        // A: up to the highest drive that is removable or the CD drive.
        const std::uint32_t present = GetLogicalDrives();
        int highest = 0;
        // Bit d of the mask stands for the letter 'A' + d, and type 2 is a removable drive. With
        // removable A: and E: highest becomes 4; if nothing fits it stays 0 and only A: is listed.
        for (int d = 0; d < 26; ++d)
            if ((present >> d & 1) && (GetDriveType(static_cast<char>('A' + d)) == 2 || 'A' + d == std::toupper(cdDrive)))
                highest = d;
        // Absent letters in between are listed too, but disabled. RunJob works out the letter as
        // 'A' plus the index, so a gap in the list would shift each drive after it.
        for (int d = 0; d <= highest; ++d) {
            const char l = static_cast<char>('A' + d);
            std::string label;
            std::string item = std::string(1, l) + ":";
            if ((present >> d & 1) && GetVolumeLabel(l, &label)) item += " [" + label + "]";
            driveItems_.push_back(item);
            enabled.push_back((present >> d & 1) != 0);
        }
        // Done before "Modem" is added, so the last item is still the highest drive.
        if ((options & kArchiveExtendedOutput) && !enabled.empty() && enabled.back())
            preselect = static_cast<int>(driveItems_.size()) - 1;
        // Has to be the last item, as RunJob knows it by its position.
        if (offerModem_) {
            driveItems_.emplace_back("Modem");
            enabled.push_back((options & kArchiveExtendedOutput) != 0);
        }
    } else {
        configuredLetter_ = true;
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
        // Lower case asks for A: as well: "d" lists A: and D: with D: chosen, while "D" lists D:
        // alone.
        offerA_ = letter[0] != upper;
        if (offerA_) driveItems_.emplace_back("A:");
        driveItems_.push_back(std::string(1, upper) + ":");
        enabled.assign(driveItems_.size(), true);
        preselect = offerA_ ? 1 : 0;
    }
    std::vector<QString> driveTexts;
    for (const std::string& d : driveItems_) driveTexts.push_back(ScreenToQString(d));

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(RadioGroup(ScreenToQString("S čím pracovat"_win), setNames, sets_, this));
    left->addSpacing(20);
    left->addWidget(RadioGroup(ScreenToQString("Disketová jednotka"_win), driveTexts, drives_, this,
                               driveTexts.size() > 8 ? 2 : 1));
    row->addLayout(left);
    row->addWidget(RadioGroup(ScreenToQString("Směr archivace"_win),
                              {ScreenToQString("na disketu"_win), ScreenToQString("z diskety"_win),
                               ScreenToQString("obsah archivu"_win)},
                              directions_, this),
                   0, Qt::AlignTop);
    layout->addLayout(row);
    // Index i is the button id, so enabled must have exactly one entry for each drive item.
    for (std::size_t i = 0; i < enabled.size(); ++i) drives_->button(static_cast<int>(i))->setEnabled(enabled[i]);
    // Replaces the first-item choice made by RadioGroup.
    if (drives_->button(preselect) != nullptr) drives_->button(preselect)->setChecked(true);
    // A low value above 1 starts on restoring, otherwise on archiving; listing the contents is
    // never preselected.
    directions_->button((mode & 0x0F) > 1 ? 1 : 0)->setChecked(true);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(ScreenToQString("Storno"_win), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    cancel_->setEnabled(!noCancel_);
    // OK leads to RunJob and not to accept(), so the dialog stays open when the user declines the
    // warning or the job is cancelled.
    connect(ok, &QPushButton::clicked, this, [this] { RunJob(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    layout->addWidget(buttons);
}

// checkedId is -1 when nothing is checked; that counts as the first item.
int TDialogArc::SetIndex() const { return std::max(sets_->checkedId(), 0); }
int TDialogArc::Direction() const { return std::max(directions_->checkedId(), 0); }

void TDialogArc::keyPressEvent(QKeyEvent* event) {
    // "|" and "'" close the dialog as Cancel does, unless it cannot be cancelled.
    if (event->text() == QStringLiteral("|") || event->text() == QStringLiteral("'")) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Qt sends Escape and the window's close button through reject() as well, so this one test covers
// them along with the Cancel button and the keys above.
void TDialogArc::reject() {
    if (noCancel_) return;
    QDialog::reject();
}

// The direction is 0 to the medium, 1 back from it and 2 for the contents. Only 1 overwrites data
// on the disk, so only 1 asks first.
void TDialogArc::RunJob() {
    const int direction = Direction();
    if (direction == 1 && !AskYesNo("POZOR\rData na disku budou přepsána daty z archivu"_kam)) return;
    const RParArc& set = setList_[SetIndex()];
    // Every archive name gets the medium's directory in place of its own.
    std::string target = set.archivePath;
    std::string directory = medium_.directory.Str();
    // Takes out every space, also inside the name. A directory of blanks thus counts as none, and
    // the set's own paths stay.
    directory.erase(std::remove(directory.begin(), directory.end(), ' '), directory.end());
    if (!directory.empty()) {
        if (directory.back() != '\\') directory += '\\';
        std::string rebuilt;
        std::size_t from = 0;
        // The "<=" lets the last name through; after it from is size + 1 and the loop ends. With
        // the directory \ZAL, "\ARCHIV\KVO-I24,\ARCHIV\KVO-0124" becomes
        // "\ZAL\KVO-I24,\ZAL\KVO-0124".
        while (from <= target.size()) {
            std::size_t to = target.find(',', from);
            if (to == std::string::npos) to = target.size();
            std::string item = target.substr(from, to - from);
            // Looks for a colon as well, so a name with a drive but no folder loses its drive too.
            std::size_t slash = item.find_last_of("\\:");
            rebuilt += (rebuilt.empty() ? "" : ",") + directory + (slash == std::string::npos ? item : item.substr(slash + 1));
            from = to + 1;
        }
        target = rebuilt;
    }
    // The direction itself forms the low bits of the job flags; the kJob bits are added to it.
    std::uint16_t flags = static_cast<std::uint16_t>(direction);
    if (medium_.mediumKind == 1) flags |= kJobPlainDirectory;
    const int item = std::max(drives_->checkedId(), 0);
    std::string drive;
    if (configuredLetter_) {
        // The configured drive is always the last item, whether or not A: stands before it.
        drive = (offerA_ && item == 0) ? std::string("A:") : driveItems_.back().substr(0, 2);
    } else if (offerModem_ && item == static_cast<int>(driveItems_.size()) - 1) {
        drive = ArchiveTransferBase + (direction == 1 ? "\\MODI" : "\\MODO");
        flags |= kJobNoDiskette;
    } else {
        // Holds because the list runs from A: without gaps.
        drive = std::string(1, static_cast<char>('A' + item)) + ":";
    }
    std::string label = set.diskLabel;
    // A fixed medium uses no label. Otherwise a label of the medium that is not blank goes before
    // the one of the set.
    if (medium_.mediumKind == 1) label.clear();
    else if (medium_.diskLabel.Str().find_first_not_of(' ') != std::string::npos) label = medium_.diskLabel.Str();
    // A directory of the medium that climbs out of the drive is refused.
    if (target.find("..") != std::string::npos) {
        ShowErrorBox("Chybný adresář archivu "_kam.str() + target);
        return;
    }
    // Only the first name matters here, since the drive is put before the list as a whole.
    if (!target.empty() && target[0] != '\\') target = "\\" + target;
    RunArchiveJob(flags, set.fileMasks, drive + target, set.sourceDir, label, set.acceptedNames);
    // After a diskette swap the dialog stays for the next diskette.
    if (!ArchiveJobCancelled()) done(QDialog::Accepted);
}

// mode goes in as flags and comes back as the index of the chosen set; the direction is the return
// value. Both are read after exec(), however the dialog was closed, so a caller that needs the
// flags again must keep its own copy.
int ShowArchiveDialog(int& mode, const RParArc* sets, int lastIndex, const ArchiveMedium& medium, char cdDrive) {
    TDialogArc dialog(mode, sets, lastIndex, medium, cdDrive);
    dialog.exec();
    mode = dialog.SetIndex();
    return dialog.Direction();
}

TRocniArchivDlg::TRocniArchivDlg(bool restore, const std::string& directory) {
    setWindowTitle(ScreenToQString(restore ? "Roční archivace - obnova dat"_win.str() : "Roční archivace"_win.str()));
    drives_ = new QButtonGroup(this);
    months_ = new QButtonGroup(this);
    const std::vector<char> mapped = MappedDrives();
    // Takes the last entry as the highest letter, which relies on MappedDrives giving them in
    // ascending order. Without an entry the list runs up to C:.
    const char highest = mapped.empty() ? 'C' : mapped.back();
    std::vector<QString> drives;
    for (char l = 'A'; l <= highest; ++l) drives.push_back(ScreenToQString(std::string(1, l) + ":"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup(ScreenToQString("Disketa:"_win), drives, drives_, this, drives.size() > 16 ? 2 : 1));
    // As in the other dialog, unmapped letters stay in the list but disabled, so that a button id
    // is always the letter's distance from A.
    for (char l = 'A'; l <= highest; ++l)
        drives_->button(l - 'A')->setEnabled(std::find(mapped.begin(), mapped.end(), l) != mapped.end());
    // button() gives null when the list ends before C:, and then the first drive stays chosen.
    if (auto* c = drives_->button('C' - 'A')) c->setChecked(true);
    layout->addWidget(new QLabel(ScreenToQString("Adresář pro archivy:"_win), this));
    path_ = new QLineEdit(ScreenToQString(directory), this);
    // The same length as the directory field of ArchiveMedium.
    path_->setMaxLength(72);
    layout->addWidget(path_);
    std::vector<QString> months;
    // Offers the months from January to the working month, with at least one if Month is 0. The
    // ids start at 0, so month 3 has the id 2.
    for (int m = 1; m <= std::max(WorkingPeriod.Month, 1); ++m) months.push_back(ScreenToQString(MonthName(m)));
    layout->addWidget(RadioGroup(ScreenToQString(restore ? "Začátek obnovy:"_win.str() : "Začátek archivace:"_win.str()),
                                 months, months_, this, 2));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Nothing is run from here; the dialog only closes with its result, and the choices remain in
    // its widgets.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

}  // namespace kavlen
