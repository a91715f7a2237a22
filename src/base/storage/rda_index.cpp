/*
 * Reads, searches and updates a file that holds one or more indexes of a table as fixed-length
 * entries, where a key is followed by links to its neighbours and a record number. The constructor
 * reads the definitions and closes the file; later calls open it again through EnsureOpen. Search
 * halves its way through the entries that lie sorted on disk, then follows links to reach those
 * appended at the file's end. Methods share current_, head_, fileSize_ and the walk position, and
 * current_ points into definitions_, so that vector must not change after loading. For direct
 * access TRdaIndexList turns the linked entries into a text list and reuses it while the file's
 * stamp stays the same.
 */
#include "base/storage/rda_index.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "base/files/rda_locks.h"
#include "base/messages/error_text.h"
#include "base/messages/message_box.h"
#include "base/storage/rda_definition.h"
#include "base/storage/rda_file.h"
#include "base/storage/rda_names.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "platform/file_identity.h"
#include "platform/windows_error.h"

namespace kavlen {

// Switches the head comparison in OpenIndex on or off. It governs only the message: OpenIndex goes
// on with the index in either case if the error hook returns.
bool RdaHeaderCheck = true;

namespace {

// An entry ends in three 4-byte numbers: the link back, the link on, and the record number plus
// one.
constexpr std::size_t kTrailerSize = 12;
constexpr std::size_t kKeyFieldRecordSize = 34;
constexpr std::size_t kItemSize = 8;
// A link of -1 means the neighbour lies directly beside the entry on disk, -2 means there is none,
// and other values are file offsets.
constexpr std::int32_t kLinkPhysical = -1;
constexpr std::int32_t kLinkNone = -2;
constexpr std::uint16_t kMaxIndexNumbers = 100;

std::uint16_t Le16(const std::uint8_t* p) {
    return RdaLe16(p);
}
// Signed on purpose, because the links use -1 and -2 as marks.
std::int32_t Le32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(RdaLe32(p));
}
void Put32(std::uint8_t* p, std::int32_t v) {
    RdaPutLe32(p, static_cast<std::uint32_t>(v));
}

// Brings a padded identifier from the file into the form that descriptors are matched by: "ab"
// followed by blanks or zero bytes becomes "AB".
std::string TrimmedUpper(std::string_view raw) {
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\0')) raw.remove_suffix(1);
    return UpperStr(raw);
}

// The platform's case-blind text order (letters a to z folded).
int CompareTextBlind(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned bytes, so that letters above 127 sort after the ASCII ones even
        // where char is signed.
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return x < y ? -1 : 1;
    }
    // Where one text is the start of the other, the shorter one comes first: "AB" before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Unpacks the place of a field. The width is not among these bytes, so the caller has to fill it
// in.
RdaLocator LocatorFrom(const std::uint8_t* p) {
    RdaLocator l;
    l.type = p[0];
    // Two bytes make one format number, each with its low three bits dropped: p[5] = 16 and p[1] =
    // 40 give 2 * 100 + 5 = 205.
    l.format = (p[5] / 8) * 100 + p[1] / 8;
    // Stored one lower than used, and signed: a stored 0 becomes word 1 and a stored 0xFFFF
    // becomes word 0.
    l.wordIndex = static_cast<std::int16_t>(Le16(p + 2)) + 1;
    l.length = p[4];
    return l;
}

}  // namespace

// --- opening

TRdaIndex::TRdaIndex(std::string_view fileName) {
    int number = RdaIndexNumberOf(fileName);
    // The number in the given name only selects an index; the file on disk has the fixed
    // extension, and its indexes are told apart by their numbers.
    indexFileName_ = std::string(RdaWithoutExtension(fileName)) + ".X__";
    if (number < 0) {
        failed_ = 1;
        return;
    }
    selected_ = static_cast<std::uint16_t>(number);
    AssignFile(file_, indexFileName_);
    if (ResetFile(file_, 1) != 0 || !ReadIndexFile()) failed_ = 1;
    // The file does not stay open after loading. EnsureOpen opens it again when an operation needs
    // it.
    CloseFileHandle();
}

TRdaIndex::~TRdaIndex() {
    CloseFileHandle();
}

void TRdaIndex::CloseFileHandle() {
    if (file_.IsOpen()) CloseFile(file_);
}

