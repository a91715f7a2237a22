// Padding, cutting, trimming, tokens, plain upper case, overwriting and the 8.3
// file-name mask. The padding routines build their result in one allocation
// (none at all for short widths) and never look beyond the text they were given.

#include "base/text/text_routines.h"

#include <cstring>

#include "base/text/text_width.h"

namespace kavlen {

using text_detail::ClampWidth;
using text_detail::CutTo;
using text_detail::Head;

namespace {

// The limit as a size_t, so that it compares with text sizes without mixing signed and unsigned.
constexpr std::size_t kMax = kMaxTextLength;

// Changes "a" to "z" only. Accented letters keep their bytes in any code page; UpCaseCz is the one
// that knows them.
char PlainUpper(char ch) {
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// The result is a view into the caller's text and lives no longer than it. A text of nothing but
// `ch` gives an empty view.
std::string_view TrimLeading(std::string_view text, char ch) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ch) ++i;
    return text.substr(i);
}

std::string_view TrimTrailing(std::string_view text, char ch) {
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ch) --n;
    return text.substr(0, n);
}

// The text's leading characters up to `width`, then `fill` up to the width.
std::string FillRight(std::string_view text, std::size_t width, char fill) {
    std::string result(width, fill);
    std::string_view kept = Head(text, width);
    // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (!kept.empty()) std::memcpy(result.data(), kept.data(), kept.size());
    return result;
}

// `fill` in front of `kept` up to `width`; `kept` is at most `width` long.
std::string FillLeft(std::string_view kept, std::size_t width, char fill) {
    std::string result(width, fill);
    // The offset would wrap round if `kept` were longer than the width, so PadLeftCh and PadLeft
    // cut it before calling.
    if (!kept.empty()) std::memcpy(result.data() + (width - kept.size()), kept.data(), kept.size());
    return result;
}

// Leading spaces go first; the token runs to the first separator, which goes
// with it. Without a separator the whole rest is the token.
std::string CutTokenFrom(std::string& text, char separator) {
    // "  12:7" with ":" returns "12" and leaves "7". Spaces after the token's first character stay
    // in it.
    std::size_t start = text.find_first_not_of(' ');
    // A text of spaces only is emptied too, so a loop that runs until the text is empty, as in
    // NumberInList, comes to its end.
    if (start == std::string::npos) {
        text.clear();
        return {};
    }
    std::size_t sep = text.find(separator, start);
    std::string token;
    if (sep == std::string::npos) {
        token.assign(text, start);
        text.clear();
    } else {
        // A separator standing first gives an empty token: ":5" returns "" and leaves "5". An
        // empty token therefore does not mean that the text is used up; test the text itself.
        token.assign(text, start, sep - start);
        text.erase(0, sep + 1);
    }
    return token;
}

// One half of an 8.3 pattern: up to `length` characters of the text from `pos`,
// stopping at `stop` (when not 0); "*" stands for one "?"; "?" fills the rest.
void ExpandMaskPart(std::string_view text, std::size_t& pos, std::size_t length, char stop,
                    char* out) {
    std::size_t n = 0;
    // The stop character is not consumed; `pos` is left on it for ExpandMask83 to skip.
    while (n < length && pos < text.size() && (stop == 0 || text[pos] != stop)) {
        out[n++] = text[pos] == '*' ? '?' : text[pos];
        ++pos;
    }
    while (n < length) out[n++] = '?';
}

void ExpandMask83(std::string_view text, char (&out)[12]) {
    std::size_t pos = 0;
    ExpandMaskPart(text, pos, 8, '.', out);
    out[8] = '.';
    // The dot is optional after a full eight-character name: "ABCDEFGHTXT" expands to
    // "ABCDEFGH.TXT".
    if (pos < text.size() && text[pos] == '.') ++pos;
    ExpandMaskPart(text, pos, 3, 0, out + 9);
}

}  // namespace

// --- padding, cutting, trimming

std::string PadRightCh(std::string_view text, int width, char fill) {
    return FillRight(text, ClampWidth(width), fill);
}

