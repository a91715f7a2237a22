#pragma once
// Work around the month's document file KVD01<u>.M<mm> and the working
// period: closing it with the archive offer, opening a month's documents or
// invoices for period work so that no other station writes meanwhile,
// recreating an empty month file, and the accounting pre-assignment of every
// line of the month.
//
// Exclusive openings are the share-mode lock of the platform layer (open
// mode 18: read and write, others may not write), asked with FileInUse
// first so that a station in the month is refused with a message instead of
// being waited for.

#include <functional>
#include <memory>
#include <string_view>

namespace kavlen {

class TDocumentFile;

// Extension point: the archiving (period/) and the invoice list (sales/), above stock/.
struct MonthDocumentFileCallTable {
    // The archive of a month's data set (data set, month, two-digit year); the
    // archiving agenda installs it.
    std::function<void(int dataSet, int month, int year2)> archivePeriodDataSet;
    // The month's invoice list opened with mode 18 (the invoice layer); false
    // when unusable. Empty: nothing to open.
    std::function<bool(std::string_view month)> openMonthInvoiceList;
};
extern MonthDocumentFileCallTable MonthDocumentFileCalls;

// Closes the program-wide document file; when it changed while open (program
// option 1), offers the archive of its month.
void CloseMonthDocumentsWithBackup();
// The month's documents as the program-wide file, no other station writing.
bool OpenMonthDocumentsExclusive(std::string_view month);
// The month's documents of another user letter for period work, apart from
// the program-wide file: null when there is none; null with refused set
// (and "Doklady zabrány jinou stanicí.") when another station has it open.
std::unique_ptr<TDocumentFile> OpenStationDocumentsExclusive(std::string_view month,
                                                             std::string_view letter,
                                                             bool& refused);
bool OpenMonthInvoicesExclusive(std::string_view month);
// With force: saves a time-stamped copy, then empties the month's file and
// drops its index and update-lock file. Without: makes the file when it is
// missing (one another station made meanwhile is kept as it is).
void ClearMonthDocumentFile(std::string_view month, std::string_view year, bool force);
// Main-menu command 191 (after its confirmation).
void RecreateCurrentMonthFile();
// Main-menu command 172: "Účetní předkontace dokladů".
void PreassignDocumentAccounts();

}  // namespace kavlen
