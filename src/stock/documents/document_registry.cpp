/*
 * Ties a month's document file to its registry: loads the index, or rebuilds it from the document
 * records when it is missing, and passes lookups, registrations, holds and deletions on to it.
 * List positions lead through the registry to a header record, and from there documentLink leads
 * along the document's other records. Without a loaded Index the lookups answer with an empty
 * result and the changes do nothing, so LoadIndex or GenerateIndex has to come first. The free
 * functions at the end open, close and reset the one program-wide DocumentFile.
 */
#include "stock/documents/document_registry.h"

#include <algorithm>
#include <limits>

#include "base/files/file_helpers.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/program/data_file_names.h"
#include "core/program/movement_type_codes.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "platform/windows_error.h"
#include "stock/documents/document_series.h"
#include "stock/documents/exclusive_open.h"
#include "stock/documents/movement_type_link.h"

namespace kavlen {

std::unique_ptr<TDocumentFile> DocumentFile;
std::int32_t MaxDocumentNumber = 999999;

// Builds the number from nines: length 6 gives 999999, and 0 or less counts as 1 and gives 9. The
// sum is 64-bit because ten nines do not fit in 32 bits before the cap is applied.
std::int32_t MaxDocumentNumberFor(int length) {
    std::int64_t max = 0;
    for (int i = 0; i < std::clamp(length, 1, 10); ++i) max = max * 10 + 9;
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(max, std::numeric_limits<std::int32_t>::max()));
}

// --- registry of the file

void TDocumentFile::LoadIndex(int indexMode) {
    GenerateIndex(DocumentIndexFileName(FileName()), indexMode);
}

// Loads the registry up to three times: at once, again under the lock if the index was missing,
// and finally from the index written here. On return Index reflects a file on disk, not the scan's
// own lists.
void TDocumentFile::GenerateIndex(const std::string& indexName, int indexMode) {
    // Asked once and used for all the loads below, so they treat hold marks alike. With no
    // postingInFlight entry installed the answer is false.
    const bool keepHolds =
        DocumentFileCalls.postingInFlight && DocumentFileCalls.postingInFlight(FileName());
    Index = std::make_unique<TSeznamDokladu>(indexName, indexMode, keepHolds);
    if (Index->Status == 0) return;

    // The index is missing: rebuild it from the document file under the
    // month's update lock. Every write of the month is made under that lock,
    // so the file read here is whole while other stations keep it open; a
    // station that meets the lock waits, then finds the index made.
    TDocumentLock rebuilding(YearDataDir(Year) + "KVD01Z.M" + Month);
    rebuilding.Open();
    Index = std::make_unique<TSeznamDokladu>(indexName, indexMode, keepHolds);
    if (Index->Status == 0) return;

    const std::int32_t records = FileSize();
    OpenProgressWindow("Generování indexů do seznamu dokladů"_kam, 0, records);
    struct Written {
        std::int32_t warehouse;
        std::int16_t firm;
        std::int16_t count;
    };
    std::vector<std::pair<std::int32_t, Written>> written;  // by number, for the duplicate test
    // The whole month in memory (64,000 records are some 9 MB): the scan and
    // the walks along the document chains read no record twice.
    std::vector<DocumentRecord> all(static_cast<std::size_t>(records));
    // An empty document file skips the read, but an index without entries is still written below.
    if (records > 0) {
        int result = SeekFile(File(), 0);
        if (result == kNoError)
            result = BlockRead(File(), all.data(), static_cast<std::uint32_t>(records));
        CheckIO(kOpRead, result);
    }
    // Walks a document from its header record and stops at a link outside the file. A chain 10,
    // 11, 12 with record 11 cancelled counts 2. Visiting more records than the file holds can only
    // mean that the chain loops, which is why the visits are counted.
    const auto liveRecords = [&](std::int32_t start) {
        int live = 0;
        std::int64_t visited = 0;
        for (std::int32_t n = start; n >= 0 && n < records;
             n = all[static_cast<std::size_t>(n)].documentLink) {
            CheckChainLength(++visited, records);
            if ((all[static_cast<std::size_t>(n)].flags & kDocCancelled) == 0) ++live;
        }
        return live;
    };
    std::vector<DocumentIndexRecord> entries;
    for (std::int32_t p = 0; p < records; ++p) {
        if (p % 1024 == 0) SetProgressWindowPos(p);
        const DocumentRecord& r = all[static_cast<std::size_t>(p)];
        // Only the record with ordinal 1 makes an entry, so a document of several lines is
        // registered once, with p as its header record. Records with values out of range and the
        // three transfer receipts are passed over. The warehouse limit of 99999 also keeps the
        // entry below the held mark, so a rebuilt index starts with no document held.
        if (r.movementType > 99 || r.warehouse < 0 || r.warehouse > 99999 || r.firm < 0 ||
            r.firm > 9999 || r.number <= 0 || (r.flags & kDocMovement) == 0 ||
            r.movementType == kMovementCentreTransferReceipt ||
            r.movementType == kMovementItemTransferReceipt ||
            r.movementType == kMovementWholeItemTransferReceipt || r.ordinal != 1)
            continue;
        const int live = liveRecords(p);
        // A document whose records are all cancelled gets no entry, so its number is absent from
        // the rebuilt registry.
        if (live == 0) continue;
        const Written w{r.warehouse, r.firm, static_cast<std::int16_t>(live)};
        const std::int32_t number = r.number;
        // The list stays sorted because each insertion goes in at this lower bound; the entries
        // themselves are kept in file order.
        auto it = std::lower_bound(written.begin(), written.end(), number,
                                   [](const auto& e, std::int32_t n) { return e.first < n; });
        // Only a full match of number, warehouse, firm and live count is dropped as a duplicate.
        // Number 57 found twice with counts 3 and 2 gives two entries.
        bool same = false;
        for (auto j = it; j != written.end() && j->first == number; ++j)
            same = same || (j->second.warehouse == w.warehouse && j->second.firm == w.firm &&
                            j->second.count == w.count);
        if (same) continue;
        written.insert(it, {number, w});
        entries.push_back(
            DocumentIndexRecord{r.number, r.warehouse, p, static_cast<std::int16_t>(live), r.firm});
    }
    CloseProgressWindow();
    // The new index is written aside and put in place whole, so a rebuild
    // that stops half-way leaves no index (and the next open rebuilds again)
    // rather than one that lacks documents.
    const std::string aside = indexName + "_";
    FileVar out;
    AssignFile(out, aside);
    int result = RewriteFile(out, sizeof(DocumentIndexRecord));
    if (result == kNoError && !entries.empty())
        result = BlockWrite(out, entries.data(), static_cast<std::uint32_t>(entries.size()));
    // Closed before the move, and also after a failed write, so the side file can be renamed or
    // deleted.
    CloseIfOpen(out);
    if (result == kNoError) result = MoveFile(aside, indexName);
    // Covers a failure of the create, the write or the move alike. The side file is removed, and
    // the message names the index rather than the side file.
    if (result != kNoError) {
        DeleteFile(aside);
        FatalIOError(indexName, result);
        EndProgram(1);
    }
    Index = std::make_unique<TSeznamDokladu>(indexName, indexMode, keepHolds);
    InitRecord(Rec);
}