// Loads the definitions in two parts per index: a short block from the run that follows the offset
// table, then the field data behind the index's head. A failed check or short read makes the whole
// load fail.
bool TRdaIndex::ReadIndexFile() {
    if (file_.handle.Size(&fileSize_) != 0) return false;
    std::uint8_t top[12];
    std::size_t done = 0;
    if (file_.handle.Read(0, top, sizeof top, &done) != 0 || done != sizeof top) return false;
    changeCounter_ = Le32(top + 4);
    // The file stores the highest index number, so 2 means the numbers 0, 1 and 2. A stored 65535
    // wraps to 0 and leaves no definitions, which fails at the selection below.
    std::uint16_t count = static_cast<std::uint16_t>(Le16(top + 8) + 1);
    if (count > kMaxIndexNumbers) return false;
    std::vector<std::uint8_t> table(4u * count);
    if (file_.handle.Read(12, table.data(), table.size(), &done) != 0 || done != table.size())
        return false;

    std::int64_t blockAt = 12 + static_cast<std::int64_t>(table.size());
    for (std::uint16_t i = 0; i < count; ++i) {
        std::int32_t headOffset = Le32(table.data() + 4 * i);
        // An unused number has offset 0 and no definition block, so blockAt must stay where it is.
        if (headOffset == 0) continue;
        // The definition block.
        std::uint8_t block[8];
        if (blockAt + 8 > fileSize_ || file_.handle.Read(blockAt, block, 8, &done) != 0 ||
            done != 8)
            return false;
        RdaIndexDefinition def;
        def.number = i;
        std::uint16_t h = Le16(block), w = Le16(block + 4), f = Le16(block + 6);
        def.entryLength = Le16(block + 2);
        def.headOffset = static_cast<std::uint32_t>(headOffset);
        // The first entry is given relative to the head: a head at 1000 and h = 400 put it at
        // 1400.
        def.firstEntry = def.headOffset + h;
        // An entry must have at least one key byte before its trailer. This also rules out a zero
        // length, by which the walk limits are divided.
        if (def.entryLength <= kTrailerSize || headOffset < 0 ||
            static_cast<std::int64_t>(def.headOffset) + static_cast<std::int64_t>(kRdaHeadSize) >
                fileSize_ ||
            blockAt + 8 + static_cast<std::int64_t>(kItemSize) * f > fileSize_)
            return false;
        std::vector<std::uint8_t> items(kItemSize * f);
        if (file_.handle.Read(blockAt + 8, items.data(), items.size(), &done) != 0 ||
            done != items.size())
            return false;
        // w counts 2-byte words from offset 6 of the block, the field count included. Two fields
        // with w = 9 move on by 6 + 18 = 24 bytes, just past the 8-byte start and two 8-byte
        // items.
        blockAt += 6 + 2 * static_cast<std::int64_t>(w);

        // The index head, f + 1 descriptors, f * 8 + 4 bytes, f key-field records.
        std::vector<std::uint8_t> head(kRdaHeadSize);
        if (file_.handle.Read(def.headOffset, head.data(), head.size(), &done) != 0 ||
            done != head.size())
            return false;
        // The head gives the descriptor length in words, hence the doubling.
        std::size_t descBytes = static_cast<std::size_t>(Le16(head.data() + 106)) * 2;
        if (descBytes < 16) return false;
        std::int64_t at = def.headOffset + static_cast<std::int64_t>(kRdaHeadSize);
        // Works out the end of the field data before any of it is read. With two fields and
        // 64-byte descriptors that is 3 * 64 + 16 + 4 + 68 = 280 bytes past the head.
        std::int64_t tail = at + static_cast<std::int64_t>(descBytes) * (f + 1) +
                            static_cast<std::int64_t>(kItemSize) * f + 4 +
                            static_cast<std::int64_t>(kKeyFieldRecordSize) * f;
        if (tail > fileSize_) return false;
        std::vector<std::uint8_t> desc(descBytes);
        // Only f of the f + 1 descriptors are read; the last one is merely stepped over by the
        // offset below.
        for (std::uint16_t k = 0; k < f; ++k) {
            if (file_.handle.Read(at + static_cast<std::int64_t>(descBytes) * k, desc.data(),
                                  descBytes, &done) != 0 ||
                done != descBytes)
                return false;
            RdaFieldDef d = ParseFieldDescriptor(desc);
            RdaKeyField field;
            field.identifier = d.identifier;
            field.record.width = field.key.width = d.width;
            // The way of comparing a field comes from the definition block, not from its
            // descriptor.
            field.compareKind = items[kItemSize * k + 3];
            def.fields.push_back(field);
        }
        at += static_cast<std::int64_t>(descBytes) * (f + 1) +
              static_cast<std::int64_t>(kItemSize) * f + 4;
        std::uint8_t rec[kKeyFieldRecordSize];
        for (std::uint16_t k = 0; k < f; ++k) {
            if (file_.handle.Read(at + static_cast<std::int64_t>(kKeyFieldRecordSize) * k, rec,
                                  sizeof rec, &done) != 0 ||
                done != sizeof rec)
                return false;
            // A key-field record holds the field's place in the table record at 0, its place in
            // the key at 10 and its identifier at 22.
            std::string id =
                TrimmedUpper(std::string_view(reinterpret_cast<const char*>(rec + 22), 12));
            for (RdaKeyField& field : def.fields) {
                // Key-field records are matched by identifier, as their order may differ from the
                // descriptors'. A field already located is passed over, so two fields with one
                // identifier each get their own record.
                if (field.identifier != id || field.located) continue;
                // LocatorFrom makes a new locator without the width, so the width from the
                // descriptor is put back afterwards.
                int width = field.record.width;
                field.record = LocatorFrom(rec);
                field.key = LocatorFrom(rec + 10);
                field.record.width = field.key.width = width;
                field.located = true;
                break;
            }
        }
        definitions_.push_back(std::move(def));
    }
    // The index asked for; a number the file lacks leaves the index unusable.
    if (!SelectDefinition(selected_)) {
        // Tells a file that has indexes, but not a usable one under the selected number, from a
        // file without any.
        missingNumber_ = !definitions_.empty();
        return false;
    }
    StartWalk();
    return true;
}

// Makes index n the current one and reads its head from the file again, so head_ shows what others
// have written since. current_ and selected_ change only after the head was read.
bool TRdaIndex::SelectDefinition(int n) {
    for (const RdaIndexDefinition& def : definitions_) {
        if (def.number != n) continue;
        if (!ReadHead(def, head_)) return false;
        current_ = &def;
        selected_ = static_cast<std::uint16_t>(n);
        return true;
    }
    return false;
}

bool TRdaIndex::ReadHead(const RdaIndexDefinition& def, std::vector<std::uint8_t>& head) {
    head.assign(kRdaHeadSize, 0);
    std::size_t done = 0;
    int rc = ReadAt(def.headOffset, head.data(), head.size(), &done);
    // The read may succeed and still deliver fewer bytes than asked for; that counts as a read
    // error.
    if (rc == 0 && done != head.size()) rc = kErrorDiskRead;
    if (rc != 0) {
        IoError(rc);
        return false;
    }
    return true;
}

// The number of entries that lie sorted one after another from firstEntry on. Only these can be
// reached by EntryOffset; those inserted later are found through links. A negative count is taken
// as 0.
std::int32_t TRdaIndex::SortedEntries(const std::vector<std::uint8_t>& head) const {
    return std::max<std::int32_t>(0, Le32(head.data() + 16));
}