// A text that is too long keeps its beginning here, while PadLeft keeps its end: "12345" at width
// 3 gives "123" here and "345" there.
std::string PadLeftCh(std::string_view text, int width, char fill) {
    std::size_t n = ClampWidth(width);
    return FillLeft(Head(text, n), n, fill);
}

std::string PadRight(int width, std::string_view text) {
    return FillRight(text, ClampWidth(width), ' ');
}

std::string PadLeft(int width, std::string_view text) {
    std::size_t n = ClampWidth(width);
    std::string_view kept = text.size() > n ? text.substr(text.size() - n) : text;
    return FillLeft(kept, n, ' ');
}

// Compares the first `width` columns as if both texts were filled with spaces, so "AB" equals "AB
// ". Anything beyond the width is ignored, and a width of 0 makes all texts equal. The order is
// that of unsigned byte codes, not the alphabetical one of CompareCz.
int ComparePadded(int width, std::string_view a, std::string_view b) {
    std::size_t n = ClampWidth(width);
    for (std::size_t i = 0; i < n; ++i) {
        auto ca = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
        auto cb = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

std::string JustifyLeft(std::string_view text, int width) {
    std::string_view rest = TrimLeading(text, ' ');
    // A width of 0 or less asks for trimming without padding.
    if (width > 0) return FillRight(rest, ClampWidth(width), ' ');
    return std::string(Head(rest, kMax));
}

std::string JustifyRight(std::string_view text, int width) {
    std::string_view rest = TrimTrailing(text, ' ');
    // PadLeft keeps the end of a text longer than the width, so its first characters are the ones
    // lost.
    if (width > 0) return PadLeft(width, rest);
    return std::string(Head(rest, kMax));
}

// The mode, in either case, says where `ch` is removed: "A" everywhere, "B" at both ends, "L" in
// front, "R" at the end. Any other mode removes nothing, but the cut to 255 still applies.
std::string StripChar(char mode, char ch, std::string_view text) {
    std::string_view kept = text;
    switch (PlainUpper(mode)) {
        case 'A': {
            std::string result;
            result.reserve(std::min(text.size(), kMax));
            // The limit counts kept characters, so text beyond column 255 can still move up into
            // the room left by removed ones.
            for (char c : text)
                if (c != ch && result.size() < kMax) result.push_back(c);
            return result;
        }
        case 'B':
            kept = TrimTrailing(TrimLeading(text, ch), ch);
            break;
        case 'L':
            kept = TrimLeading(text, ch);
            break;
        case 'R':
            kept = TrimTrailing(text, ch);
            break;
        default:
            break;
    }
    return std::string(Head(kept, kMax));
}

// Takes the modes of StripChar but overwrites instead of removing: "0070" with "0" to a space
// gives "  70" for "L" and "  7 " for "B".
std::string ReplaceCharAnsi(char mode, char oldCh, char newCh, std::string_view text) {
    std::string result(text);
    auto replaceLeading = [&] {
        for (char& c : result) {
            if (c != oldCh) break;
            c = newCh;
        }
    };
    auto replaceTrailing = [&] {
        for (auto it = result.rbegin(); it != result.rend() && *it == oldCh; ++it) *it = newCh;
    };
    switch (PlainUpper(mode)) {
        case 'A':
            for (char& c : result)
                if (c == oldCh) c = newCh;
            break;
        case 'B':
            // When the whole text is `oldCh`, this first pass changes all of it and the second
            // stops at the first character.
            replaceTrailing();
            replaceLeading();
            break;
        case 'L':
            replaceLeading();
            break;
        case 'R':
            replaceTrailing();
            break;
        default:
            break;
    }
    return result;
}

std::string Spaces(int n) {
    return std::string(ClampWidth(n), ' ');
}

std::string RepeatChar(char ch, int n) {
    return std::string(ClampWidth(n), ch);
}

int CountLeadingChar(char ch, std::string_view text) {
    return static_cast<int>(text.size() - TrimLeading(text, ch).size());
}

// The position is 1-based, which leaves 0 free for "not found": the last "." of "A.B.C" is at 4.
int LastCharPos(char ch, std::string_view text) {
    std::size_t pos = text.rfind(ch);
    return pos == std::string_view::npos ? 0 : static_cast<int>(pos + 1);
}

// An empty text passes, so a caller that needs a number has to test for emptiness itself. Signs
// and spaces fail.
bool IsAllDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// --- tokens, case, overwriting

std::string CutToken(std::string& text, int capacity, char separator) {
    // The token is looked for in the whole text before anything is cut. The capacity then limits
    // the remaining text, not the token, which has the general limit of 255.
    std::string token = CutTokenFrom(text, separator);
    CutTo(text, ClampWidth(capacity));
    CutTo(token, kMax);
    return token;
}

std::string CutTokenAnsi(std::string& text, char separator) {
    return CutTokenFrom(text, separator);
}

std::string UpperStr(std::string_view text) {
    std::string result(Head(text, kMax));
    UpperStrInPlace(result);
    return result;
}

void UpperStrInPlace(std::string& text) {
    for (char& c : text) c = PlainUpper(c);
}

// Only the first "&" counts: "S&ave" answers to "a" and "A". A caption without one, or with it as
// the last character, matches no key.
bool MatchesHotKey(char key, std::string_view caption) {
    std::size_t amp = caption.find('&');
    return amp != std::string_view::npos && amp + 1 < caption.size() &&
           PlainUpper(caption[amp + 1]) == PlainUpper(key);
}

std::string OverlayText(int position, std::string_view source, std::string_view target) {
    // A position before the first column writes from the first column.
    std::size_t start = position < 1 ? 0 : static_cast<std::size_t>(position) - 1;
    std::size_t end = start + source.size();
    std::string result;
    // Position 4, source "XY" and target "A" give an end of 5 and the result "A  XY". A target
    // reaching past the end keeps its tail, since the resize only lengthens.
    if (end <= kMax) {
        result.assign(Head(target, kMax));
        if (result.size() < end) result.resize(end, ' ');
        source.copy(result.data() + start, source.size());
    } else {
        // Past the last column the target keeps its first position - 1
        // characters and the source gives its first 255 - position.
        std::size_t kept = std::min(start, kMax);
        // Position 250 with ten source characters ends at 259, so 249 characters of the target and
        // 5 of the source are taken. The test keeps the subtraction from wrapping round from
        // position 255 on.
        std::size_t fromSource = start + 1 < kMax ? kMax - (start + 1) : 0;
        result.assign(Head(target, kept));
        // A target shorter than the kept part is widened with spaces, so that the source still
        // starts in its own column.
        result.resize(kept, ' ');
        result.append(Head(source, fromSource));
    }
    return result;
}

void OverwriteAt(std::string_view source, std::string& target, int capacity, int position) {
    // The result is built apart and moved in at the end, so `source` may be a view of `target`
    // itself.
    std::string result = OverlayText(position, source, target);
    CutTo(result, ClampWidth(capacity));
    target = std::move(result);
}

void AppendLimited(std::string_view text, std::string& target, int capacity) {
    std::size_t limit = ClampWidth(capacity);
    // Without the test the subtraction would wrap round for a target already above the limit. Such
    // a target gets nothing added and is cut below.
    if (target.size() < limit) target.append(Head(text, limit - target.size()));
    CutTo(target, limit);
}

void PCharInsert(std::string_view text, std::string& buffer, int position) {
    // std::string::insert throws when the position is past the end, so it is held to the buffer's
    // size. The buffer is not cut to 255 afterwards.
    std::size_t at =
        position < 1 ? 0
                     : std::min<std::size_t>(static_cast<std::size_t>(position) - 1, buffer.size());
    buffer.insert(at, text);
}

// --- file-name mask

bool MatchWildcard83(std::string_view mask, std::string_view fileName) {
    char a[12], b[12];
    // Mask and name are expanded alike, so what either leaves out becomes "?" and matches any
    // character. Letters compare by exact byte, so both must come in the same case.
    ExpandMask83(mask, a);
    ExpandMask83(fileName, b);
    for (int i = 0; i < 12; ++i)
        if (a[i] != b[i] && a[i] != '?' && b[i] != '?') return false;
    return true;
}

}  // namespace kavlen
