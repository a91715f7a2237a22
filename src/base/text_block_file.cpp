/*
 * Reads numbered blocks of text lines from a file whose first four bytes hold the offset of a
 * directory at its end. The directory is loaded into a sorted collection at construction, while
 * the lines stay on disk. A reader opens the file, selects a block, which sets the file position,
 * reads its lines in sequence and closes the file again. Selecting and reading share that
 * position, so nothing may move it in between. TResKavlen also changes the global FileMode between
 * its Open and Close.
 */
#include "base/text_block_file.h"

#include <algorithm>
#include <bit>
#include <span>
#include <vector>

#include "base/files/program_values.h"
#include "base/messages/in_out_error.h"
#include "base/messages/message_box.h"
#include "base/text/text_routines.h"
#include "platform/windows_error.h"

namespace kavlen {

namespace {

constexpr std::int32_t kInitialEntries = 100;
constexpr std::int32_t kEntryGrowth = 10;
constexpr std::uint32_t kFirstLineOffset = 4;  // behind the directory offset

// The open mode of read-only mode: reading, others allowed to read and write,
// so that the stations reading the file at once never stand in each other's way.
constexpr int kReadOnlyOpenMode = kOpenRead | kShareDenyNone;

// Directory entries are read as they lie on disk.
static_assert(std::endian::native == std::endian::little);

// Takes the lowest byte first: 01 02 00 00 gives 1 + 2 * 256 = 513. Widening each byte before the
// shift keeps the top one out of a signed int's sign bit.
std::uint32_t LittleEndian32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

}  // namespace

// --- TTxtResources

TTxtResources::TTxtResources(std::string_view fileName) : TTxtResources(fileName, DeferOpen{}) {
    ReadDirectory();
}

// While this constructor runs, a call to Open can reach no derived version. A derived class with
// its own Open therefore starts here and calls ReadDirectory from its own constructor body.
TTxtResources::TTxtResources(std::string_view fileName, DeferOpen)
    : TSortedCollection(kInitialEntries, kEntryGrowth), fileName_(fileName) {
    AssignFile(file_, fileName_);
}

// The entries are freed here because FreeItem, which knows their real type, belongs to this class
// and is gone once the base destructor runs.
TTxtResources::~TTxtResources() {
    TTxtResources::Close();
    FreeAll();
}

void TTxtResources::ReadDirectory() {
    current_ = nullptr;
    opened_ = Open() == 0;
    if (!opened_) {
        ShowErrorBox(fileName_ + " nenalezen");
        return;
    }
    if (!LoadEntries()) {
        // Entries taken before the failure are dropped too, so a damaged file leaves an empty
        // directory and not a partial one.
        FreeAll();
        directoryOffset_ = 0;
        ShowIOError(fileName_, kErrorDiskRead);
    }
}

bool TTxtResources::LoadEntries() {
    std::int64_t size = 0;
    // The file is opened with a record size of 1, so the record count is its size in bytes.
    if (RecordCount(file_, &size) != 0 || size < static_cast<std::int64_t>(kFirstLineOffset)) {
        return false;
    }
    unsigned char head[4];
    if (SeekFile(file_, 0) != 0 || BlockRead(file_, head, sizeof head) != 0) return false;
    directoryOffset_ = LittleEndian32(head);
    // The directory must start behind the first four bytes, lie within the file and consist of
    // whole entries. Testing against the size first keeps the difference from being negative in
    // the unsigned remainder. An offset equal to the size means an empty directory.
    if (directoryOffset_ < kFirstLineOffset || directoryOffset_ > size ||
        (size - directoryOffset_) % sizeof(TxtBlockEntry) != 0) {
        return false;
    }
    // The directory in slices, every entry checked against the blocks' area
    // before it is taken.
    TxtBlockEntry slice[256];
    std::int64_t left =
        (size - directoryOffset_) / static_cast<std::int64_t>(sizeof(TxtBlockEntry));
    if (SeekFile(file_, directoryOffset_) != 0) return false;
    while (left > 0) {
        // The last slice may be short: 600 entries are read as 256, 256 and 88.
        const auto count =
            static_cast<std::uint32_t>(std::min<std::int64_t>(left, std::size(slice)));
        if (BlockRead(file_, slice, count * sizeof(TxtBlockEntry)) != 0) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (slice[i].offset < kFirstLineOffset || slice[i].offset > directoryOffset_)
                return false;
            InsertOrFree(new TxtBlockEntry(slice[i]));
        }
        left -= count;
    }
    return true;
}

