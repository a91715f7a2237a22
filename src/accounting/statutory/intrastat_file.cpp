/*
 * Stores the Intrastat supplements to invoices in two indexed files per month, arrivals in A and
 * dispatches in B, and offers both as one sorted collection. The free functions read, store and
 * mark single records by invoice number; the collection loads both files when it is built and
 * writes each change straight back to the file of the record's direction. Deleted records stay in
 * the file with a flag, so reading filters them out and storing can revive them. Invoice values
 * may belong to another station, whose files are opened in place of the current ones for the time
 * of one call.
 */
#include "accounting/statutory/intrastat_file.h"

#include <cstring>

#include "base/messages/message_box.h"
#include "base/storage/record_field.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/customs_codes.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/data_file_names.h"
#include "core/program/document_record.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/file_system.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"

namespace kavlen {

std::unique_ptr<TIntraDoplnky> IntraDoplnky;

namespace {

constexpr std::int32_t kBlockFactor = 20;

// Without the list of movement types nothing counts as an invoice.
bool IsInvoiceType(int type) {
    return SeznamDP ? SeznamDP->IsInvoiceDP(type) : false;
}

}  // namespace

// Number 0 and the current station's own letter run the routine on the files already open. For
// another station the global letter, document file and invoice list are exchanged first. If that
// station lacks either file for the month, the routine is not called at all, so callers need a
// result prepared beforehand.
void WithStationMonth(int letterNumber, const std::function<void()>& routine) {
    const std::string letter = NumberToCodeChar(letterNumber);
    if (letterNumber == 0 || letter == UserLetter) {
        routine();
        return;
    }
    const std::string saved = UserLetter;
    std::unique_ptr<TDocumentFile> documents = std::move(DocumentFile);
    std::unique_ptr<TSeznamFAK> invoices = std::move(InvoiceList);
    // Puts the globals back on every way out, including the early return and an exception. The
    // other station's lists are closed first, while the globals still hold them and its letter is
    // still set; only then do the saved ones return.
    struct Restore {
        std::string letter;
        std::unique_ptr<TDocumentFile>& documents;
        std::unique_ptr<TSeznamFAK>& invoices;
        ~Restore() {
            FreeCurrentInvoiceList();
            CloseMonthDocumentFile();
            UserLetter = letter;
            DocumentFile = std::move(documents);
            InvoiceList = std::move(invoices);
        }
    } restore{saved, documents, invoices};
    UserLetter = letter;
    const std::string& month = WorkingPeriod.MonthText;
    if (!FileOrFolderExists(InvoiceFileName(month)) ||
        !FileOrFolderExists(DocumentFileName(month, WorkingPeriod.YearText2, UserLetter)))
        return;
    DocumentFile = std::make_unique<TDocumentFile>();
    DocumentFile->Init(month, 1);
    CreateInvoiceList(month);
    routine();
}

bool TIntrastatFile::IsActive(const void* record) {
    // The flag is stored the other way round: 0 is active, 1 is deleted.
    return RecordField<&IntrastatRecord::deleted>::Get(record) == 0;
}

void TIntrastatFile::SetActive(void* record, bool active) {
    RecordField<&IntrastatRecord::deleted>::Set(record, active ? 0 : 1);
}

void TIntrastatFile::ErrorNotify(std::int32_t code) {
    std::string message = ErrorMessage;
    // A wrong header gets its own text, telling the user that the file needs to be rebuilt; other
    // codes keep the file's message.
    if (code == kIxWrongHeader) message = Name + " nutno provést rekonstrukci"_kam.str();
    CloseNoUpdate();
    FatalError(message);
}

std::string IntrastatFileName(std::string_view suffix) {
    return WorkingPeriod.YearDataDir + "KVD020" + std::string(suffix) + ".M" +
           WorkingPeriod.MonthText;
}

std::unique_ptr<TIntrastatFile> OpenIntrastatFile(std::string_view suffix) {
    auto file = std::make_unique<TIntrastatFile>();
    file->Name = IntrastatFileName(suffix);
    file->Shared = true;
    file->InitOrCreate(file->Name, kIntrastatRecordLength, kBlockFactor, file->Header);
    // An earlier layout: the header names another record length.
    if (file->IsOpen() && file->RecLen() != kIntrastatRecordLength) file->Error(kIxWrongHeader);
    return file;
}

void ClearIntrastatRecord(IntrastatRecord& record) {
    std::memset(&record, 0, sizeof record);
    record.nature = 10;
    record.terms.Assign("DDU");
    record.transportMode = 3;
}

// Leading zeros make the text order equal the number order: 9 becomes "0000000009" and sorts
// before "0000000010".
std::string IntrastatKey(std::int32_t number) {
    return IntToStrZero(number, 10);
}

// The caller gets a usable record in either case. One that is missing or marked deleted comes back
// with the defaults and the key filled in, and file.Found tells the two outcomes apart.
void ReadIntrastatRecord(TIntrastatFile& file, std::int32_t number, IntrastatRecord& record) {
    ClearIntrastatRecord(record);
    record.key.Assign(IntrastatKey(number));
    file.Found = false;
    file.ReadIS(&record, file.Found);
    if (!file.Found || record.deleted != 0) {
        file.Found = false;
        ClearIntrastatRecord(record);
        record.key.Assign(IntrastatKey(number));
    }
}

void StoreIntrastatRecord(TIntrastatFile& file, IntrastatRecord& record) {
    file.LockWhole();
    // The existing record is read into a probe, so the caller's new values are not overwritten.
    // The probe does not look at the deleted flag, so a deleted record with the same key is
    // replaced and becomes active again. The lock spans the read and the store, so no other
    // station can add the key in between.
    IntrastatRecord probe{};
    probe.key = record.key;
    bool found = false;
    file.ReadIS(&probe, found);
    record.deleted = 0;
    if (file.OK()) file.Store(&record, found);
    file.UnlockWhole();
}

void DeleteIntrastatRecord(TIntrastatFile& file, IntrastatRecord& record) {
    file.LockWhole();
    // Works on a copy, so the caller's record is left as it was.
    IntrastatRecord r = record;
    file.Delete(&r);
    file.UnlockWhole();
}

bool HasIntrastatData(const DocumentRecord& header) {
    if (!IsInvoiceType(header.movementType) || header.invoiceNumber <= 0) return false;
    // Movement types below 50 look in the arrivals, the rest in the dispatches.
    auto file = OpenIntrastatFile(header.movementType < 50 ? "A" : "B");
    IntrastatRecord r;
    ReadIntrastatRecord(*file, header.invoiceNumber, r);
    const bool found = file->Found;
    file->CloseIS();
    return found;
}

void LoadIntrastatCodeLists() {
    if (!GlobalSettings.intrastatRecords) return;
    LoadCustomsCodes();
    LoadStatisticalCodes();
    if (!CustomsUnits) LoadCustomsUnits();
}

void CloseDocumentSupplements() {
    FreeCustomsUnits();
    FreeStatisticalCodes();
    FreeCustomsCodes();
}

std::int32_t RebuildIntrastatFile(std::string_view suffix) {
    return RebuildIndexedFile(
        IntrastatFileName(suffix), kIntrastatOldRecordLength, kIntrastatRecordLength, kBlockFactor,
        [](const void* r) { return static_cast<const std::uint8_t*>(r)[88] == 0; });
}

// ---------------------------------------------------------------- the collection

TIntraDoplnky::TIntraDoplnky() : TAccessCollection(100, 10) {
    FileA = OpenIntrastatFile("A");
    LoadFile(*FileA, 1);
    FileB = OpenIntrastatFile("B");
    LoadFile(*FileB, 0);
}

TIntraDoplnky::~TIntraDoplnky() {
    // Done here while this class's FreeItem can still be reached; the base destructor could not
    // call it.
    FreeAll();
    if (FileA && FileA->IsOpen()) FileA->CloseIS();
    if (FileB && FileB->IsOpen()) FileB->CloseIS();
}

void TIntraDoplnky::FreeItem(Item item) {
    delete static_cast<IntrastatRecord*>(item);
}

void TIntraDoplnky::LoadFile(TIntrastatFile& file, int direction) {
    if (file.First()) return;
    IntrastatRecord r;
    while (file.OK() && !file.Eof()) {
        file.ReadSE(&r);
        if (!file.OK()) break;
        if (r.deleted != 0) continue;
        // The record is marked deleted in the file and left out of the collection. UpdateLast
        // rewrites the record just read, so no other read may come between.
        if (r.direction != direction) {
            // A record of the other direction does not belong here.
            file.LockWhole();
            r.deleted = 1;
            file.UpdateLast(&r);
            file.UnlockWhole();
            continue;
        }
        Insert(new IntrastatRecord(r));
    }
}

// The direction comes first, so arrivals stand before dispatches and the same invoice number may
// occur once in each: "10000000123" and "20000000123".
std::string TIntraDoplnky::SortKey(const IntrastatRecord& r) const {
    return std::string(1, r.direction == 1 ? '1' : '2') + r.key.Str();
}

TIntraDoplnky::Key TIntraDoplnky::KeyOf(Item item) {
    return item;
}

int TIntraDoplnky::Compare(Key key1, Key key2) {
    const std::string a = SortKey(*static_cast<const IntrastatRecord*>(key1));
    const std::string b = SortKey(*static_cast<const IntrastatRecord*>(key2));
    return a < b ? -1 : (a == b ? 0 : 1);
}

void TIntraDoplnky::GetText(std::int32_t index, std::string& line) {
    const IntrastatRecord& r = At(index);
    const bool arrival = r.direction == 1;
    std::string key = r.key.Str();
    // Leading zeros become blanks, which keeps the column width: "0000000123" shows as 123 behind
    // seven blanks.
    for (char& c : key) {
        if (c != '0') break;
        c = ' ';
    }
    const long double costs = static_cast<long double>(r.transport) + r.packing + r.otherCosts;
    std::string czk = Spaces(15), eur = Spaces(15);
    if (arrival) {
        eur = RealToStr(static_cast<long double>(r.valueEur) + costs, 15, 2);
    } else {
        // This stays 0 if the station's files for the month are missing, and the line then shows
        // the costs alone.
        double value = 0;
        const std::int32_t number = TextToLong(r.key.View());
        // A dispatch holds no value of its own; it is looked up in the invoice list of the station
        // named by the record's first letter. Arrivals carry theirs in valueEur and need no
        // lookup.
        WithStationMonth(r.letters[0], [&] {
            if (InvoiceList) value = InvoiceList->InvoiceTotalOf(number);
        });
        czk = RealToStr(value + costs, 15, 2);
    }
    line = std::string(arrival ? "Dovoz" : "Vyvoz") + "    " + key + "    " +
           PadRight(2, r.state.View()) + czk + eur;
}

// Once the user agrees, the record is marked in its file at once; this method does not remove it
// from the collection.
bool TIntraDoplnky::ConfirmDelete(void* record) {
    if (!TAccessCollection::ConfirmDelete(record)) return false;
    auto& r = *static_cast<IntrastatRecord*>(record);
    DeleteIntrastatRecord(r.direction == 1 ? *FileA : *FileB, r);
    return true;
}

void TIntraDoplnky::SetNew(void* record) {
    auto& r = *static_cast<IntrastatRecord*>(record);
    ClearIntrastatRecord(r);
    const auto letter = static_cast<std::uint8_t>(CodeCharToNumber(UserLetter));
    // New records belong to the current station, so its number fills every letter, including the
    // one GetText uses to find the invoice.
    for (std::uint8_t& l : r.letters) l = letter;
}

void TIntraDoplnky::TakeIn(void* record) {
    auto* item = new IntrastatRecord(*static_cast<IntrastatRecord*>(record));
    // Written before it is inserted, and through the heap copy, so the cleared deleted flag is
    // also in the collection's record.
    Write(*item);
    Insert(item);
}

// Changes only the collection: the record in the file stays until TakeIn stores it again or
// ConfirmDelete marks it.
void TIntraDoplnky::TakeOut(std::int32_t index, void* record) {
    std::memcpy(record, &At(index), sizeof(IntrastatRecord));
    AtFree(index);
}

bool TIntraDoplnky::FindItem(std::int32_t number, int direction) {
    // Key and direction are all that Compare looks at, so the other fields of Work may hold
    // anything. Each call overwrites Work.
    Work.key.Assign(IntrastatKey(number));
    Work.direction = static_cast<std::uint8_t>(direction);
    std::int32_t index = 0;
    return Search(&Work, index);
}

void TIntraDoplnky::Write(IntrastatRecord& record) {
    StoreIntrastatRecord(record.direction == 1 ? *FileA : *FileB, record);
}

}  // namespace kavlen