// Find may drop entries that another station deleted, so list positions taken before this call can
// shift.
int TDocumentFile::PositionOfDocument(std::int32_t number) {
    return Index ? Index->Find(number) : -1;
}

// Looks in memory only, so it neither drops entries nor sees what other stations have appended
// since the last refresh.
int TDocumentFile::IndexOfDocument(std::int32_t number) const {
    return Index ? Index->IndexOfNumber(number) : -1;
}

bool TDocumentFile::DocumentExists(std::int32_t number) {
    return Index && Index->Exists(number);
}

void TDocumentFile::RefreshIndex() {
    if (Index) Index->RefreshTail();
}

// False means that the number is taken or that no index is loaded. After true the document stays
// held until it is released.
bool TDocumentFile::RegisterDocument(std::int32_t number, std::int32_t warehouse,
                                     std::int16_t firm) {
    return Index && Index->RegisterNumber(number, warehouse, firm);
}

void TDocumentFile::HoldDocument(std::int32_t number) {
    if (Index) Index->SetHeld(number, true);
}
void TDocumentFile::ReleaseDocument(std::int32_t number) {
    if (Index) Index->SetHeld(number, false);
}
// The position must lie within the list; only the presence of Index is tested here.
void TDocumentFile::HoldDocumentAt(int p) {
    if (Index) Index->SetHeldAt(p, true);
}
void TDocumentFile::ReleaseDocumentAt(int p) {
    if (Index) Index->SetHeldAt(p, false);
}
bool TDocumentFile::IsHeldAt(int p) {
    return Index && Index->IsHeldAt(p);
}

bool TDocumentFile::IsHeldByOtherStation(int p) {
    if (!IsHeldAt(p)) return false;
    // The number comes from Index->Buffer, which relies on the IsHeldAt call just above; no other
    // registry call may come between them.
    ShowErrorBox("Doklad "_kam.str() + std::to_string(Index->Buffer.number) +
                 " je zabrán jinou stanicí!"_kam.str());
    return true;
}

bool TDocumentFile::IsDeletedAt(int p) {
    return Index && Index->IsDeletedAt(p);
}

void TDocumentFile::DeleteDocumentAt(int p) {
    if (Index) Index->DeleteAt(p);
}