// Puts the walk before the first entry and resets the step count that guards against circling
// links. If not even one whole entry fits in the file, the walk is over at once.
void TRdaIndex::StartWalk() {
    walk_ = RdaEntryTrailer{};
    walkSteps_ = 0;
    walkNext_ = current_ && current_->firstEntry + current_->entryLength <= fileSize_
                    ? current_->firstEntry
                    : kLinkNone;
}

// Opens the file if it is closed and then takes its size. An already open file keeps the old
// fileSize_, so callers that need entries appended by others must ask for the size again
// themselves.
bool TRdaIndex::EnsureOpen() {
    if (file_.IsOpen()) return true;
    AssignFile(file_, indexFileName_);
    int rc = 0;
    // Tries again for as long as RdaWaitOnShareConflict returns false for the result.
    do {
        rc = ResetFile(file_, 1);
    } while (!RdaWaitOnShareConflict(indexFileName_, rc));
    if (rc == 0) rc = file_.handle.Size(&fileSize_);
    if (rc != 0) {
        // The program's own hook ends the program on this message; a caller
        // that collects the messages (a hand-over, the code-list loading)
        // decides itself whether to go on, so nothing is ended here.
        Report(FileToScreen(indexFileName_ + ":\r" + ErrorNumberText(rc)));
        failed_ = 1;
        return false;
    }
    return true;
}

// With no error hook set, the message is not shown and the program ends here. With a hook, control
// may come back, so callers must still return a failure.
void TRdaIndex::Report(const std::string& screenText) {
    if (RdaFileCalls.error)
        RdaFileCalls.error(screenText);
    else
        EndProgram(1);
}

// Reports a read or write error with a line in Czech that asks the user to run the indexing.
void TRdaIndex::IoError(int code) {
    Report(FileToScreen(std::string(RdaBaseName(indexFileName_)) + ".X__: " +
                        ErrorNumberText(code) + "\r" + std::string("Proveďte indexaci."_kam)));
}

bool TRdaIndex::SelectIndex(int n) {
    // Looked up before anything changes, so an unknown number leaves the present selection as it
    // was.
    bool known = std::any_of(definitions_.begin(), definitions_.end(),
                             [n](const RdaIndexDefinition& d) { return d.number == n; });
    if (!known) return false;
    selected_ = static_cast<std::uint16_t>(n);
    bool wasOpen = file_.IsOpen();
    // The new head must be in head_ before OpenIndex runs. OpenIndex compares the head it finds in
    // head_ with the one it reads, and the head of the former index would look like a damaged
    // file.
    if (!EnsureOpen() || !SelectDefinition(n)) return false;
    if (!wasOpen) CloseFileHandle();
    OpenIndex(kRdaSequential);
    return true;
}

void TRdaIndex::OpenIndex(int access) {
    // Kept to be compared with the head read below; a difference in the fields checked means the
    // index was replaced since it was last read.
    std::vector<std::uint8_t> before = head_;
    // The file stays open after this call, until CloseIndex or an UpdateKeys without KeepOpen
    // closes it.
    if (!EnsureOpen()) return;
    // A handle kept open since an earlier open sees entries appended since.
    if (file_.handle.Size(&fileSize_) != 0) fileSize_ = 0;
    std::uint8_t counter[4];
    std::size_t done = 0;
    if (file_.handle.Read(4, counter, 4, &done) == 0 && done == 4) changeCounter_ = Le32(counter);
    if (!SelectDefinition(selected_)) return;
    bool badMark = Le32(head_.data()) != -1;
    bool otherLength =
        before.size() == kRdaHeadSize && Le16(before.data() + 106) != Le16(head_.data() + 106);
    bool otherName = before.size() == kRdaHeadSize &&
                     std::memcmp(before.data() + 122, head_.data() + 122, 8) != 0;
    if (RdaHeaderCheck && (badMark || otherLength || otherName)) {
        // Four digits name the failed checks, the second being a constant 0: a wrong mark together
        // with a changed name gives "1001".
        std::string flags = std::string(badMark ? "1" : "0") + "0" + (otherLength ? "1" : "0") +
                            (otherName ? "1" : "0");
        Report(FileToScreen(indexFileName_ + ":\r" + std::string("porušeno záhlaví souboru ("_kam) +
                            flags + ")"));
    }
    access_ = access;
    // Direct access needs its list before the first lookup. Sequential access reads entry by entry
    // and builds nothing.
    if (access == kRdaDirect) Build(SortedEntries(head_), 0);
    StartWalk();
}

void TRdaIndex::CloseIndex() {
    Clear();
    keepOpen_ = false;
    CloseFileHandle();
}

// --- entries

std::int64_t TRdaIndex::EntryOffset(const RdaIndexDefinition& def, std::int64_t e) const {
    // Entries count from 1: with firstEntry 1400 and 20-byte entries, entry 3 lies at 1440. Holds
    // only for the sorted part of the index.
    return static_cast<std::int64_t>(def.firstEntry) + (e - 1) * def.entryLength;
}

// Reads one entry and splits it into key and trailer; the key is left out when the caller passes
// null. On failure the error is already reported, and trailer and lastRead_ keep their former
// values.
bool TRdaIndex::ReadEntry(const RdaIndexDefinition& def, std::int64_t offset,
                          std::vector<std::uint8_t>* key, RdaEntryTrailer& trailer) {
    // The mark for a direct neighbour is resolved against the entry read last, so it is right only
    // if no other entry was read in between.
    if (offset == kLinkPhysical) offset = lastRead_ + def.entryLength;
    std::vector<std::uint8_t> bytes(def.entryLength);
    std::size_t done = 0;
    int rc = 0;
    // Links come from the file, so an offset outside the entries is treated as a read error before
    // it is used.
    if (offset < def.firstEntry || offset + def.entryLength > fileSize_)
        rc = kErrorDiskRead;
    else if ((rc = ReadAt(offset, bytes.data(), bytes.size(), &done)) == 0 && done != bytes.size())
        rc = kErrorDiskRead;
    if (rc != 0) {
        IoError(rc);
        return false;
    }
    const std::uint8_t* t = bytes.data() + def.KeyLength();
    trailer.prev = Le32(t);
    trailer.next = Le32(t + 4);
    trailer.recPlus1 = Le32(t + 8);
    if (key)
        key->assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(def.KeyLength()));
    lastRead_ = offset;
    return true;
}

