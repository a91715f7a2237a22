/*
 * Keeps one in-memory record and the values behind it in step with KS3PAR.000, and fills the
 * program's settings from them at start-up. A change runs through LockParamFile, which re-reads
 * the file under the lock, and then WriteParamFile, which writes everything, unlocks and closes;
 * ReleaseParamFile lets go without writing. These steps share gRecord, ParamValues, gParamFile and
 * gLocked. LoadConfiguration drives the start: it derives the directories, reads and migrates the
 * record, copies it to the program's values, stores it if its bytes changed, and then lets the
 * lines of KAVLEN.PAR override.
 */
#include "core/param_files.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/files/file_helpers.h"
#include "base/files/file_making.h"
#include "base/files/lock_pause.h"
#include "base/files/path_parts.h"
#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/files/system_helpers.h"
#include "base/files/text_ini.h"
#include "base/messages/error_text.h"
#include "base/messages/message_box.h"
#include "base/messages/ui_language.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/par_file_texts.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/file_variable.h"
#include "platform/host_path.h"
#include "platform/windows_error.h"

namespace kavlen {

ParamFileValues ParamValues;
ParamFileCallTable ParamFileCalls;

namespace {

// Copied to and from the file as raw bytes, so its layout is that of the file's first
// kParamRecordSize bytes.
TParamRecord gRecord{};
FileVar gParamFile;
// True only while this station holds the lock on bytes 0 to 3; the paths that close the file
// unlock and clear it first.
bool gLocked = false;
// The file as ReadParamFile found it last (its first bytes and its size).
std::vector<std::uint8_t> gReadBytes;
// -1 matches no file size, so before the first read the start-up comparison cannot take the file
// as unchanged.
std::int64_t gReadSize = -1;

constexpr int kTextSlot = 77;
constexpr int kShortSlot = 36;
constexpr int kBlockMax = 76;

// One slot of the file with its padding byte.
int SlotBytes(int slotLength) {
    // An odd slot gets one padding byte: 77 takes 78 bytes, 36 stays 36.
    return slotLength + (slotLength % 2);
}

// 0 while no period is chosen (month 0): the choice at the first paint stores it.
DateNum FirstDayOfInstallationPeriod(const TParamRecord& r) {
    if (r.currentMonth < 1 || r.currentMonth > 12) return 0;
    return EncodeDateNum(1, static_cast<std::uint16_t>(r.currentMonth),
                         ExpandYear(static_cast<std::uint16_t>(r.currentYear)));
}

std::string DirNameBefore(std::string_view path, int fromEnd) {
    // The directory name that ends fromEnd names before the end ("C:\A\B\" with 0 gives "B").
    std::string p(path);
    while (!p.empty() && p.back() == '\\') p.pop_back();
    // Each round drops one name: "C:\A\B" with fromEnd 1 leaves "C:\A", whose last name is "A".
    for (int i = 0; i < fromEnd; ++i) {
        std::size_t cut = p.rfind('\\');
        p = cut == std::string::npos ? std::string() : p.substr(0, cut);
    }
    std::size_t cut = p.rfind('\\');
    return cut == std::string::npos ? p : p.substr(cut + 1);
}

[[noreturn]] void ParamFileFatal(int result) {
    FatalError(ParamFileName() + "\r" + ErrorNumberText(result));
}

std::string ParamWaitText() {
    return ParamFileName() + " " + std::string("přístup odepřen"_win);
}

// The file's bytes after the record, laid out as the file holds them.
std::vector<std::uint8_t> TailBytes() {
    // The order and slot lengths here must match those in ReadParamFile; a field moved in one of
    // them alone shifts everything after it.
    std::vector<std::uint8_t> out;
    auto putSlot = [&out](const std::string& text, int slot) {
        std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(SlotBytes(slot)), 0);
        ParamStringToSlot(text, out.data() + at, slot);
    };
    auto putBytes = [&out](const auto& bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
    };
    for (const auto& text : ParamValues.textBlocks) putSlot(text, kTextSlot);
    putBytes(ParamValues.groupNotInRevenues);
    for (const auto& text : ParamValues.shortBlocks) putSlot(text, kShortSlot);
    putBytes(ParamValues.stationNameTable);
    putBytes(ParamValues.salesSlipBlock);
    for (const auto& text : ParamValues.moreBlocks) putSlot(text, kTextSlot);
    // Low byte first, as ReadParamFile puts it together: 0x1234 goes out as 34, 12.
    out.push_back(static_cast<std::uint8_t>(ParamValues.invoiceWord & 0xFF));
    out.push_back(static_cast<std::uint8_t>(ParamValues.invoiceWord >> 8));
    return out;
}

void CopyRecordToProgramValues() {
    const TParamRecord& r = gRecord;
    ProgramOptionsLow = r.optionsLow;
    ProgramOptionsHigh = r.optionsHigh;
    for (int k = 0; k < 11; ++k) {
        VatKinds[static_cast<std::size_t>(k)].name = r.vatKinds[k].name.Str();
        VatKinds[static_cast<std::size_t>(k)].rate = r.vatKinds[k].rate.ToDouble();
    }
    ParamValues.invoicePostingAccount =
        r.invoicePostingAccount.Empty() ? "311000" : r.invoicePostingAccount.Str();
    ParamValues.invoiceAccountSuffix =
        r.invoiceAccountSuffix.Empty() ? "00" : r.invoiceAccountSuffix.Str();
    ParamValues.firmText384 = ConvertCP(r.firmText384.View(), 0, 2);
    ParamValues.firmText2034 = ConvertCP(r.firmText2034.View(), 0, 2);
    // Here and in the two tests below a zero or an empty text means not set, and the program's
    // present value stays.
    if (r.itemNameLength > 0) ItemKeyConfig.itemNameLength = r.itemNameLength;
    if (r.salesPriceCount > 0) SalesPriceLevelCount = r.salesPriceCount;
    if (!r.jkpovMask.Empty()) ItemKeyConfig.productCodeMask = r.jkpovMask.Str();
    // The numbering differs by one: the record's groups 2 and 3 are the program's 1 and 2.
    BusinessConfig.priceDiffGroupFrom1 = r.priceDiffGroupFrom2;
    BusinessConfig.priceDiffGroupTo1 = r.priceDiffGroupTo2;
    BusinessConfig.priceDiffGroupFrom2 = r.priceDiffGroupFrom3;
    BusinessConfig.priceDiffGroupTo2 = r.priceDiffGroupTo3;
    BusinessConfig.remoteTransferContent = r.remoteTransferMask;
    PeriodSettings.storedUserLetter = r.userLetter.Str();
    PeriodSettings.installationMonth = r.currentMonth;
    PeriodSettings.installationYear2 = r.currentYear;
    StationNamesFromParamFile();
}

}  // namespace

