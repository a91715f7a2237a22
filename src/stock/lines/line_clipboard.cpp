/*
 * Queues copied document lines in memory and gives them back front first. AddLinesToClipboard
 * makes the shared object on demand and appends; PasteFirstEntry copies the front entry but leaves
 * it queued, and DropFirstEntry removes it as a separate step once the caller has accepted the
 * line.
 */
#include "stock/lines/line_clipboard.h"

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "core/program/item_keys.h"

namespace kavlen {

std::unique_ptr<TShrankaB> LineClipboard;

void TShrankaB::Add(const DocumentRecord& line) {
    ClipboardEntry e;
    // Kept as key text, not in stored form; PasteFirstEntry turns it back with ItemKeyFromText.
    e.itemText = ItemKeyText(line.item.View()).substr(0, 15);
    e.name = std::string(line.name.View()).substr(0, 30);
    e.unitPrice = line.unitPrice;
    e.salePrice = line.salePrice;
    e.quantity = line.quantity;
    Entries.push_back(std::move(e));
}

std::string TShrankaB::Text(std::size_t n) const {
    // at() throws std::out_of_range for an n past the last entry.
    const ClipboardEntry& e = Entries.at(n);
    std::string t = (e.itemText + " ").substr(0, 16);
    t = (t + e.name).substr(0, 46);
    t += RealToStr(static_cast<long double>(e.unitPrice), 12, 2);
    t += RealToStr(static_cast<long double>(e.salePrice), 12, 2);
    return t;
}

void CreateClipboard() {
    LineClipboard = std::make_unique<TShrankaB>();
}

void FreeClipboard() {
    LineClipboard.reset();
}

void AddLinesToClipboard(const std::vector<DocumentRecord>& lines, bool emptyFirst) {
    if (LineClipboard && emptyFirst) LineClipboard->Entries.clear();
    if (!LineClipboard) CreateClipboard();
    for (const DocumentRecord& line : lines) LineClipboard->Add(line);
}

bool PasteFirstEntry(DocumentRecord& record) {
    // Both tests are needed: copying an empty list of lines leaves an object without entries. The
    // record stays untouched on false.
    if (!LineClipboard || LineClipboard->Entries.empty()) return false;
    const ClipboardEntry& e = LineClipboard->Entries.front();
    record.item = ItemKeyFromText(e.itemText);
    record.name = e.name;
    record.unitPrice = e.unitPrice;
    record.salePrice = e.salePrice;
    record.quantity = e.quantity;
    return true;
}

void DropFirstEntry() {
    if (!LineClipboard) return;
    if (!LineClipboard->Entries.empty())
        LineClipboard->Entries.erase(LineClipboard->Entries.begin());
    if (LineClipboard->Entries.empty()) FreeClipboard();
}

}  // namespace kavlen
