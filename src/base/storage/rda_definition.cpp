/*
 * Turns a table description into an RdaLayout and a layout back into the bytes that precede the
 * first record of a new data file. The text path opens and loads the definition whole, then a
 * cursor walks it from the name and size lines through the field lines to the code lists. The
 * binary path needs ReadNewHead first, because ReadNewLayout takes the mark as already tested and
 * follows the head's counts to descriptors and code lists. BuildNewHeadPart writes the same
 * arrangement that ReadNewLayout reads, so offsets, padding and scaling must change in both
 * together. No state is shared between calls; results go into the caller's layout, which may be
 * part-filled after a failure.
 */
#include "base/storage/rda_definition.h"

#include <cstring>
#include <limits>

#include "base/files/rda_locks.h"
#include "base/numbers/date_num.h"
#include "base/storage/rda_names.h"
#include "base/text/text_routines.h"
#include "platform/windows_error.h"

namespace kavlen {

namespace {

// The largest definition read; a longer file is not a definition.
constexpr std::int64_t kMaxRdfBytes = 4 * 1024 * 1024;
// Width of the identifier column in a text field line. A binary descriptor may carry a longer
// identifier, up to the limit below.
constexpr std::size_t kIdentifierChars = 6;
constexpr std::size_t kMaxIdentifier = 12;

// Character 26 is the DOS end-of-file mark. Counting it as blank lets a definition that ends with
// it reach AtEnd instead of failing on a bad number.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 26;
}

// Reads the definition text the way the runtime's text file does: lines, and
// free-format integers that may run over line ends.
class RdfCursor {
public:
    // The cursor and the views it returns point into the caller's text, which must outlive them.
    explicit RdfCursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }

    // The rest of the current line; the cursor moves to the next line.
    std::string_view ReadLine() {
        std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        std::string_view line = text_.substr(pos_, end - pos_);
        // A last line without a line feed leaves the cursor at the end of the text, so AtEnd
        // becomes true.
        pos_ = end < text_.size() ? end + 1 : end;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }

    // Up to `count` characters of the current line, stopping at its end.
    std::string_view Take(std::size_t count) {
        // The line end itself is left unread. For a line holding just "$", this gives "$" and the
        // following ReadLine moves to the next line.
        std::size_t n = 0;
        while (n < count && pos_ + n < text_.size() && text_[pos_ + n] != '\n' &&
               text_[pos_ + n] != '\r')
            ++n;
        std::string_view part = text_.substr(pos_, n);
        pos_ += n;
        return part;
    }

    void SkipBlanks() {
        while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    }

    // A whole number after blanks and line ends; false when there is none.
    bool ReadInt(std::int64_t& value) {
        SkipBlanks();
        // The token runs to the next blank, so "12,5" is one token and is refused, not read as 12.
        std::size_t end = pos_;
        while (end < text_.size() && !IsBlank(text_[end])) ++end;
        bool ok = ParseInt(text_.substr(pos_, end - pos_), value);
        // The cursor passes the token even when it is not a number.
        pos_ = end;
        return ok;
    }