void StationNamesFromParamFile() {
    // Names 1 to 9 stand in the record, 10 to 19 in the table behind it, 21 bytes apiece: name 12
    // is i = 2 and starts at byte 42.
    for (int n = 1; n <= 9; ++n)
        PeriodSettings.stationNames[static_cast<std::size_t>(n)] = gRecord.stationNames[n].Str();
    for (int i = 0; i < 10; ++i) {
        const std::uint8_t* slot = ParamValues.stationNameTable.data() + i * 21;
        PeriodSettings.stationNames[static_cast<std::size_t>(10 + i)] =
            ParamStringFromSlot(slot, 20, 21);
    }
}

TParamRecord& ParamRecord() {
    return gRecord;
}

std::string ParamFileName() {
    return DataDirectory + "\\KS3PAR.000";
}

std::string LastDirName(std::string_view path) {
    return DirNameBefore(path, 0);
}

std::string ParamStringFromSlot(const std::uint8_t* slot, int maxLength, int slotLength) {
    // The length byte is not believed beyond the slot: 200 in a 77-byte slot with maxLength 76
    // gives 76, in a 36-byte slot 35.
    int length = std::min({static_cast<int>(slot[0]), maxLength, slotLength - 1});
    return std::string(reinterpret_cast<const char*>(slot + 1),
                       static_cast<std::size_t>(std::max(length, 0)));
}