int TTxtResources::Compare(Key key1, Key key2) {
    const std::uint16_t a = *static_cast<const std::uint16_t*>(key1);
    const std::uint16_t b = *static_cast<const std::uint16_t*>(key2);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The key points into the entry itself, so it is valid no longer than the entry.
TSortedCollection::Key TTxtResources::KeyOf(Item item) {
    return &static_cast<const TxtBlockEntry*>(item)->block;
}

void TTxtResources::FreeItem(Item item) {
    // Keeps current_ from pointing at a deleted entry.
    if (item == current_) current_ = nullptr;
    delete static_cast<TxtBlockEntry*>(item);
}

int TTxtResources::Open() {
    return ResetFile(file_, 1);
}

void TTxtResources::Close() {
    if (file_.IsOpen()) CloseFile(file_);
}

// On success the file stands at the block's first line. An unknown block clears the selection,
// moves to the first line behind the directory offset and returns false, so the caller must check
// the result before reading. A failed seek throws.
bool TTxtResources::SelectBlock(std::uint16_t block) {
    std::int32_t index = 0;
    if (Search(&block, index)) {
        current_ = ItemAt<const TxtBlockEntry>(index);
        if (const int result = SeekFile(file_, current_->offset); result != 0) {
            RaiseInOutError(result);
        }
        return true;
    }
    current_ = nullptr;
    if (const int result = SeekFile(file_, kFirstLineOffset); result != 0) RaiseInOutError(result);
    return false;
}

// A line is a length byte followed by that many characters, so it holds at most 255 and may be
// empty. Each call leaves the file at the next line: 3 "abc" is read as "abc" and moves on four
// bytes.
std::string TTxtResources::ReadLine() {
    unsigned char length = 0;
    if (const int result = BlockRead(file_, &length, 1); result != 0) RaiseInOutError(result);
    std::string line(length, '\0');
    if (length != 0) {
        if (const int result = BlockRead(file_, line.data(), length); result != 0) {
            RaiseInOutError(result);
        }
    }
    return line;
}

void TTxtResources::RaiseInOutError(int code) const {
    throw EInOutError(code, fileName_);
}

// --- TResKavlen

TResKavlen::TResKavlen() : TTxtResources(ProgramDirectory + "KAVLEN.RES", DeferOpen{}) {
    ReadDirectory();
}

TResKavlen::~TResKavlen() {
    // Closes through this class's version so that FileMode is restored; the base destructor runs
    // just the base Close.
    TResKavlen::Close();
}

int TResKavlen::Open() {
    // The mode is saved on the first Open alone. The constructor leaves the file open, so a reader
    // opens it a second time, and saving again would take the changed mode for the caller's.
    if (!modeSaved_) {
        savedFileMode_ = FileMode;
        modeSaved_ = true;
    }
    if (ReadOnlyMode != 0) FileMode = kReadOnlyOpenMode;
    return TTxtResources::Open();
}

void TResKavlen::Close() {
    TTxtResources::Close();
    if (modeSaved_) {
        FileMode = savedFileMode_;
        modeSaved_ = false;
    }
}

// --- readers

namespace {

// Opens the file for one reader and closes it however the reader ends.
class OpenForReading {
public:
    explicit OpenForReading(TTxtResources& texts) : texts_(texts) {
        // A constructor that throws gets no destructor call, so Close has to run here, which also
        // lets TResKavlen put FileMode back.
        if (const int result = texts_.Open(); result != 0) {
            texts_.Close();
            throw EInOutError(result, texts_.FileName());
        }
    }
    ~OpenForReading() { texts_.Close(); }
    OpenForReading(const OpenForReading&) = delete;
    OpenForReading& operator=(const OpenForReading&) = delete;

private:
    TTxtResources& texts_;
};

enum class Fit { kCut, kPadAndCut };

// Reads lines.size() lines of the block into the caller's texts, each cut to
// width (and padded to it with kPadAndCut). Nothing changes unless every line
// was read.
void ReadBlockLines(TTxtResources& texts, std::uint16_t block, std::span<std::string> lines,
                    int width, Fit fit) {
    OpenForReading open(texts);
    // A missing block leaves the caller's lines as they were, without an error.
    if (!texts.SelectBlock(block)) return;
    std::vector<std::string> read;
    read.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = texts.ReadLine();
        // A negative maximum counts as 0, since substr would take it as a huge length.
        read.push_back(fit == Fit::kPadAndCut ? PadRight(width, line)
                                              : line.substr(0, std::max(width, 0)));
    }
    // Reached once every line has been read; an exception before this point leaves the caller's
    // texts untouched.
    std::move(read.begin(), read.end(), lines.begin());
}

void ReadOneLine(TTxtResources& texts, std::uint16_t block, std::string& line, int maxLength) {
    ReadBlockLines(texts, block, std::span<std::string>(&line, 1), maxLength, Fit::kCut);
}

}  // namespace