bool TRdaIndex::ReadBytes(std::int64_t offset, std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    int rc = 0;
    if (offset < 0 || offset + static_cast<std::int64_t>(bytes.size()) > fileSize_)
        rc = kErrorDiskRead;
    else if ((rc = file_.handle.Read(offset, bytes.data(), bytes.size(), &done)) == 0 &&
             done != bytes.size())
        rc = kErrorDiskRead;
    if (rc != 0) IoError(rc);
    return rc == 0;
}

// Writes an entry, or just its links and record number when key is null. With an 8-byte key the
// trailer alone goes to offset + 8, and the key bytes on disk stay untouched.
bool TRdaIndex::WriteEntry(const RdaIndexDefinition& def, std::int64_t offset,
                           const std::vector<std::uint8_t>* key, const RdaEntryTrailer& trailer) {
    // The key and its trailer in one write; the trailer alone where the key stays.
    std::vector<std::uint8_t> bytes(key ? def.KeyLength() : 0);
    if (key) std::copy_n(key->begin(), def.KeyLength(), bytes.begin());
    const std::int64_t at = offset + static_cast<std::int64_t>(key ? 0 : def.KeyLength());
    bytes.resize(bytes.size() + kTrailerSize);
    std::uint8_t* t = bytes.data() + bytes.size() - kTrailerSize;
    Put32(t, trailer.prev);
    Put32(t + 4, trailer.next);
    Put32(t + 8, trailer.recPlus1);
    int rc = WriteAt(at, bytes.data(), bytes.size());
    if (rc != 0) {
        IoError(rc);
        return false;
    }
    // An entry written at the end makes the file longer. Without this the next ReadEntry would
    // refuse it, and the next insert would take the same offset again.
    fileSize_ = std::max<std::int64_t>(fileSize_, offset + def.entryLength);
    return true;
}

// Turns a link into a file offset. kLinkNone passes through unchanged, so callers must test for
// it.
std::int64_t TRdaIndex::NextOffset(const RdaIndexDefinition& def, std::int64_t offset,
                                   std::int32_t next) const {
    return next == kLinkPhysical ? offset + def.entryLength : next;
}

void TRdaIndex::ReadBlockHead(std::int32_t entryNo, std::int32_t, BlockEntry& entry) {
    if (!current_) return;
    std::vector<std::uint8_t> key;
    RdaEntryTrailer trailer;
    if (ReadEntry(*current_, EntryOffset(*current_, entryNo), &key, trailer)) {
        entry.Key = KeyText(key);
        // lastRead_ is the offset of the entry just read by ReadEntry.
        entry.HeadPhys = static_cast<std::int32_t>(lastRead_);
        entry.Count = 1;
    }
}

std::int32_t TRdaIndex::NextOf(std::int32_t position) {
    RdaEntryTrailer trailer;
    if (!current_ || !ReadEntry(*current_, position, nullptr, trailer)) return kLinkNone;
    return static_cast<std::int32_t>(NextOffset(*current_, position, trailer.next));
}

// Hands out the record number of the entry the walk stands at and moves on one link. Record
// numbers count from 0 here but are stored plus one.
std::int32_t TRdaIndex::NextRecNo() {
    if (!current_ || walkNext_ == kLinkNone || !EnsureOpen()) return -1;
    std::int64_t at = walkNext_;
    // Links that run in a circle end the walk instead of going on for ever.
    if (++walkSteps_ > fileSize_ / current_->entryLength + 1) {
        walkNext_ = kLinkNone;
        IoError(kErrorDiskRead);
        return -1;
    }
    if (!ReadEntry(*current_, at, nullptr, walk_)) {
        walkNext_ = kLinkNone;
        return -1;
    }
    walkNext_ = walk_.next == kLinkNone ? kLinkNone : NextOffset(*current_, at, walk_.next);
    // A removed entry has record number 0 in its trailer and also gives -1, though the walk has
    // already moved on to the next entry.
    return walk_.recPlus1 > 0 ? walk_.recPlus1 - 1 : -1;
}

// --- keys

std::string TRdaIndex::KeyText(std::span<const std::uint8_t> key, std::size_t fields) const {
    std::string text;
    if (!current_) return text;
    for (std::size_t i = 0; i < current_->fields.size() && i < fields; ++i) {
        const RdaKeyField& f = current_->fields[i];
        if (f.located)
            text += RdaValueToText(key, f.key.type, f.key.wordIndex, f.key.format, f.key.width,
                                   f.key.length);
    }
    return text;
}

// The same joining as KeyText, but the values come from a whole table record, through the record
// places.
std::string TRdaIndex::RecordKeyText(std::span<const std::uint8_t> record,
                                     std::size_t fields) const {
    std::string text;
    if (!current_) return text;
    for (std::size_t i = 0; i < current_->fields.size() && i < fields; ++i) {
        const RdaKeyField& f = current_->fields[i];
        if (f.located)
            text += RdaValueToText(record, f.record.type, f.record.wordIndex, f.record.format,
                                   f.record.width, f.record.length);
    }
    return text;
}

