/*
 * Opens, reads, writes and searches tables of fixed-length records that several stations may
 * share. Open takes the layout from the data file's own head or a text definition; Reset opens the
 * file and finds its end, kept in that head or in an end record after the last record. Fields live
 * in buffer_: Seek chooses a record, Read fills the buffer, Update and Append store it. A mode U
 * write locks the table's end, stores record, index keys and new end, then unlocks; modes A and W
 * write the end on Close. Failures go through Error, with step_ naming the stage.
 */
#include "base/storage/rda_file.h"

#include <algorithm>
#include <cstring>

#include "base/files/library_twins.h"
#include "base/files/rda_locks.h"
#include "base/messages/error_text.h"
#include "base/messages/message_box.h"
#include "base/messages/ui_language.h"
#include "base/storage/rda_field_value.h"
#include "base/storage/rda_index.h"
#include "base/storage/rda_names.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "platform/file_identity.h"
#include "platform/lock_coherence.h"
#include "platform/windows_error.h"

namespace kavlen {

// One set of callbacks for all tables of the program. While its error entry is empty, an error in
// a table ends the program.
RdaFileCallTable RdaFileCalls;

// The handler is saved in the initializer, before the body replaces it. The replacement is a
// function that does nothing rather than an empty one, because Error ends the program when there
// is no handler. The effect reaches all tables, not one.
RdaQuietErrors::RdaQuietErrors() : saved_(RdaFileCalls.error) {
    RdaFileCalls.error = [](const std::string&) {};
}
// Objects of this type must end in the reverse order of their creation; otherwise an outer one's
// handler is put back too early and an inner one then reinstates the silent handler.
RdaQuietErrors::~RdaQuietErrors() {
    RdaFileCalls.error = saved_;
}

namespace {

constexpr int kCodePageKamenicky = 0;
constexpr int kCodePageWin1250 = 2;
constexpr std::size_t kMaxErrorText = 80;
constexpr std::size_t kMaxSearchFields = 10;
constexpr std::size_t kMaxSearchValue = 80;
constexpr std::size_t kMaxIdentifier = 12;
constexpr char kDeletionField[] = "VM";

// Step numbers shown with operating-system errors.
enum Step : std::uint16_t {
    // The number follows the text of an operating-system error. TakeLayout and ReadHeadLayout also
    // set numbers that are not in this list, 1 and 31 among them.
    kStepOpen = 2,
    kStepHead = 3,
    kStepCount = 4,
    kStepReset = 5,
    kStepDirectory = 6,
    kStepSeek = 7,
    kStepHeadAgain = 8,
    kStepScan = 9,
    kStepWriteHead = 10,
    kStepWriteEnd = 11,
    kStepAllocate = 13,
    kStepRead = 14,
    kStepWrite = 15,
};

// The index is the error code, so the order is fixed and kLastTextCode must stay the index of the
// last entry. A text's literal suffix gives its code page: the two marked _win must be the ones
// IsCp1250Text names, or Error converts them from the wrong page.
constexpr std::string_view kErrorTexts[] = {
    "",
    "chybí .RDF"_kam,
    "špatná struktura RDF"_kam,
    "typ položky není CC, RE, DD, BC, DA"_kam,
    "identifikátor položky není v RDF"_kam,
    "chybí .RDA"_kam,
    "nenumerický vstupní údaj"_kam,
    "chybná struktura údaje DA"_kam,
    "chybný způsob otevření při OPEN"_kam,
    "není místo na disku"_kam,
    "nesouhlasí operace a kód otevření"_kam,
    "položka není typu CC"_kam,
    "chybí koncová věta na pozici "_kam,
    "přístup odepřen"_kam,
    "chybí koncová věta"_kam,
    "chybná struktura (typ) souboru"_kam,
    "indexový přístup a .RDA není typu NEW"_kam,
    "nastavení za konec souboru"_kam,
    "příkaz I_ReadD vyzaduje Access = acDirect"_kam,
    "čtení před začátkem souboru"_win,
    "čtení za koncem souboru"_win,
    "požadovaný index v souboru .X__ chybí"_kam,
};
constexpr std::string_view kCodeText = "kód chyby: "_kam;
constexpr int kLastTextCode = 21;

bool IsCp1250Text(int code) {
    return code == kRdaErrReadBeforeStart || code == kRdaErrReadPastEnd;
}

// The index counts from 0 here, unlike the 1-based word index of field definitions. There is no
// range check: the caller makes sure that both bytes lie inside the record.
std::uint16_t WordAt(std::span<const std::uint8_t> r, std::size_t index) {
    return RdaLe16(&r[index * 2]);
}
void PutWordAt(std::span<std::uint8_t> r, std::size_t index, std::uint16_t v) {
    RdaPutLe16(&r[index * 2], v);
}

// The last word is left out because it holds the checksum itself: in a record of 6 bytes words 0
// and 1 are added to the seed and word 2 is the place of the result. The sum is kept modulo 65536.
std::uint16_t ChecksumOf(std::span<const std::uint8_t> record) {
    std::uint32_t sum = kRdaChecksumSeed;
    std::size_t words = record.size() / 2;
    for (std::size_t i = 0; i + 1 < words; ++i) sum += WordAt(record, i);
    return static_cast<std::uint16_t>(sum);
}

// Empty parts are kept, so positions in two lists stay matched: "a,,b" gives three parts, and an
// empty text gives one empty part.
std::vector<std::string> SplitAt(std::string_view text, char separator) {
    std::vector<std::string> parts;
    while (true) {
        std::size_t at = text.find(separator);
        parts.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

RdaLocator LocatorOf(const RdaFieldDef& f) {
    return RdaLocator{f.type, f.wordIndex, f.length, f.format, f.width};
}

}  // namespace

// Codes outside the table get just the general prefix. The Czech text is returned uncut; a text
// looked up for another language is cut to 80 bytes. Codes above kRdaErrReadPastEnd are not looked
// up and stay Czech.
std::string RdaErrorText(int code) {
    if (code < 1 || code > kLastTextCode) return std::string(kCodeText);
    std::string czech(kErrorTexts[code]);
    if (IsCzechLanguage() || code > kRdaErrReadPastEnd) return czech;
    std::string text = GetLibText(7, code, czech);
    if (text.size() > kMaxErrorText) text.resize(kMaxErrorText);
    return text;
}

TRdaFile::TRdaFile() = default;

// A table destroyed while open in mode A or W still writes its end record, so the error handler
// can be called from here.
TRdaFile::~TRdaFile() {
    Done();
}

// --- errors

void TRdaFile::Error(std::int32_t code) {
    // A negative code is an operating-system error with its sign turned, a positive one is the
    // table's own, and 0 just clears the state without a message.
    errorCode_ = code;
    if (code == 0) return;
    std::string screen;
    auto fromFile = [](std::string_view t) { return PageToScreen(kCodePageKamenicky, t); };
    std::string data = fromFile(dataFileName_) + ": ";
    if (code < 0) {
        screen = data + PageToScreen(kCodePageWin1250, LibErrorNumberText(-code)) +
                 LibIntToStrWidth(step_, 3);
    } else if (code == kRdaErrRdfMissing || code == kRdaErrUnknownField ||
               code == kRdaErrRdfStructure) {
        // The definition's own errors carry its name (code 4: the identifier asked for).
        screen = fromFile(nameText_) + ": " + fromFile(RdaErrorText(code));
    } else if (code == kRdaErrNotNumeric) {
        screen = data + fromFile(lastBadText_) + "\r" + fromFile(RdaErrorText(code));
    } else if (code <= kLastTextCode) {
        std::string text = RdaErrorText(code);
        screen =
            data + (IsCp1250Text(code) ? PageToScreen(kCodePageWin1250, text) : fromFile(text));
        // The count is the record number at which the end was expected, so a scan must leave
        // recordCount_ at that place before it reports.
        if (code == kRdaErrEndRecordAt) screen += LibIntToStrWidth(recordCount_, 5);
    } else {
        // Codes without a text, such as the 101 and 103 of DirectoryPosition, are shown as a
        // number.
        screen = data + fromFile(kCodeText) + LibIntToStrWidth(code, 2);
    }
    // From here on nameText_ holds the whole message and no longer a name. Code that reports an
    // unknown field must therefore set the name again first, as GetText and DeleteRec do.
    nameText_ = screen;
    // A failed read or write lets go of the table's end first: the message
    // (by default a fatal box waiting for its OK) never holds the other
    // stations at their lock. A refused field value keeps it for the write
    // still to come.
    if (code < 0 || code == kRdaErrNoSpace) UnlockEndRegion();
    if (RdaFileCalls.error) {
        RdaFileCalls.error(screen);
    } else {
        EndProgram(1);
    }
    // Set once more because the handler may have called back into the table: GetInt, for one,
    // clears the code, and the failure would then look like success.
    errorCode_ = code;
}

// The sign tells Error that the number comes from the system: 32 becomes -32. A zero would clear
// the error state instead of reporting anything.
void TRdaFile::ReportOsError(int windowsError) {
    Error(-windowsError);
}

// --- constructors

void TRdaFile::Init(char mode, std::string_view definitionName, std::string_view dataFileName) {
    Open(mode, definitionName, dataFileName);
}

// Looks for an index file beside the data file. When there is one, the data file's extension is
// replaced by that of the wanted index, which is how Open learns that it should use an index;
// otherwise the table opens without one.
void TRdaFile::InitWithIndex(char mode, std::string_view definitionName,
                             std::string_view dataFileName, int indexNumber) {
    std::string data = RdaWithDefaultExtension(dataFileName, ".RDA");
    std::string indexFile = std::string(RdaWithoutExtension(data)) + ".X__";
    FileHandle probe;
    int rc = dataFileName.empty() ? kErrorFileNotFound
                                  : probe.Open(indexFile, kOpenRead | kShareDenyNone);
    // A sharing violation also proves that the index file exists: another opener merely holds it
    // at the moment.
    if (rc == 0 || rc == kErrorSharingViolation)
        data = std::string(RdaWithoutExtension(data)) + RdaIndexExtension(indexNumber);
    Open(mode, definitionName, data);
}

void TRdaFile::InitCreateNew(std::string_view definitionName, std::string_view dataFileName) {
    Open('W', definitionName, dataFileName, true);
}

void TRdaFile::Done() {
    Close();
}

// The order matters: the old file is flushed and closed first, then all state is reset, the index
// is loaded, the layout read, the buffers sized by it, and the file opened by mode. Mode A is
// placed after the last record, U and R at the first, W starts an empty file. A failure returns
// early with the error code set.
void TRdaFile::Open(char mode, std::string_view definitionName, std::string_view dataFileName,
                    bool createNew) {
    CloseFile();  // a table opened again: what it gathered goes to its old file first
    step_ = kStepOpen;
    errorCode_ = 0;
    layout_ = RdaLayout{};
    buffer_.clear();
    previous_.clear();
    head_ = RdaNewHeader{};
    format_ = kRdaFormatUnknown;
    index_.reset();
    recordStart_ = 0;
    directory_ = 0;
    currentRecord_ = -1;
    recordCount_ = 0;
    appendCounter_ = 0;
    checksumTotal_ = 0;
    nameText_ = std::string(definitionName);
    mode_ = static_cast<char>(mode >= 'a' && mode <= 'z' ? mode - 'a' + 'A' : mode);
    dataFileName_ =
        dataFileName.empty() ? std::string() : RdaWithDefaultExtension(dataFileName, ".RDA");
    if (mode_ != 'A' && mode_ != 'R' && mode_ != 'U' && mode_ != 'W') {
        Error(kRdaErrOpenMode);
        return;
    }
    // Opened exclusively, the file has no other opener: no station waits for
    // its locks or reads what it appends before the table lets go of it.
    const int share = FileMode & kOpenShareMask;
    alone_ = share == kShareExclusive && (FileMode & kOpenAccessMask) != kOpenWrite;
    // Locks are taken just when this is true. Mode W turns it off again below, once the file has
    // been rewritten.
    shared_ = share != 0 && !alone_;
    // FileMode is a global that may change later; the value of this moment is used again whenever
    // the table reopens its file.
    openFileMode_ = FileMode;

    bool indexed = false;
    int indexNumber = RdaIndexNumberOf(dataFileName);
    if (indexNumber >= 0) {
        dataFileName_ = std::string(RdaWithoutExtension(dataFileName)) + ".RDA";
        auto index = std::make_unique<TRdaIndexList>(dataFileName);
        // A failure other than a missing index number leaves index_ empty, and the table opens
        // without an index.
        if (index->Failed()) {
            // Another index would search by the wrong key: refuse instead.
            if (index->MissingNumber()) Error(kRdaErrIndexMissing);
        } else {
            index_ = std::move(index);
            indexed = true;
        }
        if (!OK()) return;
    }
    if (!TakeLayout(definitionName)) return;
    // The definition can name the data file, so this default has to wait until the layout has been
    // read.
    if (!indexed && dataFileName.empty())
        dataFileName_ = RdaWithDefaultExtension(layout_.dataFileName, ".RDA");
    AssignFile(file_, dataFileName_);
    buffer_.assign(static_cast<std::size_t>(layout_.recordLength), 0);
    previous_.assign(buffer_.size(), 0);

    switch (mode_) {
        case 'A':
        case 'U':
            Reset();
            if (OK()) Seek(mode_ == 'A' ? recordCount_ : 0);
            break;
        case 'R':
            Reset();
            break;
        case 'W': {
            int rc = RewriteFile(file_, 1);
            recordCount_ = 0;
            // Without sharing no region is locked in this mode, and Gathering may collect appended
            // records in memory.
            shared_ = false;
            if (rc != 0) {
                ReportOsError(rc);
                break;
            }
            // A NEW table is written whole again, descriptors and code lists included.
            if (createNew || format_ == kRdaFormatNew) {
                format_ = kRdaFormatNew;
                WriteHeadPart();
            }
            break;
        }
    }
    // The caller starts with a record of zeros, and -1 says that no record is current although the
    // file position is already set.
    if (OK()) {
        ClearRecord();
        currentRecord_ = -1;
    }
}

// The layout: the NEW head of the data file (or, for a new file in mode W, of
// a definition ".RDA"), else the text definition.
bool TRdaFile::TakeLayout(std::string_view definitionName) {
    step_ = kStepHead;
    bool dataExists = false;
    // In mode W the layout of an existing data file wins over the definition. A probe that fails
    // for whatever reason counts as no file.
    if (mode_ == 'W') {
        FileHandle probe;
        dataExists =
            !dataFileName_.empty() && probe.Open(dataFileName_, kOpenRead | kShareDenyNone) == 0;
    } else if (dataFileName_.empty()) {
        Error(kRdaErrFileType);
        return false;
    }
    bool isNew = false;
    if (mode_ != 'W' || dataExists) {
        int rc = ReadHeadLayout(dataFileName_, isNew);
        if (rc != 0) {
            Error(rc);
            return false;
        }
    } else if (UpperStr(RdaExtensionOf(definitionName)) == ".RDA") {
        int rc = ReadHeadLayout(std::string(definitionName), isNew);
        if (rc != 0 || !isNew) {
            Error(rc != 0 ? rc : kRdaErrFileType);
            return false;
        }
        // The head just read belongs to the definition file. The start of the new table's own
        // records is set when WriteHeadPart builds its head.
        recordStart_ = 0;
    }
    if (isNew) {
        format_ = kRdaFormatNew;
        // Zero means that there is no directory and that a record's place follows from its number.
        // The rest of the class tests directory_ for this.
        directory_ = layout_.hasDirectory ? head_.directory : 0;
        return true;
    }
    // An index needs a table with a NEW head. This one is described by a text definition, so the
    // index is dropped and the open refused.
    if (index_) {
        index_.reset();
        Error(kRdaErrIndexNotNew);
        return false;
    }
    step_ = 1;
    int rc = ReadRdfDefinition(definitionName, layout_);
    if (rc != 0) {
        // Two results of the definition reader have codes of their own here; others pass through
        // as they came.
        Error(rc == kRdaRdfMissing   ? kRdaErrRdfMissing
              : rc == kRdaRdfDamaged ? kRdaErrRdfStructure
                                     : rc);
        return false;
    }
    format_ = kRdaFormatPlain;
    recordStart_ = 0;
    return true;
}

// A return of 0 with isNew false means a file without a NEW head, for which TakeLayout goes on to
// the text definition. head_ and layout_ are replaced after both parts were read, so a failure
// leaves them as they were. System errors come back negative, ready for Error.
int TRdaFile::ReadHeadLayout(const std::string& fileName, bool& isNew) {
    isNew = false;
    step_ = 31;
    FileHandle file;
    int rc = file.Open(fileName, kOpenReadWrite | kShareDenyNone);
    if (rc != 0) return -rc;
    int error = 0;
    RdaNewHeader head;
    if (!ReadNewHead(file, head, error)) return error;
    int step = 0;
    RdaLayout layout;
    rc = ReadNewLayout(file, head, layout, step);
    step_ = static_cast<std::uint16_t>(step);
    if (rc != 0) return rc;
    head_ = head;
    layout_ = std::move(layout);
    // The low 16 bits count: a stored 0x00010200 gives the start 0x0200.
    recordStart_ = static_cast<std::uint16_t>(head.firstRecord & 0xFFFFu);
    isNew = true;
    return 0;
}

// Builds and writes the head of an empty table. head_ is copied from the built bytes, so that the
// head in memory equals the one on disk and WriteEndRecord can later change the counts alone.
bool TRdaFile::WriteHeadPart() {
    step_ = kStepWriteHead;
    std::vector<std::uint8_t> part =
        BuildNewHeadPart(layout_, RdaBaseName(dataFileName_), RdaCreationStampNow());
    std::memcpy(&head_, part.data(), sizeof head_);
    recordStart_ = static_cast<std::uint16_t>(head_.firstRecord);
    directory_ = layout_.hasDirectory ? head_.directory : 0;
    recordCount_ = appendCounter_ = checksumTotal_ = 0;
    int rc = file_.handle.Write(0, part.data(), part.size());
    if (rc != 0) {
        Error(rc == kErrorDiskWrite ? kRdaErrNoSpace : -rc);
        return false;
    }
    return true;
}

// --- opening, counting, the end record

void TRdaFile::Reset() {
    // Gathered records go out before the file variable is assigned anew. The count must precede
    // the scan, which starts at the counted end and corrects it; the scan keeps no lock, and no
    // record is current afterwards.
    WriteGathered();
    if (!OpenDataFile(std::string())) return;
    CountRecords();
    if (!OK()) return;
    ScanEndRecord(true);
    if (!OK()) return;
    Seek(0);
    currentRecord_ = -1;
}

// Opens the file and forgets what was known through the previous handle: the held lock, the known
// end and whether reads follow locks. The counts are left for the caller to set. Reset passes an
// empty path, ReopenAfterWrite the one it took from the old handle.
bool TRdaFile::OpenDataFile(const std::string& hostPath) {
    step_ = kStepReset;
    errorCode_ = 0;
    headLocked_ = false;
    endKnown_ = false;
    readsFollowLocks_ = -1;
    // With the share mode the table was opened with: a run that holds it
    // exclusively keeps it so across its lookups and writes.
    FileModeScope opened(openFileMode_ >= 0 ? openFileMode_ : FileMode);
    AssignFile(file_, dataFileName_);
    int rc = 0;
    // Repeats the open until RdaWaitOnShareConflict lets it go on, either with success or with an
    // error that is then reported.
    do {
        rc = ResetFileAt(file_, hostPath, 1);
    } while (!RdaWaitOnShareConflict(dataFileName_, rc));
    if (rc != 0) {
        ReportOsError(rc);
        return false;
    }
    return true;
}

// For a plain table this is an estimate from the file size, less one place for the end record: 320
// bytes in records of 32 are ten places, so nine records. A file too short for two places counts
// as empty. A NEW table takes the count from the head in memory. ScanEndRecord settles the real
// number.
void TRdaFile::CountRecords() {
    if (!WriteGathered()) return;
    step_ = kStepCount;
    if (format_ == kRdaFormatNew) {
        recordCount_ = static_cast<std::int32_t>(head_.recordCount);
        return;
    }
    std::int64_t size = 0;
    int rc = file_.handle.Size(&size);
    if (rc != 0) {
        ReportOsError(rc);
        return;
    }
    std::int64_t n = size / layout_.recordLength;
    recordCount_ = static_cast<std::int32_t>(n >= 1 ? n - 1 : 0);
}

// The byte offset just after the last record, where a plain table has its end record: start 512
// with ten records of 64 gives 1152. The count is widened before the product, which could exceed
// 32 bits.
std::int64_t TRdaFile::EndRegion() const {
    return recordStart_ + static_cast<std::int64_t>(recordCount_) * layout_.recordLength;
}

// Finds the current end of the table, since other stations may have appended since the last count.
// A NEW table reads its head again; a plain one looks for the end record from the counted place
// onwards. With release false the lock on that region stays held, recorded in headLocked_ and
// lockedAt_, until UnlockEndRegion.
void TRdaFile::ScanEndRecord(bool release) {
    step_ = kStepScan;
    errorCode_ = 0;
    checksumTotal_ = 0;
    appendCounter_ = 0;
    std::int64_t size = 0;
    if (format_ == kRdaFormatNew) {
        step_ = kStepHeadAgain;
        if (shared_)
            while (!RdaLockRegion(file_, 0, kRdaHeadSize)) {
            }
        RdaNewHeader head;
        std::size_t done = 0;
        // Under the head lock no other handle holds a lock over the head: the
        // read need not ask for one.
        int rc = shared_ ? file_.handle.ReadHolding(0, &head, sizeof head, &done)
                         : file_.handle.Read(0, &head, sizeof head, &done);
        if (rc == 0 && done == sizeof head) {
            head_ = head;
            // A stored -1 is read as no sorted records.
            std::int32_t sorted = head.sortedCount == -1 ? 0 : head.sortedCount;
            checksumTotal_ = head.checksumTotal;
            file_.handle.Size(&size);
            // The counts of a damaged head are checked before any arithmetic on them.
            if (head.recordCount > 0x7FFFFFFFu / static_cast<std::uint32_t>(layout_.recordLength) ||
                sorted < 0 || static_cast<std::uint32_t>(sorted) > head.recordCount) {
                // Negative marks a finding of this check, not of the system, so that the report
                // below becomes a file type error.
                rc = -1;
            } else {
                recordCount_ = static_cast<std::int32_t>(head.recordCount);
                // Records beyond the sorted ones count as appended: 100 records with 90 sorted
                // leave 10.
                appendCounter_ = recordCount_ - sorted;
                // All counted records must fit inside the file as it is now.
                if (EndRegion() > size) rc = -1;
            }
        }
        if (rc != 0 || done != sizeof head) {
            // The lock goes before the message, because the handler may wait for the user or end
            // the program.
            if (shared_) RdaUnlockRegion(file_, 0, kRdaHeadSize);
            recordCount_ = 0;
            appendCounter_ = 0;
            if (rc > 0)
                ReportOsError(rc);
            else
                Error(kRdaErrFileType);
            return;
        }
        if (release && shared_)
            RdaUnlockRegion(file_, 0, kRdaHeadSize);
        else if (shared_) {
            headLocked_ = true;
            lockedAt_ = 0;
        }
        return;
    }
    std::vector<std::uint8_t>& record = endRecord_;
    record.resize(static_cast<std::size_t>(layout_.recordLength));
    // Each turn locks and reads the place where the end should be. With nine records counted and
    // two appended by another station, places 9 and 10 hold records and the end mark is found at
    // 11. Without an end mark the walk reaches the end of the file, where a read of no bytes leads
    // to the recovery below.
    while (true) {
        std::int64_t at = EndRegion();
        if (shared_)
            while (!RdaLockRegion(file_, static_cast<std::uint32_t>(at),
                                  static_cast<std::uint32_t>(record.size()))) {
            }
        // The end found: its region released, or kept locked for the write to come.
        auto ended = [&] {
            if (release && shared_)
                RdaUnlockRegion(file_, static_cast<std::uint32_t>(at),
                                static_cast<std::uint32_t>(record.size()));
            else if (shared_) {
                headLocked_ = true;
                lockedAt_ = at;
            }
        };
        std::size_t done = 0;
        int rc = file_.handle.Read(at, record.data(), record.size(), &done);
        if (rc == 0 && done == 0 && recordCount_ > 0 && directory_ == 0 && RecoverEndRecord()) {
            // A writer that stopped between its last record and the end record
            // (or a copy cut at a record's end): read as it stands, and the
            // user is told before a write completes it.
            recoveredAt_ = recordCount_;
            ended();
            return;
        }
        if (rc != 0 || done != record.size()) {
            if (shared_)
                RdaUnlockRegion(file_, static_cast<std::uint32_t>(at),
                                static_cast<std::uint32_t>(record.size()));
            Error(kRdaErrEndRecordAt);
            return;
        }
        // The end record carries the checksum total in its second word and the number of appended
        // records in its third; records too short for these words give 0. A stored 0xFFFF also
        // reads as 0, and the number is held within the record count.
        if (WordAt(record, 0) == kRdaEndMark) {
            recoveredAt_ = -1;
            checksumTotal_ = record.size() >= 4 ? WordAt(record, 1) : 0;
            std::uint16_t appended = record.size() >= 6 ? WordAt(record, 2) : 0;
            appendCounter_ = appended == 0xFFFF ? 0 : appended;
            if (appendCounter_ > recordCount_) appendCounter_ = recordCount_;
            ended();
            return;
        }
        if (shared_)
            RdaUnlockRegion(file_, static_cast<std::uint32_t>(at),
                            static_cast<std::uint32_t>(record.size()));
        // A data record stands here, so the end has moved on. The lock on this place is already
        // released before the next one is taken.
        ++recordCount_;
    }
}

// Tries to accept a table that lacks its end record. This reads the whole table one record at a
// time, and a single record that fails gives the attempt up.
bool TRdaFile::RecoverEndRecord() {
    // Every record whole with its checksum word: the table ends after the
    // last one; the checksum total is theirs again, every record counts as
    // appended. The next write puts the end record in place.
    std::vector<std::uint8_t> record(static_cast<std::size_t>(layout_.recordLength));
    std::uint32_t total = 0;
    for (std::int32_t n = 0; n < recordCount_; ++n) {
        int rc = 0;
        if (!ReadRecordAt(recordStart_ + static_cast<std::int64_t>(n) * layout_.recordLength,
                          record, rc))
            return false;
        const std::uint16_t stored = WordAt(record, record.size() / 2 - 1);
        // A record that begins with the end mark is refused as well, since a later scan would take
        // it for the end of the table.
        if (ChecksumOf(record) != stored || WordAt(record, 0) == kRdaEndMark) return false;
        total += stored;
    }
    checksumTotal_ = static_cast<std::int32_t>(total & 0xFFFF);
    appendCounter_ = recordCount_;
    return true;
}

// Used instead of a scan while no other station can open the file. False means the written counts
// do not fit together; endKnown_ then stays false and the next write scans again.
bool TRdaFile::TakeWrittenEnd() {
    // The counts as a scan would read them back from what WriteEndRecord wrote.
    if (format_ == kRdaFormatNew) {
        const std::int32_t sorted = recordCount_ - appendCounter_;
        const std::int32_t read = sorted == -1 ? 0 : sorted;
        if (read < 0 || read > recordCount_) return false;
        appendCounter_ = recordCount_ - read;
        return true;
    }
    const std::size_t length = static_cast<std::size_t>(layout_.recordLength);
    checksumTotal_ = length >= 4 ? checksumTotal_ & 0xFFFF : 0;
    // The end record has 16 bits for this number, so 70000 would be read back as 4464. The value
    // in memory has to follow what is on disk.
    const std::uint16_t appended = length >= 6 ? static_cast<std::uint16_t>(appendCounter_) : 0;
    appendCounter_ = std::min<std::int32_t>(appended == 0xFFFF ? 0 : appended, recordCount_);
    return true;
}

// Does nothing when no lock is held, so error paths may call it freely. The place comes from
// lockedAt_ and not from EndRegion, which an append has moved by now.
void TRdaFile::UnlockEndRegion() {
    if (!headLocked_) return;
    headLocked_ = false;
    std::uint32_t length =
        format_ == kRdaFormatNew ? kRdaHeadSize : static_cast<std::uint32_t>(layout_.recordLength);
    RdaUnlockRegion(file_, static_cast<std::uint32_t>(lockedAt_), length);
}

// Warns once for each recovered end: toldAt_ remembers the last one told, so repeated calls before
// a write stay silent.
void TRdaFile::TellRecoveredEnd() {
    if (recoveredAt_ < 0 || recoveredAt_ == toldAt_) return;
    toldAt_ = recoveredAt_;
    auto fromFile = [](std::string_view t) { return PageToScreen(kCodePageKamenicky, t); };
    LibMessageBox(fromFile(dataFileName_) + ": " + fromFile(RdaErrorText(kRdaErrEndRecordAt)) +
                      LibIntToStrWidth(recoveredAt_, 5) + "\r" +
                      fromFile("Tabulka se uzavře za poslední celou větou. Je-li soubor "
                               "kopií, ověřte, že je úplná."_kam),
                  kWarningBox, kButtonOk, 0);
}

// Puts the current counts on disk: into the head of a NEW table, or into an end record after the
// last record of a plain one. Gathered records go first, so the end is not written ahead of the
// records it counts. After an earlier error nothing is written here.
void TRdaFile::WriteEndRecord() {
    if (!WriteGathered() || !OK()) return;
    TellRecoveredEnd();
    int rc = 0;
    if (format_ == kRdaFormatNew) {
        step_ = kStepWriteHead;
        head_.recordCount = static_cast<std::uint32_t>(recordCount_);
        head_.sortedCount = recordCount_ - appendCounter_;
        head_.checksumTotal = static_cast<std::uint16_t>(checksumTotal_);
        rc = file_.handle.Write(0, &head_, sizeof head_);
    } else {
        step_ = kStepWriteEnd;
        // A copy: the record buffer keeps the caller's field values for the
        // next record (a mode U append writes the end record after each one).
        std::vector<std::uint8_t>& end = endRecord_;
        end.assign(buffer_.begin(), buffer_.end());
        // The first words become mark, total and counter; the rest of the end record keeps what
        // the buffer held.
        PutWordAt(end, 0, kRdaEndMark);
        if (end.size() >= 4) PutWordAt(end, 1, static_cast<std::uint16_t>(checksumTotal_));
        if (end.size() >= 6) PutWordAt(end, 2, static_cast<std::uint16_t>(appendCounter_));
        const std::int64_t at = EndRegion();
        // Right after the place this write holds locked, where the end was:
        // a station locks a place only once its scan has passed every place
        // before it, so no other handle can hold a lock over the new end's
        // place, and the kernel need not be asked.
        const bool next = headLocked_ && lockedAt_ + static_cast<std::int64_t>(end.size()) == at;
        rc = next ? file_.handle.WriteHolding(at, end.data(), end.size())
                  : file_.handle.Write(at, end.data(), end.size());
    }
    if (rc != 0) Error(rc == kErrorDiskWrite ? kRdaErrNoSpace : -rc);
}

// --- opening and closing

void TRdaFile::OpenIndexed(int access) {
    // A table that is already open is left as it is, and the requested index access is then not
    // applied.
    if (file_.IsOpen()) return;
    Reset();
    if (index_ && OK()) index_->OpenIndex(access);
}

// Writes gathered records while the handle is still there. The lock flag is cleared without an
// unlock call, as the handle itself is given up next. The qualified name reaches the free function
// that this member hides.
void TRdaFile::CloseFile() {
    WriteGathered();
    headLocked_ = false;
    endKnown_ = false;
    if (file_.IsOpen()) kavlen::CloseFile(file_);
}

// Closes the files but keeps the index object and the layout, so OpenIndexed can open both again.
// Close, by contrast, discards them.
void TRdaFile::CloseAll() {
    CloseFile();
    if (index_ && OK()) index_->CloseIndex();
}

void TRdaFile::Reopen() {
    CloseFile();
    Reset();
}

// Gives the table a fresh handle without the count and scan that Reset makes. The host path has to
// be asked for before the close, while the old handle still knows it.
void TRdaFile::ReopenAfterWrite() {
    // The counts are what the write left under its lock: an append another
    // station makes after it is seen by the next operation, as if it came
    // after this reopen.
    const std::string hostPath = file_.handle.HostName();
    const std::int32_t count = recordCount_, total = checksumTotal_, appended = appendCounter_;
    CloseFile();
    if (!OpenDataFile(hostPath)) return;
    recordCount_ = count;
    checksumTotal_ = total;
    appendCounter_ = appended;
    Seek(0);
    currentRecord_ = -1;
}

bool TRdaFile::FileFollowsLocks() {
    // The answer is kept for the life of the handle: -1 is not asked yet, 0 no, 1 yes. A file
    // whose identity cannot be read counts as no, which makes Write reopen it.
    if (readsFollowLocks_ < 0) {
        std::uint64_t device = 0, inode = 0;
        readsFollowLocks_ =
            file_.handle.Identity(&device, &inode) && ReadsFollowLocksOnDevice(device) ? 1 : 0;
    }
    return readsFollowLocks_ == 1;
}

// Brings the counts up to date with what other stations appended. On an open table the buffer and
// the file position stay as they are; a closed one is opened and placed at its start.
void TRdaFile::CatchUp() {
    if (!file_.IsOpen()) {
        Reset();
        return;
    }
    errorCode_ = 0;
    headLocked_ = false;
    CountRecords();
    if (OK()) ScanEndRecord(true);
}

// Just the field list is cleared first, because writing the end record still needs the record
// length and the buffer. Mode U writes no end here, as its writes have done so one by one. A
// second call finds the file closed and does nothing to it.
void TRdaFile::Close() {
    layout_.fields.clear();
    if (file_.IsOpen()) {
        if (mode_ == 'A' || mode_ == 'W') WriteEndRecord();
        CloseFile();
    }
    buffer_.clear();
    previous_.clear();
    run_ = {};
    endRecord_ = {};
    index_.reset();
}

// --- positioning, reading, writing

bool TRdaFile::ReadRecordAt(std::int64_t offset, std::span<std::uint8_t> into, int& rc) {
    // Records still gathered in memory are written first, so a read sees them. A read that ends
    // early is an error, not a short result, and file_.position is not touched.
    if (!WriteGathered()) {
        rc = kErrorWriteFault;
        return false;
    }
    std::size_t done = 0;
    rc = file_.handle.Read(offset, into.data(), into.size(), &done);
    if (rc == 0 && done != into.size()) rc = kErrorDiskRead;
    return rc == 0;
}

// Looks up a record's byte offset through three levels of blocks with 32 entries each. Record
// 70000 uses entries 2, 4 and 11, then slot 16 of the leaf. A missing block or empty slot gives
// position -1 with a true result; false means an error that was already reported.
bool TRdaFile::DirectoryPosition(std::int32_t n, std::int64_t& position) {
    step_ = kStepDirectory;
    std::int64_t size = 0;
    file_.handle.Size(&size);
    std::uint32_t entries[3] = {static_cast<std::uint32_t>(n) / 32768u,
                                static_cast<std::uint32_t>(n) % 32768u / 1024u,
                                static_cast<std::uint32_t>(n) % 1024u / 32u};
    position = -1;
    // The top block has 32 entries, so numbers from 1048576 upwards have no place in the
    // directory.
    if (static_cast<std::uint32_t>(n) / 32768u >= 32u) return true;
    std::uint32_t block = directory_;
    for (int level = 0; level < 3 && block != 0; ++level) {
        std::uint8_t entry[4];
        std::int64_t at = static_cast<std::int64_t>(block) + entries[level] * 4;
        // Offsets read from the file are checked against its size before they are followed.
        if (at + 4 > size) {
            Error(kRdaErrFileType);
            return false;
        }
        int rc = 0;
        if (!ReadRecordAt(at, entry, rc)) {
            Error(rc == kErrorSharingViolation ? 101 : -rc);
            return false;
        }
        block = RdaLe32(entry);
    }
    if (block == 0) return true;
    std::uint8_t slot[8];
    // Eight bytes at the start of a leaf come before its slots. A slot has eight bytes too, offset
    // first and then length.
    std::int64_t at =
        static_cast<std::int64_t>(block) + 8 + (static_cast<std::uint32_t>(n) % 32u) * 8;
    if (at + 8 > size) {
        Error(kRdaErrFileType);
        return false;
    }
    int rc = 0;
    if (!ReadRecordAt(at, slot, rc)) {
        Error(rc == kErrorSharingViolation ? 103 : -rc);
        return false;
    }
    if (RdaLe32(slot) != 0) position = RdaLe32(slot);
    return true;
}

// Gives record n a slot, creating the missing blocks on the way down, and returns the offset where
// Write then puts the record. A record that already has a slot keeps its offset.
bool TRdaFile::AllocateDirectorySlot(std::int32_t n, std::int64_t& position) {
    step_ = kStepAllocate;
    if (!DirectoryPosition(n, position)) return false;
    if (position >= 0) return true;
    step_ = kStepAllocate;
    std::int64_t size = 0;
    file_.handle.Size(&size);
    // New blocks and records start at even offsets: a file of 1001 bytes continues at 1002.
    auto alignedEnd = [&] { return (size + 1) & ~std::int64_t{1}; };
    auto read32 = [&](std::int64_t at, std::uint32_t& v) {
        std::uint8_t b[4];
        int rc = 0;
        if (at + 4 > size || !ReadRecordAt(at, b, rc)) {
            Error(rc != 0 ? -rc : kRdaErrFileType);
            return false;
        }
        v = RdaLe32(b);
        return true;
    };
    auto write32 = [&](std::int64_t at, std::uint32_t v) {
        std::uint8_t b[4];
        RdaPutLe32(b, v);
        int rc = file_.handle.Write(at, b, 4);
        if (rc != 0) Error(rc == kErrorDiskWrite ? kRdaErrNoSpace : -rc);
        return rc == 0;
    };
    auto appendBlock = [&](std::size_t bytes, std::uint32_t& at) {
        // A new block is all zeros, because zero is what marks an entry as unused. The local size
        // grows with it, so the next block lands behind it.
        std::vector<std::uint8_t> zero(bytes, 0);
        at = static_cast<std::uint32_t>(alignedEnd());
        int rc = file_.handle.Write(at, zero.data(), zero.size());
        if (rc != 0) {
            Error(rc == kErrorDiskWrite ? kRdaErrNoSpace : -rc);
            return false;
        }
        size = at + static_cast<std::int64_t>(bytes);
        return true;
    };
    // The directory's last leaf so far: the last non-zero entry of each level.
    auto lastLeaf = [&](std::uint32_t& leaf) {
        std::uint32_t block = directory_;
        for (int level = 0; level < 3 && block != 0; ++level) {
            std::uint32_t next = 0;
            for (int e = 31; e >= 0; --e) {
                if (!read32(block + e * 4, next)) return false;
                if (next != 0) break;
            }
            block = next;
        }
        leaf = block;
        return true;
    };
    std::uint32_t u = static_cast<std::uint32_t>(n);
    std::uint32_t entries[3] = {u / 32768u, u % 32768u / 1024u, u % 1024u / 32u};
    std::uint32_t block = directory_;
    for (int level = 0; level < 3; ++level) {
        std::int64_t at = static_cast<std::int64_t>(block) + entries[level] * 4;
        std::uint32_t child = 0;
        if (!read32(at, child)) return false;
        if (child == 0) {
            if (level < 2) {
                // The block is on disk before the entry that points to it, so an interruption
                // between the two leaves no entry that leads nowhere.
                if (!appendBlock(kRdaDirBlockSize, child) || !write32(at, child)) return false;
            } else {
                std::uint32_t prev = 0;
                if (!lastLeaf(prev)) return false;
                if (!appendBlock(kRdaDirLeafSize, child) || !write32(child, prev) ||
                    !write32(at, child))
                    return false;
                if (prev != 0 && !write32(prev + 4, child)) return false;
            }
        }
        block = child;
    }
    // Taken after the blocks were added, so that the record lies behind them.
    position = alignedEnd();
    std::int64_t slot = static_cast<std::int64_t>(block) + 8 + (u % 32u) * 8;
    return write32(slot, static_cast<std::uint32_t>(position)) &&
           write32(slot + 4, static_cast<std::uint32_t>(layout_.recordLength));
}

void TRdaFile::Seek(std::int32_t n) {
    step_ = kStepSeek;
    if (!file_.IsOpen()) {
        ReportOsError(kErrorFileNotOpen);
        return;
    }
    // Out-of-range numbers are moved into range without an error: -1 becomes 0 and too large a
    // number becomes the place after the last record, where an append goes.
    n = std::clamp(n, 0, recordCount_);
    std::int64_t position = recordStart_ + static_cast<std::int64_t>(n) * layout_.recordLength;
    if (directory_ != 0) {
        if (!DirectoryPosition(n, position)) return;
        step_ = kStepSeek;
        if (position < 0) {
            // The place after the last record has no slot until an append makes one.
            if (n > 0 && n < recordCount_) {
                Error(kRdaErrSeekPastEnd);
                return;
            }
            file_.handle.Size(&position);
        }
    }
    file_.position = position;
    currentRecord_ = n;
}

void TRdaFile::Read() {
    // Reads at the file position and moves it on, so repeated calls on a plain table walk through
    // the records. currentRecord_ stays where Seek put it; a record that is to be updated
    // therefore needs its own Seek first.
    if (!OK()) return;
    step_ = kStepRead;
    if (mode_ == 'W') {
        Error(kRdaErrModeMismatch);
        return;
    }
    int rc = 0;
    do {
        ReadRecordAt(file_.position, buffer_, rc);
    } while (shared_ && !RdaWaitOnShareConflict(dataFileName_, rc));
    if (rc != 0) {
        ReportOsError(rc);
        return;
    }
    file_.position += static_cast<std::int64_t>(buffer_.size());
    // The record as it was read: Write hands it to the index, which needs the old keys when the
    // caller has changed the buffer.
    previous_ = buffer_;
}

// Passes the records from first to the end on to the callback until it returns false. Up to 256
// records come with one read. Their span points into run_, which FindByFields uses as well, so a
// callback must not keep the span or start another search or run on the same table.
template <class Each>
void TRdaFile::ReadRuns(std::int32_t first, Each&& each) {
    constexpr std::int32_t kRun = 256;  // records per read
    const std::size_t length = buffer_.size();
    std::vector<std::uint8_t>& run = run_;
    for (std::int32_t n = std::max(first, 0); n < recordCount_ && OK();) {
        const std::int32_t count = std::min(kRun, recordCount_ - n);
        int rc = 0;
        bool read = false;
        // A run needs the plain layout (no directory) and no lock across it;
        // anything else goes record by record as Read would.
        if (directory_ == 0 && mode_ != 'W' && file_.IsOpen() && length > 0 &&
            length == static_cast<std::size_t>(layout_.recordLength) && count > 1) {
            run.resize(length * static_cast<std::size_t>(kRun));
            read = ReadRecordAt(recordStart_ + static_cast<std::int64_t>(n) * layout_.recordLength,
                                std::span(run).first(length * static_cast<std::size_t>(count)), rc);
        }
        // A failed run is tried again record by record, so Read reports the error at the record
        // that causes it.
        if (!read) {
            Seek(n);
            Read();
            if (!OK() || !each(n, buffer_)) return;
            ++n;
            continue;
        }
        step_ = kStepRead;
        for (std::int32_t i = 0; i < count; ++i, ++n) {
            currentRecord_ = n;
            // The state after each record is the one that Seek and Read would leave.
            file_.position = recordStart_ + static_cast<std::int64_t>(n + 1) * layout_.recordLength;
            if (!each(n, std::span<const std::uint8_t>(run).subspan(
                             length * static_cast<std::size_t>(i), length)))
                return;
        }
    }
}

void TRdaFile::ReadEach(std::int32_t first, const std::function<bool(std::int32_t)>& each) {
    ReadRuns(first, [&](std::int32_t n, std::span<const std::uint8_t> record) {
        // A record that came through Read already stands in buffer_; one from a run has to be
        // copied there, for the callback to use the field methods.
        if (record.data() != buffer_.data()) {
            std::copy(record.begin(), record.end(), buffer_.begin());
            previous_ = buffer_;
        }
        return each(n);
    });
}

// Spares the copy into the buffer: the callback must use the span it gets, as the field methods
// would still read whatever buffer_ held before.
void TRdaFile::ReadEachInPlace(
    std::int32_t first,
    const std::function<bool(std::int32_t, std::span<const std::uint8_t>)>& each) {
    ReadRuns(first, each);
}

// Appended records may wait in memory when the table is being written anew, nobody else reads it,
// their places follow one another and no index is updated along with them.
bool TRdaFile::Gathering() const {
    return mode_ == 'W' && !shared_ && directory_ == 0 && !index_;
}

bool TRdaFile::WriteGathered() {
    if (gathered_.empty()) return true;
    std::vector<std::uint8_t> records;
    // The records are moved out before the write, so that a call coming back here from the error
    // handler finds nothing left to write. Records whose write fails are not tried again.
    records.swap(gathered_);
    if (!file_.IsOpen()) return true;  // a failed open left nothing to write to
    const int rc = file_.handle.Write(gatheredAt_, records.data(), records.size());
    if (rc == 0) return true;
    step_ = kStepWrite;
    Error(rc == kErrorDiskWrite ? kRdaErrNoSpace : -rc);
    return false;
}

void TRdaFile::Update() {
    if (OK()) Write(false);
}

// The number given back has a meaning just while OK() holds, so check that first. After an earlier
// error n is left untouched.
void TRdaFile::Append(std::int32_t& n) {
    if (!OK()) return;
    Write(true);
    n = recordCount_ - 1;
}

// Stores the buffer as a new record or over the current one. In mode U the table's end is locked
// first and stays so until record, index keys and new end are written; otherwise two stations
// could append at the same place. Afterwards the handle is kept or renewed so that later reads see
// other stations' writes.
void TRdaFile::Write(bool append) {
    step_ = kStepWrite;
    if (mode_ == 'R') {
        Error(kRdaErrModeMismatch);
        return;
    }
    if (!file_.IsOpen() || buffer_.size() < 2) {  // a table that never opened
        ReportOsError(kErrorFileNotOpen);
        return;
    }
    std::int32_t recNo = currentRecord_;
    std::int64_t position = -1;
    // What the last write left on the disk of a table no other station can open.
    const bool endKnown = endKnown_;
    // Cleared at once, so that leaving early for whatever reason makes the next write look for the
    // end again.
    endKnown_ = false;
    if (mode_ == 'U') {
        // The checksum the record had when it was read, to be taken out of the total on an update.
        // It must be fetched before the new one overwrites that word, and it relies on Read having
        // filled the buffer.
        std::uint16_t oldChecksum = WordAt(buffer_, buffer_.size() / 2 - 1);
        // What the last scan found is told before the scan below takes its lock.
        TellRecoveredEnd();
        // Else LockUpdate holds it, or this table's last write left it, and the end is current.
        if (!headLocked_ && !endKnown) ScanEndRecord(false);
        if (!OK()) {
            Error(kRdaErrNoEndRecord);
            return;
        }
        if (!append) checksumTotal_ -= oldChecksum;
    } else {
        // Modes A and W know no update: there Update adds a record as well.
        append = true;
    }
    // The scan above may have been the one that recovered the end; an end told before is not told
    // again.
    TellRecoveredEnd();
    if (append) {
        recNo = recordCount_;
        if (directory_ != 0 && !AllocateDirectorySlot(recNo, position)) {
            UnlockEndRegion();
            return;
        }
    }
    // Still negative unless the directory gave a place; Seek then works it out.
    if (position < 0) {
        Seek(recNo);
        if (!OK()) {
            UnlockEndRegion();
            return;
        }
        position = file_.position;
    }
    currentRecord_ = recNo;
    step_ = kStepWrite;
    std::uint16_t checksum = ChecksumOf(buffer_);
    PutWordAt(buffer_, buffer_.size() / 2 - 1, checksum);
    // With a total of 500, an old checksum of 120 and a new one of 150 the result is 530. The mask
    // also mends a total that the subtraction made negative: -20 becomes 65516.
    checksumTotal_ = (checksumTotal_ + checksum) & 0xFFFF;
    int rc = 0;
    // Records are collected as long as they continue the block in memory without a gap. In other
    // cases that block is written first and the record goes straight to disk.
    if (append && Gathering() &&
        (gathered_.empty() ||
         gatheredAt_ + static_cast<std::int64_t>(gathered_.size()) == position)) {
        if (gathered_.empty()) gatheredAt_ = position;
        gathered_.insert(gathered_.end(), buffer_.begin(), buffer_.end());
        if (gathered_.size() >= kGatherBytes && !WriteGathered()) return;
    } else {
        if (!WriteGathered()) return;
        rc = file_.handle.Write(position, buffer_.data(), buffer_.size());
    }
    if (rc != 0) {
        Error(rc == kErrorDiskWrite ? kRdaErrNoSpace : -rc);
        UnlockEndRegion();
        return;
    }
    file_.position = position + static_cast<std::int64_t>(buffer_.size());
    // The counts grow after the record was stored or gathered, so a failed write leaves them at
    // the old end.
    if (append) {
        ++appendCounter_;
        ++recordCount_;
    }
    if (index_) index_->UpdateKeys(buffer_, append ? nullptr : previous_.data(), recNo);
    if (mode_ == 'U') {
        // The new end must be on disk before the lock goes, because the next station to take the
        // lock starts from it.
        WriteEndRecord();
        UnlockEndRegion();
        if (!OK()) return;
        if (alone_) {
            // No other station can open the file to see the write: the open
            // handle stays, placed as the reopen would place it, and the
            // next write starts from the end this one wrote.
            Seek(0);
            currentRecord_ = -1;
            endKnown_ = OK() && TakeWrittenEnd();
        } else if (!HandleStillAtPath(file_.handle)) {
            // Replaced or deleted under its name since the open: the table
            // becomes the file the name names now, counted afresh.
            Reopen();
        } else if (FileFollowsLocks()) {
            // Letting go of the lock has handed the write to the next station
            // that takes it, and the handle holds the file a reopen would
            // open: it stays, placed as the reopen would place it.
            Seek(0);
            currentRecord_ = -1;
        } else {
            ReopenAfterWrite();
        }
    }
}

// Marks a record as deleted and leaves it in place, so the numbers of the others do not change;
// its keys are taken out of the index. n has to name an existing record, since Seek moves other
// numbers into range.
void TRdaFile::DeleteRec(std::int32_t n) {
    if (!OK()) return;
    if (!HasField(kDeletionField)) {
        // Nothing would mark the record: say so instead of rewriting it unchanged.
        nameText_ = kDeletionField;
        Error(kRdaErrUnknownField);
        return;
    }
    Seek(n);
    Read();
    if (!OK()) return;
    SetText(kDeletionField, "1");
    Seek(n);
    Update();
    // The write has moved the file position but not changed the fields in buffer_, so the keys can
    // still be made from it. The index takes the record number counted from 1 here.
    if (index_ && OK()) index_->DeleteKeys(buffer_, n + 1);
}

// Tells from the record in the buffer whether it is in use: a deletion field other than zero means
// deleted, and a table without that field has active records throughout.
bool TRdaFile::IsActive() {
    const RdaFieldDef* f = FindField(kDeletionField);
    if (!f) return true;
    if (f->type == kRdaBits || f->type == kRdaCodeListBits)
        return RdaGetBits(buffer_, f->wordIndex, f->format % 100, f->length) == 0;
    std::string text =
        RdaValueToText(buffer_, f->type, f->wordIndex, f->format, f->width, f->length);
    return TextToLong(StripChar('B', ' ', text)) == 0;
}

// Takes the lock on the table's end ahead of a write, for a caller that must read and write
// without another station in between. Write sees the held lock, skips its own scan and releases
// the lock when done.
void TRdaFile::LockUpdate() {
    if (mode_ == 'U' && OK() && file_.IsOpen()) ScanEndRecord(false);
}

bool TRdaFile::StillAtPath() const {
    return file_.IsOpen() && HandleStillAtPath(file_.handle) && (!index_ || index_->StillAtPath());
}

std::int64_t TRdaFile::DataSize() const {
    std::int64_t size = 0;
    if (file_.IsOpen()) file_.handle.Size(&size);
    // Records still in memory count as if written: 128 bytes gathered for offset 640 make the size
    // 768.
    if (!gathered_.empty())
        size = std::max(size, gatheredAt_ + static_cast<std::int64_t>(gathered_.size()));
    return size;
}

void TRdaFile::ClearRecord() {
    std::fill(buffer_.begin(), buffer_.end(), 0);
}

// --- fields

const RdaFieldDef* TRdaFile::FindField(std::string_view identifier) const {
    // The identifiers of the layout are upper case: each is compared with the
    // one asked for as UpperStr would make it, without making it.
    auto same = [identifier](const std::string& known) {
        if (known.size() != identifier.size()) return false;
        for (std::size_t i = 0; i < known.size(); ++i) {
            const char c = identifier[i];
            if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != known[i])
                return false;
        }
        return true;
    };
    // The pointer leads into the layout and is lost when the table is closed or opened again.
    for (const RdaFieldDef& f : layout_.fields)
        if (same(f.identifier)) return &f;
    return nullptr;
}

// An unknown field gives 0 without an error, unlike GetText. The error code is cleared first, so
// check an earlier Read before asking for fields. The position is the format's last two digits:
// 203 means bit 3.
std::int32_t TRdaFile::GetInt(std::string_view identifier) {
    errorCode_ = 0;
    const RdaFieldDef* f = FindField(identifier);
    if (!f) return 0;
    if (f->type != kRdaBits && f->type != kRdaCodeListBits) {
        Error(kRdaErrNotBits);
        return 0;
    }
    return static_cast<std::int32_t>(RdaGetBits(buffer_, f->wordIndex, f->format % 100, f->length));
}

// The text is empty after a failure too. The name must be in nameText_ before the error, as the
// message shows it.
void TRdaFile::GetText(std::string_view identifier, std::string& text) {
    errorCode_ = 0;
    text.clear();
    const RdaFieldDef* f = FindField(identifier);
    if (!f) {
        nameText_ = std::string(identifier);
        Error(kRdaErrUnknownField);
        return;
    }
    if (f->type == kRdaVariablePart) return;
    if (!RdaTypeHasTextForm(f->type)) {
        Error(kRdaErrFieldType);
        return;
    }
    text = RdaValueToText(buffer_, f->type, f->wordIndex, f->format, f->width, f->length);
}

// Skips unknown fields and the variable part silently. The limit applies to the whole text, not to
// the added piece: 78 characters plus 5 with a limit of 80 are cut to 80. A negative limit means
// none.
void TRdaFile::AppendText(std::string_view identifier, std::string& text, int maxLength) {
    errorCode_ = 0;
    const RdaFieldDef* f = FindField(identifier);
    if (!f || f->type == kRdaVariablePart) return;
    if (!RdaTypeHasTextForm(f->type)) {
        Error(kRdaErrFieldType);
        return;
    }
    text += RdaValueToText(buffer_, f->type, f->wordIndex, f->format, f->width, f->length);
    if (maxLength >= 0 && text.size() > static_cast<std::size_t>(maxLength)) text.resize(maxLength);
}

// Changes the buffer alone; Update or Append stores it. An unknown field is passed over without an
// error, while a value the field cannot hold is reported and kept in lastBadText_.
void TRdaFile::SetText(std::string_view identifier, std::string_view text) {
    errorCode_ = 0;
    const RdaFieldDef* f = FindField(identifier);
    if (!f) return;
    if (RdaTextToValue(buffer_, f->type, f->wordIndex, text, f->format, f->length) != kRdaStored) {
        lastBadText_ = std::string(text);
        Error(kRdaErrFieldType);
    }
}

// The first field that differs decides, in the order of the list. Both records have the same
// layout, so one locator serves for both.
int TRdaFile::Compare(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                      const std::vector<const RdaFieldDef*>& fields) const {
    for (const RdaFieldDef* f : fields) {
        RdaLocator l = LocatorOf(*f);
        int c = RdaCompareField(a, l, b, l, kRdaCompareCzech);
        if (c != 0) return c;
    }
    return 0;
}

// Reads the record into the buffer and compares its key text over as many key fields as the search
// gave. False can also mean a failed read, so the caller has to check OK().
bool TRdaFile::IndexKeyHit(std::int32_t recNo, const std::string& probeText, std::size_t fields,
                           bool& active) {
    Seek(recNo);
    Read();
    if (!OK()) return false;
    active = IsActive();
    return index_->RecordKeyText(buffer_, fields) == probeText;
}

// Searches through the index when there is one, and then the field list is not used. Otherwise it
// halves the sorted part and goes through the appended records one by one. Without a match n is
// the place in the sorted part nearest to where the values would stand.
bool TRdaFile::FindByFields(std::string_view fieldList, std::string_view valueList,
                            std::int32_t& n) {
    n = 0;
    found_ = false;
    if (!OK() || recordCount_ == 0) return false;

    if (index_) {
        std::int32_t recNo = -1, position = 0;
        std::size_t given = 0;
        if (!index_->FindValues(valueList, recNo, position) || recNo < 0) return false;
        std::vector<std::uint8_t> key = index_->KeyFromValues(valueList, given);
        std::string probeText = index_->KeyText(key, given);
        bool active = false;
        n = recNo;
        bool equal = IndexKeyHit(recNo, probeText, given, active);
        if (!OK()) return false;
        // A deleted record is passed over, however many key fields were given.
        if (!equal || active) {
            found_ = true;
        } else if (index_->Access() == kRdaDirect) {
            // The walk counts on equal keys standing next to each other: it goes on past deleted
            // records and stops at the first different key.
            for (std::int32_t p = position + 1; p < index_->RecordCount(); ++p) {
                std::int32_t next = index_->RecNoAt(p);
                if (next < 0) break;
                if (!IndexKeyHit(next, probeText, given, active) || !OK()) break;
                if (active) {
                    n = next;
                    found_ = true;
                    break;
                }
            }
        }
        foundRecord_ = n;
        return found_;
    }

    // The probe: each group's value into every identifier of the group.
    std::vector<std::uint8_t> probe(buffer_.size(), 0);
    // Groups are split at commas and values at semicolons: "A/B,C" with "5;x" puts 5 into A and B
    // and x into C. The longer list is cut to the shorter one.
    std::vector<std::string> groups = SplitAt(fieldList, ',');
    std::vector<std::string> values = SplitAt(valueList, ';');
    std::vector<const RdaFieldDef*> compared;
    bool listEnded = false;
    std::size_t named = 0;
    for (std::size_t g = 0; g < groups.size() && g < values.size(); ++g) {
        std::string value = values[g].substr(0, kMaxSearchValue);
        for (const std::string& id : SplitAt(groups[g], '/')) {
            if (named++ >= kMaxSearchFields) break;
            const RdaFieldDef* f = FindField(std::string_view(id).substr(0, kMaxIdentifier));
            if (!f) {
                // Fields named after an unknown one are still converted, and can still be refused,
                // but take no part in the comparison.
                listEnded = true;
                continue;
            }
            if (RdaTextToValue(probe, f->type, f->wordIndex, value, f->format, f->length) !=
                kRdaStored) {
                lastBadText_ = value;
                Error(kRdaErrFieldType);
                return false;
            }
            if (!listEnded) compared.push_back(f);
        }
    }
    if (compared.empty()) return false;

    // The halving reads record by record until what is left of the range
    // fits one read; the rest of it is read at once and halved in memory.
    constexpr std::size_t kWindowBytes = 8192;
    const std::size_t length = buffer_.size();
    const bool windowed = directory_ == 0 && mode_ != 'W' && length > 0 &&
                          length == static_cast<std::size_t>(layout_.recordLength);
    std::int32_t windowFirst = 0, windowCount = 0, lastInWindow = -1;
    bool windowTried = false;
    std::int32_t sorted = SortedCount();
    std::int32_t lo = 0, hi = sorted - 1, place = 0;
    auto probeAt = [&](std::int32_t mid) -> std::span<const std::uint8_t> {
        if (!windowTried && windowed &&
            static_cast<std::size_t>(hi - lo + 1) * length <= kWindowBytes) {
            // Set before the read, so a window that could not be read is not tried again; the
            // search goes on record by record. With records of 64 bytes the window is taken once
            // 128 or fewer remain.
            windowTried = true;
            run_.resize(static_cast<std::size_t>(hi - lo + 1) * length);
            int rc = 0;
            if (ReadRecordAt(recordStart_ + static_cast<std::int64_t>(lo) * layout_.recordLength,
                             run_, rc)) {
                windowFirst = lo;
                windowCount = hi - lo + 1;
            }
        }
        if (mid >= windowFirst && mid < windowFirst + windowCount) {
            lastInWindow = mid;
            return std::span<const std::uint8_t>(run_).subspan(
                static_cast<std::size_t>(mid - windowFirst) * length, length);
        }
        lastInWindow = -1;
        Seek(mid);
        Read();
        return buffer_;
    };
    // The record probed last stands in the buffer as if read by Seek and Read.
    auto settle = [&] {
        if (lastInWindow < 0) return;
        step_ = kStepRead;
        auto at = run_.begin() + static_cast<std::ptrdiff_t>(
                                     static_cast<std::size_t>(lastInWindow - windowFirst) * length);
        std::copy_n(at, length, buffer_.begin());
        previous_ = buffer_;
        currentRecord_ = lastInWindow;
        file_.position =
            recordStart_ + static_cast<std::int64_t>(lastInWindow + 1) * layout_.recordLength;
    };
    while (lo <= hi) {
        std::int32_t mid = lo + (hi - lo) / 2;
        std::span<const std::uint8_t> record = probeAt(mid);
        if (!OK()) return false;
        int c = Compare(record, probe, compared);
        // Among records with equal values this is whichever the halving meets, not necessarily the
        // first.
        if (c == 0) {
            settle();
            n = foundRecord_ = mid;
            return found_ = true;
        }
        if (c < 0) {
            // place follows the gap in which the values would have to stand, and is used when
            // nothing matches.
            lo = mid + 1;
            place = lo;
        } else {
            hi = mid - 1;
            place = mid;
        }
    }
    // Must come before ReadEach, which reuses run_ and would overwrite the window.
    settle();
    bool matched = false;
    // Records behind the sorted ones are in no order, so they are compared in turn; returning
    // false stops at the first match.
    ReadEach(std::max(sorted, 0), [&](std::int32_t r) {
        if (Compare(buffer_, probe, compared) != 0) return true;
        n = foundRecord_ = r;
        matched = true;
        return false;
    });
    if (!OK()) return false;
    if (matched) return found_ = true;
    // With ten sorted records and a value above them all, place is 10 and n becomes 9.
    n = std::clamp(place, 0, std::max(sorted - 1, 0));
    return false;
}

// --- index

void TRdaFile::I_ReadD(std::int32_t position) {
    // With an index the position counts in index order and is turned into a record number; without
    // one it is the record number itself, and Seek limits it to the end of the table.
    if (position < 0) {
        Error(kRdaErrReadBeforeStart);
        return;
    }
    std::int32_t recNo = position;
    if (index_) {
        if (index_->Access() != kRdaDirect) {
            Error(kRdaErrNotDirect);
            return;
        }
        recNo = index_->RecNoAt(position);
        if (recNo < 0) {
            Error(kRdaErrReadPastEnd);
            return;
        }
    }
    if (!OK()) return;
    Seek(recNo);
    Read();
}

// A table without an index reports its end at once, so a loop over the index does not start.
bool TRdaFile::IndexAtEnd() {
    return !index_ || index_->AtEnd();
}

}  // namespace kavlen
