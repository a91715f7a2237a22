// An amount of crowns and hellers in Czech words (CP1250), as invoices and cash
// vouchers print it.

#include <cmath>

#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"

namespace kavlen {

namespace {

constexpr std::string_view kUnitWords[10] = {
    "",        "jeden"_win, "dva"_win,  "tři"_win, "čtyři"_win,
    "pět"_win, "šest"_win,  "sedm"_win, "osm"_win, "devět"_win,
};
constexpr std::string_view kFeminineOne = "jedna"_win;
constexpr std::string_view kFeminineTwo = "dvě"_win;
constexpr std::string_view kTeenWords[10] = {
    "deset"_win,   "jedenáct"_win, "dvanáct"_win,  "třináct"_win, "čtrnáct"_win,
    "patnáct"_win, "šestnáct"_win, "sedmnáct"_win, "osmnáct"_win, "devatenáct"_win,
};
constexpr std::string_view kTensWords[10] = {
    "",
    "",
    "dvacet"_win,
    "třicet"_win,
    "čtyřicet"_win,
    "padesát"_win,
    "šedesát"_win,
    "sedmdesát"_win,
    "osmdesát"_win,
    "devadesát"_win,
};

// The word after a group: for 1, for 2 to 4, and for 0, 5 to 9 and the teens.
struct GroupWord {
    std::string_view one;
    std::string_view few;
    std::string_view many;
    WordGender gender;
};

constexpr GroupWord kCrowns = {" koruna"_win, " koruny"_win, " korun"_win, WordGender::kFeminine};
constexpr GroupWord kHellers = {" haléř"_win, " haléře"_win, " haléřů"_win, WordGender::kMasculine};
// Groups of three digits from the thousands up, to the largest 6-byte value (about 1.7e38).
constexpr GroupWord kScaleWords[] = {
    {"tisíc"_win, "tisíce"_win, "tisíc"_win, WordGender::kMasculine},
    {"milión"_win, "milióny"_win, "miliónů"_win, WordGender::kMasculine},
    {"miliarda"_win, "miliardy"_win, "miliard"_win, WordGender::kFeminine},
    {"bilión"_win, "bilióny"_win, "biliónů"_win, WordGender::kMasculine},
    {"biliarda"_win, "biliardy"_win, "biliard"_win, WordGender::kFeminine},
    {"trilión"_win, "trilióny"_win, "triliónů"_win, WordGender::kMasculine},
    {"triliarda"_win, "triliardy"_win, "triliard"_win, WordGender::kFeminine},
    {"kvadrilión"_win, "kvadrilióny"_win, "kvadriliónů"_win, WordGender::kMasculine},
    {"kvadriliarda"_win, "kvadriliardy"_win, "kvadriliard"_win, WordGender::kFeminine},
    {"kvintilión"_win, "kvintilióny"_win, "kvintiliónů"_win, WordGender::kMasculine},
    {"kvintiliarda"_win, "kvintiliardy"_win, "kvintiliard"_win, WordGender::kFeminine},
    {"sextilión"_win, "sextilióny"_win, "sextiliónů"_win, WordGender::kMasculine},
};

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// The form of the word after a three-character group, by its tens and units.
std::string_view WordForm(std::string_view group, const GroupWord& word) {
    const char tens = group.size() >= 2 ? group[group.size() - 2] : ' ';
    const char units = group.empty() ? ' ' : group.back();
    if (tens == '1') return word.many;
    if (units == '1') return word.one;
    if (units >= '2' && units <= '4') return word.few;
    return word.many;
}

std::string GroupInWords(std::string_view group, const GroupWord& word) {
    std::string words = ThreeDigitsInWords(group, word.gender);
    words += WordForm(group, word);
    return words;
}

}  // namespace

std::string ThreeDigitsInWords(std::string_view group, WordGender gender) {
    // Padded on the left to three characters; only the first three count.
    const std::string padded = PadLeftCh(group, 3, ' ');
    const char hundreds = padded[0];
    const char tens = padded[1];
    const char units = padded[2];

    std::string words;
    if (hundreds == '1') {
        words += "jednosto";
    } else if (hundreds == '2') {
        words += "dvěstě"_win;
    } else if (hundreds == '3' || hundreds == '4') {
        words += kUnitWords[hundreds - '0'];
        words += "sta";
    } else if (hundreds >= '5' && hundreds <= '9') {
        words += kUnitWords[hundreds - '0'];
        words += "set";
    }

    if (tens >= '2' && tens <= '9') words += kTensWords[tens - '0'];

    if (tens == '1') {
        if (IsDigit(units)) words += kTeenWords[units - '0'];
    } else if (units == '1') {
        words += gender == WordGender::kFeminine ? kFeminineOne : kUnitWords[1];
    } else if (units == '2') {
        words += gender == WordGender::kFeminine ? kFeminineTwo : kUnitWords[2];
    } else if (units >= '3' && units <= '9') {
        words += kUnitWords[units - '0'];
    }
    return words;
}

std::string AmountInWords(long double value) {
    // The sign is not written; the digits of the magnitude are those of the value.
    const std::string text = RealToStr(std::fabs(static_cast<long double>(Real48(value))), 18, 2);
    const std::size_t point = text.find('.');

    std::string words;
    words.reserve(kMaxTextLength);
    int groupIndex = 0;  // 0 the crowns below a thousand, 1 the thousands, ...
    for (std::size_t end = point; end > 0; end = end > 3 ? end - 3 : 0, ++groupIndex) {
        const std::size_t start = end > 3 ? end - 3 : 0;
        const std::string_view group = std::string_view(text).substr(start, end - start);
        const std::string_view digits =
            group.substr(std::min(group.find_first_not_of(' '), group.size()));
        if (digits.empty()) break;  // only the padding is left
        if (groupIndex > static_cast<int>(std::size(kScaleWords)))
            break;  // beyond any 6-byte value
        if (digits == "0" || (groupIndex > 0 && digits == "000")) continue;
        const GroupWord& word = groupIndex == 0 ? kCrowns : kScaleWords[groupIndex - 1];
        words.insert(0, GroupInWords(group, word));
    }

    const std::string_view hellers = std::string_view(text).substr(text.size() - 3);
    if (hellers != ".00") {
        words += ' ';
        words += GroupInWords(hellers, kHellers);
    }
    if (words.size() > kMaxTextLength) words.resize(kMaxTextLength);
    return words;
}

}  // namespace kavlen