// Builds a key from values separated by semicolons. "12; AB" fills two fields with "12" and "AB"
// and sets given to 2; fields without a value stay zero, and the caller limits its comparison to
// the given ones.
std::vector<std::uint8_t> TRdaIndex::KeyFromValues(std::string_view values,
                                                   std::size_t& given) const {
    given = 0;
    std::vector<std::uint8_t> key(current_ ? current_->KeyLength() : 0, 0);
    if (!current_) return key;
    std::string rest(values);
    // An empty text gives no value at all, whereas a semicolon at the end adds an empty one: "12;"
    // counts as two values.
    bool more = !values.empty();
    for (const RdaKeyField& f : current_->fields) {
        if (!more) break;
        std::size_t at = rest.find(';');
        std::string value = rest.substr(0, at);
        more = at != std::string::npos;
        rest = more ? rest.substr(at + 1) : std::string();
        // Only blanks in front of a value are dropped; those behind it are kept.
        std::size_t blanks = value.find_first_not_of(' ');
        value.erase(0, blanks == std::string::npos ? value.size() : blanks);
        if (f.located)
            RdaTextToValue(key, f.key.type, f.key.wordIndex, value, f.key.format, f.key.length);
        ++given;
    }
    return key;
}

// Copies the key fields of a record into a zeroed key, so bytes that belong to no field have a
// fixed value.
std::vector<std::uint8_t> TRdaIndex::KeyOfRecord(const RdaIndexDefinition& def,
                                                 std::span<const std::uint8_t> record) const {
    std::vector<std::uint8_t> key(def.KeyLength(), 0);
    for (const RdaKeyField& f : def.fields)
        if (f.located) RdaCopyField(record, f.record, key, f.key);
    return key;
}

// Compares field by field, and the first difference decides; negative means the probe comes before
// the key. The probe may be a key or a whole record. Only the first fields count, so "AB" given
// for the first field equals a key whose second field is anything; with fields = 0 the result is
// 0.
int TRdaIndex::CompareProbe(const RdaIndexDefinition& def, std::span<const std::uint8_t> probe,
                            bool probeIsKey, std::span<const std::uint8_t> key,
                            std::size_t fields) const {
    for (std::size_t i = 0; i < def.fields.size() && i < fields; ++i) {
        const RdaKeyField& f = def.fields[i];
        if (!f.located) continue;
        int c = RdaCompareField(probe, probeIsKey ? f.key : f.record, key, f.key, f.compareKind);
        if (c != 0) return c;
    }
    return 0;
}

// Tells whether a changed record needs its entry moved. Both sides are records, so both use the
// record places, and kind 0 is used instead of the field's own compareKind.
bool TRdaIndex::KeyFieldsDiffer(const RdaIndexDefinition& def, std::span<const std::uint8_t> a,
                                std::span<const std::uint8_t> b) const {
    for (const RdaKeyField& f : def.fields)
        if (f.located && RdaCompareField(a, f.record, b, f.record, 0) != 0) return true;
    return false;
}

// --- search

std::int64_t TRdaIndex::Search(const RdaIndexDefinition& def, std::int32_t n,
                               std::span<const std::uint8_t> probe, bool probeIsKey,
                               std::size_t fields, std::vector<std::uint8_t>& key,
                               RdaEntryTrailer& trailer, bool& ok) {
    ok = false;
    auto compare = [&] { return CompareProbe(def, probe, probeIsKey, key, fields); };
    std::int64_t lo = 1, hi = n;
    std::int64_t readAt = -1;
    // Keys 10, 20, 30, 40, 50 and probe 35: mid = 3 moves lo to 3, mid = 4 moves hi to 4, and the
    // loop stops with the probe between them. Equal keys move lo, so the search leans to the later
    // of several.
    while (lo + 1 < hi) {
        std::int64_t mid = (lo + hi) / 2;
        if (!ReadEntry(def, EntryOffset(def, mid), &key, trailer)) return 0;
        readAt = mid;
        if (compare() < 0)
            hi = mid;
        else
            lo = mid;
    }
    // hi may still be n without ever having been read, so it is looked at first; otherwise a probe
    // equal to the last key would be missed.
    std::int64_t entry = n <= 2 ? 1 : hi;
    if (readAt != entry)
        if (!ReadEntry(def, EntryOffset(def, entry), &key, trailer)) return 0;
    std::int64_t current = EntryOffset(def, entry);
    if (n > 0) {
        int c = compare();
        // The probe lies before hi, so lo is the place to start from. For 35 that is entry 3 with
        // key 30.
        if (c < 0) {
            if (lo == hi || entry == 1) {
                ok = true;
                return 0;
            }
            if (!ReadEntry(def, EntryOffset(def, lo), &key, trailer)) return 0;
            current = EntryOffset(def, lo);
            c = compare();
            if (c < 0) {
                ok = true;
                return 0;
            }
        }
        // A removed entry keeps its key and still steers the halving, but it is no match; the
        // links may lead to a live entry with the same key.
        if (c == 0 && trailer.recPlus1 != 0) {
            ok = true;
            return current;
        }
    }
    // Walk the links from the entry read.
    std::int64_t limit = fileSize_ / def.entryLength + 2;
    while (trailer.next != kLinkNone && limit-- > 0) {
        std::int64_t next = NextOffset(def, current, trailer.next);
        if (!ReadEntry(def, next, &key, trailer)) return 0;
        current = next;
        // The key of a removed entry is not compared, but its links are still followed.
        if (trailer.recPlus1 == 0) continue;
        int c = compare();
        if (c == 0) {
            ok = true;
            return current;
        }
        // The first live entry beyond the probe is one too far, so the one before it is read again
        // and returned. That may be a removed entry, which InsertKey then fills.
        if (c < 0) {
            std::int64_t prev =
                trailer.prev == kLinkPhysical ? current - def.entryLength : trailer.prev;
            if (prev < def.firstEntry) {
                ok = true;
                return 0;
            }
            if (!ReadEntry(def, prev, &key, trailer)) return 0;
            ok = true;
            return prev;
        }
    }
    ok = true;
    return current;
}

