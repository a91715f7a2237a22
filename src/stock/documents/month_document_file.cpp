/*
 * Opens, closes, empties and pre-assigns the month's document file around the global DocumentFile.
 * Opening the month for period work closes the program's own file, asks whether another station is
 * in it, and opens it again under a file mode that ModeScope puts back afterwards. A forced
 * recreation closes the file, saves a copy, and only then replaces it with an empty one and drops
 * the index. The pre-assignment builds on the exclusive opening and rewrites records in place
 * while it walks the index.
 */
#include "stock/documents/month_document_file.h"

#include <string>

#include "base/files/file_helpers.h"
#include "base/files/file_making.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/line_accounts.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/data_file_names.h"
#include "core/program/movement_type_codes.h"
#include "core/program/working_period.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/file_variable.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"

namespace kavlen {

MonthDocumentFileCallTable MonthDocumentFileCalls;

namespace {

// The file mode of the period work for the duration of one open.
class ModeScope {
public:
    // FileMode is global, so it has to be put back on every return path; otherwise later openings
    // would keep the period-work mode.
    explicit ModeScope(int mode) : saved_(FileMode) { FileMode = mode; }
    ~ModeScope() { FileMode = saved_; }

private:
    int saved_;
};

constexpr int kPeriodWorkMode = kOpenReadWrite | kShareDenyWrite;  // 18

}  // namespace

void CloseMonthDocumentsWithBackup() {
    if (!DocumentFile) return;
    // Month and year are read before the close, because the archive call below needs them when the
    // file object may be gone.
    const int month = static_cast<int>(TextToLong(DocumentFile->Month));
    const int year2 = static_cast<int>(TextToLong(DocumentFile->Year));
    CloseMonthDocumentFile();
    if (DocumentsChanged && MonthDocumentFileCalls.archivePeriodDataSet)
        MonthDocumentFileCalls.archivePeriodDataSet(0, month, year2);
    // Cleared whether or not an archive was made, so that the next file opened starts as
    // unchanged.
    DocumentsChanged = false;
}

bool OpenMonthDocumentsExclusive(std::string_view month) {
    // Comes before the check and the opening: DocumentFile is replaced below, and changes made
    // through the old one still get their archive call.
    CloseMonthDocumentsWithBackup();
    const std::string name = DocumentFileName(month, WorkingPeriod.YearText2, UserLetter);
    if (FileInUse(name)) {
        ShowErrorBox("Nelze provést\rdoklady sdíleny jinou stanicí"_kam);
        return false;
    }
    ModeScope mode(kPeriodWorkMode);
    DocumentFile = std::make_unique<TDocumentFile>();
    DocumentFile->Init(month, 0);
    // An object that failed to open is dropped, so that later tests of DocumentFile for null do
    // not take it for an open month.
    if (!DocumentFile->IsOpen() || !DocumentFile->OK()) {
        DocumentFile.reset();
        return false;
    }
    return true;
}

std::unique_ptr<TDocumentFile> OpenStationDocumentsExclusive(std::string_view month,
                                                             std::string_view letter,
                                                             bool& refused) {
    refused = false;
    const std::string name = DocumentFileName(month, WorkingPeriod.YearText2, letter);
    // A missing file is not a refusal: null with refused still false tells the caller that this
    // letter has no documents.
    if (!FileOrFolderExists(name)) return nullptr;
    if (FileInUse(name)) {
        ShowErrorBox("Doklady zabrány jinou stanicí."_kam);
        refused = true;
        return nullptr;
    }
    ModeScope mode(kPeriodWorkMode);
    const std::string own = UserLetter;
    // Init takes no letter, so the global one is switched for this call and put back before the
    // result is looked at, which covers both returns below.
    UserLetter = std::string(letter);
    auto file = std::make_unique<TDocumentFile>();
    file->Init(month, 0);
    UserLetter = own;
    // A failed opening counts as refused too, but no message box is shown here.
    if (!file->IsOpen() || !file->OK()) {
        refused = true;
        return nullptr;
    }
    return file;
}

bool OpenMonthInvoicesExclusive(std::string_view month) {
    const std::string name = InvoiceFileName(month);
    if (FileInUse(name)) {
        ShowErrorBox("Nelze provést\rfaktury sdíleny jinou stanicí"_kam);
        return false;
    }
    ModeScope mode(kPeriodWorkMode);
    return MonthDocumentFileCalls.openMonthInvoiceList
               ? MonthDocumentFileCalls.openMonthInvoiceList(month)
               : true;
}

namespace {

// The index and the update-lock file of the month's file `name`.
void DropMonthIndex(const std::string& name, std::string_view month, std::string_view year) {
    DeleteFile(DocumentIndexFileName(name));
    DeleteFile(YearDataDir(year) + "KVD01Z.M" + std::string(month));
}

}  // namespace

void ClearMonthDocumentFile(std::string_view month, std::string_view year, bool force) {
    const std::string name = DocumentFileName(month, year, UserLetter);
    if (!force) {
        if (FileOrFolderExists(name)) return;
        // Found missing: made in one step that opens, as it is, the file
        // another station made meanwhile (and maybe wrote documents into);
        // only an empty one drops an index left from an earlier file.
        CloseMonthDocumentFile();
        FileVar file;
        AssignFile(file, name);
        if (MakeFile(file, sizeof(DocumentRecord)) != 0) return;
        CloseIfOpen(file);
        if (FileSizeOf(name) == 0) DropMonthIndex(name, month, year);
        return;
    }
    CloseMonthDocumentFile();
    if (FileInUse(name)) {
        ShowErrorBox("Soubor sdílen, nelze zrušit"_kam);
        return;
    }
    // Without a saved copy nothing is deleted, and the month's documents stay as they are.
    if (!SaveTimestampedCopy(name)) return;
    DeleteFile(name);
    FileVar file;
    AssignFile(file, name);
    RewriteFile(file, sizeof(DocumentRecord));
    CloseIfOpen(file);
    // The index describes records that the emptied file no longer has, so it must not outlive
    // them.
    DropMonthIndex(name, month, year);
}

void RecreateCurrentMonthFile() {
    ClearMonthDocumentFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2, true);
    // Runs after a refused clearing as well: the file has been closed by then, and the program
    // still needs the month open.
    OpenDocumentFile(WorkingPeriod.MonthText);
}