void ParamStringToSlot(std::string_view text, std::uint8_t* slot, int slotLength) {
    // Texts are stored padded with blanks, so one read back carries trailing blanks and its length
    // byte is that of the padded text.
    std::string padded = PadRight(slotLength - 1, text);
    slot[0] = static_cast<std::uint8_t>(padded.size());
    std::memcpy(slot + 1, padded.data(), padded.size());
    // Writes one byte past slotLength, so the caller must provide SlotBytes(slotLength) bytes.
    if (slotLength % 2) slot[slotLength] = 0;
}

bool ParamFileIsOpen() {
    return gParamFile.IsOpen();
}

// --- the file

namespace {

// Reads from the start of the file; while another station holds the lock of
// bytes 0 to 3 (it is changing the file) the read waits in the kernel's
// queue, showing the lock-wait hint.
int ReadParamBytes(std::uint8_t* into, std::size_t count, std::size_t* done) {
    bool shown = false;
    int result = gParamFile.handle.ReadWaiting(0, into, count, done, LockWaitTickMs(), [&] {
        NotifyLockWait(ParamWaitText(), kLockWaitShow);
        shown = true;
        return true;
    });
    // A share conflict left after the queued read is retried with plain reads until
    // WaitOnShareConflict returns true; the last result goes back to the caller.
    while (!WaitOnShareConflict(ParamWaitText(), result))
        result = gParamFile.handle.Read(0, into, count, done);
    if (shown) NotifyLockWait({}, kLockWaitClear);
    return result;
}

}  // namespace

void ReadParamFile() {
    std::int64_t size = 0;
    // Without an open file nothing is read and the record keeps what it holds; the caller is not
    // told.
    if (!gParamFile.handle.IsOpen() || gParamFile.handle.Size(&size) != kNoError) return;
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::clamp<std::int64_t>(size, 0, kParamFileSize)));
    std::size_t done = 0;
    const int result = ReadParamBytes(bytes.data(), bytes.size(), &done);
    if (result != kNoError) ParamFileFatal(result);
    bytes.resize(done);
    gReadBytes = bytes;
    // The true size, not the number of bytes read: a file longer than kParamFileSize is read only
    // in part, and the size makes the start-up comparison see the surplus.
    gReadSize = size;

    std::size_t at = 0;
    // Guards each field on its own, so a shorter file fills what it has and the remaining fields
    // keep their values. The position moves on even for a missing field, which keeps later ones
    // from reading at a wrong offset.
    auto have = [&](std::size_t n) { return at + n <= bytes.size(); };
    if (have(kParamRecordSize)) std::memcpy(&gRecord, bytes.data(), kParamRecordSize);
    at = kParamRecordSize;
    if (gRecord.documentNumberingSwitch >= 2) gRecord.documentNumberingSwitch = 0;
    // Cleared in memory after each read, so the next write stores 0.
    gRecord.resetOnRead = 0;
    auto readSlot = [&](std::string& target, int slot) {
        std::size_t n = static_cast<std::size_t>(SlotBytes(slot));
        // Asks for the slot without its padding byte, so a file that ends right after the 77 bytes
        // of a text still yields it.
        if (have(static_cast<std::size_t>(slot)))
            target = ParamStringFromSlot(bytes.data() + at, kBlockMax, slot);
        at += n;
    };
    auto readBytes = [&](auto& target) {
        if (have(target.size())) std::memcpy(target.data(), bytes.data() + at, target.size());
        at += target.size();
    };
    for (auto& text : ParamValues.textBlocks) readSlot(text, kTextSlot);
    readBytes(ParamValues.groupNotInRevenues);
    for (auto& text : ParamValues.shortBlocks) readSlot(text, kShortSlot);
    readBytes(ParamValues.stationNameTable);
    readBytes(ParamValues.salesSlipBlock);
    for (auto& text : ParamValues.moreBlocks) readSlot(text, kTextSlot);
    if (have(2))
        ParamValues.invoiceWord = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));

    for (auto& text : gRecord.blankTexts)
        if (text.Empty()) text = " ";
    if (ParamDefaultsOnRead()) SetParamDefaults();
    // The record's option words, not the program's: at start-up these are read first.
    const std::uint32_t options = (std::uint32_t{gRecord.optionsHigh} << 16) | gRecord.optionsLow;
    // 3 is kept as set; 1 and 2 are worked out anew from the option bit at each read.
    if (ParamValues.shelfMode != 3) ParamValues.shelfMode = (options & kOptShelfModeWeight) ? 2 : 1;
}