void ReadInvoiceHeaderTexts(TTxtResources& texts, std::array<std::string, 27>& lines) {
    ReadBlockLines(texts, 1, lines, 98, Fit::kPadAndCut);
}

void ReadDocumentClosingTexts(TTxtResources& texts, std::array<std::string, 21>& lines) {
    ReadBlockLines(texts, 2, lines, 98, Fit::kCut);
}

void ReadSalesSlipTexts(TTxtResources& texts, std::array<std::string, 21>& lines) {
    ReadBlockLines(texts, 12, lines, 98, Fit::kCut);
}

void ReadStockDocumentNotes(TTxtResources& texts, std::array<std::string, 6>& lines) {
    ReadBlockLines(texts, 3, lines, 92, Fit::kCut);
}

void ReadStockDocumentLayoutTexts(TTxtResources& texts, std::uint16_t block,
                                  std::array<std::string, 4>& lines) {
    // Blocks outside 4 to 7 are ignored before the file is opened, and the lines keep their
    // contents.
    if (block < 4 || block > 7) return;
    ReadBlockLines(texts, block, lines, 132, Fit::kCut);
}

void ReadPostingRuleCaption(TTxtResources& texts, std::uint16_t block, std::string& line,
                            int maxLength) {
    if (block < 8 || block > 11) return;
    ReadOneLine(texts, block, line, maxLength);
}

void ReadStockJournalTitle(TTxtResources& texts, int choice, std::string& line, int maxLength) {
    if (choice != 0 && choice != 1) return;
    // Choice 0 reads block 13 and choice 1 block 14. Other choices have already returned, so the
    // cast cannot wrap.
    ReadOneLine(texts, static_cast<std::uint16_t>(13 + choice), line, maxLength);
}

void ReadStockJournalCaption(TTxtResources& texts, int choice, std::string& line, int maxLength) {
    if (choice != 0 && choice != 1) return;
    // The captions lie two blocks behind the titles: choice 0 reads block 15, choice 1 block 16.
    ReadOneLine(texts, static_cast<std::uint16_t>(15 + choice), line, maxLength);
}

void ReadStockStatusTexts(TTxtResources& texts, std::array<std::string, 8>& lines) {
    ReadBlockLines(texts, 17, lines, 48, Fit::kCut);
}

void ReadStockStatusColumnTexts(TTxtResources& texts, std::array<std::string, 8>& lines) {
    ReadBlockLines(texts, 18, lines, 53, Fit::kCut);
}

}  // namespace kavlen