// Looks up the values and leaves the walk behind the entry found, so NextRecNo continues from
// there. When it returns false in sequential use, recNo may still name the entry before the place
// sought.
bool TRdaIndex::FindValues(std::string_view values, std::int32_t& recNo, std::int32_t& position) {
    recNo = -1;
    position = -1;
    if (!current_) return false;
    std::size_t given = 0;
    std::vector<std::uint8_t> probe = KeyFromValues(values, given);
    // In direct access the lookup goes to the list in memory, and position is a place in that
    // list, not a record number.
    if (access_ == kRdaDirect) {
        bool found = FindKeyText(KeyText(probe), position, recNo);
        recNo = found ? RecNoAt(position) : -1;
        return found;
    }
    if (!EnsureOpen()) return false;
    std::vector<std::uint8_t> key;
    bool ok = false;
    std::int32_t n = SortedEntries(head_);
    std::int64_t at = Search(*current_, n, probe, true, given, key, walk_, ok);
    if (!ok || at == 0) {
        // The values come before the first entry, so a walk from here begins at the first one.
        StartWalk();
        return false;
    }
    walkNext_ = walk_.next == kLinkNone ? kLinkNone : NextOffset(*current_, at, walk_.next);
    recNo = walk_.recPlus1 > 0 ? walk_.recPlus1 - 1 : -1;
    position = recNo;
    return walk_.recPlus1 != 0 && CompareProbe(*current_, probe, true, key, given) == 0;
}

// --- updates

bool TRdaIndex::InsertKey(const RdaIndexDefinition& def, std::span<const std::uint8_t> record,
                          std::int32_t recPlus1) {
    std::vector<std::uint8_t> head;
    if (!ReadHead(def, head)) return false;
    std::vector<std::uint8_t> key;
    RdaEntryTrailer t;
    bool ok = false;
    std::int64_t p = Search(def, SortedEntries(head), record, false, def.fields.size(), key, t, ok);
    if (!ok) return false;
    std::vector<std::uint8_t> newKey = KeyOfRecord(def, record);
    std::int64_t end = fileSize_;
    if (p != 0) {
        // The link is resolved to an offset, because the new entry lies elsewhere and -1 would
        // mean a different neighbour there.
        std::int32_t next =
            t.next == kLinkNone ? kLinkNone : static_cast<std::int32_t>(NextOffset(def, p, t.next));
        // A removed entry at this place already has the right neighbours, so only its key and
        // record number change.
        if (t.recPlus1 == 0)
            return WriteEntry(def, p, &newKey, RdaEntryTrailer{t.prev, t.next, recPlus1});
        RdaEntryTrailer after;
        if (next != kLinkNone && !ReadEntry(def, next, &key, after)) return false;
        // With 20-byte entries, p = 1440 whose next was -1, and end = 3000: entry 1440 now points
        // on to 3000, entry 1460 points back to 3000, and the new entry at 3000 gets the links
        // 1440 and 1460.
        if (!WriteEntry(def, p, nullptr,
                        RdaEntryTrailer{t.prev, static_cast<std::int32_t>(end), t.recPlus1}))
            return false;
        if (next != kLinkNone && !WriteEntry(def, next, nullptr,
                                             RdaEntryTrailer{static_cast<std::int32_t>(end),
                                                             after.next, after.recPlus1}))
            return false;
        return WriteEntry(def, end, &newKey,
                          RdaEntryTrailer{static_cast<std::int32_t>(p), next, recPlus1});
    }
    // The new key comes before all others, but walks start at firstEntry. So the old first entry
    // moves to the file's end and the new one takes its slot.
    std::int64_t first = def.firstEntry;
    std::vector<std::uint8_t> firstKey;
    RdaEntryTrailer ft;
    if (!ReadEntry(def, first, &firstKey, ft)) return false;
    if (ft.recPlus1 == 0)
        return WriteEntry(def, first, &newKey, RdaEntryTrailer{kLinkPhysical, ft.next, recPlus1});
    std::int32_t next = ft.next == kLinkNone
                            ? kLinkNone
                            : static_cast<std::int32_t>(NextOffset(def, first, ft.next));
    // The old first entry must be copied to the end before its slot is overwritten below, or its
    // key and record number would be lost.
    if (!WriteEntry(def, end, &firstKey,
                    RdaEntryTrailer{static_cast<std::int32_t>(first), next, ft.recPlus1}))
        return false;
    if (next != kLinkNone) {
        RdaEntryTrailer after;
        if (!ReadEntry(def, next, &key, after) ||
            !WriteEntry(
                def, next, nullptr,
                RdaEntryTrailer{static_cast<std::int32_t>(end), after.next, after.recPlus1}))
            return false;
    }
    return WriteEntry(def, first, &newKey,
                      RdaEntryTrailer{kLinkPhysical, static_cast<std::int32_t>(end), recPlus1});
}

// Marks the entry of one record as removed by setting its record number to 0. Key and links stay,
// since the halving in Search and the walks still pass through it.
bool TRdaIndex::RemoveKey(const RdaIndexDefinition& def, std::span<const std::uint8_t> record,
                          std::int32_t recPlus1) {
    std::vector<std::uint8_t> head;
    if (!ReadHead(def, head)) return false;
    std::vector<std::uint8_t> key;
    RdaEntryTrailer t;
    bool ok = false;
    std::int64_t at =
        Search(def, SortedEntries(head), record, false, def.fields.size(), key, t, ok);
    // at = 0 with ok set means the key comes before the first entry: there is nothing to remove,
    // and that counts as success.
    if (!ok || at == 0) return ok;
    std::int64_t limit = fileSize_ / def.entryLength + 2;
    while (limit-- > 0) {
        // Several records may share a key, so the record number decides which entry is meant, and
        // the walk goes on from the match until it is found.
        if (t.recPlus1 == recPlus1)
            return WriteEntry(def, at, nullptr, RdaEntryTrailer{t.prev, t.next, 0});
        if (t.next == kLinkNone) return true;
        at = NextOffset(def, at, t.next);
        if (!ReadEntry(def, at, &key, t)) return false;
    }
    return true;
}

