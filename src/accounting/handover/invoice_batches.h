#pragma once
// Invoice batches for another installation: the hand-over writes KOF.RDA,
// UCSPO.RDA and NAZVY11.RDA (the batch's partners) into the batch folder
// <data directory>\WORK, the three are packed into the archive
// EX<ddmmyy>.<nnn> (EY for a cancellation batch) kept in the data directory
// as the history of sent batches, and written to the chosen medium as the
// ZIP archive KAVLEN (or KAVL<yy><mm>.<site> when PRENOSUCTO lists
// NAZVYSOUBORU); the batch folder is emptied afterwards.
//
// The batch folder is shared by the stations of the firm: a batch run, a
// resend and a listing of a batch's invoices hold BatchGuard (an
// ExclusiveFile "WORK.LCK" of the data directory) for their whole work.
//
// The archiver and the ZIP tool are the period subsystem's, reached through
// AccountingArchiveCalls, which start-up fills; archives get an explicit
// entry list, and no program is started.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/messages/exclusive_file.h"

namespace kavlen {

struct AccountingArchiveCallTable {
    // The archiver's job: flags (operation in the low bits, 0x2000 a plain
    // directory), comma-separated file list, target, source directory.
    std::function<bool(std::uint16_t flags, std::string_view files, std::string_view target,
                       std::string_view sourceDir)>
        runArchiveJob;
    // A tool name containing "PKZIP" adds the blank-separated files of the
    // directory to the archive; any other extracts them into the directory.
    std::function<bool(std::string_view tool, std::string_view archive, std::string_view files,
                       std::string_view directory)>
        runZipTool;
};
extern AccountingArchiveCallTable AccountingArchiveCalls;

std::string BatchFolder();

class BatchGuard {
public:
    BatchGuard();
    bool ok() const { return file_.ok(); }
    const std::string& error() const { return file_.error(); }

private:
    ExclusiveFile file_;
};

// The batch's NAZVY11.RDA: the partners in the order met; those missing from
// the partner register are left out.
void WriteBatchPartners(const std::vector<std::int32_t>& partners);
// "<data directory>\EX<ddmmyy>.<nnn>" (EY for a cancellation), one above the
// highest of that kind and day.
std::string NextBatchArchiveName(bool cancellation);
// Packs the batch folder into the next archive; its name, empty on failure.
std::string PackBatchArchive(bool cancellation);
// "KAVLEN" or "KAVL<yy><mm>.<site>".
std::string BatchZipName();
// Writes the batch to the medium and empties the batch folder.
bool WriteBatchToMedium(std::string_view targetPath);
// Takes the named files (KOF.RDA, UCSPO.RDA, NAZVY11.RDA) of a batch archive
// into the batch folder: the archive may hold those three and nothing else
// (no other name, no folder part); they are extracted into a private folder
// first and moved in from there. False after the message otherwise.
bool RestoreBatchFiles(std::string_view archive, const std::vector<std::string>& files);
// Deletes the batch folder's files and the folder.
void EmptyBatchFolder();

}  // namespace kavlen
