#pragma once
// The line clipboard ("Schránka vět B dokladu"): the lines of one document
// copied to be entered one by one into another. It keeps what a new line
// needs (item, name, prices, quantity), lives in memory for the run of the
// program and outlives the lines window; every pasted line still goes
// through the line dialog and its checks.

#include <memory>
#include <string>
#include <vector>

#include "base/numbers/real48.h"
#include "core/program/document_record.h"

namespace kavlen {

struct ClipboardEntry {
    std::string itemText;  // item number as key text, at most 15
    std::string name;      // at most 30
    Real48 unitPrice;
    Real48 salePrice;
    Real48 quantity;
};

class TShrankaB {
public:
    std::vector<ClipboardEntry> Entries;
    void Add(const DocumentRecord& line);
    // The entry's display line: key text and blank (16), name (to 46), unit
    // and sale price 12 wide with 2 decimals.
    std::string Text(std::size_t n) const;
};

// The program-wide clipboard; none until the first copy.
extern std::unique_ptr<TShrankaB> LineClipboard;
void CreateClipboard();
void FreeClipboard();
// Every line appended, the clipboard made when there is none; with
// `emptyFirst` its entries are dropped before.
void AddLinesToClipboard(const std::vector<DocumentRecord>& lines, bool emptyFirst);
// Writes the first entry into the line record (item, name, prices, quantity).
bool PasteFirstEntry(DocumentRecord& record);
// After an accepted paste: the first entry leaves; an empty clipboard is freed.
void DropFirstEntry();

}  // namespace kavlen