void PreassignDocumentAccounts() {
    if (!OpenMonthDocumentsExclusive(WorkingPeriod.MonthText)) return;
    TDocumentFile& file = *DocumentFile;
    const int count = file.Index ? file.Index->Count() : 0;
    OpenProgressWindow("Účetní předkontace dokladů"_kam, 0, count);
    // Taken once for the whole run, as the loop overwrites records but adds none.
    const std::int32_t records = file.RecordCount();
    for (int p = 0; p < count; ++p) {
        SetProgressWindowPos(p + 1);
        file.ForEachRecordOfDocument(
            file.Index->HeaderRecordAt(p), [&](std::int32_t n, const DocumentRecord& stored) {
                // The accounts are assigned in a copy, so a line whose assignment fails is not
                // written back.
                DocumentRecord r = stored;
                if (!AssignLineAccounts(r, 0)) {
                    ShowErrorBox("Chyba na pozici "_kam.str() + IntToStrWidth(n, 5));
                    // The outer loop takes no result from the walk, so an error in one document
                    // does not keep the next one from being processed.
                    return false;
                }
                file.WriteRecordFrom(n, r);
                // A transfer: its receiving record follows it in the file.
                if (r.movementType == kMovementCentreTransferIssue && n + 1 < records) {
                    // Positions count from 0: with 10 records, an issue at position 9 has no
                    // follower, and the check above keeps the read inside the file.
                    DocumentRecord target{};
                    file.ReadRecordInto(n + 1, target);
                    // The issue is already written at this point, so an error here leaves it with
                    // its new accounts while the receiving record keeps the old ones.
                    if (!AssignLineAccounts(target, 0)) {
                        ShowErrorBox("Chyba na pozici "_kam.str() + IntToStrWidth(n + 1, 5));
                        return false;
                    }
                    file.WriteRecordFrom(n + 1, target);
                }
                return true;
            });
    }
    CloseProgressWindow();
    AccountPreassignmentDone = true;
    CloseMonthDocumentFile();
}

}  // namespace kavlen