// Makes UpdateKeys leave the file open between calls. Stays off if the file could not be opened;
// CloseIndex switches it off again.
void TRdaIndex::KeepOpen() {
    keepOpen_ = EnsureOpen();
}

bool TRdaIndex::StillAtPath() const {
    // Without a lasting handle the file is opened by its name anyway, so there is nothing to
    // compare.
    return !keepOpen_ || HandleStillAtPath(file_.handle);
}

namespace {
constexpr std::int64_t kPageSize = 8192;
}  // namespace

// During UpdateKeys reads are served from 8192-byte pages, as the same heads and entries are asked
// for repeatedly. At the end of the file the result is still kNoError with a smaller done, so
// callers must check the count.
int TRdaIndex::ReadAt(std::int64_t offset, void* into, std::size_t count, std::size_t* done) {
    if (!writing_) return file_.handle.Read(offset, into, count, done);
    *done = 0;
    auto* out = static_cast<std::uint8_t*>(into);
    while (*done < count) {
        const std::int64_t at = offset + static_cast<std::int64_t>(*done);
        const std::int64_t page = at / kPageSize;
        auto it = pages_.find(page);
        if (it == pages_.end()) {
            // A buffer of an earlier write again: no memory handed back and asked for anew.
            std::vector<std::uint8_t> bytes;
            if (!spare_.empty()) {
                bytes = std::move(spare_.back());
                spare_.pop_back();
            }
            bytes.resize(kPageSize);
            std::size_t got = 0;
            if (int rc =
                    file_.handle.ReadHolding(page * kPageSize, bytes.data(), bytes.size(), &got))
                return rc;
            bytes.resize(got);
            it = pages_.emplace(page, std::move(bytes)).first;
        }
        const auto within = static_cast<std::size_t>(at - page * kPageSize);
        if (within >= it->second.size()) break;  // the end of the file
        // A read may cross a page border: 12 bytes at 8190 take 2 from page 0 and 10 from page 1.
        const std::size_t n = std::min(count - *done, it->second.size() - within);
        std::copy_n(it->second.begin() + static_cast<std::ptrdiff_t>(within), n, out + *done);
        *done += n;
    }
    return kNoError;
}

// Drops the touched pages before it writes, so a later ReadAt cannot return old bytes. That
// includes a short last page, which would otherwise hide an entry just appended. 20 bytes at 8190
// touch pages 0 and 1.
int TRdaIndex::WriteAt(std::int64_t offset, const void* data, std::size_t count) {
    if (!writing_) return file_.handle.Write(offset, data, count);
    // The pages the write touches are read again when asked for.
    for (std::int64_t page = offset / kPageSize;
         page <= (offset + static_cast<std::int64_t>(count) - 1) / kPageSize; ++page)
        if (auto it = pages_.find(page); it != pages_.end()) {
            spare_.push_back(std::move(it->second));
            pages_.erase(it);
        }
    return file_.handle.WriteHolding(offset, data, count);
}

// Brings the indexes in the file up to date after a record was written. A null previous means a
// new record; otherwise it must point to at least as many bytes as record has.
void TRdaIndex::UpdateKeys(std::span<const std::uint8_t> record, const std::uint8_t* previous,
                           std::int32_t recNo) {
    const bool wasOpen = file_.IsOpen();
    if (!EnsureOpen()) return;
    // A handle kept open since the last write sees entries appended since.
    if (wasOpen && file_.handle.Size(&fileSize_) != 0) fileSize_ = 0;
    // The table's writer holds its update lock (or has the table to itself)
    // while it writes the keys: no other writer is inside the index file.
    writing_ = true;
    // Ends the write mode on each way out of the function. The pages must go, since others may
    // write to the file afterwards; only their memory is kept for the next call.
    struct Written {
        TRdaIndex& index;
        ~Written() {
            index.writing_ = false;
            for (auto& [page, bytes] : index.pages_) index.spare_.push_back(std::move(bytes));
            index.pages_.clear();
            if (!index.keepOpen_) index.CloseFileHandle();
        }
    } written{*this};
    std::span<const std::uint8_t> old;
    if (previous) old = std::span<const std::uint8_t>(previous, record.size());
    for (const RdaIndexDefinition& def : definitions_) {
        if (!previous) {
            if (!InsertKey(def, record, recNo + 1)) break;
        } else if (KeyFieldsDiffer(def, record, old)) {
            if (!RemoveKey(def, old, recNo + 1) || !InsertKey(def, record, recNo + 1)) break;
        }
    }
    // Reads the head again before counting up its number at offset 50, so the whole head is
    // written back as it now stands in the file. The stamp in LoadList contains this head and so
    // changes too.
    if (SelectDefinition(selected_)) {
        Put32(head_.data() + 50, Le32(head_.data() + 50) + 1);
        int rc = WriteAt(current_->headOffset, head_.data(), head_.size());
        if (rc != 0) IoError(rc);
    }
    // The file-wide counter at offset 4 goes up only for new records. It is read from the file
    // first, because another program may have raised it.
    if (!previous) {
        std::uint8_t counter[4];
        std::size_t done = 0;
        int rc = ReadAt(4, counter, 4, &done);
        if (rc == 0 && done != 4) rc = kErrorDiskRead;
        if (rc == 0) {
            changeCounter_ = Le32(counter) + 1;
            Put32(counter, changeCounter_);
            rc = WriteAt(4, counter, 4);
        }
        if (rc != 0) IoError(rc);
    }
}

void TRdaIndex::DeleteKeys(std::span<const std::uint8_t>, std::int32_t) {}

// --- the list of direct access

bool TRdaIndexList::Build(std::int32_t, std::int32_t) {
    LoadList();
    return true;
}

void TRdaIndexList::Clear() {
    // Gives up only this object's share; a list remembered in KeptLists lives on for the next
    // opening.
    list_.reset();
    TBlockIndex::Clear();
}