// The list is sorted by number, so a rename can move the entry, and p returns its new place. While
// the file is in use elsewhere the rename is refused and number is set back: asking for 80 on
// document 57 returns 57. A position outside the list leaves both arguments as they were.
void TDocumentFile::ChangeDocumentNumber(int& p, std::int32_t& number) {
    if (!Index || p < 0 || p >= Index->Count()) return;
    if (InUseElsewhere()) {
        number = Index->Items[p].number;
        return;
    }
    Index->ChangeNumberAt(p, number);
}

int TDocumentFile::DocumentCount() const {
    return Index ? static_cast<std::uint16_t>(Index->Count()) : 0;
}

std::int32_t TDocumentFile::DocumentNumberAt(int p) const {
    if (!Index || p < 0 || p >= Index->Count()) return 0;
    return Index->Items[p].number;
}

// Finds a last used number, then searches upwards from the one after it. The result is only a
// proposal: nothing is registered here, and another station may take the number before
// RegisterDocument is called.
std::int32_t TDocumentFile::NextDocumentNumber(const DocumentRecord& header) {
    std::int32_t number = -1;
    // The series gets the first say; a number still at -1 afterwards means that it proposed
    // nothing.
    if (ProgramOptionOn(8192)) ProposeSeriesNumber(header, number);
    if (number == -1) {
        // The list is sorted, so its last item has the highest number. The stored parameter serves
        // only while the registry is empty.
        if (Index && Index->Count() > 0)
            number = Index->Items.back().number;
        else
            number = ParamRecord().lastDocumentNumber;
    }
    // At (or, in a damaged registry, beyond) the maximum the numbers start again.
    if (number >= MaxDocumentNumber) number = 0;
    // DocumentExists also reads what other stations appended, so after 57 a number 58 registered
    // elsewhere is skipped and 59 is proposed.
    std::int32_t proposal = number + 1;
    while (proposal < MaxDocumentNumber && DocumentExists(proposal)) ++proposal;
    return proposal;
}

// Adds the documents of an invoice to the slots still free and their amounts to the total passed
// in, so both arguments must hold meaningful values beforehand. False means that the slots ran
// out; the total then covers only the documents that got one.
bool TDocumentFile::CollectInvoiceDocuments(InvoiceDocuments& invoice, double& total) {
    // Slots already filled are kept: with three documents present, next starts at 3.
    std::size_t next = 0;
    while (next < 9 && invoice.documents[next] != 0) ++next;
    const std::int32_t invoiceNumber = TextToLong(StripChar('B', ' ', invoice.number));
    const std::int32_t records = FileSize();
    long double sum = total;
    bool room = true;
    for (int p = 0; Index && p < Index->Count(); ++p) {
        DocumentRecord header{};
        const std::int32_t n = Index->HeaderRecordAt(p);
        // Negative values stand for documents with no header yet or deleted; a header record
        // beyond the file's end is skipped too.
        if (n < 0 || n >= records) continue;
        ReadRecordInto(n, header);
        const int characteristic = MovementCharacteristic(header.movementType);
        if ((characteristic != 1 && characteristic != 3) || header.invoiceNumber != invoiceNumber)
            continue;
        if (next >= invoice.documents.size()) {
            room = false;
            break;
        }
        // The number has to be stored before the walk below, which reads the chain's records into
        // the same header variable.
        invoice.documents[next] = header.number;
        invoice.stations[next] = static_cast<std::uint8_t>(CodeCharToNumber(UserLetter));
        ++next;
        std::int64_t visited = 0;
        // The step uses the link of the record just read into header, so the loop reads the header
        // record a second time on its first pass.
        for (std::int32_t r = n; r >= 0 && r < records; r = header.documentLink) {
            CheckChainLength(++visited, records);
            ReadRecordInto(r, header);
            sum += static_cast<long double>(header.amount);
        }
    }
    total = static_cast<double>(sum);
    return room;
}

// Moves the file object to the document, so Rec changes for the caller as well. GoToDocument
// counts from 1, hence p + 1. The value 20 sets the issue of a centre transfer apart from its
// plain characteristic.
int TDocumentFile::CharacteristicAt(int p) {
    GoToDocument(p + 1);
    return Rec.movementType == kMovementCentreTransferIssue
               ? 20
               : MovementCharacteristic(Rec.movementType);
}

// Judges the record now in Rec, so the document must be read first. Characteristic 5 is a sale; 4
// is one only where InvoicedIssuesAreSales says so.
bool TDocumentFile::IsSaleDocument() const {
    const int c = MovementCharacteristic(Rec.movementType);
    return c <= 7 && (c == 5 || (c == 4 && InvoicedIssuesAreSales()));
}

