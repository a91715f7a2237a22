#pragma once
// The archiver: one archive, restore or contents job over up to nine archive
// files of a target (a diskette, a directory or a transfer folder), carried
// out by the ZIP layer.
//
// An archive to a diskette or another removable medium first lists the files
// the target directory holds besides the job's own archives and the accepted
// ones; the user deletes them (plain files of that directory only), keeps
// them or swaps the diskette. A plain directory is never searched.

#include <QDialog>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/screen/opener_dialog.h"

class QLabel;
class QListWidget;

namespace kavlen {

// Job flags: the operation in the low four bits, then these.
inline constexpr std::uint16_t kJobArchive = 0;
inline constexpr std::uint16_t kJobRestore = 1;
inline constexpr std::uint16_t kJobContents = 2;
inline constexpr std::uint16_t kJobTolerateMissing = 0x100;
inline constexpr std::uint16_t kJobNoDiskette = 0x1000;
inline constexpr std::uint16_t kJobPlainDirectory = 0x2000;

// Runs one job; every failure is shown to the user as it happens. True when
// the last archive of the job succeeded.
bool RunArchiveJob(std::uint16_t flags, std::string_view masks, std::string_view target,
                   std::string_view sourceDir, std::string_view diskLabel,
                   std::string_view acceptedNames);
// A job of the accounting batches: no diskette label, every name accepted.
bool RunBatchArchiveJob(std::uint16_t flags, std::string_view masks, std::string_view target,
                        std::string_view sourceDir);

// True when the last job stopped because the user chose to swap the
// diskette (the archive dialog then stays open for another try).
bool ArchiveJobCancelled();

// Archive file number n (1..9) of a target: drive, directory, the name's first
// eight characters and the extension (the target's own, else the archiver's).
std::string ArchiveFileOfTarget(std::string_view target, int n);

// The window that lists the files a diskette already holds besides the
// job's own archives and asks what to do with them: "&Zrušit" deletes them,
// "&Ponechat" keeps them, "&Vyměnit" (or Esc) lets the user swap the
// diskette.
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
