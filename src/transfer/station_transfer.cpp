/*
 * Packs a station's month files into one ZIP for sending, and takes the archives of stations into
 * the year directory. BeginStationSend closes the open files and chooses what goes; the
 * StationSend it returns carries that choice to FinishStationSend, which copies, packs and reopens
 * the partner register. Receiving has two phases: TakeOverStationArchive extracts, checks and
 * merges an archive into a stage folder while it only reads the live month files, then writes a
 * list of moves and deletions that makes the take-in final. CompleteInterruptedTakeIn carries that
 * list out, at once or in a later run.
 */
#include "transfer/station_transfer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>

#include "accounting/handover/batch_journal.h"
#include "base/files/file_helpers.h"
#include "base/files/work_folder.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/storage/std_file.h"
#include "base/storage/zip_layer.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/partner_register.h"
#include "platform/file_search.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_list.h"
#include "stock/cards/stock_item_index.h"
#include "stock/documents/document_index.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/movement_type_link.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

// 1 is drive A:, 2 is drive B:, and any other value means the modem directories. Receiving reads
// from the same choice.
int TransferOutputChoice = 0;

namespace {

constexpr const char* kStageFolder = "KVPRIJEM.TMP";
// The presence of this file decides what a stage is worth: with it the take-in is carried to its
// end, without it the stage is thrown away.
constexpr const char* kStageList = "PREVZETI.LST";

std::string Upper(std::string_view s) {
    return UpperStr(s);
}

// Text of blanks alone gives an empty string, which is how FinishStationSend sees that there is
// nothing to pack.
std::string Trimmed(std::string_view s) {
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

std::string MonthYearText() {
    return WorkingPeriod.MonthText + WorkingPeriod.YearText2;
}

// The names of the folder's plain files, in the order found.
std::vector<std::string> FilesIn(const std::string& mask) {
    // The names are collected before the function returns, so callers may delete or move the files
    // while they go through them.
    std::vector<std::string> names;
    SearchRec rec;
    for (int rc = FindFirst(mask, kFaAnyFile & ~kFaDirectory, rec); rc == 0; rc = FindNext(rec))
        if ((rec.attr & kFaDirectory) == 0) names.push_back(rec.name);
    FindClose(rec);
    return names;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void MakeFolder(const std::string& folder) {
    // The X stands in for a file name, since the folder ends in a backslash and names no file
    // itself.
    ForceFileDir(folder + "X");
}

template <class R>
bool ReadRecords(const std::string& path, std::vector<R>& out) {
    out.clear();
    if (!FileFound(path)) return false;
    // The file is bound to this buffer by Init, so ReadAt leaves the record here and push_back
    // copies it out. A missing file gives false and an empty vector.
    R buffer{};
    TStdFile file;
    file.Init(path, &buffer, sizeof(R));
    if (!file.OK()) return false;
    const std::int32_t n = file.FileSize();
    out.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (std::int32_t i = 0; i < n && file.OK(); ++i) {
        file.ReadAt(i);
        out.push_back(buffer);
    }
    const bool ok = file.OK();
    file.Done();
    return ok;
}

template <class R>
bool WriteRecords(const std::string& path, const std::vector<R>& records) {
    R buffer{};
    TStdFile file;
    file.InitCreate(path, &buffer, sizeof(R));
    for (const R& r : records) {
        if (!file.OK()) break;
        file.WriteRec(&r);
    }
    const bool ok = file.OK();
    file.Done();
    return ok;
}

// A file of an archive whose size is no whole number of records: shows
// which one and that the station is not taken in.
bool DamagedIncoming(const std::string& path, std::size_t recordSize, char station) {
    // A size of zero or less is let through, so an empty file is not called damaged. With records
    // of 100 bytes a file of 250 leaves 50 over and the station is refused before anything is
    // merged.
    const std::int64_t size = FileSizeOf(path);
    if (size <= 0 || size % static_cast<std::int64_t>(recordSize) == 0) return false;
    ShowErrorBox("Soubor "_kam.str() + path.substr(path.find_last_of('\\') + 1) +
                 " z archivu stanice "_kam.str() + std::string(1, station) +
                 " je poškozen. Stanice "_kam.str() + std::string(1, station) +
                 " nezpracována."_kam.str());
    return true;
}

// ------------------------------------------------------------- the header compare

enum class FieldKind { kBytes, kText, kReal };
// Offsets and sizes are bytes within the stored InvoiceHeaderRecord, so the table below has to
// follow that layout. A text field counts its length byte, so size 21 holds 20 characters; a real
// field is a run of six-byte numbers, so size 42 holds seven.
struct HeaderField {
    int offset;
    int size;
    FieldKind kind;
};
// The 35 fields of the change set, bit k = field k.
constexpr HeaderField kHeaderFields[] = {
    {2, 4, FieldKind::kBytes},    {6, 2, FieldKind::kBytes},   {8, 21, FieldKind::kText},
    {29, 4, FieldKind::kBytes},   {33, 4, FieldKind::kBytes},  {37, 21, FieldKind::kText},
    {58, 31, FieldKind::kText},   {89, 16, FieldKind::kText},  {105, 11, FieldKind::kText},
    {116, 2, FieldKind::kBytes},  {118, 2, FieldKind::kBytes}, {120, 2, FieldKind::kBytes},
    {122, 6, FieldKind::kReal},   {128, 1, FieldKind::kBytes}, {129, 1, FieldKind::kBytes},
    {130, 2, FieldKind::kBytes},  {132, 6, FieldKind::kReal},  {138, 2, FieldKind::kBytes},
    {140, 20, FieldKind::kBytes}, {160, 42, FieldKind::kReal}, {202, 42, FieldKind::kReal},
    {244, 2, FieldKind::kBytes},  {246, 2, FieldKind::kBytes}, {248, 1, FieldKind::kBytes},
    {249, 2, FieldKind::kBytes},  {251, 2, FieldKind::kBytes}, {253, 2, FieldKind::kBytes},
    {255, 1, FieldKind::kBytes},  {256, 2, FieldKind::kBytes}, {258, 2, FieldKind::kBytes},
    {260, 1, FieldKind::kBytes},  {261, 1, FieldKind::kBytes}, {262, 1, FieldKind::kBytes},
    {263, 1, FieldKind::kBytes},  {264, 1, FieldKind::kBytes},
};

bool FieldDiffers(const unsigned char* a, const unsigned char* b, const HeaderField& f) {
    a += f.offset;
    b += f.offset;
    switch (f.kind) {
        case FieldKind::kText: {
            // The length byte is capped at the field's own size, so a wrong one cannot lead the
            // compare into the next field. Bytes behind the text's end are ignored; leftovers
            // there are no change.
            const int la = std::min<int>(a[0], f.size - 1), lb = std::min<int>(b[0], f.size - 1);
            return la != lb || std::memcmp(a + 1, b + 1, static_cast<std::size_t>(la)) != 0;
        }
        case FieldKind::kReal:
            // Reals are compared as numbers, not bytes: two patterns that convert to the same
            // value are no change.
            for (int i = 0; i < f.size; i += 6) {
                Real48 x, y;
                std::memcpy(&x, a + i, 6);
                std::memcpy(&y, b + i, 6);
                if (static_cast<long double>(x) != static_cast<long double>(y)) return true;
            }
            return false;
        case FieldKind::kBytes:
            return std::memcmp(a, b, static_cast<std::size_t>(f.size)) != 0;
    }
    return false;
}

// ------------------------------------------------------------- output and names

std::string OutputDirectory(bool sending) {
    // The drives come without a backslash; TransferArchiveName adds it.
    if (TransferOutputChoice == 1) return "A:";
    if (TransferOutputChoice == 2) return "B:";
    return sending ? ModemOutputDir() : ModemInputDir();
}

char StationLetter() {
    // An empty user letter counts as station '0'.
    return UserLetter.empty() ? '0' : UserLetter[0];
}

// Called before month files are copied or replaced, so that this program no longer holds them
// open.
void CloseStationFiles() {
    CloseMonthDocumentFile();
    CloseCardFile();
    FreeCurrentInvoiceList();
}

// ------------------------------------------------------------- the stage

std::string StageFolder() {
    // The stage lies inside the year directory, so the commit renames files within one directory
    // tree.
    return WorkingPeriod.YearDataDir + kStageFolder + "\\";
}

void WipeStage() {
    // The mask takes the list file as well, so a take-in that is already decided is lost if this
    // runs before it is carried out.
    for (const std::string& name : FilesIn(StageFolder() + "*.*")) DeleteFile(StageFolder() + name);
    RemoveFolder(StageFolder().substr(0, StageFolder().size() - 1));
}

// One take-in in the making: the staged files and the stale files to go.
struct TakeIn {
    std::vector<std::string> moves;      // names staged for the year directory
    std::vector<std::string> deletions;  // full paths
};

// The list, in one replace: from here on the take-in stands.
bool WriteStageList(const TakeIn& t) {
    // The letter and the blank take two characters, which the reader cuts off: "M KVF012.M03"
    // names a file to move. Moves stand before deletions, and TakeOverStationArchive adds the
    // archive as the last deletion, so it goes only when the steps before it are done.
    std::string list;
    for (const std::string& m : t.moves) list += "M " + m + "\r\n";
    for (const std::string& d : t.deletions) list += "D " + d + "\r\n";
    return ReplaceFileContents(StageFolder() + kStageList, list) == 0;
}

}  // namespace

// ------------------------------------------------------------- names and checks

std::string TransferArchiveName(std::string_view directory, char letter) {
    // For "A:", station '2', month "03" and year "24" the name is "A:\KV2_0324"; callers add
    // ".ZIP". The letter '*' gives "KV*_*" and so covers other months too, while '?' keeps the
    // month and leaves just the station open.
    std::string dir(directory);
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    return dir + "KV" + std::string(1, letter) + "_" +
           (letter == '*' ? std::string("*") : MonthYearText());
}

bool RunArchiverCommand(std::string_view command, std::string_view, std::string_view archive,
                        std::string_view files, std::string_view directory) {
    std::string name(archive);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // The command only picks the direction: "PkZip.Exe" contains PKZIP and packs, "PkUnZip.Exe"
    // does not and extracts. The switches in the second argument have no effect.
    if (Upper(command).find("PKZIP") != std::string::npos)
        return ZipAddFiles(name, directory, files, 0) == 0;
    return ZipExtractFiles(name, directory, files, 0) == 0;
}

// Lower case is refused, so the caller converts the letter first.
bool ValidTransferStation(char letter) {
    return (letter >= '0' && letter <= '9') || (letter >= 'A' && letter <= 'C');
}

// The whole name has to match, so one with a folder part or another station's letter is refused.
// For station '2' and month "03" the names include KVF012.M03, KVD012.M03, KVD012I.M03 and
// NAZVY11.2; card files are KVM, five digits and the month, such as KVM00002.M03.
bool IncomingFileAllowed(std::string_view name, char station, std::string_view month) {
    const std::string n = Upper(name);
    const std::string s(1, station), m = ".M" + std::string(month);
    if (n == "KVF01" + s + m || n == "KVD01" + s + m || n == "KVD01" + s + "I" + m ||
        n == "DKPM01" + m || n == "NAZVY11." + s || MonthItemIndexFile(n, month))
        return true;
    if (n.size() == 8 + m.size() && n.compare(0, 3, "KVM") == 0 && n.compare(8, m.size(), m) == 0) {
        for (int i = 3; i < 8; ++i)
            if (n[static_cast<std::size_t>(i)] < '0' || n[static_cast<std::size_t>(i)] > '9')
                return false;
        return true;
    }
    return false;
}

// Such a file may be in an archive, but TakeOverStationArchive leaves it out of the stage.
bool MonthItemIndexFile(std::string_view name, std::string_view month) {
    const std::string n = Upper(name), m = ".M" + std::string(month);
    return n == "KVM-IND" + m || n == "KVM-IND_" + m;
}

// With the setting on, an archive of station '2' brings in card files that start with KVM00002 and
// no others.
bool CardFileSkippedAtSite(std::string_view name, char station) {
    const std::string n = Upper(name);
    return OtherStationCardFilesSkipped() && n.compare(0, 3, "KVM") == 0 &&
           n.compare(0, 8, "KVM0000" + std::string(1, station)) != 0;
}

// The result is 0 when no listed field differs; differences in fields 0 and 2 give 1 + 4 = 5. The
// shifted one has to be 64 bits wide, since bit 34 is in use.
std::uint64_t InvoiceChangeSet(const InvoiceHeaderRecord& central,
                               const InvoiceHeaderRecord& incoming) {
    const auto* a = reinterpret_cast<const unsigned char*>(&central);
    const auto* b = reinterpret_cast<const unsigned char*>(&incoming);
    std::uint64_t set = 0;
    for (std::size_t k = 0; k < std::size(kHeaderFields); ++k)
        if (FieldDiffers(a, b, kHeaderFields[k])) set |= std::uint64_t{1} << k;
    return set;
}

// Keeps the centre's values alive in the incoming record, which is about to replace the central
// one; c is read and i is changed.
void CarryDocumentValues(const DocumentRecord& c, DocumentRecord& i) {
    if (StationSaleDataCarried()) {
        i.salePrice = c.salePrice;
        i.discount = c.discount;
        i.costPlant = c.costPlant;
        i.costCentre = c.costCentre;
        i.performance = c.performance;
        i.job = c.job;
    }
    if (IsReceiptMovement(c.movementType) || c.movementType == kMovementUnpairedCentreIssue) {
        i.unitPrice = c.unitPrice;
        // The amount is worked out again and not copied, because the quantity is the station's: 5
        // units at the centre's price of 12 give 60 whatever the central record held.
        i.amount = Real48(LineStockQuantity(i) * static_cast<long double>(i.unitPrice));
        if (MovementCharacteristic(c.movementType) == 1) {
            i.invoiceNumber = c.invoiceNumber;
            i.invoicedPrice = c.invoicedPrice;
            i.firm = c.firm;
        }
    }
    if (GlobalSettings.intrastatRecords) {
        // Just the plant part of the warehouse number is taken from the centre. The detour through
        // an int is needed because SetWarehousePlant changes its argument in place and the field
        // has 16 bits.
        int warehouse = i.costPlant;
        SetWarehousePlant(warehouse, WarehousePlant(c.costPlant));
        i.costPlant = static_cast<std::int16_t>(warehouse);
    }
}

std::vector<std::vector<FreeItem>> ExtractFreeItems(
    const std::vector<InvoiceHeaderRecord>& invoices,
    const std::vector<DocumentRecord>& documents) {
    // One chain per invoice, empty ones included, so that StoreFreeItems can match chains to
    // invoices by index.
    std::vector<std::vector<FreeItem>> chains(invoices.size());
    const auto count = static_cast<std::int64_t>(documents.size());
    for (std::size_t i = 0; i < invoices.size(); ++i) {
        if (invoices[i].number <= 0) continue;
        // A chain ends at a negative link, a link past the file's end or a record already met;
        // without the set a chain that runs in a circle would never end. Starting at 4, with
        // record 4 linking to 9 and record 9 to -1, it yields records 4 and 9, the latter marked
        // last.
        std::set<std::int32_t> met;
        for (std::int32_t link = invoices[i].ownItems;
             link >= 0 && link < count && met.insert(link).second;
             link = documents[static_cast<std::size_t>(link)].documentLink)
            chains[i].push_back({documents[static_cast<std::size_t>(link)], link, false});
        if (!chains[i].empty()) chains[i].back().last = true;
    }
    return chains;
}

void StoreFreeItems(const std::vector<std::vector<FreeItem>>& chains, std::size_t n,
                    std::vector<InvoiceHeaderRecord>& invoices,
                    std::vector<DocumentRecord>& documents) {
    // TakeOverStationArchive passes the central count as n, so invoices new from the station keep
    // the links they came with.
    n = std::min({n, invoices.size(), chains.size()});
    for (std::size_t i = 0; i < n; ++i) {
        InvoiceHeaderRecord& h = invoices[i];
        if (h.number <= 0 || h.ownItems < 0 || chains[i].empty()) continue;
        // The old record numbers belong to the central file that the incoming documents replace,
        // so the chain gets new ones at the end. With 100 documents and a chain of two, the header
        // points to 100, record 100 links to 101 and record 101 gets -1.
        h.ownItems = static_cast<std::int32_t>(documents.size());
        for (std::size_t k = 0; k < chains[i].size(); ++k) {
            DocumentRecord r = chains[i][k].record;
            const bool last = k + 1 == chains[i].size();
            // Before the push, size() is this record's own number, so one more is the next
            // record's.
            r.documentLink = last ? -1 : static_cast<std::int32_t>(documents.size() + 1);
            documents.push_back(r);
        }
    }
}

// ------------------------------------------------------------- blocking before a send

void BlockInvoicesForTransfer() {
    const std::string month = WorkingPeriod.MonthText;
    if (!FileFound(InvoiceFileName(month))) return;
    OpenDocumentFile(month);
    {
        // The inner block ends the list's life before the document file opened above is closed.
        TSeznamFAK list(month);
        OpenProgressWindow("Blokování faktur před přenosem modemem"_kam.str(), 0, list.Count());
        for (int i = 0; i < list.Count(); ++i) {
            SetProgressWindowPos(i);
            InvoiceListEntry& entry = list.Entries[static_cast<std::size_t>(i)];
            if (entry.number <= 0 || entry.record < 0) continue;
            InvoiceHeaderRecord header{};
            list.ReadHeader(i, header);
            std::unique_ptr<TSeznamPOL> items = TSeznamPOL::OfHeader(header, false);
            MarkItemsBlocked(*items, true);
            // Marked as modified by hand before WriteBack. The items are written before the header
            // gets its lock flag, and the flag is or-ed in so that the header's other flags stay.
            items->Modified = true;
            items->WriteBack();
            header.flags = static_cast<std::uint16_t>(header.flags | kInvLocked);
            list.WriteHeader(i, header);
            list.UpdateIndexEntry(entry, header.partner);
        }
        CloseProgressWindow();
    }
    CloseMonthDocumentFile();
}

// ------------------------------------------------------------- 232

StationSend BeginStationSend() {
    StationSend send;
    CloseStationFiles();
    // The partner register is written out before NAZVY11 is copied.
    send.partnersOpen = PartnerRegister != nullptr;
    if (send.partnersOpen) ClosePartnerRegister();
    send.letter = StationLetter();
    send.work = WorkFolder + "\\WORK\\";
    DeleteFilesByMask(send.work + "*.*");
    MakeFolder(send.work);
    send.list1 = " ";
    send.list2 = " ";
    // The bits choose the contents: 1 the DKPM01 file, 2 the card files, 4 the documents, 8 the
    // invoices with NAZVY11. A value of 11 is 8 + 2 + 1 and sends all but the documents. Bit 4 is
    // acted on in FinishStationSend.
    const int content = BusinessConfig.remoteTransferContent;
    const std::string mm = WorkingPeriod.MonthText;
    if (content & 1) send.list1 += "DKPM01.M" + mm + " ";
    if (content & 2) send.list1 += "KVM*.M" + mm + " ";
    send.withInvoices = (content & 8) != 0;
    return send;
}

// Has to run after a failed send as well: the failure empties the lists so that nothing is packed,
// but the work folder is still cleared and the partner register opened again.
void FinishStationSend(StationSend& send) {
    const std::string l(1, send.letter), mm = WorkingPeriod.MonthText,
                                         year = WorkingPeriod.YearDataDir;
    const std::string& work = send.work;
    std::string &list1 = send.list1, &list2 = send.list2;
    const int content = BusinessConfig.remoteTransferContent;
    const bool failed = send.failed;
    if (send.withInvoices && !failed) {
        // The copies carry the station's letter in their names, the form IncomingFileAllowed
        // expects at the other end. A file is listed only when its copy succeeded.
        if (CopyFile(InvoiceFileName(mm), work + "KVF01" + l + ".M" + mm, false) == 0)
            list2 += work + "KVF01?.M" + mm + " ";
        if (CopyFile(AccountingDataDirectory + "NAZVY11.RDA", work + "NAZVY11." + l, false) == 0)
            list2 += work + "NAZVY11." + l + " ";
    }
    if ((content & 4) && !failed) {
        const std::string documents = DocumentFileName(mm, WorkingPeriod.YearText2, UserLetter);
        const bool file = CopyFile(documents, work + "KVD01" + l + ".M" + mm, false) == 0;
        const bool index =
            CopyFile(DocumentIndexFileName(documents), work + "KVD01" + l + "I.M" + mm, false) == 0;
        // The mask covers both the documents and their index, so one entry is enough whichever of
        // the two was copied.
        if (file || index) list1 += work + "KVD01*.M" + mm + " ";
    }
    if (failed) list1 = list2 = "";
    const std::string out = OutputDirectory(true);
    // With the setting on, the archives of other stations and months in the output directory go
    // too; otherwise just this station's archive for the month is removed.
    if (GlobalSettings.deleteOldBatches)
        DeleteFilesByMask(TransferArchiveName(out, '*') + ".ZIP");
    else
        DeleteFile(TransferArchiveName(out, send.letter) + ".ZIP");
    // Our ZIP layer writes an archive whole, so both lists go in one call.
    const std::string files = Trimmed(list1 + " " + list2);
    if (!files.empty()) {
        MakeFolder(FolderOf(TransferArchiveName(out, send.letter)));
        // The year directory is passed as the base for names without a path, such as the card file
        // mask; the copies in the work folder are listed with their full paths.
        RunArchiverCommand("PkZip.Exe", "-b ", TransferArchiveName(out, send.letter), files, year);
    }
    WipeFolder(work.substr(0, work.size() - 1));
    if (send.partnersOpen) OpenPartnerRegister();
}

// ------------------------------------------------------------- 231

bool CompleteInterruptedTakeIn() {
    const std::string stage = StageFolder();
    const std::string listPath = stage + kStageList;
    if (!FileFound(listPath)) {
        // Without a list the earlier take-in was cut off before it was decided, so its stage is
        // dropped and the year's files stand as they were.
        if (DirExists(stage.substr(0, stage.size() - 1))) WipeStage();
        return true;
    }
    std::ifstream in(HostPath(listPath), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.size() < 3) continue;
        const std::string what = line.substr(2);
        std::string failed;
        if (line[0] == 'M') {
            // A staged file that is gone was moved by an earlier try and counts as done, and so
            // does a missing file to delete; that makes the whole list repeatable.
            if (FileFound(stage + what) &&
                RenameFileOver(stage + what, WorkingPeriod.YearDataDir + what) != 0)
                failed = WorkingPeriod.YearDataDir + what;
        } else if (line[0] == 'D') {
            if (FileFound(what) && DeleteFile(what) != 0) failed = what;
        }
        // The list and what is still staged stay for the next try: every
        // step done is skipped then.
        if (!failed.empty()) {
            ShowErrorBox("Převzetí dat nelze dokončit, soubor "_kam.str() + failed +
                         " nelze nahradit."_kam.str());
            return false;
        }
    }
    in.close();
    // The list goes before the rest of the stage. If it outlived a finished take-in, the next call
    // would repeat its deletions and remove indexes built since.
    DeleteFile(listPath);
    WipeStage();
    return true;
}

namespace {

// Carries one archive from step to step: TakeOverInvoices fills the free items and the merged
// invoices, TakeOverStationArchive joins them to the documents and writes them out, and result
// collects what the commit has to do.
struct TakeOverRun {
    char station;
    std::string work;  // the extracted archive
    std::string stage;
    TakeIn result;
    std::vector<std::vector<FreeItem>> freeItems;
    std::vector<InvoiceHeaderRecord> invoices;  // the central copy, merged
    // Invoices below this index were in the central copy; those from it on are new from the
    // station.
    std::size_t centralCount = 0;
    // Set when the merge is done; the merged file itself is written to the stage later.
    bool invoicesStaged = false;
    std::string batchDate;  // of the journal's batch of the invoices taken over
};

// For station '2' and month "03", "KVD01" with the suffix "I" gives "KVD012I.M03".
std::string StationFile(const std::string& prefix, char s, const std::string& suffix = "") {
    return prefix + std::string(1, s) + suffix + ".M" + WorkingPeriod.MonthText;
}

bool TakeOverInvoices(TakeOverRun& run) {
    SetProgressWindowCaption("Převezmi faktury"_kam.str());
    const char s = run.station;
    const std::string central = InvoiceFileNameOf(WorkingPeriod.MonthText, std::string(1, s));
    const std::string incomingName = StationFile("KVF01", s);
    std::vector<DocumentRecord> centralDocuments;
    ReadRecords(
        DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, std::string(1, s)),
        centralDocuments);
    ReadRecords(central, run.invoices);
    SetProgressWindowCaption("Vyjmi volné položky"_kam.str());
    // Taken out while the headers and documents of the central copy still belong together; the
    // merge below overwrites links with the station's.
    run.freeItems = ExtractFreeItems(run.invoices, centralDocuments);
    SetProgressWindowCaption("Převezmi faktury"_kam.str());
    std::vector<InvoiceHeaderRecord> incoming;
    // An archive without a readable invoice file is no failure: the take-in goes on with no
    // journal batch and no merged invoices.
    if (!ReadRecords(run.work + incomingName, incoming)) return true;
    // The batch goes into a staged copy of the journal, which the commit
    // moves in with the invoices: a take-in cut off before the commit leaves
    // no batch behind, so its re-run writes the batch once.
    const std::string journalName = BatchJournalFileName().substr(WorkingPeriod.YearDataDir.size());
    if (FileFound(BatchJournalFileName()) &&
        CopyFile(BatchJournalFileName(), run.stage + journalName, false) != 0)
        return false;
    TReportFakXML journal(run.stage + journalName);
    if (!journal.Init(0)) return false;
    if (!journal.BeginBatch(s)) return false;
    const std::size_t n = run.invoices.size();
    run.centralCount = n;
    const std::size_t common = std::min(n, incoming.size());
    // Invoices are matched by position in the file, not by number. Of a changed one the centre
    // takes over just the number and the links and keeps its other values; the journal records
    // which fields differ.
    for (std::size_t i = 0; i < common; ++i) {
        InvoiceHeaderRecord& c = run.invoices[i];
        const InvoiceHeaderRecord& in = incoming[i];
        const std::uint64_t changes = InvoiceChangeSet(c, in);
        if (changes == 0) continue;
        journal.WriteInvoice(in.number, in.partner, changes, in.customerName.Str());
        c.number = in.number;
        std::memcpy(c.links, in.links, sizeof c.links);
    }
    for (std::size_t i = n; i < incoming.size(); ++i) {
        InvoiceHeaderRecord r = incoming[i];
        // With the setting on, the station's posted mark is removed, so a new invoice arrives here
        // as not yet posted.
        if (GlobalSettings.postSatelliteInvoices)
            r.flags = static_cast<std::uint16_t>(r.flags & ~kInvPosted);
        run.invoices.push_back(r);
        // A change set of 0 can only mean a new invoice here, since unchanged common ones are
        // passed over above. A record without a positive number is still appended, to keep the
        // positions equal in both files.
        if (r.number > 0) journal.WriteInvoice(r.number, r.partner, 0, r.customerName.Str());
    }
    journal.EndBatch();
    journal.Done();
    run.batchDate = journal.BatchDate;
    if (incoming.size() < n)
        ShowErrorBox("Soubor faktur stanice "_kam.str() + std::string(1, s) +
                     " je kratší než centrální kopie ("_kam.str() +
                     IntToStrPlain(static_cast<std::int32_t>(incoming.size())) + " z "_kam.str() +
                     IntToStrPlain(static_cast<std::int32_t>(n)) +
                     " faktur); zbylé faktury zůstaly beze změny."_kam.str());
    run.invoicesStaged = true;
    run.result.moves.push_back(journalName);
    run.result.deletions.push_back(InvoiceFileNameOf({}, std::string(1, s)));
    return true;
}

bool TakeOverDocuments(TakeOverRun& run, std::vector<DocumentRecord>& incoming,
                       bool& haveIncoming) {
    SetProgressWindowCaption("Převezmi doklady"_kam.str());
    const char s = run.station;
    const std::string central =
        DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, std::string(1, s));
    haveIncoming = ReadRecords(run.work + StationFile("KVD01", s), incoming);
    // Without a central copy there are no values to carry and nothing to back up.
    if (!FileFound(central)) return true;
    std::vector<DocumentRecord> records;
    if (!ReadRecords(central, records)) {
        ShowErrorBox("Soubor "_kam.str() + central + " nelze otevřít. Stanice "_kam.str() +
                     std::string(1, s) + " nezpracována."_kam.str());
        return false;
    }
    if (haveIncoming) {
        // Records are matched by position as well, as far as the shorter file reaches.
        for (std::size_t i = 0; i < records.size() && i < incoming.size(); ++i) {
            const DocumentRecord& c = records[i];
            if (DocFlagSet(c, kDocOwnInvoiceItem)) continue;
            // Three cases keep the centre's values: records of blocked invoices, unpaired centre
            // issues, and receipts when the setting asks for it. Any other record stays as the
            // station sent it.
            if (DocFlagSet(c, kDocInvoiceBlocked) ||
                c.movementType == kMovementUnpairedCentreIssue ||
                (StationReceiptValuesCarried() && IsReceiptMovement(c.movementType)))
                CarryDocumentValues(c, incoming[i]);
        }
    }
    // The backup of the central copy: yymmdd + the first free letter + ".ARC".
    const DateParts today = DecodeDateNum(TodayNum());
    const std::string stem = WorkingPeriod.YearDataDir + IntToStrZero(today.year % 100, 2) +
                             IntToStrZero(today.month, 2) + IntToStrZero(today.day, 2);
    // A folder already there holds an earlier backup of the day, so the next letter is tried: on 5
    // March 2024 that is 240305A.ARC, then 240305B.ARC. A failed copy stops the take-in, but when
    // the folder cannot be created or all letters are used it goes on without a backup.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string dir = stem + letter + ".ARC";
        if (DirExists(dir)) continue;
        if (CreateFolder(dir) != 0) break;
        if (CopyFile(central, dir + "\\" + StationFile("KVD01", s), false) != 0) {
            ShowErrorBox("Zálohu souboru "_kam.str() + central +
                         " nelze uložit. Stanice "_kam.str() + std::string(1, s) +
                         " nezpracována."_kam.str());
            return false;
        }
        break;
    }
    return true;
}

}  // namespace

