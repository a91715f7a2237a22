/*
 * Classifies text by its bytes and then converts it with the page found. DetectParTextPage looks
 * at the lines together and gives one answer for them, which the caller hands to ParTextToScreen
 * line by line.
 */
#include "core/par_file_texts.h"

#include "base/text/code_page.h"
#include "base/text/code_page_tables.h"

namespace kavlen {

namespace {

bool IsValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();)
        if (code_page_tables::DecodeUtf8(text, pos) == code_page_tables::kInvalidUtf8) return false;
    return true;
}

bool IsLetterIn(int page, unsigned char byte) {
    const char32_t u = code_page_tables::ByteToUnicode(page, byte);
    // The section sign is let through separately, as it is no letter.
    return u == U'§' || code_page_tables::LetterIdentity(u) != 0;
}

}  // namespace

ParTextPage DetectParTextPage(const std::vector<std::string_view>& texts) {
    bool high = false, utf8 = true, allKamenicky = true, someNotKoi8 = false;
    for (std::string_view text : texts) {
        utf8 = utf8 && IsValidUtf8(text);
        for (char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) continue;
            high = true;
            allKamenicky = allKamenicky && IsLetterIn(kKamenicky, byte);
            someNotKoi8 = someNotKoi8 || !IsLetterIn(kKoi8Cs, byte);
        }
    }
    // Plain ASCII is valid UTF-8 too, so a high byte is required. UTF-8 is tested first because
    // the tests below look at single bytes only and know nothing of sequences.
    if (high && utf8) return ParTextPage::Utf8;
    if (high && allKamenicky && someNotKoi8) return ParTextPage::Kamenicky;
    return ParTextPage::Koi8Cs;
}

std::string ParTextToScreen(std::string_view text, ParTextPage page) {
    switch (page) {
        case ParTextPage::Utf8:
            return Utf8ToCodePage(ScreenCodePage, text);
        case ParTextPage::Kamenicky:
            return ConvertCP(text, kKamenicky, ScreenCodePage);
        case ParTextPage::Koi8Cs:
            break;
    }
    return ConvertCP(text, kKoi8Cs, ScreenCodePage);
}

}  // namespace kavlen
