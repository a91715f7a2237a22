#pragma once
// Data transfer between stations: an outlying station packs its working
// month into its transfer archive (command 232, windows/transfer/
// station_transfer_commands.h), the central station takes in every
// station's archive (command 231).
//
// Take-in and crashes. Nothing of the central data is written while an
// archive is merged: the merged invoice file, the incoming document file with
// the central values and the free items, and every other file of the archive
// are written into the stage folder KVPRIJEM.TMP of the working year's
// directory. Its list PREVZETI.LST is written last, in one replace; then each
// staged file is renamed over its central copy, the stale indexes are
// deleted and the stage removed. A station killed before the list exists
// leaves the central files as they were (the stage is wiped by the next run
// or start); one killed after it leaves the list, and the next start of a
// station alone in the network (the dead station's own, as a rule: a take-in
// runs only alone) or the next 231 completes the renames before anything
// else. A rename that fails stops the completion with a message and keeps
// the list, so that no staged file is lost and the next try goes on. The archive is deleted by the
// commit as well: a central document file replaced by the incoming one no longer has the marks that
// say which values the centre keeps, so an archive is taken in once. The invoice batch journal is
// staged as well (a copy with the new batch), so a take-in cut off before its list leaves no batch,
// and its re-run writes the batch once.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"

namespace kavlen {

// The output chosen in "Volba výstupu": 0 the transfer folder, 1 drive A:,
// 2 drive B:. It stays for the rest of the run.
extern int TransferOutputChoice;

// directory + "\KV" + letter + "_" + mmyy ("*" for the letter "*"), without
// the extension.
std::string TransferArchiveName(std::string_view directory, char letter);

// The archiver call of the transfers and the accounting batches: files are
// added (command holding "PKZIP") or extracted, relative to the directory.
// True when the ZIP layer answered 0. The option text is not used and no
// program is started.
bool RunArchiverCommand(std::string_view command, std::string_view options,
                        std::string_view archive, std::string_view files,
                        std::string_view directory);

// A station letter of a transfer: "0" to "9", "A" to "C".
bool ValidTransferStation(char letter);
// Whether a file may be in station S's archive: KVF01S, KVD01S, KVD01SI,
// KVM????? and DKPM01 of the month, NAZVY11.S, the month's item indexes. An
// archive holding anything else is refused whole.
bool IncomingFileAllowed(std::string_view name, char station, std::string_view month);
// The month's item indexes (KVM-IND, KVM-IND_), which the station's card
// mask packs too: accepted, never copied in (they cover only the station's
// warehouses); the centre's own are dropped when cards come in.
bool MonthItemIndexFile(std::string_view name, std::string_view month);
// At site 201 only the card file of warehouse 0000S is copied in; the
// station's other card files are passed over.
bool CardFileSkippedAtSite(std::string_view name, char station);

// The header fields that differ (bit k for field k of the transfer's table).
std::uint64_t InvoiceChangeSet(const InvoiceHeaderRecord& central,
                               const InvoiceHeaderRecord& incoming);
// The values the central copy keeps for a document line (central C into the
// incoming record I at the same position).
void CarryDocumentValues(const DocumentRecord& central, DocumentRecord& incoming);

// A free item of an invoice taken out of the central document file.
struct FreeItem {
    DocumentRecord record{};
    std::int32_t from = -1;  // its record in the central file
    bool last = false;       // the last of its chain
};
// The free-item chains of the invoices with a number, by invoice position.
// A chain ends at -1, at a link outside the file or at a record met before.
std::vector<std::vector<FreeItem>> ExtractFreeItems(
    const std::vector<InvoiceHeaderRecord>& invoices, const std::vector<DocumentRecord>& documents);
// Appends the chains to the document file and links each invoice (of the
// first n with a number and a chain) to its appended chain.
void StoreFreeItems(const std::vector<std::vector<FreeItem>>& chains, std::size_t n,
                    std::vector<InvoiceHeaderRecord>& invoices,
                    std::vector<DocumentRecord>& documents);

// Command 232 (windows/transfer/station_transfer_commands.h) around the invoices' link
// test, which shows its faults: the first step closes the station's files
// and the partner register and empties the work folder; the last packs the
// month's files (the invoices and NAZVY11 only with `withInvoices` and not
// `failed`; nothing at all when `failed`) into the station's transfer
// archive, wipes the work folder and opens the partner register again.
struct StationSend {
    char letter = '0';
    std::string work;          // WORK of the work folder, with its "\"
    std::string list1, list2;  // the files the archive takes
    bool partnersOpen = false;
    bool withInvoices = false;  // the transfer content holds the invoices
    bool failed = false;        // the link test found faults
};
StationSend BeginStationSend();
void FinishStationSend(StationSend& send);
// Before command 231 asks for its source: the station's month files and the
// item index closed, as the take-over replaces them.
void CloseFilesForReceive();
// 231 once the output is chosen: every archive of the source taken in. Once
// an archive's take-over is committed, `showBatch` gets the date text of the
// journal's batch of the invoices it took over (none without invoices).
void ReceiveStationArchives(const std::function<void(const std::string&)>& showBatch = {});
// Takes one archive of station S in; false when nothing was taken. The date
// text of the batch written into the invoice journal goes to `batchDate`
// (empty when no invoices came).
bool TakeOverStationArchive(const std::string& archive, char station,
                            std::string* batchDate = nullptr);
// Completes a take-in whose renames a crash cut off; wipes a stage left
// without its list. A start of the program alone in the network runs it too.
// False, with a message naming the file, when a staged file could not
// replace its central copy (or a stale file could not go): the list stays
// for the next try.
bool CompleteInterruptedTakeIn();

// Blocks the month's invoices before they are sent (0x2000 on the header,
// 0x100 on every item).
void BlockInvoicesForTransfer();

}  // namespace kavlen