namespace {

// The whole file as WriteParamFile writes it, the option words copied into
// the record first.
std::vector<std::uint8_t> ParamFileBytes() {
    // The program's option words replace those the last read put into the record, so an option
    // must be changed in the program's words to reach the file.
    gRecord.optionsLow = ProgramOptionsLow;
    gRecord.optionsHigh = ProgramOptionsHigh;
    std::vector<std::uint8_t> bytes(kParamRecordSize);
    std::memcpy(bytes.data(), &gRecord, kParamRecordSize);
    std::vector<std::uint8_t> tail = TailBytes();
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

}  // namespace

void WriteParamFile() {
    // A caller that holds no open file gets it opened here, or made when missing, without the
    // lock.
    if (!gParamFile.handle.IsOpen()) {
        AssignFile(gParamFile, ParamFileName());
        int result = ResetFile(gParamFile, 1);
        if (result == kErrorFileNotFound) result = MakeFile(gParamFile, 1);
        if (result != kNoError) ParamFileFatal(result);
    }
    const std::vector<std::uint8_t> bytes = ParamFileBytes();
    int result = gParamFile.handle.Write(0, bytes.data(), bytes.size());
    // The new bytes may be fewer than the old file's; truncating removes the leftover end.
    if (result == kNoError)
        result = gParamFile.handle.Truncate(static_cast<std::int64_t>(bytes.size()));
    if (result != kNoError) ParamFileFatal(result);
    // Unlocked only once the content is complete, since a station waiting for bytes 0 to 3 may
    // read at once.
    if (gLocked) UnlockFileRegion(gParamFile, 0, 4);
    gLocked = false;
    CloseFile(gParamFile);
    PauseAfterLock(ParamFileName());
}

namespace {

// Closes the file when open and opens it again (created from the record in
// memory when missing), waiting while another station's exclusive moment
// keeps the open out. The DELAY wait before it gives a file system whose
// caches lag behind the locks time to show the last station's write.
void OpenParamFileHandle() {
    PauseAfterLock(ParamFileName());
    if (gParamFile.IsOpen()) {
        if (gLocked) UnlockFileRegion(gParamFile, 0, 4);
        gLocked = false;
        CloseFile(gParamFile);
    }
    const std::string name = ParamFileName();
    if (!FileFound(name)) {
        // Made whole beside it and put in place only while the name is still
        // free: a station starting at the same moment may have made it
        // already, and its file (with what it changed since) stays.
        const std::string fresh = name + ".~" + std::to_string(getpid());
        FileHandle made;
        const std::vector<std::uint8_t> bytes = ParamFileBytes();
        int created = made.Create(fresh, kOpenReadWrite | kShareDenyNone);
        if (created == kNoError) created = made.Write(0, bytes.data(), bytes.size());
        made.Close();
        if (created == kNoError) {
            // Losing the race is no failure: kErrorFileExists means another station's file is in
            // place, and that one is opened below.
            created = MoveFile(fresh, name);
            if (created == kErrorFileExists) created = kNoError;
        }
        // Clears the leftover after a failed making and after a lost race, when the own copy is
        // still there.
        if (created != kNoError || FileFound(fresh)) DeleteFile(fresh);
        if (created != kNoError) ParamFileFatal(created);
    }
    AssignFile(gParamFile, name);
    int result = ResetFileWaitingShown(gParamFile, 1, ParamWaitText());
    if (result != kNoError) ParamFileFatal(result);
}

}  // namespace

void EnsureParamFileOpen() {
    OpenParamFileHandle();
    // Covers just the bytes a changing station locks, so the read waits until that station has
    // finished. The file is left open but unlocked.
    std::uint8_t probe[4];
    std::size_t done = 0;
    const int result = ReadParamBytes(probe, sizeof probe, &done);
    if (result != kNoError) ParamFileFatal(result);
    ReadParamFile();
}

// Returns only with the lock held and the record read anew from the file; a failure ends in
// ParamFileFatal. Record changes not yet written are overwritten by that read, so callers make
// theirs afterwards.
bool LockParamFile() {
    // The lock is waited for in the kernel's queue (a station holding it
    // lets the next one in the moment it writes and unlocks); the file is
    // read once the lock is ours.
    OpenParamFileHandle();
    bool shown = false;
    const int result = gParamFile.handle.LockWaiting(0, 4, LockWaitTickMs(), [&] {
        NotifyLockWait(ParamWaitText(), kLockWaitShow);
        shown = true;
        return true;
    });
    if (shown) NotifyLockWait({}, kLockWaitClear);
    if (result != kNoError) ParamFileFatal(result);
    gLocked = true;
    ReadParamFile();
    return true;
}

void ReleaseParamFile() {
    if (gLocked) UnlockFileRegion(gParamFile, 0, 4);
    gLocked = false;
    if (gParamFile.IsOpen()) CloseFile(gParamFile);
}

void OpenParamFile(std::int32_t& value) {
    (void)value;  // left as the caller preset it
    const std::string name = ParamFileName();
    // A missing file is no error at this point, as LockParamFile makes it from the record in
    // memory.
    if (!FileFound(name)) return;
    FileVar file;
    AssignFile(file, name);
    if (ResetFile(file, 1) != kNoError)
        FatalError("Soubor parametrů KS3PAR.000 blokován jinou stanicí"_kam);
    SeekFile(file, 1952);
    CloseFile(file);
}

// --- start-up

void FillMaterialGroupValues() {
    for (int g = 1; g <= 99; ++g) {
        // A group with its own account keeps it; the others take the first interval that contains
        // them. With 10 to 19 and 15 to 25, group 17 gets the account of the first.
        if (gRecord.groupRevenueAccounts[g] != 0) continue;
        for (const ParamGroupInterval& interval : gRecord.groupIntervals) {
            if (interval.firstGroup <= g && g <= interval.lastGroup) {
                gRecord.groupRevenueAccounts[g] = interval.revenueAccount;
                break;
            }
        }
    }
    auto* intervals = reinterpret_cast<std::uint8_t*>(&gRecord.groupIntervals);
    // Emptied once spread over the groups, so a later start finds nothing to spread and an account
    // set to 0 since then stays 0.
    std::memset(intervals, 0, 120);  // the intervals and the 60 bytes behind them
}

void SetParamDefaults() {
    gRecord.itemNameLength = 30;
    gRecord.jkpovMask = "$$$$$$$$";
    gRecord.salesPriceCount = 1;
    gRecord.pricesWithVat |= 1;
    gRecord.priceListType = 1;
    gRecord.invoiceFlags |= 0x12;
    // The record's option words: they become the program's set at start-up.
    std::uint32_t options = (std::uint32_t{gRecord.optionsHigh} << 16) | gRecord.optionsLow;
    options |= (1u << 11) | (1u << 7) | (1u << 20);
    options &= ~(1u << 22);
    gRecord.optionsLow = static_cast<std::uint16_t>(options & 0xFFFF);
    gRecord.optionsHigh = static_cast<std::uint16_t>(options >> 16);
}

void FirmTextsFromRecord() {
    // These stand when the text parameter file is missing; otherwise its lines replace them one by
    // one.
    const TParamRecord& r = gRecord;
    ParamValues.firmId = r.firmId.Str();
    ParamValues.firmHeadings[0] = Spaces(8) + r.firmHeading1.Str();
    ParamValues.firmHeadings[1] = Spaces(8) + r.firmHeading2.Str();
    ParamValues.firmHeadings[2] = Spaces(8) + std::string(r.firmHeading3.View().substr(0, 28));
    std::string line4 = IntToStrWidth(r.postalCode, 5) + "  " + r.town.Str();
    // Splits the postal code: 12345 and "TOWN" give "123 45  TOWN".
    line4.insert(3, " ");
    ParamValues.firmHeadings[3] = line4;
    ParamValues.firmHeadings[4].clear();
    ParamValues.firmTaxNumber = IntToStrWidth(r.taxOfficeCode, 3) + "-" + r.taxNumber.Str();
    FirmLine = r.firmLine.Str();
}

// A firm's own KAVLEN.PAR in its data directory is taken before the program
// directory's, so that firms sharing one program keep their own headings.
std::string ParFileName() {
    const std::string own = AddBackslash(DataDirectory) + "KAVLEN.PAR";
    if (ParamValues.accountingTreeMode ||
        (!DataDirectory.empty() && std::filesystem::is_regular_file(HostPath(own))))
        return own;
    return ProgramDirectory + "KAVLEN.PAR";
}

void ReadParFile() {
    // Comes first so that a missing or short file still leaves the record's texts in place.
    FirmTextsFromRecord();
    std::ifstream file(HostPath(ParFileName()), std::ios::binary);
    if (!file) {
        if (!ProductDirectoryMode)
            ShowErrorBox(("Nenalezen soubor parametrů "_kam).str() + ParFileName());
        return;
    }
    std::vector<std::string> lines;
    for (std::string line; lines.size() < 26 && std::getline(file, line);) {
        // The file is opened as binary, so the carriage return of a DOS line end is still there.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    // A text editor may put a byte-order mark in front of UTF-8.
    if (!lines.empty() && lines[0].starts_with("\xEF\xBB\xBF")) lines[0].erase(0, 3);
    // The heading lines and the short name are texts; their form is the file's.
    std::vector<std::string_view> texts;
    for (std::size_t i : {0, 1, 2, 3, 4, 7})
        if (i < lines.size()) texts.emplace_back(lines[i]);
    const ParTextPage page = DetectParTextPage(texts);
    for (int n = 1; n <= static_cast<int>(lines.size()); ++n) {
        std::string& line = lines[static_cast<std::size_t>(n - 1)];
        // Texts in the screen code page first, so that the cuts count characters.
        if (n <= 5 || n == 8) line = ParTextToScreen(line, page);
        if (line.size() > 80) line.resize(80);
        // Switch lines count as on only with "1" as the first character; an empty line is off.
        const bool flag = !line.empty() && line[0] == '1';
        auto cut = [&line](std::size_t width) {
            return line.substr(0, std::min(width, line.size()));
        };
        // Lines beyond the end of a short file leave their settings untouched; 10, 14 and 24 are
        // passed over.
        switch (n) {
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
                ParamValues.firmHeadings[static_cast<std::size_t>(n - 1)] = cut(30);
                break;
            case 6:
                ParamValues.firmId = cut(10);
                break;
            case 7:
                ParamValues.firmTaxNumber = cut(16);
                break;
            case 8:
                FirmLine = cut(20);
                break;
            case 9:
                SatelliteMode = flag;
                break;
            case 11:
                BusinessConfig.remoteTransferOn = flag;
                break;
            case 12:
                ParamValues.invoiceBookSwitch = flag;
                break;
            case 13:
                PeriodSettings.periodLockSwitch = TextToInt(line);
                break;
            case 15:
                ParamValues.performanceFieldKept = flag;
                break;
            case 16:
                ParamValues.kofOnlyMode = !line.empty() && line[0] == 'J';
                // Another letter, or an empty line, leaves the plant mode that LoadConfiguration
                // took from the program directory; J also turns on single-entry bookkeeping.
                if (line.empty()) break;
                if (line[0] == 'A') SinglePlantMode = false;
                if (line[0] == 'F') SinglePlantMode = true;
                if (line[0] == 'J') SinglePlantMode = SingleEntryBookkeeping = true;
                break;
            case 17:
            case 18:
            case 19:
                ItemKeyConfig.keyTypeStart[n - 17] = cut(6);
                break;
            case 20:
                ParamValues.invoicesLockedAfterPrint = flag;
                break;
            case 21:
                ParamValues.lineEntrySwitch = flag;
                break;
            case 22:
                ParamValues.partnerRegisterReadOnly = flag;
                break;
            case 23:
                ParamValues.newMonthForbidden = flag;
                break;
            case 25:
                if (!line.empty() && (line[0] == 'A' || line[0] == 'a')) UILanguage = 1;
                break;
            case 26:
                PeriodSettings.lastClosedPeriodOn = flag;
                break;
            default:
                break;
        }
    }
}

void ReadItemKeyType() {
    std::string value;
    if (!ReadIniValue(AddBackslash(DataDirectory) + "KAVLEN.INI", "Global", "TypKlice", 10, value))
        return;
    static const char* const kNames[] = {"NUMER", "AN", "RADIX", "ANUM"};
    // The position gives the type: "RADIX" is k = 2 and sets 3. An unknown name leaves the
    // override alone, and the case must match.
    for (int k = 0; k < 4; ++k)
        if (value == kNames[k]) ItemKeyConfig.overrideKeyType = k + 1;
}

void BuildDirectories() {
    NewDirectoryLayout = true;
    std::string last = LastDirName(DataDirectory);
    // Takes the last three characters: "F:\FIRMA" gives "RMA". A shorter name is padded to three.
    SiteCode = PadLeft(3, last.size() > 3 ? last.substr(last.size() - 3) : last);
    ParamValues.accountingTreeMode = LastDirName(ProgramDirectory) == "KAVL";
    if (ParamValues.accountingTreeMode) {
        // The tree layout takes the first three characters instead, "FIR" from "FIRMA".
        SiteCode = last.substr(0, std::min<std::size_t>(3, last.size()));
        std::string program = ProgramDirectory;
        while (!program.empty() && program.back() == '\\') program.pop_back();
        std::size_t cut = program.rfind('\\');
        ProductFolder =
            (cut == std::string::npos ? std::string() : program.substr(0, cut + 1)) + "SPOL\\";
        // Kept aside because DataDirectory is itself replaced below: "F:\FIRMA" becomes
        // "F:\FIRMA\YBFIR", and the other paths must start from the old value.
        const std::string company = DataDirectory;
        VjDataDirectory = company + "\\";
        AccountingDataDirectory = company + "\\YB" + SiteCode + "\\";
        XwDataDirectory = company + "\\XW" + SiteCode + "\\";
        DataDirectory = company + "\\YB" + SiteCode;
        ProductFolder = DriveLetterOf(DataDirectory) + ":\\KV\\KV" + SiteCode;
    }
    // Compares the six characters after the drive prefix, as in "F:\KV\PAS", which has just the
    // nine characters required.
    if (DataDirectory.size() >= 9 && UpperStr(DataDirectory.substr(3, 6)) == "KV\\PAS") {
        NewDirectoryLayout = false;
        AccountingDataDirectory = "\\YB\\";
        VjDataDirectory = "\\VJ\\";
        XwDataDirectory = "\\XW\\";
        ProductFolder = "\\DodiZ98\\Spol\\";
    }
}

void LoadConfiguration() {
    ProductDirectoryMode = UpperStr(ProgramDirectory).find("KAVLEN") != std::string::npos;
    // Must run first, since the file names below are built from DataDirectory, which this call may
    // change.
    BuildDirectories();
    ReadItemKeyType();
    ParamValues.semaphoreFileName = DataDirectory + "\\KAVLEN.SEM";
    std::int32_t value1952 = 80000;
    OpenParamFile(value1952);
    // Preset before the lock, because LockParamFile makes a missing file from this record, and a
    // file too short to hold a record leaves it as it is.
    SetParamRecordDefaults(gRecord);
    ParamValues.groupNotInRevenues.fill(0);
    // Held until the release or write below, so no other station changes the file between this
    // read and the storing of the migrated record.
    LockParamFile();
    if (gRecord.currentPeriodFirstDay == 0)
        gRecord.currentPeriodFirstDay = FirstDayOfInstallationPeriod(gRecord);
    if (gRecord.itemKeyType == 0) gRecord.itemKeyType = 1;
    if (gRecord.itemKeySetting2 == 0) gRecord.itemKeySetting2 = 1;
    FillEmptyVatKinds(gRecord);
    FillMaterialGroupValues();
    if (gRecord.archiveExtension == ".ARC") SetArchiverDefaults(gRecord);
    // Must precede ParamFileBytes: that puts the program's option words into the record, and
    // without this copy they would overwrite those read from the file.
    CopyRecordToProgramValues();
    ReadParamSection();
    if (gRecord.installationDate == 0) gRecord.installationDate = gRecord.currentPeriodFirstDay;
    if (ProgramOptionOn(kOptOldEightDigitDocNumbers)) {
        PeriodSettings.documentNumberCode = 1;
        SetProgramOption(kOptOldEightDigitDocNumbers, 0);
        AppendPorizAToken(",CisDok8");
    }
    // Every start stores the migrated and defaulted record. A file read under
    // the lock with those very bytes holds it already: it is let go of as it
    // stands, so that the stations starting together do not each write it.
    const std::vector<std::uint8_t> bytes = ParamFileBytes();
    // Lock, size and bytes must all agree: without the lock the file may have changed since the
    // read, and the size reveals an end that was not read.
    if (gLocked && gReadSize == static_cast<std::int64_t>(bytes.size()) && gReadBytes == bytes)
        ReleaseParamFile();
    else
        WriteParamFile();

    ItemKeyConfig.defaultKeyType = gRecord.itemKeyType;
    // Filled in after the file is settled, so these blanks are not stored by this start.
    for (int w = 0; w < 10; ++w)
        if (gRecord.warehouseCodes[w].Empty()) gRecord.warehouseCodes[w] = "  /   ";
    for (int u = 0; u < 31; ++u)
        UnitNames[static_cast<std::size_t>(u)] = gRecord.unitNames[u].Str();
    SinglePlantMode = gRecord.singlePlantMode != 0;
    SinglePlantMode = LastDirName(ProgramDirectory) != "PRGA3";
    SingleEntryBookkeeping = false;  // until the text parameter file says J
    UserLetter = gRecord.userLetter.Str();
    if (ProductDirectoryMode) {
        VjDataDirectory = DataDirectory + "\\";
        ProductFolder = ProgramDirectory;
    }
    ReadParFile();
    PeriodSettings.installationMonth = gRecord.currentMonth;
    PeriodSettings.installationYear2 = gRecord.currentYear;
    if (ParamFileCalls.applyInstallationPeriod)
        ParamFileCalls.applyInstallationPeriod(gRecord.currentMonth, gRecord.currentYear);
    if (ParamValues.accountingTreeMode)
        ParamValues.localProgramFolder =
            std::string("C:\\KV\\") + (SinglePlantMode ? "PRGF3\\" : "PRGA3\\");
    ReadTriParOd();
}

}  // namespace kavlen