namespace {

// What tells that an index file is still the one a kept list was read from.
struct IndexStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    std::int32_t changeCounter = 0;
    // The head holds the number UpdateKeys raises with each change, which catches writes that
    // leave size and time stamps equal.
    std::vector<std::uint8_t> head;

    bool operator==(const IndexStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec &&
               changeCounter == o.changeCounter && head == o.head;
    }
};

struct KeptList {
    IndexStamp stamp;
    std::shared_ptr<const TRdaIndexList::List> list;
};

// A change this close to the read may share its time stamp with a later
// write (the file system's clock ticks coarser than writes come).
constexpr std::int64_t kRacyNanoseconds = 200'000'000;

std::int64_t Nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Lists are kept per file name and index number for the life of the process, so index objects
// opened one after another can share them.
std::map<std::pair<std::string, std::uint16_t>, KeptList>& KeptLists() {
    static std::map<std::pair<std::string, std::uint16_t>, KeptList> lists;
    return lists;
}

}  // namespace

// Takes the kept list if the file is unchanged, and otherwise reads it anew. The file must be
// open, with counter and head just read, which OpenIndex sees to.
void TRdaIndexList::LoadList() {
    list_.reset();
    if (!current_) return;
    struct stat st {};
    IndexStamp stamp;
    // Asked of the open handle, not of the path, so the stamp belongs to the very file being read.
    // It is taken before reading: a write in the meantime then makes the stamp outdated instead of
    // the list.
    const bool stamped = fstat(Descriptor(), &st) == 0;
    if (stamped) {
        stamp = IndexStamp{st.st_dev,  st.st_ino,       st.st_size, st.st_mtim,
                           st.st_ctim, ChangeCounter(), Head()};
    }
    const auto key = std::make_pair(FileName(), SelectedNumber());
    auto& kept = KeptLists();
    if (stamped) {
        auto it = kept.find(key);
        if (it != kept.end() && it->second.stamp == stamp) {
            list_ = it->second.list;
            return;
        }
    }
    // The outdated list is let go first, so that old and new need not both be in memory unless
    // another index still uses the old one.
    kept.erase(key);
    list_ = ReadList();
    timespec now{};
    // Kept only if the last change is more than 0.2 s old: changed at 10.00 s and checked at 10.15
    // s, the list serves this opening alone; checked at 10.30 s, it is remembered. A failed read
    // is not remembered either.
    if (stamped && list_ && clock_gettime(CLOCK_REALTIME, &now) == 0 &&
        Nanoseconds(now) - std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)) >
            kRacyNanoseconds)
        kept[key] = KeptList{std::move(stamp), list_};
}

// Reads everything from the first entry to the end of the file at once and follows the links in
// memory. An index without entries gives an empty list, an error gives null, and LoadList keeps
// only the former.
std::shared_ptr<const TRdaIndexList::List> TRdaIndexList::ReadList() {
    auto list = std::make_shared<List>();
    const std::int64_t first = current_->firstEntry;
    const std::int64_t length = current_->entryLength;
    if (first + length > fileSize_) return list;
    // Entries inserted later lie at the end of the file, after every index's part.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(fileSize_ - first));
    if (!ReadBytes(first, bytes)) return nullptr;
    const std::size_t keyLength = current_->KeyLength();
    std::int64_t at = first;
    std::int64_t limit = fileSize_ / length + 2;
    while (limit-- > 0) {
        // Checked at each link, because the entry is then read straight from the buffer, past
        // ReadEntry's own check.
        if (at < first || at + length > fileSize_) {
            IoError(kErrorDiskRead);
            return nullptr;
        }
        const std::uint8_t* entry = bytes.data() + (at - first);
        const std::int32_t next = Le32(entry + keyLength + 4);
        const std::int32_t recPlus1 = Le32(entry + keyLength + 8);
        // Removed entries, and those whose key gives an empty text, do not get into the list, so a
        // list position is not an entry number.
        if (recPlus1 != 0) {
            std::string text = KeyText(std::span<const std::uint8_t>(entry, keyLength));
            if (!text.empty()) list->push_back(Item{std::move(text), recPlus1});
        }
        if (next == kLinkNone) break;
        at = NextOffset(*current_, at, next);
    }
    // Followed link by link, the entries come in key order, which the text
    // order mostly keeps: sorted only where it does not.
    const auto before = [](const Item& a, const Item& b) {
        return CompareTextBlind(a.text, b.text) < 0;
    };
    // FindKeyText halves its way through the list and needs this exact order. The stable sort
    // keeps entries with equal text in index order.
    if (!std::is_sorted(list->begin(), list->end(), before))
        std::stable_sort(list->begin(), list->end(), before);
    return list;
}

// Gives -1 for a position outside the list or when there is no list, otherwise the record number
// counted from 0.
std::int32_t TRdaIndexList::RecNoAt(std::int32_t position) const {
    if (!list_ || position < 0 || static_cast<std::size_t>(position) >= list_->size()) return -1;
    return (*list_)[static_cast<std::size_t>(position)].recPlus1 - 1;
}

// Finds the first of several equal texts. Without a match, position is the place where the text
// would stand and recNo is 0, so only the return value tells a miss from record 0.
bool TRdaIndexList::FindKeyText(std::string_view text, std::int32_t& position,
                                std::int32_t& recNo) const {
    static const List none;
    const List& list = list_ ? *list_ : none;
    auto it = std::lower_bound(
        list.begin(), list.end(), text,
        [](const Item& a, std::string_view t) { return CompareTextBlind(a.text, t) < 0; });
    position = static_cast<std::int32_t>(it - list.begin());
    if (it == list.end() || CompareTextBlind(it->text, text) != 0) {
        recNo = 0;
        return false;
    }
    recNo = it->recPlus1 - 1;
    return true;
}

}  // namespace kavlen