bool TakeOverStationArchive(const std::string& archive, char s, std::string* batchDate) {
    TakeOverRun run;
    run.station = s;
    run.work = WorkFolder + "\\MODI\\WORK\\";
    // Emptied first, because every file found there after extracting is taken for a part of this
    // archive.
    WipeFolder(run.work.substr(0, run.work.size() - 1));
    MakeFolder(run.work);
    auto cleanUp = [&] { WipeFolder(run.work.substr(0, run.work.size() - 1)); };
    if (!RunArchiverCommand("PkUnZip.Exe", "-o ", archive, " *.*", run.work)) {
        cleanUp();
        return false;
    }
    const std::vector<std::string> names = FilesIn(run.work + "*.*");
    // All refused names are gathered for one message, and a single one turns down the whole
    // archive.
    std::string refused;
    for (const std::string& name : names)
        if (!IncomingFileAllowed(name, s, WorkingPeriod.MonthText))
            refused += (refused.empty() ? "" : ", ") + name;
    if (!refused.empty()) {
        ShowErrorBox("Archiv "_kam.str() + archive + " obsahuje nepřípustné soubory ("_kam.str() +
                     refused + "). Stanice "_kam.str() + std::string(1, s) +
                     " nezpracována."_kam.str());
        cleanUp();
        return false;
    }
    if (DamagedIncoming(run.work + StationFile("KVF01", s), sizeof(InvoiceHeaderRecord), s) ||
        DamagedIncoming(run.work + StationFile("KVD01", s), sizeof(DocumentRecord), s)) {
        cleanUp();
        return false;
    }
    WipeStage();
    run.stage = StageFolder();
    MakeFolder(run.stage);
    OpenProgressWindow("Průběh rozbalení dávky"_kam.str(), 0, 4);
    bool ok = TakeOverInvoices(run);
    std::vector<DocumentRecord> incomingDocuments;
    bool haveIncoming = false;
    if (ok) ok = TakeOverDocuments(run, incomingDocuments, haveIncoming);
    const std::string invoiceName = StationFile("KVF01", s);
    const std::string documentName = StationFile("KVD01", s);
    const std::string indexName = StationFile("KVD01", s, "I");
    // Once free items are appended the station's own document index no longer covers the file, so
    // it is not staged and the centre's old one is deleted with the commit.
    bool freeItemsStored = false;
    if (ok && haveIncoming) {
        bool any = false;
        for (const auto& chain : run.freeItems) any = any || !chain.empty();
        if (any && run.invoicesStaged) {
            SetProgressWindowCaption("Ulož volné položky"_kam.str());
            StoreFreeItems(run.freeItems, run.centralCount, run.invoices, incomingDocuments);
            freeItemsStored = true;
        }
    }
    bool cardsCame = false;
    for (const std::string& name : names) {
        if (!ok) break;
        const std::string upper = Upper(name);
        // The raw invoice file is not copied, since the merged one is written after this loop.
        if (upper == invoiceName || CardFileSkippedAtSite(upper, s)) continue;
        if (upper == indexName && freeItemsStored) continue;
        // The station's item indexes cover only its own warehouses.
        if (MonthItemIndexFile(upper, WorkingPeriod.MonthText)) continue;
        if (upper.compare(0, 3, "KVM") == 0) {
            cardsCame = true;
            // The card number is read from the file name: KVM01234.M03 gives "01/234".
            run.result.deletions.push_back(
                NameIndexFileName(upper.substr(3, 2) + "/" + upper.substr(5, 3)));
        }
        // The documents are written from memory, because only there do they hold the carried
        // values and the appended free items.
        if (upper == documentName)
            ok = WriteRecords(run.stage + documentName, incomingDocuments);
        else
            ok = CopyFile(run.work + name, run.stage + upper, false) == 0;
        if (ok) run.result.moves.push_back(upper);
    }
    if (ok && run.invoicesStaged) {
        ok = WriteRecords(run.stage + invoiceName, run.invoices);
        if (ok) run.result.moves.push_back(invoiceName);
    }
    if (ok && freeItemsStored)
        run.result.deletions.push_back(WorkingPeriod.YearDataDir + indexName);
    // New cards make the centre's indexes over them stale: the month's item
    // indexes and the name index of each card file that came in go with the
    // commit and are built again when next opened.
    if (ok && cardsCame)
        for (int kind : {1, 2})
            run.result.deletions.push_back(CardIndexFileName(WorkingPeriod.MonthText, kind));
    // The archive goes with the commit: taken in twice, the incoming documents
    // would replace the centre's marks that say which values to carry.
    if (ok) run.result.deletions.push_back(archive);
    // Everything is staged by now, and writing the list is the deciding step. Before it a failure
    // wipes the stage and leaves the month's files unchanged; after it the stage is kept, so that
    // a failed move can be tried again.
    const bool committed = ok && WriteStageList(run.result);
    if (committed) ok = CompleteInterruptedTakeIn();
    if (!committed) {
        ok = false;
        WipeStage();
    }
    CloseProgressWindow();
    cleanUp();
    // The date stays empty when the archive brought no invoices, and is not passed on after a
    // failure.
    if (ok && batchDate) *batchDate = run.batchDate;
    return ok;
}

