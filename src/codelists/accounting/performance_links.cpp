/*
 * Keeps the links as sorted text lines in memory and carries them between the file and the list
 * window. LoadPerformanceLinks replaces the shared list and fills it through AddLine;
 * SavePerformanceLinks writes back what FileText joins. The window edits a line by TakeOut and
 * TakeIn, passing it through a length-prefixed buffer. TLookupVyk is a separate pick list of
 * performances.
 */
#include "codelists/accounting/performance_links.h"

#include <algorithm>
#include <cstring>

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/own_lists/code_list_files.h"

namespace kavlen {

TVykonSklPol* VykonSklPol = nullptr;

namespace {

// The record buffer of the list window: a length byte and the line.
void PutLine(void* record, std::string_view line) {
    auto* bytes = static_cast<std::uint8_t*>(record);
    // One length byte plus at most 255 characters fills exactly the 256 bytes of RecordSize; a
    // longer line is cut.
    const std::size_t n = std::min<std::size_t>(line.size(), 255);
    bytes[0] = static_cast<std::uint8_t>(n);
    std::memcpy(bytes + 1, line.data(), n);
}
std::string GetLine(const void* record) {
    const auto* bytes = static_cast<const std::uint8_t*>(record);
    return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
}

std::string ItemTextOf(std::string_view line) {
    return std::string(line.size() > 15 ? line.substr(line.size() - 15) : line);
}

}  // namespace

TVykonSklPol::TVykonSklPol() : TAccessCollection(10, 10) {
    HoldStrings();
}

TVykonSklPol::~TVykonSklPol() {
    FreeAll();
}

bool TVykonSklPol::AddLine(std::string line) {
    // Stops at the first line not smaller, which is either the duplicate or the place to insert.
    std::int32_t at = 0;
    while (at < Count() && Line(at) < line) ++at;
    if (at < Count() && Line(at) == line) return false;
    AtInsert(at, new std::string(std::move(line)));
    return true;
}

std::string TVykonSklPol::FileText() const {
    std::string text;
    for (std::int32_t i = 0; i < Count(); ++i) text += Line(i) + "\r\n";
    return text;
}

void TVykonSklPol::GetText(std::int32_t index, std::string& line) {
    const std::string& link = Line(index);
    const std::string code = link.substr(0, 3);
    // Padding before cutting keeps the name at 15 characters, so the item text starts in the same
    // column for short and long names.
    line = "  " + code + " " + PadRight(15, PerformanceName(code)).substr(0, 15) + "  " +
           ItemTextOf(link);
}

void TVykonSklPol::SetNew(void* record) {
    PutLine(record, "");
    Current = Count();
}

void TVykonSklPol::TakeIn(void* record) {
    // An edited line goes to its sorted place, not its old index; one that equals an existing line
    // is dropped silently.
    AddLine(GetLine(record));
}

void TVykonSklPol::TakeOut(std::int32_t index, void* record) {
    // Copy first: AtFree removes the string that Line refers to.
    PutLine(record, Line(index));
    AtFree(index);
}

std::string PerformanceLinkFileName() {
    return DataDirectory + "\\KVC10.DAT";
}

void LoadPerformanceLinks() {
    FreePerformanceLinks();
    VykonSklPol = new TVykonSklPol;
    const std::string text = ReadCodeListFile(PerformanceLinkFileName());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) VykonSklPol->AddLine(std::move(line));
        // A last line without a line feed ends at the text size, so this step ends the loop.
        at = end + 1;
    }
}

void FreePerformanceLinks() {
    delete VykonSklPol;
    VykonSklPol = nullptr;
}

bool SavePerformanceLinks(const TVykonSklPol& list) {
    return SaveCodeListFile(PerformanceLinkFileName(), list.FileText());
}

std::string PerformanceLinkItem(std::string_view link) {
    // A full link is 3 + 2 + 15 = 20 characters, and anything beyond is ignored; a shorter one
    // yields its last 15.
    return link.size() >= 20 ? std::string(link.substr(5, 15)) : ItemTextOf(link);
}

TLookupVyk::TLookupVyk() : TLookupColl(30, 2, 3) {
    DescColumn = 6;
    SetText(kLookupCaptionText, " Názvy výkonů "_kam);
    SetText(kLookupNotFoundText, "Tento výkon neexistuje v NAZVY19"_kam);
    ReadRdaTableRecords("NAZVY19", [this](TRdaFile& t) {
        std::string code, name;
        t.GetText("VYK", code);
        t.GetText("N19", name);
        // Blank, three-digit code, blank: the name starts at column 6, which DescColumn states.
        Insert(new std::string(" " + code + " " + Koi8ToInput(name)));
    });
}

}  // namespace kavlen
