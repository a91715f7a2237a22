/*
 * Opens a year's keyed job-sheet file and the lines file beside it, creating them when missing,
 * and keeps the chains of lines that belong to a sheet. A sheet record holds two head record
 * numbers; JobSheetChain follows the next links from one of them into a list in memory. Changing a
 * chain writes lines but not the sheet, so the caller has to store Head() back in the record.
 * Opening a missing sheet file leads through Create and InitNewFile to the carry-over, which
 * copies chains between two years' lines files before writing the sheet that points at them.
 */
#include "agendas/job_sheets/job_sheet_files.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/files/network_presence.h"
#include "base/messages/exclusive_file.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/storage/append_lock.h"
#include "base/storage/record_field.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "platform/file_system.h"
#include "platform/host_path.h"

namespace kavlen {

namespace {

constexpr int kJobSheetOrderKind = 4;

JobSheetRecord& AsSheet(void* record) {
    return *static_cast<JobSheetRecord*>(record);
}
const JobSheetRecord& AsSheet(const void* record) {
    return *static_cast<const JobSheetRecord*>(record);
}

using SheetFlags = RecordField<&JobSheetRecord::flags>;

}  // namespace

std::string JobSheetFileName(int year) {
    return OrderIndexFileName(year, kJobSheetOrderKind);
}

std::string JobSheetLineFileName(int year) {
    return YearDataDir(IntToStrZero(year, 2)) + OrderFilePrefix(kJobSheetOrderKind) + UserLetter +
           ".POL";
}

// --- job-sheet file

TJobSheetFile::TJobSheetFile(int year) : year_(year) {
    Shared = true;
    const std::string name = JobSheetFileName(year);
    // This check runs without a lock, so two stations can both find the file missing; Create looks
    // again once it holds the guard.
    if (!FileOrFolderExists(name)) Create(name);
    ResetIS(name, header_);
    CheckRecordLength();
}

// The new file (with what the carry-over puts into it) is loaded under a
// temporary name and renamed into place once complete, so a station that
// dies meanwhile leaves no file: the next open makes it again. Only one
// station makes it at a time.
void TJobSheetFile::Create(const std::string& name) {
    // The overload with an error code does not throw, and a directory that already exists is no
    // error.
    std::error_code ec;
    std::filesystem::create_directories(HostPath(YearDataDir(IntToStrZero(year_, 2))), ec);
    ExclusiveFile guard(name + ".~lck");
    if (FileOrFolderExists(name)) return;  // another station made it meanwhile
    const std::string temporary = name + ".~new";
    if (FileOrFolderExists(temporary)) DeleteFile(temporary);  // left by a station that died
    RewriteSE(temporary, sizeof(JobSheetRecord), kJobSheetBlockFactor, header_);
    if (!OK()) return;
    // The carried records must go in between RewriteSE and CloseIS. As this runs inside the
    // constructor, the virtual call reaches this class's InitNewFile, not an override in a derived
    // class.
    InitNewFile();
    // Closed before the rename, so that the constructor's ResetIS opens a finished file under its
    // final name; a file in error keeps the temporary one.
    CloseIS();
    if (OK() && MoveFile(temporary, name) != 0)
        FatalError(name + ":\r" + std::string("Soubor nelze vytvořit"_kam));
}

// fatal_ is cleared before ResetSE, so ErrorNotify returns at once for a missing or wrong file and
// the caller has to ask OK().
TJobSheetFile::TJobSheetFile(int year, ForReading) : year_(year), fatal_(false) {
    Shared = true;
    ResetSE(JobSheetFileName(year), header_);
    CheckRecordLength();
}

void TJobSheetFile::CheckRecordLength() {
    if (OK() && RecLen() != static_cast<std::int32_t>(sizeof(JobSheetRecord)))
        Error(kIxWrongHeader);
}

TJobSheetFile::~TJobSheetFile() {
    fatal_ = false;
}

bool TJobSheetFile::IsActive(const void* record) {
    return SheetFlags::Has(record, kJobSheetActive);
}

void TJobSheetFile::SetActive(void* record, bool active) {
    SheetFlags::Put(record, kJobSheetActive, active);
}

bool TJobSheetFile::IsLocked(const void* record) {
    return SheetFlags::Has(record, kJobSheetLocked);
}

void TJobSheetFile::SetLocked(void* record, bool locked) {
    SheetFlags::Put(record, kJobSheetLocked, locked);
}

void TJobSheetFile::InitRecord(void* record) {
    std::memset(record, 0, sizeof(JobSheetRecord));
    auto& r = AsSheet(record);
    // Right-aligned because the number is compared as text: a blank sorts before a digit, so 9
    // comes before 10.
    r.number = IntToStrWidth(1, 10);
    r.flags = kJobSheetActive;
    r.accepted = TodayNum();
    r.completion = r.accepted;
    r.customer = static_cast<std::int16_t>(
        PartnerRegister != nullptr ? PartnerRegister->NewPartnerNumber() : 0);
    // The zeros from memset would not do here: 0 is the number of the first record in the lines
    // file, so an empty chain needs kNoLine.
    r.partsHead = kNoLine;
    r.descriptionHead = kNoLine;
    SetActive(record, true);
}

// Create calls this while the file is being made. A file first made in February therefore starts
// empty, and as it then exists, a later open does not fill it.
void TJobSheetFile::InitNewFile() {
    if (WorkingPeriod.MonthText == "01") CarryOverOpenJobSheets(*this);
}

void TJobSheetFile::ErrorNotify(std::int32_t /*code*/) {
    if (!fatal_) return;
    // The text is copied before the close, so whatever closing does to ErrorMessage cannot change
    // what is shown.
    const std::string message = ErrorMessage;
    CloseNoUpdate();
    FatalError(message);
}

// --- lines file

TJobSheetLineFile::TJobSheetLineFile(int year) {
    // Line becomes the record buffer: ReadAt fills it, which is why the chain code reads
    // file_.Line right after a read.
    Init(JobSheetLineFileName(year), &Line, sizeof Line);
}

TJobSheetLineFile::~TJobSheetLineFile() {
    CloseSilently();
}

void TJobSheetLineFile::Open() {
    Status = 0;
    EnsureSharedFile(FileName());
    Reset();
}

void TJobSheetLineFile::Error(const std::string& message) {
    CloseSilently();
    FatalError(FileName() + ":\r" + message);
}

std::int32_t TJobSheetLineFile::Append(const JobSheetLine& line) {
    AppendLock lock(*this);
    // Records count from 0, so the size is the number of the next free one: with 5 records the
    // line becomes record 5. The lock lasts until the return, after the write.
    const std::int32_t n = FileSize();
    WriteRecAt(n, &line);
    return n;
}

// --- chains

JobSheetChain::JobSheetChain(int year, const JobSheetRecord& record, int kind)
    : JobSheetChain(year, kind == kPartsAndWork ? record.partsHead : record.descriptionHead) {}

JobSheetChain::JobSheetChain(int year, std::int32_t head) : file_(year) {
    Load(head);
}

void JobSheetChain::Load(std::int32_t head) {
    lines_.clear();
    // The size bounds both the links and the length. With three records, where 0 links to 1 and 1
    // back to 0, the walk stores 0, 1, 0 and stops.
    const std::int32_t size = file_.FileSize();
    // A damaged file may link back into the chain: a walk never takes more
    // links than the file has records.
    for (std::int32_t link = head; link >= 0 && link < size && Count() < size;) {
        lines_.push_back(link);
        file_.ReadAt(link);
        link = file_.Line.next;
    }
}

JobSheetLine JobSheetChain::Read(std::int32_t index) {
    // at() throws std::out_of_range for an index outside the chain; a negative one turns into a
    // huge unsigned value and is caught too.
    file_.ReadAt(lines_.at(static_cast<std::size_t>(index)));
    return file_.Line;
}

std::int32_t JobSheetChain::Append(JobSheetLine line) {
    line.next = kNoLine;
    // The new line is written before its predecessor points to it, so a stop in between leaves an
    // unreferenced record and not a link to a missing one.
    const std::int32_t position = file_.Append(line);
    if (!lines_.empty()) {
        JobSheetLine last = Read(Count() - 1);
        last.next = position;
        file_.WriteRecAt(lines_.back(), &last);
    }
    lines_.push_back(position);
    // Read has just filled the buffer with the old last line; it is set to the line now appended.
    file_.Line = line;
    return position;
}

void JobSheetChain::Rewrite(std::int32_t index, JobSheetLine line) {
    // The caller's next link is ignored in favour of the stored one, so an edited copy cannot
    // break the chain.
    line.next = Read(index).next;
    file_.WriteRecAt(lines_.at(static_cast<std::size_t>(index)), &line);
    file_.Line = line;
}

void JobSheetChain::Unlink(std::int32_t index) {
    const JobSheetLine gone = Read(index);
    // In a chain 0, 1, 2 taking out index 1 makes record 0 point to 2. Taking out index 0 writes
    // nothing; only Head() moves, and the sheet must be given the new value.
    if (index > 0) {
        JobSheetLine previous = Read(index - 1);
        previous.next = gone.next;
        file_.WriteRecAt(lines_[static_cast<std::size_t>(index - 1)], &previous);
    }
    lines_.erase(lines_.begin() + index);
}

std::vector<std::string> JobSheetChain::DescriptionTexts() {
    std::vector<std::string> texts;
    for (std::int32_t k = 0; k < Count(); ++k) texts.emplace_back(DescriptionText(Read(k)));
    return texts;
}

void JobSheetChain::WriteDescription(const std::vector<std::string>& texts) {
    const std::vector<std::int32_t> old = lines_;
    // Rebuilt record by record, because Append links a new line behind lines_.back(), which must
    // be the last record reused so far.
    lines_.clear();
    const auto count = static_cast<std::int32_t>(texts.size());
    for (std::int32_t k = 0; k < count; ++k) {
        JobSheetLine line = ZeroLine();
        SetDescriptionText(line, texts[static_cast<std::size_t>(k)]);
        if (k < static_cast<std::int32_t>(old.size())) {
            // Links only from one reused record to the next. With old records 0 and 1 and three
            // texts, record 1 is first written as the end, then Append points it to the new line.
            const bool followed = k + 1 < static_cast<std::int32_t>(old.size()) && k + 1 < count;
            line.next = followed ? old[static_cast<std::size_t>(k) + 1] : kNoLine;
            file_.WriteRecAt(old[static_cast<std::size_t>(k)], &line);
            lines_.push_back(old[static_cast<std::size_t>(k)]);
            file_.Line = line;
        } else {
            Append(line);
        }
    }
}

// --- carry-over and reorganisation

std::int32_t CopyJobSheetChain(int fromYear, std::int32_t head, int toYear) {
    JobSheetChain from(fromYear, head);
    JobSheetChain to(toYear, kNoLine);
    // Append replaces the copied next link, which counts records of the source file and means
    // nothing in the target.
    for (std::int32_t k = 0; k < from.Count(); ++k) to.Append(from.Read(k));
    return to.Head();
}

void CarryOverOpenJobSheets(TJobSheetFile& file) {
    const int year = file.Year();
    if (year <= 0) return;
    TJobSheetFile previous(year - 1, TJobSheetFile::ForReading{});
    if (!previous.OK()) return;
    OpenProgressWindow("Přenos nevyfakturovaných zakázek"_kam, 0, previous.TotalRecords());
    JobSheetRecord record{};
    for (std::int32_t n = 1; previous.OK() && !previous.Eof(); ++n) {
        previous.ReadSE(&record);
        if (!previous.OK()) break;
        SetProgressWindowPos(n);
        // The locked flag is not tested here: a locked open sheet is carried over with its flags
        // unchanged.
        if (!IsJobSheetActive(record) || IsJobSheetInvoiced(record)) continue;
        record.partsHead = CopyJobSheetChain(year - 1, record.partsHead, year);
        // Tested before the description is copied, so a sheet with a description alone leaves no
        // lines in the new file.
        if (record.partsHead == kNoLine) continue;
        // The description goes with the sheet: its old head would point into
        // the previous year's lines file.
        record.descriptionHead = CopyJobSheetChain(year - 1, record.descriptionHead, year);
        // The previous file is read in key order, so the sheets arrive here in the order that
        // WriteSE loads them.
        file.WriteSE(&record);
    }
    CloseProgressWindow();
}

void ReorganizeJobSheets() {
    if (!AloneInNetwork()) {
        ShowErrorBox("Nemohu provést,\rnejsem v síti sám!"_kam);
        return;
    }
    const std::string name = JobSheetFileName(WorkingPeriod.Year2);
    std::int32_t count = 0;
    {
        // The inner block closes this file again before RebuildIndexedFile works on it by name.
        TJobSheetFile file(WorkingPeriod.Year2, TJobSheetFile::ForReading{});
        if (file.OK()) count = file.TotalRecords();
    }
    OpenProgressWindow("Reorganizace objednacích listů"_kam, 0, count);
    // Sheets for which the function returns true are kept. The lines file is not touched, so their
    // heads stay valid and the lines of dropped sheets remain there unreferenced.
    RebuildIndexedFile(name, sizeof(JobSheetRecord), sizeof(JobSheetRecord), kJobSheetBlockFactor,
                       [](const void* record) { return IsJobSheetActive(AsSheet(record)); });
    SetProgressWindowPos(count);
    CloseProgressWindow();
}

}  // namespace kavlen
