/*
 * Keeps text lines sorted by a key held in fixed columns and finds them from what a user types.
 * Typed text is right-aligned into a probe line, which the collection's Search then compares with
 * stored lines through Compare. Locate and CheckKey move Current on a hit, while NameOfKey uses
 * the same search just to read a description. Lines stay in the file code page, and conversion
 * happens when a key or description goes out.
 */
#include "base/lookup_collection.h"

#include "base/messages/message_box.h"
#include "base/string_collection.h"
#include "base/text/code_page.h"
#include "base/text/text_routines.h"

namespace kavlen {

TLookupColl::TLookupColl(std::int32_t lineWidth, std::int32_t keyPos, std::int32_t keyLen)
    : TCollWithCache(10, 10), LineWidth(lineWidth), KeyPos(keyPos), KeyLen(keyLen) {
    HoldStrings();
    Duplicates = true;
}

void TLookupColl::FreeItem(Item item) {
    FreeString(item);
}

std::string_view TLookupColl::KeyOfLine(std::string_view line) const {
    // The columns as far as the line reaches.
    std::size_t start = KeyPos > 1 ? static_cast<std::size_t>(KeyPos - 1) : 0;
    // Past the end substr would throw, and a negative KeyLen would become a huge size_t. With
    // KeyPos 3 and KeyLen 2, "e 1" gives "1" and "d" gives an empty key.
    if (start >= line.size() || KeyLen <= 0) return {};
    return line.substr(start, static_cast<std::size_t>(KeyLen));
}

int TLookupColl::Compare(Key key1, Key key2) {
    if (key1 == nullptr) return -1;
    return CompareOrdinal(KeyOfLine(ItemText(key1)), KeyOfLine(ItemText(key2)));
}

const std::string& TLookupColl::LineAt(std::int32_t index) const {
    // Stands in when ItemAt yields null. It must be static, since the caller receives a reference
    // that outlives this call.
    static const std::string kNone;
    const auto* line = ItemAt<const std::string>(index);
    return line ? *line : kNone;
}

void TLookupColl::GetText(std::int32_t index, std::string& line) {
    line = std::string_view(LineAt(index)).substr(0, kMaxTextLength);
}

std::string TLookupColl::AlignTypedKey(std::string_view text) const {
    // The padding also covers the columns before the key, so KeyOfLine can cut the result like a
    // stored line. With KeyPos 3 and KeyLen 2, "7" becomes three spaces and "7", whose key is "
    // 7".
    return JustifyRight(text, KeyPos + KeyLen - 1);
}

bool TLookupColl::FindTyped(std::string_view text, std::int32_t& index) {
    // The probe has the same type as the stored items because Compare reads both sides through
    // ItemText.
    const std::string key = AlignTypedKey(text);
    return Search(&key, index);
}

void TLookupColl::Locate(std::string_view text) {
    if (!KeySearch) return;
    std::int32_t index = 0;
    if (FindTyped(text, index))
        Current = index;
    else if (Current == -1)
        Current = 0;
}

bool TLookupColl::SearchTyped(std::string_view text) {
    if (IncrementalSearch) Locate(text);
    return IncrementalSearch;
}

void TLookupColl::GetKeyText(std::int32_t index, std::string& text) {
    text = FileToScreen(KeyOfLine(LineAt(index)));
}

void TLookupColl::AfterKeyCommand(std::int32_t&) {}

bool TLookupColl::CheckKey(std::string_view text) {
    // With both flags off the answer is already known, so the search is skipped and Current stays
    // put even for a listed key.
    if (!MustExist && !ShowNotFound) return true;
    std::int32_t index = 0;
    const bool found = FindTyped(text, index);
    if (found) Current = index;
    if (!found && ShowNotFound && !NotFoundMessage.empty()) ShowErrorBox(NotFoundMessage);
    return found || !MustExist;
}

void TLookupColl::KeyCommand(std::uint16_t&, std::int32_t) {}

void TLookupColl::AfterSelect(std::int32_t&) {}

bool TLookupColl::HotKeyPressed() {
    return false;
}

char TLookupColl::ConvertTypedChar(char c) {
    return ConvertCharCP(c, ScreenCodePage, FileCodePage);
}

void TLookupColl::SetSearchPrompt(std::string_view text) {
    SearchPrompt = text;
}

void TLookupColl::NameOfKey(std::string_view keyText, std::string& description) {
    // Set first, so that the early return leaves a blank. A line that is found but ends before
    // DescColumn gives an empty string instead.
    description = " ";
    std::int32_t index = 0;
    if (DescColumn <= 0 || !FindTyped(keyText, index)) return;
    std::string_view line = LineAt(index);
    auto start = static_cast<std::size_t>(DescColumn - 1);
    std::string_view rest =
        start < line.size() ? line.substr(start, kMaxTextLength) : std::string_view();
    description = ConvertDescription ? FileToScreen(rest) : std::string(rest);
}

void TLookupColl::BeforeLookup() {}

std::int32_t TLookupColl::AdjustBounds(int, std::int32_t value) {
    return value;
}

void TLookupColl::FilterButtonState(bool&, bool&) {}

void TLookupColl::ApplyFilter(std::string_view) {}

void TLookupColl::SetText(int which, std::string_view text) {
    text = text.substr(0, kMaxTextLength);
    switch (which) {
        case kLookupCaptionText:
            Caption = text;
            break;
        case kLookupNotFoundText:
            NotFoundMessage = text;
            break;
        case kLookupSearchPromptText:
            SearchPrompt = text;
            break;
        default:
            break;
    }
}

}  // namespace kavlen