    static bool ParseInt(std::string_view token, std::int64_t& value) {
        bool negative = false;
        if (!token.empty() && (token.front() == '-' || token.front() == '+')) {
            negative = token.front() == '-';
            token.remove_prefix(1);
        }
        // Ten digits at most keep the sum far inside 64 bits, so the loop needs no overflow test;
        // callers check the narrower ranges. A lone sign is refused here too.
        if (token.empty() || token.size() > 10) return false;
        value = 0;
        for (char c : token) {
            // A refused token such as "12x" has already changed `value`, so it is usable only when
            // the result is true.
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (negative) value = -value;
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Only trailing spaces go; leading ones stay, so a "$" that is not in the first column does not
// close the field list.
std::string IdentifierOf(std::string_view raw) {
    while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
    return UpperStr(raw.substr(0, kMaxIdentifier));
}

bool FitsInt16(std::int64_t v) {
    return v >= std::numeric_limits<std::int16_t>::min() &&
           v <= std::numeric_limits<std::int16_t>::max();
}

// Line 2: record words, then "a/b/c" with b and c optional.
bool ParseSizeLine(std::string_view line, RdaLayout& layout) {
    // Example: "64 6/4/3" gives a record of 128 bytes, an identifier length of 12 bytes, paramB 4
    // and paramC 3. The layout is changed only after the whole line has been accepted.
    line = Trim(line);
    std::size_t blank = line.find_first_of(" \t");
    // The record words alone are not enough; at least the first parameter must follow.
    if (blank == std::string_view::npos) return false;
    std::int64_t words = 0;
    if (!RdfCursor::ParseInt(line.substr(0, blank), words) || words < 1 ||
        words > kRdaMaxRecordWords)
        return false;
    std::string_view rest = Trim(line.substr(blank));
    // Values left out keep these defaults: "64 6" ends with 6, 4 and 2.
    std::int64_t params[3] = {0, 4, 2};
    for (int k = 0; k < 3 && !rest.empty(); ++k) {
        std::size_t slash = rest.find('/');
        std::string_view piece = Trim(rest.substr(0, slash));
        if (!RdfCursor::ParseInt(piece, params[k])) return false;
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        // A slash must be followed by a number, so "6/" is refused; "6//2" fails above on its
        // empty piece.
        if (slash != std::string_view::npos && rest.empty()) return false;
    }
    if (!rest.empty()) return false;
    // The upper limit of 32767 words makes the doubled value at most 65534, which still fits the
    // 16-bit field.
    if (params[0] < 0 || params[0] > kRdaMaxRecordWords || params[1] < 0 || params[1] > 255 ||
        params[2] < 0 || params[2] > 255)
        return false;
    layout.recordLength = static_cast<std::int32_t>(words * 2);
    layout.identifierLength = static_cast<std::uint16_t>(params[0] * 2);
    layout.paramB = static_cast<std::uint8_t>(params[1]);
    layout.paramC = static_cast<std::uint8_t>(params[2]);
    return true;
}

int ParseRdf(std::string_view text, RdaLayout& layout) {
    RdfCursor in(text);
    if (in.AtEnd()) return kRdaRdfDamaged;
    layout.dataFileName = std::string(Trim(in.ReadLine()));
    if (in.AtEnd() || !ParseSizeLine(in.ReadLine(), layout)) return kRdaRdfDamaged;

    while (true) {
        if (in.AtEnd()) return kRdaRdfDamaged;  // no closing "$"
        // The identifier is taken by column, not by blanks, so it may contain spaces and the first
        // number may start right in column seven.
        std::string identifier = IdentifierOf(in.Take(kIdentifierChars));
        if (identifier == "$") {
            in.ReadLine();
            break;
        }
        // The order on the line is type, word index, format, length, param5, width, param7, which
        // differs from the order of the members in RdaFieldDef.
        std::int64_t n[7];
        for (auto& v : n)
            if (!in.ReadInt(v)) return kRdaRdfDamaged;
        // Whatever follows the seventh number on its line is ignored. This also steps over the
        // line end, so that the next Take starts in column one.
        in.ReadLine();
        if (n[0] < 0 || n[0] > 255) return kRdaRdfDamaged;
        // The ranges are tested before the casts below, which would otherwise silently cut a large
        // number to a different one.
        for (int k = 1; k < 7; ++k)
            if (!FitsInt16(n[k])) return kRdaRdfDamaged;
        RdaFieldDef f;
        f.identifier = identifier;
        f.type = static_cast<std::uint8_t>(n[0]);
        f.wordIndex = static_cast<std::int16_t>(n[1]);
        f.format = static_cast<std::int16_t>(n[2]);
        f.length = static_cast<std::int16_t>(n[3]);
        f.param5 = static_cast<std::int16_t>(n[4]);
        f.width = static_cast<std::int16_t>(n[5]);
        f.param7 = static_cast<std::int16_t>(n[6]);
        if (f.type == 22) layout.hasDirectory = true;
        layout.fields.push_back(std::move(f));
    }

    // Code lists: a line with a code only opens the list of the next type-9
    // field that has none; lines with a text fill the list opened last.
    std::size_t openField = std::string_view::npos;
    while (true) {
        // Blanks are skipped before the end test, so empty lines after the last entry end the
        // definition normally.
        in.SkipBlanks();
        if (in.AtEnd()) return 0;
        std::int64_t code = 0;
        // Both signed and unsigned 16-bit codes are accepted; a negative one is stored as its
        // unsigned pattern, -1 as 65535.
        if (!in.ReadInt(code) || code < std::numeric_limits<std::int16_t>::min() || code > 0xFFFF)
            return kRdaRdfDamaged;
        std::string_view item = in.ReadLine();
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
            item.remove_prefix(1);
        // The quotes are optional. A text of just "" becomes empty here and therefore counts as a
        // line with a code only.
        if (!item.empty() && item.front() == '"') item.remove_prefix(1);
        if (!item.empty() && item.back() == '"') item.remove_suffix(1);
        if (item.empty()) {
            // The search starts behind the list opened last, so lists go to type-9 fields in field
            // order. With types 0, 9, 1, 9 the first code-only line opens index 1, the second
            // index 3, and a third ends the reading.
            std::size_t next = openField == std::string_view::npos ? 0 : openField + 1;
            while (next < layout.fields.size() &&
                   (layout.fields[next].type != 9 || layout.fields[next].codeList.has_value()))
                ++next;
            if (next >= layout.fields.size()) return 0;  // no field left: the rest is ignored
            openField = next;
            RdaCodeList list;
            // The length comes from the field's width, whose sign is dropped, not from the texts
            // that follow. The code on the opening line itself is not stored.
            list.textLength = static_cast<std::uint16_t>(std::abs(layout.fields[next].width));
            layout.fields[next].codeList = std::move(list);
        } else if (openField != std::string_view::npos) {
            // Lines with a text that come before any list is open are passed over without an
            // error.
            layout.fields[openField].codeList->items.push_back(RdaCodeItem{
                static_cast<std::uint16_t>(code), std::string(item.substr(0, kRdaCodeTextMax))});
        }
    }
}

// Reads exactly `count` bytes at `offset`: 0, or minus the error (100 for a short read).
int ReadExact(FileHandle& file, std::int64_t offset, void* buffer, std::size_t count) {
    std::size_t done = 0;
    int rc = file.Read(offset, buffer, count, &done);
    if (rc != 0) return -rc;
    return done == count ? 0 : -kErrorDiskRead;
}

// Four bytes hold the count and the text length; each item is a two-byte code and its text, padded
// to an even size. Three items of length 15 take 4 + 3 * 18 = 58 bytes. The writing loop in
// BuildNewHeadPart must advance by the same amounts.
std::size_t CodeListBytes(const RdaCodeList& list) {
    std::size_t item = 2 + list.textLength + (list.textLength % 2);
    return 4 + item * list.items.size();
}

}  // namespace

int ReadRdfDefinition(std::string_view name, RdaLayout& layout) {
    std::string fileName = RdaWithDefaultExtension(name, ".RDF");
    FileHandle file;
    int rc = 0;
    // The open is repeated until RdaWaitOnShareConflict returns true; `rc` then holds the result
    // of the last attempt.
    do {
        rc = file.Open(fileName, kOpenRead | kShareDenyNone);
    } while (!RdaWaitOnShareConflict(fileName, rc));
    if (rc == kErrorFileNotFound) return kRdaRdfMissing;
    if (rc != 0) return -rc;
    std::int64_t size = 0;
    rc = file.Size(&size);
    if (rc != 0) return -rc;
    // The size is limited before the buffer is allocated, since the whole file is held in memory.
    if (size > kMaxRdfBytes) return kRdaRdfDamaged;
    std::string text(static_cast<std::size_t>(size), '\0');
    rc = ReadExact(file, 0, text.data(), text.size());
    if (rc != 0) return kRdaRdfDamaged;
    // Failures before this point leave the caller's layout untouched. The reset is needed because
    // ParseRdf appends fields and only ever sets hasDirectory to true.
    layout = RdaLayout{};
    return ParseRdf(text, layout);
}

// False has two meanings: with `error` 0 the file is plain, with a negative `error` it could not
// be read. Callers must look at both.
bool ReadNewHead(FileHandle& file, RdaNewHeader& head, int& error) {
    error = 0;
    std::size_t done = 0;
    int rc = file.Read(0, &head, sizeof head, &done);
    if (rc != 0) {
        error = -rc;
        return false;
    }
    return done == sizeof head && head.mark == kRdaNewMark;
}

RdaFieldDef ParseFieldDescriptor(std::span<const std::uint8_t> bytes) {
    RdaFieldDef f;
    // Too few bytes give an empty field of type 0, not an error.
    if (bytes.size() < 16) return f;
    const std::uint8_t* p = bytes.data();
    f.type = p[0];
    // Both parts are stored times eight: byte 5 = 16 and byte 1 = 8 give 2 * 100 + 1 = 201.
    f.format = static_cast<std::int16_t>((p[5] / 8) * 100 + p[1] / 8);
    f.wordIndex = static_cast<std::int16_t>(static_cast<std::int16_t>(RdaLe16(p + 2)) + 1);
    f.length = p[4];
    f.param5 = static_cast<std::int16_t>(RdaLe16(p + 10));
    f.width = static_cast<std::int16_t>(RdaLe16(p + 12));
    f.param7 = static_cast<std::int16_t>(RdaLe16(p + 14));
    // A 22-byte descriptor leaves six characters for the identifier; one of 28 bytes or more gives
    // the full twelve.
    std::size_t chars = std::min<std::size_t>(kMaxIdentifier, bytes.size() - 16);
    f.identifier = IdentifierOf(std::string_view(reinterpret_cast<const char*>(p + 16), chars));
    return f;
}

int ReadNewLayout(FileHandle& file, const RdaNewHeader& head, RdaLayout& layout, int& step) {
    // The step tells the caller what was being read: 31 the head checks, 32 a descriptor, 34 the
    // count and text length of a code list, 35 its items.
    step = 31;
    std::int64_t size = 0;
    int rc = file.Size(&size);
    if (rc != 0) return -rc;
    std::uint32_t first = head.firstRecord & 0xFFFFu;
    std::size_t descBytes = static_cast<std::size_t>(head.descriptorWords) * 2;
    // At least 16 descriptor bytes are required because the distance at bytes 6 to 9 is read below
    // without another length test.
    if (head.recordLength < 2 || head.recordLength % 2 != 0 || first < kRdaHeadSize ||
        first > size || descBytes < 16)
        return kRdaBadFileType;
    layout = RdaLayout{};
    layout.recordLength = head.recordLength;
    // The fields are created up front, so a skipped descriptor keeps its place and the later
    // fields keep their numbers.
    layout.fields.resize(head.fieldCount);
    std::vector<std::uint8_t> desc(descBytes);
    for (std::size_t i = 0; i < head.fieldCount; ++i) {
        step = 32;
        std::int64_t at = static_cast<std::int64_t>(kRdaHeadSize + i * descBytes);
        if (at + static_cast<std::int64_t>(descBytes) > size)
            continue;  // a field that cannot be read stays empty
        if ((rc = ReadExact(file, at, desc.data(), descBytes)) != 0) return rc;
        RdaFieldDef& f = layout.fields[i];
        f = ParseFieldDescriptor(desc);
        if (f.type == 22) layout.hasDirectory = true;
        // The distance counts 16-bit words from the start of this descriptor. With one 22-byte
        // descriptor at 142, a distance of 11 leads to 142 + 22 = 164, right behind it.
        std::uint32_t distance = RdaLe32(desc.data() + 6);
        if (f.type != 9 || distance == 0) continue;
        step = 34;
        std::int64_t listAt = at + static_cast<std::int64_t>(distance) * 2;
        std::uint8_t counts[4];
        if (listAt + 4 > size) return kRdaBadFileType;
        if ((rc = ReadExact(file, listAt, counts, 4)) != 0) return rc;
        RdaCodeList list;
        std::uint16_t count = RdaLe16(counts);
        list.textLength = RdaLe16(counts + 2);
        std::size_t itemBytes = 2 + list.textLength + list.textLength % 2;
        // The whole list must lie inside the file before memory for its items is allocated.
        if (listAt + 4 + static_cast<std::int64_t>(itemBytes * count) > size)
            return kRdaBadFileType;
        step = 35;
        std::vector<std::uint8_t> items(itemBytes * count);
        if ((rc = ReadExact(file, listAt + 4, items.data(), items.size())) != 0) return rc;
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint8_t* p = items.data() + k * itemBytes;
            // Only the kept text is limited to 20 characters; the step to the next item still uses
            // the full stored length.
            std::size_t chars = std::min<std::size_t>(list.textLength, kRdaCodeTextMax);
            list.items.push_back(
                RdaCodeItem{RdaLe16(p), std::string(reinterpret_cast<const char*>(p + 2), chars)});
        }
        f.codeList = std::move(list);
    }
    return 0;
}

// Only ASCII letters are changed, whatever the locale. The result has exactly `width` characters
// and no terminator, so it can be copied straight into the fixed name fields.
std::string RdaLowerPadded(std::string_view text, std::size_t width) {
    std::string out(width, ' ');
    for (std::size_t i = 0; i < width && i < text.size(); ++i) {
        char c = text[i];
        out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

std::uint32_t RdaCreationStamp(int year, int month, int day, int hour, int minute, int second) {
    // Each part is replaced on its own, so a bad month does not disturb the year.
    if (year < 1980 || year > 2030) year = 2000;
    if (month < 1 || month > 12) month = 1;
    // The day is not compared with the month's length; 30 February of an ordinary year counts on
    // to 2 March.
    if (day < 1 || day > 31) day = 1;
    if (hour > 24 || hour < 0) hour = 0;
    if (minute > 59 || minute < 0) minute = 0;
    if (second > 59 || second < 0) second = 0;
    static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::uint32_t days = 0;
    // The four-year rule is exact for the years allowed above, 2000 included. For 1 January 1980
    // at midnight this gives 3652 days, and the stamp is 315532800 + 18000 = 315550800.
    for (int y = 1970; y < year; ++y) days += y % 4 == 0 ? 366 : 365;
    for (int m = 1; m < month; ++m) days += kMonthDays[m - 1] + (m == 2 && year % 4 == 0 ? 1 : 0);
    days += static_cast<std::uint32_t>(day - 1);
    return days * 86400u + static_cast<std::uint32_t>(hour * 3600 + minute * 60 + second) + 18000u;
}

std::uint32_t RdaCreationStampNow() {
    TodayDate d = TodayParts();
    TimeParts t = NowTimeParts();
    return RdaCreationStamp(d.year, d.month, d.day, t.hour, t.minute, t.second);
}

std::vector<std::uint8_t> BuildNewHeadPart(const RdaLayout& layout, std::string_view baseName,
                                           std::uint32_t stamp) {
    std::size_t fieldCount = layout.fields.size();
    // All offsets are fixed before anything is written. One field without code lists puts the
    // reserved block at 164 and the directory at 204; the first record is then at 204, or at 852
    // with the 648-byte directory.
    std::size_t listsAt = kRdaHeadSize + kRdaDescriptorSize * fieldCount;
    std::size_t listBytes = 0;
    for (const RdaFieldDef& f : layout.fields)
        if (f.codeList) listBytes += CodeListBytes(*f.codeList);
    std::size_t reservedAt = listsAt + listBytes;
    std::size_t directoryAt = reservedAt + kRdaReservedBlockSize;
    std::size_t firstRecord = directoryAt + (layout.hasDirectory ? kRdaEmptyDirectorySize : 0);
    // The zero fill supplies the reserved block, the padding after odd texts and the unused
    // directory entries, none of which are written later.
    std::vector<std::uint8_t> out(firstRecord, 0);

    RdaNewHeader head{};
    std::uint16_t words = static_cast<std::uint16_t>(layout.RecordWords());
    std::uint16_t bytes = static_cast<std::uint16_t>(layout.recordLength);
    std::uint16_t headBytes =
        static_cast<std::uint16_t>(38 + kRdaDescriptorSize * fieldCount + listBytes);
    head.mark = kRdaNewMark;
    head.firstRecord = static_cast<std::uint32_t>(firstRecord);
    head.recordLength = bytes;
    head.value104 = 104;
    head.headBytes = headBytes;
    head.recordCount = 0;
    head.directory = static_cast<std::uint32_t>(directoryAt);
    head.recordWordsMinus1 = static_cast<std::uint16_t>(words - 1);
    head.checksumTotal = 0;
    head.reservedBlock = static_cast<std::uint16_t>(reservedAt);
    head.value22 = 22;
    head.sortedCount = -1;
    head.stamp = stamp;
    head.stampCopy = stamp;
    head.value19 = 19;
    // ReadNewLayout doubles this to step from one descriptor to the next.
    head.descriptorWords = kRdaDescriptorSize / 2;
    head.fieldCount = static_cast<std::uint16_t>(fieldCount);
    head.recordWords = words;
    head.recordBytes = bytes;
    head.headBytesCopy = headBytes;
    std::string name = RdaLowerPadded(baseName, sizeof head.name);
    std::memcpy(head.name, name.data(), sizeof head.name);
    head.recordBytesCopy = bytes;
    if (layout.hasDirectory) {
        head.paramB = layout.paramB;
        head.paramC = layout.paramC;
        // For example, b = 4 gives 4 when c is 2 and 100 when c is 3.
        head.directoryParams =
            static_cast<std::uint8_t>(layout.paramB + (layout.paramC == 3 ? 96 : 0));
    }
    head.value2 = 2;
    std::memcpy(out.data(), &head, sizeof head);

    // Runs through the code-list area as the fields are written; each list starts where the
    // previous one ended.
    std::size_t listAt = listsAt;
    for (std::size_t i = 0; i < fieldCount; ++i) {
        const RdaFieldDef& f = layout.fields[i];
        std::size_t at = kRdaHeadSize + kRdaDescriptorSize * i;
        RdaFieldDescriptor d{};
        d.type = f.type;
        // The reverse of ParseFieldDescriptor: format 201 is stored as position 8 and decimals 16.
        d.position8 = static_cast<std::uint8_t>((f.format % 100) * 8);
        d.wordIndex0 = static_cast<std::int16_t>(f.wordIndex - 1);
        d.length = static_cast<std::uint8_t>(std::abs(f.length));
        d.decimals8 = static_cast<std::uint8_t>((f.format / 100) * 8);
        d.param5 = f.param5;
        d.width = f.width;
        d.param7 = f.param7;
        // Only six characters fit, so a longer identifier read from a wider descriptor is cut.
        // Reading upper-cases it again.
        std::string id = RdaLowerPadded(f.identifier, sizeof d.identifier);
        std::memcpy(d.identifier, id.data(), sizeof d.identifier);
        if (f.codeList) {
            const RdaCodeList& list = *f.codeList;
            // The halving loses nothing: the head, the descriptors and every list have even sizes,
            // so both offsets are even.
            d.codeListWords = static_cast<std::uint32_t>((listAt - at) / 2);
            RdaPutLe16(out.data() + listAt, static_cast<std::uint16_t>(list.items.size()));
            RdaPutLe16(out.data() + listAt + 2, list.textLength);
            std::size_t p = listAt + 4;
            for (const RdaCodeItem& item : list.items) {
                RdaPutLe16(out.data() + p, item.code);
                // Blanks fill a text shorter than the list's length, and a longer one is cut, so
                // every item has the same size.
                std::string text = RdaLowerPadded(item.text, list.textLength);
                std::memcpy(out.data() + p + 2, text.data(), text.size());
                p += 2 + list.textLength + list.textLength % 2;
            }
            listAt = p;
        }
        // The descriptor is copied last because its distance to the code list is set just above.
        std::memcpy(out.data() + at, &d, sizeof d);
    }

    if (layout.hasDirectory) {
        // One block of each level, each first entry pointing at the next, and an empty leaf.
        for (std::size_t level = 0; level < 3; ++level) {
            // The pointers are offsets from the start of the file. With the directory at 204 the
            // entries are 332, 460 and 588; the leaf at 588 stays zero and ends at 852, where the
            // records begin.
            std::size_t at = directoryAt + level * kRdaDirBlockSize;
            RdaPutLe32(out.data() + at, static_cast<std::uint32_t>(at + kRdaDirBlockSize));
        }
    }
    return out;
}

}  // namespace kavlen
