/*
 * Runs archive jobs over the standard sets of a month, either through the archive dialog or
 * directly, month by month, for the yearly commands. Each path first closes the files this station
 * itself has open, then builds the sets for a month and year and passes them on. The partner
 * register is the one file reopened here afterwards; the others stay closed.
 */
#include "windows/period/archive/period_archives.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <algorithm>

#include "base/files/program_values.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/station_files.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "partners/prices/price_list.h"
#include "period/archive/archive_sets.h"
#include "platform/file_system.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"
#include "ui/screen/screen_text.h"
#include "windows/period/archive/archive_dialogs.h"
#include "windows/period/archive/archive_job.h"

namespace kavlen {
namespace {

// The partner register is closed while the files are archived and opened again after.
class PartnerRegisterPause {
public:
    // Remembers whether the register was open, so a pause taken while it is closed neither closes
    // nor opens anything.
    PartnerRegisterPause() : wasOpen_(PartnerRegister != nullptr) {
        if (wasOpen_) ClosePartnerRegister();
    }
    // Runs on every way out of the scope, early returns included.
    ~PartnerRegisterPause() {
        if (wasOpen_) OpenPartnerRegister();
    }
    PartnerRegisterPause(const PartnerRegisterPause&) = delete;
    PartnerRegisterPause& operator=(const PartnerRegisterPause&) = delete;

private:
    bool wasOpen_;
};

// Leaves the partner register alone: a caller whose set needs it closed holds a
// PartnerRegisterPause as well.
void CloseArchivedFiles() {
    CloseMonthDocumentFile();
    FreeCurrentInvoiceList();
    CloseCardFile();
    ClosePriceList();
}

// The parameter record's medium with the drive letter of HardWare.INI and
// its directory's macros expanded.
ArchiveMedium DialogMedium(char* cdDrive) {
    ArchiveMedium medium = ArchiveMediumOf(ParamRecord());
    char drive = ' ';
    ArchiveDriveSetting(&drive, cdDrive);
    // A zero letter becomes a blank, so the drive is one character long in either case.
    medium.drive = std::string(1, drive == '\0' ? ' ' : drive);
    // Expanded in the local medium only; the parameter record must keep its macros for the next
    // period.
    medium.directory = ExpandArchiveDirMacros(medium.directory.Str(), 72);
    return medium;
}

// False means either that files of the set are in use or that the job failed; the caller can't
// tell which.
bool RunYearArchiveSet(const RParArc& set, int index, int month, bool restore) {
    if (!ArchiveSetFilesFree(index, IntToStrZero(month, 2), WorkingPeriod.YearText2)) return false;
    return RunArchiveJob(static_cast<std::uint16_t>((restore ? kJobRestore : kJobArchive) | 0x3100),
                         set.fileMasks, set.archivePath, set.sourceDir, set.diskLabel,
                         set.acceptedNames);
}

}  // namespace

// Returns 1 once the dialog has run, whatever was answered in it. The pause is taken first, so the
// register is reopened on the early return too.
int ArchivePeriodDataSetRun(int set, std::string_view mm, std::string_view yy, bool mayCancel) {
    PartnerRegisterPause pause;
    CloseArchivedFiles();
    if (!ArchiveSetFilesFree(set, mm, yy)) return 0;
    TParArc sets;
    BuildYearArchiveSets(sets, mm, yy, "", "");
    char cd = ' ';
    const ArchiveMedium medium = DialogMedium(&cd);
    // 0x8001 is the mode whose dialog can't be cancelled.
    int mode = mayCancel ? 0x0001 : 0x8001;
    // The pointer goes straight to the chosen set and the 0 after it limits the dialog to that
    // one.
    ShowArchiveDialog(mode, &sets[static_cast<std::size_t>(set)], 0, medium, cd);
    return 1;
}

void RunMainMenuArchive() {
    CloseMonthDocumentFile();
    CloseCardFileAndDropNameIndexes();
    FreeCurrentInvoiceList();
    PartnerRegisterPause pause;
    ClosePriceList();
    TParArc sets;
    BuildYearArchiveSets(sets, WorkingPeriod.MonthText, WorkingPeriod.YearText2, "", "");
    int mode = 0;
    if (BusinessConfig.remoteTransferOn) {
        mode = kArchiveDialogOfferModem;
        const std::string& data = DataDirectory;
        // The last three characters of the data directory tell the transfers apart: a directory
        // ending in DATA.R24 gives \ZiroZ98\R24. A name of three characters or fewer is taken
        // whole.
        ArchiveTransferBase =
            "\\ZiroZ98\\" + (data.size() > 3 ? data.substr(data.size() - 3) : data);
    }
    char cd = ' ';
    const ArchiveMedium medium = DialogMedium(&cd);
    const int direction = ShowArchiveDialog(mode, sets.data(), 3, medium, cd);
    if (direction == 1 && mode == 0) DropYearInvoiceIndex();
}

// Command 446 restores; any other number archives.
void RunYearArchiveCommand(int command) {
    const bool restore = command == 446;
    TRocniArchivDlg dialog(restore, ArchiveMediumOf(ParamRecord()).directory.Str());
    if (dialog.exec() != QDialog::Accepted) return;
    std::string directory = QStringToScreen(dialog.Cesta()->text());
    // Brings the typed path to the form "\DIR" or empty, so that a drive can go before it and
    // "\KVO-..." after it: "ARCH\ZAL\" becomes "\ARCH\ZAL", and a lone "\" becomes empty.
    directory.erase(std::remove(directory.begin(), directory.end(), ' '), directory.end());
    if (!directory.empty() && directory[0] != '\\') directory = "\\" + directory;
    if (!directory.empty() && directory.back() == '\\') directory.pop_back();
    const std::string drive =
        std::string(1, static_cast<char>('A' + std::max(dialog.Disketa()->checkedId(), 0))) + ":";
    // checkedId() is -1 when no button is checked; max() then gives the first month here and drive
    // A: above.
    const int start = std::max(dialog.Mesice()->checkedId(), 0) + 1;
    CloseArchivedFiles();
    const std::string& yy = WorkingPeriod.YearText2;
    for (int m = start; m <= WorkingPeriod.Month; ++m) {
        const std::string mm = IntToStrZero(m, 2);
        TParArc sets;
        BuildYearArchiveSets(sets, mm, yy, drive, directory);
        // The first failure ends the whole command: the second set is not tried and later months
        // are left out, while months already done stay done.
        if (!RunYearArchiveSet(sets[0], 0, m, restore) ||
            !RunYearArchiveSet(sets[1], 1, m, restore))
            break;
        // The month's sent orders, when there are any.
        sets[2].fileMasks = "KVO020.M" + mm + "/F";
        sets[2].archivePath = drive + directory + "\\KVO-" + mm + yy;
        // Archiving needs the data file, but a restore may run with the archive alone, as the file
        // may be what was lost. The result is not checked, so a failure here doesn't stop the
        // later months.
        if (FileOrFolderExists(YearDataDir(yy) + "KVO020.M" + mm) ||
            (restore && FileOrFolderExists(ArchiveFileOfTarget(sets[2].archivePath, 1))))
            RunYearArchiveSet(sets[2], 2, m, restore);
        // These files carry no month in their names, so they are handled once, with the last
        // month. The slot of the month's orders is used again for them.
        if (m == WorkingPeriod.Month) {
            sets[2].fileMasks = "KVO010.IND/F,KVO020.IND/F,KVO010.POL/F";
            sets[2].archivePath = drive + directory + "\\KVO-I" + yy;
            RunYearArchiveSet(sets[2], 2, m, restore);
            PartnerRegisterPause pause;
            // The fourth set is archived only; the yearly restore leaves it as it is.
            if (!restore) RunYearArchiveSet(sets[3], 3, m, restore);
        }
    }
}

// The backup can be cancelled only while the program is ending. Month 3 of year 24 is passed on as
// "03" and "24".
void ArchiveMonthDataSet(int set, int month, int year2) {
    ArchivePeriodDataSetRun(set, IntToStrZero(month, 2), IntToStrZero(year2, 2), ProgramEnding);
}

}  // namespace kavlen
