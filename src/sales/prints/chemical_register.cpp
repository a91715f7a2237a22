/*
 * Loads the whole register into memory and closes the file, so lookups run without it. Create
 * fills one vector of entries and two vectors by record number, then sorts the entries. Search
 * gives a position in the sorted entries, which GetText and SubstanceLines take, and an entry's
 * firstLine leads from there into the two unsorted vectors.
 */
#include "sales/prints/chemical_register.h"

#include <algorithm>
#include <cstring>

#include "base/files/file_making.h"
#include "base/files/program_values.h"
#include "base/messages/error_text.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/item_keys.h"
#include "platform/file_variable.h"

namespace kavlen {

namespace {

constexpr std::uint32_t kRecordSize = 83;
constexpr int kFileNotFound = 2;
constexpr int kAccessDenied = 5;
constexpr int kSharingViolation = 32;

// The sort and the search both compare this form, cut to 30 characters, so keys that display alike
// count as one item.
std::string DisplayKey(std::string_view item) {
    return FormatItemCode(item).substr(0, 30);
}

}  // namespace

std::string ChemRegisterFileName() {
    return DataDirectory + "\\KS3Chem.Dat";
}

std::unique_ptr<TSeznamChem> TSeznamChem::Create() {
    FileVar file;
    const std::string name = ChemRegisterFileName();
    AssignFile(file, name);
    int result = ResetFile(file, kRecordSize);
    if (result == kFileNotFound) result = MakeFile(file, kRecordSize);
    if (result == kAccessDenied || result == kSharingViolation) {
        ShowErrorBox("Soubor chemikálií právě opravován z jiné stanice."_kam);
        return nullptr;
    }
    if (result != 0) {
        ShowErrorBox(name + ": \r" + ErrorNumberText(result));
        return nullptr;
    }
    auto list = std::make_unique<TSeznamChem>();
    std::int64_t count = 0;
    RecordCount(file, &count);
    list->texts_.reserve(static_cast<std::size_t>(count));
    for (std::int64_t n = 0; n < count; ++n) {
        ChemSubstanceRecord r{};
        if (SeekFile(file, n) != 0 || BlockRead(file, &r, 1) != 0) break;
        ChemTextRecord text{};
        // Each record is kept as a text line too, whatever its kind. Dropping one would shift the
        // record numbers that firstLine and next refer to.
        std::memcpy(&text, &r, sizeof text);
        list->texts_.push_back(text.text.Str());
        const std::int32_t next = text.next;  // packed: copied out
        list->next_.push_back(next);
        const std::int16_t kind = r.kind;
        // The sign needs its own test: a deleted -1 also has bit 0 set.
        if (kind < 0 || (kind & 1) == 0) continue;
        ChemEntry e;
        e.item = std::string(r.item.View());
        e.name = r.name.Str();
        e.designation = r.designation.Str();
        e.packageSize = r.packageSize.ToDouble();
        e.firstLine = r.firstLine;
        e.record = static_cast<std::int32_t>(n);
        list->Entries.push_back(std::move(e));
    }
    CloseFile(file);
    // Stable, so entries with equal keys stay in file order and Search finds the one with the
    // lower record number.
    std::stable_sort(list->Entries.begin(), list->Entries.end(),
                     [](const ChemEntry& a, const ChemEntry& b) {
                         return DisplayKey(a.item) < DisplayKey(b.item);
                     });
    return list;
}

int TSeznamChem::Search(std::string_view item) const {
    const std::string key = DisplayKey(item);
    for (int i = 0; i < Count(); ++i)
        if (DisplayKey(Entries[static_cast<std::size_t>(i)].item) == key) return i;
    return -1;
}

std::string TSeznamChem::GetText(int index) const {
    const ChemEntry& e = Entries[static_cast<std::size_t>(index)];
    return FormatItemCode(e.item) + "  " + PadRight(30, e.name);
}

std::vector<std::string> TSeznamChem::SubstanceLines(int index) const {
    std::vector<std::string> lines;
    // The -1 of a failed Search may be passed in and gives no lines.
    if (index < 0 || index >= Count()) return lines;
    // The record count bounds both the links and the number of lines: among 4 records, a chain 1,
    // 2, 1 stops after four lines.
    const auto records = static_cast<std::int32_t>(texts_.size());
    // A damaged chain (a link out of the file or a loop) ends the lines.
    for (std::int32_t n = Entries[static_cast<std::size_t>(index)].firstLine;
         n >= 0 && n < records && static_cast<std::int32_t>(lines.size()) < records;
         n = next_[static_cast<std::size_t>(n)]) {
        const std::string& text = texts_[static_cast<std::size_t>(n)];
        lines.push_back(text.empty() ? " " : text);
    }
    while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos)
        lines.pop_back();
    return lines;
}

}  // namespace kavlen
