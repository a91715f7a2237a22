/*
 * Creates, extends and reads dBase tables through a single record buffer, record_. Init fixes the
 * file name and then either lays out a new table from the caller's field definitions or checks the
 * header of an existing one; both ways end with the field list, the lengths and a blank buffer in
 * place. Fields are set in the buffer and AppendRecord hands it over, while ReadRecord fills it
 * and FieldText takes fields out. New records are gathered in memory and reach the file in blocks,
 * so Done has to run before the header on disk carries the new count.
 */
#include "base/storage/dbase_table.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>

#include "base/messages/error_text.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "platform/windows_error.h"

namespace kavlen {

// Headers, descriptors and counts are read and written as they lie on disk.
static_assert(std::endian::native == std::endian::little);

// When its message routine is set, TDbfFile::Error reports through it, otherwise on standard
// output.
DbfCallTable DbfCalls;

namespace {

constexpr std::uint8_t kFieldTerminator = 0x0D;
constexpr std::uint8_t kEndOfData = 0x1A;
constexpr std::size_t kNameSize = sizeof(TDbfField::name);
// I/O result of a file that is no dBase table (an unknown version byte, a
// header whose lengths do not fit together).
constexpr std::int32_t kNotATable = 157;
// Header and record lengths are 16-bit.
constexpr std::uint32_t kMaxLength = 0xFFFF;
// A header takes 32 bytes, each field 32 more and the terminator 1, so (65535 - 33) / 32 = 2046
// fields still fit: 2046 * 32 + 33 = 65505.
constexpr std::uint32_t kMaxFields = (kMaxLength - 33) / 32;

// Changes a to z only and does not depend on the locale; accented bytes stay as they are, so in
// names they have to match exactly.
char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A descriptor's name: up to its first zero, trailing spaces removed, upper case.
// The descriptor's name as stored: up to its first NUL, trailing blanks dropped.
std::string_view StoredName(const TDbfField& field) {
    // A name that fills the whole array has no NUL behind it, so the view is bounded by the
    // array's size; find then gives npos and substr keeps everything.
    std::string_view name(field.name, kNameSize);
    name = name.substr(0, name.find('\0'));
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return name;
}

std::string DescriptorName(const TDbfField& field) {
    std::string upper(StoredName(field));
    std::transform(upper.begin(), upper.end(), upper.begin(), UpperAscii);
    return upper;
}

// DescriptorName(field) == upper, without building the name: a record's
// fields are set by name, so this runs for every field of every record.
bool DescriptorNameIs(const TDbfField& field, std::string_view upper) {
    // `upper` must already be in upper case, since only the stored name is converted during the
    // comparison.
    const std::string_view name = StoredName(field);
    if (name.size() != upper.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (UpperAscii(name[i]) != upper[i]) return false;
    return true;
}

std::string_view TrimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    // Text of blanks only ends here; substr would throw if it were given npos as its start.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The text left-aligned in exactly `width` bytes: cut, or padded with `fill`.
std::string FitLeft(std::string_view text, std::size_t width, char fill) {
    std::string result(width, fill);
    text.copy(result.data(), std::min(width, text.size()));
    return result;
}

// The text cut to `width` bytes and written at `target` left-aligned, or
// right-aligned, with spaces.
void PutLeft(char* target, std::string_view text, std::size_t width) {
    // The size test keeps memcpy from being called for an empty view, whose data pointer may be
    // null.
    const std::size_t size = std::min(width, text.size());
    if (size > 0) std::memcpy(target, text.data(), size);
    std::memset(target + size, ' ', width - size);
}
// With a width of 5, "12" becomes three spaces and then the digits. Text that is too wide keeps
// its leading characters and loses the end.
void PutRight(char* target, std::string_view text, std::size_t width) {
    const std::size_t size = std::min(width, text.size());
    std::memset(target, ' ', width - size);
    if (size > 0) std::memcpy(target + width - size, text.data(), size);
}

void StampToday(TDbfHeader& header) {
    const TodayDate today = TodayParts();
    // The header keeps the year as one byte counted from 1900, so 2024 is stored as 124.
    header.year = static_cast<std::uint8_t>(today.year - 1900);
    header.month = static_cast<std::uint8_t>(today.month);
    header.day = static_cast<std::uint8_t>(today.day);
}

}  // namespace

// Resets the descriptor before filling it, so nothing of an earlier field remains. A name longer
// than the array is cut, and one that fills it is stored without a NUL. The offset is not set
// here; Create works it out from the lengths.
void DbfFieldDescriptor(TDbfField& descriptor, std::string_view name, char type,
                        std::uint8_t length, std::uint8_t decimals) {
    descriptor = TDbfField{};
    name = name.substr(0, kNameSize);
    std::transform(name.begin(), name.end(), descriptor.name, UpperAscii);
    descriptor.type = type;
    descriptor.length = length;
    descriptor.decimals = decimals;
}

// Replaces the extension or adds one. The dot is looked for only behind the last slash or the
// drive, so a dot in a directory name is kept: "C:\DATA.1\ITEMS.TXT" gives "C:\DATA.1\ITEMS.DBF",
// and "A:ITEMS" gives "A:ITEMS.DBF".
std::string DbfFileName(std::string_view path) {
    const std::size_t drive = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    const std::size_t slash = path.find_last_of("\\/");
    const std::size_t nameStart = slash == std::string_view::npos ? drive : slash + 1;
    std::string_view name = path.substr(nameStart);
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    std::string result(path.substr(0, nameStart));
    result += name;
    result += ".DBF";
    return result;
}

// --- TDbfFile

TDbfFile::~TDbfFile() {
    // Gathered records would be lost without this call. It is qualified because a derived class's
    // part is already destroyed by now.
    if (state_ != kClosed) TDbfFile::Done();
}

// Finishes a table that is still open before taking the new name, since Done needs the old name
// and the old state. The mode letter may be in either case.
bool TDbfFile::Init(char mode, DbfFieldDefRoutine fieldDefs, std::string_view path) {
    if (state_ != kClosed) Done();
    fieldDefs_ = std::move(fieldDefs);
    fileName_ = DbfFileName(path);
    ioResult_ = 0;
    ok_ = true;
    AssignFile(file_, fileName_);
    switch (UpperAscii(mode)) {
        case 'W':
            return Create(path);
        case 'R':
            return Open(path);
        default:
            Keep(kErrorInvalidParameter);
            return Fail(path);
    }
}

bool TDbfFile::Create(std::string_view path) {
    // Byte 0 of each record is the deletion flag, so fields start at offset 1. Fields of 8 and 10
    // bytes get offsets 1 and 9 and make a record of 19 bytes.
    std::uint32_t recordLength = 1;
    TDbfField descriptor;
    for (int number = 1; NextFieldDef(number, descriptor); ++number) {
        // Tested before the field is taken, so the casts of offsets and lengths to 16 bits below
        // can't lose anything.
        if (fields_.size() == kMaxFields || recordLength + descriptor.length > kMaxLength) {
            Keep(kErrorInvalidParameter);
            return Fail(path);
        }
        descriptor.offset = static_cast<std::uint16_t>(recordLength);
        recordLength += descriptor.length;
        fields_.push_back(descriptor);
        // The definition routine gets a fresh descriptor for each field; otherwise values it
        // leaves unset would carry over from the field before.
        descriptor = TDbfField{};
    }
    headerLength_ = 32 * FieldCount() + 33;
    recordLength_ = recordLength;
    recordCount_ = 0;

    header_ = TDbfHeader{};
    StampToday(header_);
    header_.headerLength = static_cast<std::uint16_t>(headerLength_);
    header_.recordLength = static_cast<std::uint16_t>(recordLength_);

    std::string image(reinterpret_cast<const char*>(&header_), sizeof header_);
    image.append(reinterpret_cast<const char*>(fields_.data()), fields_.size() * sizeof(TDbfField));
    image += static_cast<char>(kFieldTerminator);
    image += static_cast<char>(kEndOfData);
    // The chain stops at the first step that fails, which leaves that step's result in ioResult_
    // for Fail to report.
    if (!Keep(RewriteFile(file_, 1)) ||
        !Keep(BlockWrite(file_, image.data(), static_cast<std::uint32_t>(image.size()))) ||
        !Keep(CloseFile(file_)) || !Keep(ResetFile(file_, 1))) {
        return Fail(path);
    }
    record_.assign(recordLength_, ' ');
    currentRecord_ = 0;
    state_ = kOpen;
    return true;
}

bool TDbfFile::Open(std::string_view path) {
    std::int64_t size = 0;
    // The file is opened with units of one byte, so its record count is its size in bytes.
    if (!Keep(ResetFile(file_, 1)) || !Keep(kavlen::RecordCount(file_, &size)) ||
        !Keep(BlockRead(file_, &header_, sizeof header_))) {
        return Fail(path);
    }
    if (header_.version != 3 && header_.version != 4 && header_.version != 0x83) {
        Keep(kNotATable);
        return Fail(path);
    }
    recordCount_ = header_.recordCount;
    headerLength_ = header_.headerLength;
    recordLength_ = header_.recordLength;
    // Everything the header promises must lie within the file.
    if (headerLength_ < 33 || recordLength_ < 1 ||
        headerLength_ + std::uint64_t{recordCount_} * recordLength_ >
            static_cast<std::uint64_t>(size)) {
        Keep(kNotATable);
        return Fail(path);
    }
    // The descriptor count follows from the header length: 97 bytes give (97 - 33) / 32 = 2
    // fields. The read continues right behind the header just read.
    fields_.resize((headerLength_ - 33) / sizeof(TDbfField));
    if (!fields_.empty() &&
        !Keep(BlockRead(file_, fields_.data(),
                        static_cast<std::uint32_t>(fields_.size() * sizeof(TDbfField))))) {
        return Fail(path);
    }
    // The offsets follow from the lengths; other writers leave other values
    // in the descriptors' offset bytes.
    std::uint32_t offset = 1;
    // The sum of the lengths must stay within the record length, because SetFieldAt and FieldText
    // use offset and length on record_ without a further check. Fields of 8 and 10 bytes need a
    // record of at least 19.
    for (TDbfField& field : fields_) {
        field.offset = static_cast<std::uint16_t>(offset);
        offset += field.length;
        if (offset > recordLength_) {
            Keep(kNotATable);
            return Fail(path);
        }
    }
    record_.assign(recordLength_, ' ');
    // New records go after the last one, never over the table's own.
    currentRecord_ = recordCount_;
    state_ = kOpen;
    return true;
}

// Each call replaces the previous result, so a success clears an earlier error. A failure that
// must outlast later calls has to be saved separately, as recordsFailure_ does.
bool TDbfFile::Keep(int result) {
    ioResult_ = result;
    ok_ = result == 0;
    return ok_;
}

// Says which file failed (the table's own name, whatever the caller gave)
// and what is wrong with it: missing, a damaged head, or the system's error.
bool TDbfFile::Fail(std::string_view /*path*/) {
    // Closed without Keep, so that ioResult_ still holds the reason for the failure when the
    // message is put together.
    if (file_.IsOpen()) CloseFile(file_);
    Release();
    std::string why;
    if (ioResult_ == kNotATable || ioResult_ == kErrorDiskRead)
        why = "poškozená hlavička tabulky dBase, soubor nebyl použit ani změněn"_kam;
    else if (ioResult_ == kErrorFileNotFound || ioResult_ == kErrorPathNotFound)
        why = "nenalezen";
    else
        why = ErrorNumberText(ioResult_);
    Error(fileName_ + ": " + why);
    return false;
}

// Forgets all that belongs to one table and drops gathered records unwritten, so they must be
// flushed before. ioResult_ and ok_ are left alone for the caller to query. namesUnique_ goes back
// to -1, meaning not examined yet, because the next table's names may repeat.
void TDbfFile::Release() {
    fields_.clear();
    overflowReported_.clear();
    record_.clear();
    appended_.clear();
    recordsFailure_ = 0;
    namesUnique_ = -1;
    nextField_ = 0;
    recordCount_ = headerLength_ = recordLength_ = currentRecord_ = 0;
    state_ = kClosed;
}

void TDbfFile::Done() {
    // A table that was only opened and read is closed without touching its header or date.
    if (state_ == kWritten) {
        // Must come before the count is copied into the header, as a failed flush lowers
        // recordCount_. Its result is picked up from recordsFailure_ below.
        FlushAppended();
        StampToday(header_);
        header_.recordCount = recordCount_;
        const std::uint8_t end = kEndOfData;
        // The end mark goes right behind the last record: a header of 97 bytes and 3 records of 19
        // put it at 97 + 57 = 154.
        const std::uint64_t endOffset = headerLength_ + std::uint64_t{recordCount_} * recordLength_;
        // A table that lacks records whose write failed is not closed as whole.
        if (recordsFailure_ != 0 || !Keep(SeekFile(file_, 0)) ||
            !Keep(BlockWrite(file_, &header_, 8)) ||
            !Keep(SeekFile(file_, static_cast<std::int64_t>(endOffset))) ||
            !Keep(BlockWrite(file_, &end, 1))) {
            // Saved first because Release sets recordsFailure_ to 0, and put back into ioResult_
            // because Error passes that number on.
            const std::int32_t failure = recordsFailure_ != 0 ? recordsFailure_ : ioResult_;
            CloseFile(file_);
            Release();
            ioResult_ = failure;
            Error(fileName_ + ":\r" + ErrorNumberText(failure));
            return;
        }
    }
    if (file_.IsOpen()) Keep(CloseFile(file_));
    Release();
}

// False ends the field list in Create; without a routine the table gets no fields at all.
bool TDbfFile::NextFieldDef(int fieldNumber, TDbfField& descriptor) {
    return fieldDefs_ && fieldDefs_(fieldNumber, descriptor);
}

void TDbfFile::Error(std::string_view message) {
    if (DbfCalls.message) {
        DbfCalls.message(message, ioResult_);
        return;
    }
    std::fputc('\n', stdout);
    std::fwrite(message.data(), 1, message.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void TDbfFile::Warning(std::string_view message) {
    ErrorBeep();
    MessageBoxCz(PrepareBoxText(message), kWarningBox, kButtonOk, 0);
}

// Blanks the deletion flag too. AppendRecord leaves the buffer as it was, so without this call
// fields not set again repeat the previous record's values.
void TDbfFile::BlankRecord() {
    std::fill(record_.begin(), record_.end(), ' ');
}

// The pointer leads into fields_ and is good only until the table is released.
const TDbfField* TDbfFile::FindField(std::string_view name) const {
    const int index = FieldIndex(name);
    return index == 0 ? nullptr : &fields_[static_cast<std::size_t>(index - 1)];
}

// Gives the field's number from 1, or 0 when no field has the name. The search position and the
// uniqueness result are remembered between calls, so even this const method changes state.
int TDbfFile::FieldIndex(std::string_view name) const {
    // Cut to the same size as DbfFieldDescriptor cuts, so a name too long for a descriptor still
    // finds its field.
    std::string wanted(name.substr(0, kNameSize));
    std::transform(wanted.begin(), wanted.end(), wanted.begin(), UpperAscii);
    const std::size_t count = fields_.size();
    // Comparing all pairs of names is done once per table, at the first lookup.
    if (namesUnique_ < 0) {
        namesUnique_ = 1;
        for (std::size_t i = 0; i < count && namesUnique_ == 1; ++i) {
            std::string upper(StoredName(fields_[i]));
            std::transform(upper.begin(), upper.end(), upper.begin(), UpperAscii);
            for (std::size_t j = i + 1; j < count; ++j)
                if (DescriptorNameIs(fields_[j], upper)) namesUnique_ = 0;
        }
    }
    // A record's fields are mostly set in one order: the search starts after
    // the field found last, unless two fields share a name (the first wins).
    const std::size_t start = namesUnique_ == 1 && nextField_ < count ? nextField_ : 0;
    // Goes once round all fields: with 5 fields and start 3 it tries 3, 4, 0, 1, 2. Fields set in
    // table order are thus found at the first comparison, and after the last one the search begins
    // again at 0.
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = start + k < count ? start + k : start + k - count;
        if (DescriptorNameIs(fields_[i], wanted)) {
            nextField_ = i + 1;
            return static_cast<int>(i + 1);
        }
    }
    return 0;
}

void TDbfFile::SetField(std::string_view name, std::string_view value) {
    SetFieldAt(FieldIndex(name), value);
}

void TDbfFile::SetFieldAt(int fieldNumber, std::string_view value) {
    // A number out of range is ignored, which also covers the 0 that FieldIndex gives for an
    // unknown name.
    if (fieldNumber < 1 || static_cast<std::size_t>(fieldNumber) > fields_.size()) return;
    const TDbfField& field = fields_[static_cast<std::size_t>(fieldNumber - 1)];
    const std::size_t length = field.length;
    char* target = record_.data() + field.offset;
    switch (field.type) {
        case 'D': {
            // Guards substr, which throws when the start lies beyond the end of a short value.
            auto part = [&](std::size_t from, std::size_t count) {
                return from < value.size() ? value.substr(from, count) : std::string_view{};
            };
            std::string date;
            // Takes day, month and year from fixed places and stores them year first: "05.11.1998"
            // becomes "19981105".
            date.append(part(6, 4)).append(part(3, 2)).append(part(0, 2));
            std::string stored = FitLeft(date, length, ' ');
            // Turns a blank in place of a leading zero into a digit: " 5.11.1998" also gives
            // "19981105". An empty value fills the field with zeros.
            std::replace(stored.begin(), stored.end(), ' ', '0');
            std::memcpy(target, stored.data(), length);
            return;
        }
        case 'N':
            StoreNumber(field, value);
            return;
        case 'L':
            PutRight(target, value, length);
            return;
        default:  // 'C' and the types without rules of their own
            PutLeft(target, value, length);
            return;
    }
}

void TDbfFile::StoreNumber(const TDbfField& field, std::string_view value) {
    const std::string_view digits = TrimSpaces(value);
    char* target = record_.data() + field.offset;
    if (digits.size() <= field.length) {
        PutRight(target, digits, field.length);
        return;
    }
    // Too wide: the field shows the overflow as dBase readers expect it, and
    // the export goes on; the user hears of it once per field.
    std::memset(target, '*', field.length);
    // The field's index comes from its address, so `field` must be an element of fields_, not a
    // copy.
    const auto number = static_cast<std::size_t>(&field - fields_.data());
    // Sized at the first overflow; Release empties it, so each table warns anew.
    if (overflowReported_.size() != fields_.size()) overflowReported_.assign(fields_.size(), false);
    if (overflowReported_[number]) return;
    overflowReported_[number] = true;
    std::string message = fileName_;
    message += ": hodnota ";
    message += digits;
    message += " se nevejde do pole ";
    message += DescriptorName(field);
    message += " ("_kam;
    message += IntToStrPlain(field.length);
    message += " znaků),\rpole je vyplněno znaky \"*\"."_kam;
    Warning(message);
}

// Writes to the place after currentRecord_, which is not always the end. With 10 records,
// currentRecord_ 10 adds record 11, whereas 3 would overwrite record 4 and leave the count at 10.
// Once records have failed to reach the file, further ones are refused with that same failure.
bool TDbfFile::AppendRecord() {
    if (state_ == kClosed) return Keep(kErrorFileNotOpen);
    if (recordsFailure_ != 0) return RecordsNotWritten();
    std::uint32_t number = currentRecord_ + 1;
    std::uint32_t count = recordCount_;
    // Number 0 arises when currentRecord_ + 1 wraps round; it is treated as an append.
    if (number < 1 || number > count) {
        if (count == std::numeric_limits<std::uint32_t>::max()) return Keep(kErrorDiskWrite);
        number = ++count;
    }
    if (number <= recordCount_) {
        // A record inside the table: written at once, after what is gathered.
        const std::uint64_t offset = headerLength_ + std::uint64_t{number - 1} * recordLength_;
        if (!FlushAppended() || !Keep(SeekFile(file_, static_cast<std::int64_t>(offset))) ||
            !Keep(BlockWrite(file_, record_.data(), recordLength_)))
            return RecordsNotWritten();
    } else {
        // A new last record: gathered and written with the ones after it.
        if (appended_.empty()) appendedFirst_ = number;
        appended_ += record_;
        // Returning here keeps the lines below from overwriting the count that the failed flush
        // has just set back.
        if (appended_.size() >= kAppendBlockBytes && !FlushAppended()) return false;
    }
    recordCount_ = count;
    currentRecord_ = number;
    // From now on Done rewrites the header and the end mark.
    state_ = kWritten;
    return true;
}

bool TDbfFile::FlushAppended() {
    if (appended_.empty()) return true;
    // Gathered records have consecutive numbers, so one offset serves the whole block: with a
    // header of 97 and records of 19 bytes, first number 11 gives 97 + 190 = 287.
    const std::uint64_t offset = headerLength_ + std::uint64_t{appendedFirst_ - 1} * recordLength_;
    const bool written =
        Keep(SeekFile(file_, static_cast<std::int64_t>(offset))) &&
        Keep(BlockWrite(file_, appended_.data(), static_cast<std::uint32_t>(appended_.size())));
    if (!written) {
        // The table ends before the records that did not reach it.
        recordCount_ = appendedFirst_ - 1;
        currentRecord_ = std::min(currentRecord_, recordCount_);
    }
    // Emptied after a failure as well: the lost records are not tried again, and recordsFailure_
    // remembers that they are missing.
    appended_.clear();
    return written || RecordsNotWritten();
}

// Keeps the first failure and repeats it on later calls, whatever ioResult_ holds by then. The
// result is always false, so callers can return it directly.
bool TDbfFile::RecordsNotWritten() {
    if (recordsFailure_ == 0) recordsFailure_ = ioResult_ != 0 ? ioResult_ : kErrorDiskWrite;
    ioResult_ = recordsFailure_;
    ok_ = false;
    return false;
}

bool TDbfFile::ReadRecord(std::uint32_t n) {
    if (state_ == kClosed) return Keep(kErrorFileNotOpen);
    // Gathered records must be in the file before one of them can be read, and the flush may lower
    // recordCount_, so the range is tested only afterwards.
    if (!FlushAppended()) return false;
    if (n < 1 || n > recordCount_) return Keep(kErrorDiskRead);
    const std::uint64_t offset = headerLength_ + std::uint64_t{n - 1} * recordLength_;
    // Replaces the whole buffer, including fields set but not yet appended. currentRecord_ stays
    // put, so reading does not move the place of the next append.
    return Keep(SeekFile(file_, static_cast<std::int64_t>(offset))) &&
           Keep(BlockRead(file_, record_.data(), recordLength_));
}

// Returns the field at its full width with its padding, for example "   42" from a numeric field
// of 5, and an empty string for an unknown name.
std::string TDbfFile::FieldText(std::string_view name) const {
    const TDbfField* field = FindField(name);
    if (field == nullptr) return {};
    return record_.substr(field->offset, field->length);
}

}  // namespace kavlen
