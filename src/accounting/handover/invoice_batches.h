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
// The batch is written to the medium and read back through the ZIP layer
// (base/storage/zip_layer.h); the archive of sent batches is packed by the
// hand-over window (windows/accounting/handover/kof_handover_run.cpp).
// Archives get an explicit entry list, and no program is started.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/messages/exclusive_file.h"

namespace kavlen {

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
// "KAVLEN" or "KAVL<yy><mm>.<site>".
std::string BatchZipName();
// Writes the batch to the medium and empties the batch folder.
bool WriteBatchToMedium(std::string_view targetPath);
// Takes the named files (KOF.RDA, UCSPO.RDA, NAZVY11.RDA) of a batch archive
// into the batch folder: the archive may hold those three and nothing else
// (no other name, no folder part); they are extracted into a private folder
// first and moved in from there. Every named file must be in the archive but
// UCSPO.RDA, which a batch of the KOF-only mode lacks (the batch is then
// taken without it). Not ok otherwise, with the refusal the window shows
// (Windows-1250; empty when the ZIP layer has shown its own).
struct BatchRestore {
    bool ok = false;
    std::string refusal;
};
BatchRestore RestoreBatchFiles(std::string_view archive, const std::vector<std::string>& files);
// Deletes the batch folder's files and the folder.
void EmptyBatchFolder();

}  // namespace kavlen
