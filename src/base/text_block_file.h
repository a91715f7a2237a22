#pragma once
// The text-block file: numbered blocks of lines that the printed documents
// take their fixed texts from (closing texts of invoices, notes under stock
// documents, sales-slip lines, ...), so that a firm can have its own wording.
// TTxtResources reads any such file; TResKavlen is the program's instance for
// "KAVLEN.RES" in the program directory.
//
// File layout (little-endian):
//   0      4   directory offset D
//   4      D-4 the blocks: each a run of lines, a line being a length byte n
//              and n characters; a block has no length of its own
//   D      8 per entry, to the end of the file: the directory
// Directory entry: block number (2, unsigned), 2 unused bytes, offset of the
// block's first line (4).
//
// The directory is read once, at creation; the file is open only while a
// reader runs (the creator closes it right after creation). A damaged file
// (directory offset or an entry's offset outside the file, a directory that
// does not end on an entry) leaves the directory empty after an error box; a
// line that runs past the end of the file raises EInOutError.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/sorted_collection.h"
#include "platform/file_variable.h"

namespace kavlen {

#pragma pack(push, 1)
struct TxtBlockEntry {
    std::uint16_t block = 0;
    std::uint16_t unused = 0;
    std::uint32_t offset = 0;
};
#pragma pack(pop)
static_assert(sizeof(TxtBlockEntry) == 8);

class TTxtResources : public TSortedCollection {
public:
    // Create: opens the file with the program-wide open mode and reads the
    // directory. A file that cannot be opened shows the file name followed by
    // " nenalezen" in an error box and keeps an empty directory. The file is
    // left open; Close it when done.
    explicit TTxtResources(std::string_view fileName);
    // Destroy: closes the file, frees the entries.
    ~TTxtResources() override;

    // Entries sorted by block number (unsigned); the first entry of a number wins.
    int Compare(Key key1, Key key2) override;
    Key KeyOf(Item item) override;
    void FreeItem(Item item) override;
    // Opens the file (an open file is opened anew); the input/output result.
    virtual int Open();
    virtual void Close();

    // True, with the file positioned at the block's first line, when the
    // number is in the directory; otherwise false, no current entry and the
    // file positioned at offset 4. The file must be open.
    bool SelectBlock(std::uint16_t block);
    // The next line of the file (length byte and characters). Raises
    // EInOutError when the file is not open or the line runs past its end.
    std::string ReadLine();

    const std::string& FileName() const { return fileName_; }
    // Whether the file could be opened at creation.
    bool Opened() const { return opened_; }
    std::uint32_t DirectoryOffset() const { return directoryOffset_; }
    const TxtBlockEntry* CurrentEntry() const { return current_; }
    bool IsOpen() const { return file_.IsOpen(); }

protected:
    // For a descendant whose Open must take part in the creation: sets the
    // name only; the descendant's constructor then calls ReadDirectory().
    struct DeferOpen {};
    TTxtResources(std::string_view fileName, DeferOpen);
    // The creation proper: Open, the error box when it fails, the directory.
    void ReadDirectory();

private:
    // The directory entries, or false when the file is damaged.
    bool LoadEntries();
    [[noreturn]] void RaiseInOutError(int code) const;

    std::string fileName_;
    FileVar file_;
    bool opened_ = false;
    std::uint32_t directoryOffset_ = 0;
    const TxtBlockEntry* current_ = nullptr;
};

// The program's text blocks: ProgramDirectory followed by "KAVLEN.RES".
// Open keeps the program-wide open mode and, in read-only mode (ReadOnlyMode),
// opens the file read-only; Close restores the mode.
class TResKavlen : public TTxtResources {
public:
    TResKavlen();
    ~TResKavlen() override;

    int Open() override;
    void Close() override;

private:
    int savedFileMode_ = 0;
    bool modeSaved_ = false;
};

// --- readers
// The printing code hands each reader a TResKavlen made for that print, not
// the one made at start-up: the directory is read anew, so that a KAVLEN.RES
// the firm edits during the run counts from the next print on.
// Each opens the file, selects its block, reads its lines, closes the file
// again. A block that is absent leaves the caller's texts as they were; an
// input/output error (EInOutError) leaves them as they were too.

// Block 1: 27 lines, each padded with spaces or cut to exactly 98 characters
// (the invoice header editor).
void ReadInvoiceHeaderTexts(TTxtResources& texts, std::array<std::string, 27>& lines);
// Block 2: 21 lines of at most 98 characters (text printing of invoices,
// delivery notes, offers and orders).
void ReadDocumentClosingTexts(TTxtResources& texts, std::array<std::string, 21>& lines);
// Block 12: 21 lines of at most 98 characters (sales slips).
void ReadSalesSlipTexts(TTxtResources& texts, std::array<std::string, 21>& lines);
// Block 3: 6 lines of at most 92 characters (stock-document printing).
void ReadStockDocumentNotes(TTxtResources& texts, std::array<std::string, 6>& lines);
// Blocks 4 and 6 (one stock-document layout), 5 and 7 (a second one): 4 lines
// of at most 132 characters. Any other block number reads nothing.
void ReadStockDocumentLayoutTexts(TTxtResources& texts, std::uint16_t block,
                                  std::array<std::string, 4>& lines);
// Blocks 8 to 11: one line of at most maxLength characters (the posting-rule
// code lists). Any other block number reads nothing.
void ReadPostingRuleCaption(TTxtResources& texts, std::uint16_t block, std::string& line,
                            int maxLength);
// The stock journal: block 13 for choice 0, 14 for choice 1 ...
void ReadStockJournalTitle(TTxtResources& texts, int choice, std::string& line, int maxLength);
// ... and block 15 for choice 0, 16 for choice 1. Other choices read nothing.
void ReadStockJournalCaption(TTxtResources& texts, int choice, std::string& line, int maxLength);
// Block 17: 8 lines of at most 48 characters; block 18: 8 lines of at most 53
// (the stock-status reports).
void ReadStockStatusTexts(TTxtResources& texts, std::array<std::string, 8>& lines);
void ReadStockStatusColumnTexts(TTxtResources& texts, std::array<std::string, 8>& lines);

}  // namespace kavlen