bool TDocumentFile::IsMarked(int p) const {
    return Index && p >= 0 && p < Index->Count() && Index->Items[p].mark != 0;
}
// Marks live only in the list in memory, as the 16-byte index record has no field for them;
// loading the index anew starts without them.
void TDocumentFile::Mark(int p) {
    if (Index && p >= 0 && p < Index->Count()) Index->Items[p].mark = 1;
}
void TDocumentFile::Unmark(int p) {
    if (Index && p >= 0 && p < Index->Count()) Index->Items[p].mark = 0;
}
void TDocumentFile::ClearMarks() {
    if (Index)
        for (TDocumentIndexItem& item : Index->Items) item.mark = 0;
}

// Appends to positions without clearing it. Each entry is read from the index file, and the
// remainder strips the held mark: 1001001 still matches warehouse 1001.
void TDocumentFile::CollectWarehouseDocuments(std::int32_t warehouse, std::vector<int>& positions) {
    if (!Index) return;
    for (int p = 0; p < Index->Count(); ++p) {
        DocumentIndexRecord entry{};
        if (Index->EntryAt(p, entry) && entry.warehouse % kHeldMark == warehouse)
            positions.push_back(p);
    }
}

std::string TDocumentFile::IndexStatusText() const {
    if (!Index) return {};
    return IntToStrWidth(Index->Status, 3) + "   " + Index->FileName();
}

// --- program-wide

void OpenDocumentFile(std::string_view month) {
    // The year is compared as well, since the same month of another year is a different file.
    if (DocumentFile && DocumentFile->Month == month &&
        DocumentFile->Year == WorkingPeriod.YearText2)
        return;
    DocumentFile = std::make_unique<TDocumentFile>();
    DocumentFile->Init(month, 0);
}

void CloseMonthDocumentFile() {
    if (!DocumentFile) return;
    DocumentFile->Done();
    DocumentFile.reset();
}

void CreateDocumentFile() {
    const std::string name =
        DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter);
    // Never empties a file another station made meanwhile.
    CreateEmptyFile(name);
}

void DeleteDocumentIndexFiles() {
    // Closing comes first so that this program's own open file does not stand in the way.
    // DocumentFile is therefore empty afterwards even when the deletion is refused, and the caller
    // has to open the month again.
    CloseMonthDocumentFile();
    const std::string name =
        DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter);
    if (FileInUse(name)) {
        ShowErrorBox("Datový soubor sdílen, index nelze zrušit"_kam);
        return;
    }
    DeleteFile(DocumentIndexFileName(name));
    DeleteFile(DocumentLockFileName());
}

// The fields keep pointers into r, so the record must outlive the list and must not be a
// temporary.
CondFieldList BuildDocumentConditionFields(const DocumentRecord& r) {
    CondFieldList list;
    // The data goes in as an untyped pointer, so the type letter has to agree with the field's
    // real type; the compiler cannot check it.
    const auto add = [&list](std::string_view name, char type, const void* data) {
        AppendCondField(list, NewCondField(name, type, data));
    };
    add(SinglePlantMode ? "Středisko skladu"_kam.view() : "Sklad [ZZSSS]"_kam.view(), 'L',
        &r.warehouse);
    add("Datum [DDMM]", 'O', &r.dayMonth);
    add("Firma", 'I', &r.firm);
    add("Druh pohybu", 'B', &r.movementType);
    add("Doklad číslo"_kam.view(), 'L', &r.number);
    // Plant, plot, machine and performance are offered only outside single-plant mode, as in the
    // columns of the lines list.
    if (!SinglePlantMode) add("Závod nákladový"_kam.view(), 'I', &r.costPlant);
    add("Středisko nákl."_kam.view(), 'I', &r.costCentre);
    add("Invent. číslo"_kam.view(), 'L', &r.inventoryNumber);
    if (!SinglePlantMode) {
        add("Pozemek/stáj"_kam.view(), 'L', &r.plotOrCategory);
        add("Stroj", 'I', &r.machine);
        add("Výkon"_kam.view(), 'I', &r.performance);
    }
    add("Účet DAL-2"_kam.view(), 'L', &r.accountDal2);
    add("Účet MD-2"_kam.view(), 'L', &r.accountMd2);
    add("Účet DAL-1"_kam.view(), 'L', &r.accountDal1);
    add("Účet MD-1"_kam.view(), 'L', &r.accountMd1);
    add("Koruny", 'R', &r.amount);
    add("Množství"_kam.view(), 'R', &r.quantity);
    add("Cena/jednotku", 'R', &r.unitPrice);
    // The item key's type letter follows the working period: key type 1 gives P, 3 gives A and any
    // other S.
    const int keyType = WorkingPeriod.ItemKeyType;
    AppendCondField(list, NewCondField("Skladová položka"_kam.view(),
                                       keyType == 1   ? 'P'
                                       : keyType == 3 ? 'A'
                                                      : 'S',
                                       r.item));
    add("Zakázka"_kam.view(), 'I', &r.job);
    return list;
}

}  // namespace kavlen
