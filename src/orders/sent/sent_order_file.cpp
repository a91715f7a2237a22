/*
 * Keeps a year's sent orders in an indexed file and their lines in a flat file for each month of
 * issue, and walks both to build an extract. An order leads to its lines: its issue date picks the
 * month's file, its first-line link the first record, and each line's next link the one after. The
 * indexed file sees only raw records, so the order class tells it through overrides which flag
 * bits mean held and active. The extract walk passes over inactive orders and hands the lines of
 * the chosen ones to the work file in blocks.
 */
#include "orders/sent/sent_order_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_set>

#include "base/files/file_helpers.h"
#include "base/files/network_presence.h"
#include "base/files/path_parts.h"
#include "base/files/work_folder.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/storage/record_field.h"
#include "base/text/code_page_literal.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "orders/received/received_order_file.h"
#include "partners/partner_register.h"
#include "platform/file_system.h"

namespace kavlen {

namespace {
using SentOrderFlags = RecordField<&SentOrderRecord::flags>;
}  // namespace

// ---------------------------------------------------------------- order file

SentOrderFile::~SentOrderFile() {
    // An object whose opening was never reached, or which ErrorNotify has closed without writing,
    // must not go through Done here.
    if (IsOpen()) Done();
}

void SentOrderFile::SetLocked(void* record, bool locked) {
    SentOrderFlags::Put(record, kSentOrderHeld, locked);
}

bool SentOrderFile::IsLocked(const void* record) {
    return SentOrderFlags::Has(record, kSentOrderHeld);
}

bool SentOrderFile::IsActive(const void* record) {
    return SentOrderFlags::Has(record, kSentOrderActive);
}

void SentOrderFile::SetActive(void* record, bool active) {
    SentOrderFlags::Put(record, kSentOrderActive, active);
}

void SentOrderFile::InitRecord(void* record) {
    InitSentOrderRecord(*static_cast<SentOrderRecord*>(record));
}

namespace {

// The reorganisation's progress window: -1 opens it for `total` records, -2
// closes it, any other count moves it.
void ReorganizationProgress(std::int32_t count, std::int32_t total) {
    if (count == -1) {
        // An empty file still gets a range of 0 to 1, so the window never opens with a range of no
        // width.
        OpenProgressWindow("Reorganizace objednávek"_kam, 0, std::max(total, 1));
    } else if (count == -2) {
        CloseProgressWindow();
    } else {
        SetProgressWindowPos(count);
    }
}

}  // namespace

void SentOrderFile::Progress(std::int32_t count) {
    ReorganizationProgress(count, TotalRecords());
}

void SentOrderFile::ErrorNotify(std::int32_t code) {
    const std::string message =
        code == kIxBadHeader
            ? std::string("V objednávkách porušena úvodní věta, proveďte Rekonstrukci"_kam)
            : ErrorMessage;
    // The message is complete before the file is closed, and the close comes before FatalError, so
    // that the destructor finds nothing left to finish on a damaged file.
    CloseNoUpdate();
    FatalError(message);
}

void InitSentOrderRecord(SentOrderRecord& order) {
    order = SentOrderRecord{};
    order.key.Assign(SentOrderKey(1), true);
    order.issued = order.delivery = TodayNum();
    order.partner =
        static_cast<std::int16_t>(PartnerRegister ? PartnerRegister->NewPartnerNumber() : 0);
    order.flags = kSentOrderActive;
    // Record 0 is a real line, so an order without lines needs a negative link: the chain walk
    // then ends before its first read.
    order.firstLine = -1;
}

int SentOrderMonth(const SentOrderRecord& order) {
    // The result also chooses the file that firstLine points into. An issue date moved to another
    // month would make the same record number mean a line of a different file, so the lines have
    // to move with it.
    return MonthOfDateNum(order.issued);
}

std::unique_ptr<SentOrderFile> OpenSentOrderFile(int yy) {
    auto file = std::make_unique<SentOrderFile>();
    // Both 26 and 2026 give 26 here, and the file name is built from the shortened year.
    file->Year2 = yy % 100;
    file->InitOrCreate(OrderIndexFileName(file->Year2, 2), kSentOrderRecLen, kSentOrderBlockFactor,
                       file->Header);
    if (file->LastError != 0) file->ErrorNotify(file->LastError);
    if (AloneInNetwork() && file->UnsortedCount() > 10) file->Reorganize(kSentOrderRecLen);
    return file;
}

std::unique_ptr<SentOrderFile> OpenSentOrdersToRead(int yy) {
    const int year2 = yy % 100;
    const std::string name = OrderIndexFileName(year2, 2);
    // Tested before opening, so that reading a year never creates its file; callers have to expect
    // a null pointer.
    if (!FileOrFolderExists(name)) return nullptr;
    auto file = std::make_unique<SentOrderFile>();
    file->Year2 = year2;
    file->ResetSE(name, file->Header);
    if (file->LastError != 0) file->ErrorNotify(file->LastError);
    return file;
}

void ReorganizeSentOrders() {
    if (!AloneInNetwork()) {
        ShowErrorBox("Nemohu provést,\rnejsem v síti sám!"_kam);
        return;
    }
    const std::string name = OrderIndexFileName(WorkingPeriod.Year2, 2);
    if (!FileOrFolderExists(name)) return;
    std::int32_t total = 0;
    // Opened only for its count: the file object dies at the end of this statement, before the
    // rebuild takes the same file by name.
    if (auto file = OpenSentOrdersToRead(WorkingPeriod.Year2)) total = file->TotalRecords();
    // The progress window moves with every record the rebuild reads.
    std::int32_t read = 0;
    ReorganizationProgress(-1, total);
    RebuildIndexedFile(
        name, kSentOrderRecLen, kSentOrderRecLen, kSentOrderBlockFactor,
        [&](const void* r) {
            // Counted before the flag is tested, so inactive records move the window too, although
            // the rebuild leaves them out.
            ReorganizationProgress(++read, total);
            return (static_cast<const SentOrderRecord*>(r)->flags & kSentOrderActive) != 0;
        },
        [](const void* r) {
            return (static_cast<const SentOrderRecord*>(r)->flags & kSentOrderActive) != 0;
        });
    ReorganizationProgress(-2, total);
}

// ---------------------------------------------------------------- line files

SentOrderLineFile::SentOrderLineFile(int month, int yy) : Month(month), Year2(yy % 100) {
    const std::string name = SentOrderLineFileName(month, Year2, "A");
    ForceFileDir(name);
    CreateEmptyFile(name);  // never empties a file another station made meanwhile
    Init(name, &Record, sizeof Record);
}

SentOrderLineFile::~SentOrderLineFile() {
    lock_.reset();
    CloseSilently();
}

void SentOrderLineFile::Error(const std::string& message) {
    // The name is fetched while the file is still open, and the line lock is given up before the
    // box is shown, so that other stations need not wait for the user.
    const std::string name = FileName();
    lock_.reset();
    CloseSilently();
    FileErrorBox(message, name);
}

void SentOrderLineFile::Lock() {
    if (lock_) FatalError("Programova chyba pri zamykani");
    // The lock name depends on the year alone, so one lock serves the line files of all its
    // months.
    auto lock = std::make_unique<ExclusiveFile>(OrderLockFileName(Year2));
    if (!lock->ok()) FatalError(lock->name() + ":\r" + lock->error());
    lock_ = std::move(lock);
    Reopen();
}

void SentOrderLineFile::Unlock() {
    lock_.reset();
}

bool SentOrderLineFile::ReadLine(std::int32_t record, SentOrderLineRecord& line) {
    line = SentOrderLineRecord{};
    // With 10 records in the file, 0 to 9 are read; 10 and the chain end -1 give false and leave
    // the line zeroed by the statement above.
    if (record < 0 || record >= FileSize()) return false;
    ReadRecAt(record, &line);
    return true;
}

void SentOrderLineFile::WriteLine(std::int32_t record, const SentOrderLineRecord& line) {
    WriteRecAt(record, &line);
}

std::vector<std::int32_t> SentOrderLineFile::Chain(std::int32_t firstLine) {
    std::vector<std::int32_t> chain;
    RecordRunReader<SentOrderLineRecord> runs(*this);
    ForEachOfChain(firstLine, runs, [&chain](std::int32_t record, const SentOrderLineRecord&) {
        chain.push_back(record);
        return true;
    });
    return chain;
}

void SentOrderLineFile::ForEachOfChain(
    std::int32_t firstLine, RecordRunReader<SentOrderLineRecord>& runs,
    const std::function<bool(std::int32_t record, const SentOrderLineRecord& line)>& visit) {
    std::unordered_set<std::int32_t> seen;
    // The size is taken once, so lines appended while the walk runs are not followed.
    const std::int32_t size = FileSize();
    SentOrderLineRecord line{};
    // The range is tested before the record is noted as seen. Links 4, 7, 4 visit 4 and 7, then
    // the second insert of 4 fails and the walk ends.
    for (std::int32_t record = firstLine;
         record >= 0 && record < size && seen.insert(record).second; record = line.nextLine) {
        runs.Read(record, line);
        if (!visit(record, line)) return;
    }
}

std::unique_ptr<SentOrderLineFile> OpenSentOrderLines(int month, int yy) {
    return std::make_unique<SentOrderLineFile>(month, yy);
}

// ---------------------------------------------------------------- extract

void AddSentOrderExtractLines(const SentOrderRecord& order, SentOrderLineFile& lines,
                              RecordRunReader<SentOrderLineRecord>& runs,
                              std::vector<SentOrderLineExtract>& out) {
    // One extract record serves the whole order: the order's fields are set once and the line's
    // fields are overwritten for each line before the copy is pushed.
    SentOrderLineExtract r{};
    r.order = order.key;
    r.issued = order.issued;
    r.delivery = order.delivery;
    r.partner = order.partner;
    lines.ForEachOfChain(order.firstLine, runs, [&](std::int32_t, const SentOrderLineRecord& line) {
        // True here means go on with the next line; false would end the chain at the first note.
        if (IsSentNoteLine(line)) return true;
        r.warehouse = line.warehouse;
        r.item.Assign(ItemKeyText(line.item.View()), true);
        r.quantity = line.baseQuantity;
        r.covered = line.covered;
        r.coverDate = line.coverDate;
        r.coverDocument = line.coverDocument;
        out.push_back(r);
        return true;
    });
}

void BuildSentOrderExtract(int mode, TStdFile& work, const ExtractProgress& progress) {
    auto orders = OpenSentOrdersToRead(WorkingPeriod.Year2);
    const std::int32_t total = orders ? orders->TotalRecords() : 0;
    if (progress) progress(0, total);
    // Orders numbered out of date order would otherwise reopen a month's
    // file for each order: every month's file stays open for the run, read
    // in runs of records (an order's lines lie together, and so do the
    // orders of a month). The extract goes out in blocks of records.
    struct MonthLines {
        std::unique_ptr<SentOrderLineFile> file;
        std::unique_ptr<RecordRunReader<SentOrderLineRecord>> runs;
    };
    // Thirteen places let the month be the index itself, 0 to 12, without subtracting one.
    std::array<MonthLines, 13> lines;
    constexpr std::size_t kBlock = 256;
    std::vector<SentOrderLineExtract> out;
    // The block is tested only after a whole order, so it can run over: 250 lines waiting and an
    // order of 20 make 270, still within the 320 reserved. A longer order just makes the vector
    // grow.
    out.reserve(kBlock + 64);
    auto flush = [&out, &work] {
        if (!out.empty()) work.WriteRecs(out.data(), static_cast<std::uint32_t>(out.size()));
        out.clear();
    };
    SentOrderRecord order{};
    std::int32_t position = 0;
    if (orders && !orders->First()) {
        while (!orders->Eof() && orders->OK()) {
            orders->ReadSE(&order);
            // Checked again after the read, so that a failed read does not pass on the previous
            // order's contents.
            if (!orders->OK()) break;
            if (progress) progress(++position, total);
            // ReadSE itself has to step to the next order, since each continue in this loop goes
            // back without moving the position.
            if ((order.flags & kSentOrderActive) == 0) continue;
            const int month = SentOrderMonth(order);
            if (mode == 1 && month != WorkingPeriod.Month) continue;
            if (month < 0 || month > 12) continue;
            MonthLines& file = lines[static_cast<std::size_t>(month)];
            // Opening a line file creates it when missing, so only months that have a chosen order
            // are opened.
            if (!file.file) {
                file.file = OpenSentOrderLines(month, WorkingPeriod.Year2);
                file.runs = std::make_unique<RecordRunReader<SentOrderLineRecord>>(*file.file);
            }
            AddSentOrderExtractLines(order, *file.file, *file.runs, out);
            if (out.size() >= kBlock) flush();
        }
    }
    // Writes what is left below a full block; without it an extract of under 256 lines would stay
    // empty.
    flush();
    lines = {};
    orders.reset();
}

std::string BuildSentOrderExtractFile(int mode, const ExtractProgress& progress) {
    if (!FolderExists(WorkFolder)) CreateFolder(WorkFolder);
    const std::string name = AddBackslash(WorkFolder) + kSentOrderExtractName;
    SentOrderLineExtract buffer{};
    TStdFile work;
    work.InitCreate(name, &buffer, sizeof buffer);
    BuildSentOrderExtract(mode, work, progress);
    // Closed before the name is handed back, so that the caller opens a finished file.
    work.Done();
    return name;
}

}  // namespace kavlen