// ReceiveStationArchives does not close these files itself, so this has to come before it.
void CloseFilesForReceive() {
    CloseStationFiles();
    CloseStockItemIndex();
}

void ReceiveStationArchives(const std::function<void(const std::string&)>& showBatch) {
    const char letter = StationLetter();
    // When an unfinished take-in still cannot be completed, no archive is looked at.
    if (!CompleteInterruptedTakeIn()) return;
    const std::string source = OutputDirectory(false);
    const std::string pattern = TransferArchiveName(source, '?') + ".ZIP";
    const std::string folder = FolderOf(pattern);
    bool found = false;
    for (const std::string& name : FilesIn(pattern)) {
        // The third character is the station: "KV2_0324.ZIP" comes from '2'.
        const char station = static_cast<char>(
            std::toupper(static_cast<unsigned char>(name.size() > 2 ? name[2] : ' ')));
        // Station '0' passes over an archive of its own letter, which does not count as found
        // either.
        if (letter == '0' && station == '0') continue;
        found = true;
        if (!ValidTransferStation(station)) {
            ShowErrorBox("Archiv "_kam.str() + name +
                         " nepatří žádné stanici; nepřevzat."_kam.str());
            continue;
        }
        std::string batchDate;
        if (TakeOverStationArchive(folder + name, station, &batchDate)) {
            DeleteFile(folder + name);
            if (!batchDate.empty() && showBatch) showBatch(batchDate);
            ConfirmOkCancel("Převzata data ze stanice "_kam.str() + std::string(1, station));
        }
    }
    if (!found) ShowErrorBox("Nebyla nalezena data pro příjem ("_kam.str() + pattern + ").");
    // NAZVY11 files reach the year directory through the commit and belong in the accounting
    // directory. One whose copy fails stays and is tried again at the next receive, as this loop
    // runs even when no archive was found.
    for (const std::string& name : FilesIn(WorkingPeriod.YearDataDir + "NAZVY11.?")) {
        if (CopyFile(WorkingPeriod.YearDataDir + name, AccountingDataDirectory + name, false) == 0)
            DeleteFile(WorkingPeriod.YearDataDir + name);
    }
}

}  // namespace kavlen
