/*
 * Builds the program-wide list of countries of origin and that of the EU states, answers look-ups
 * between country numbers and codes, and fills the pick lists. A file line is first brought into
 * fixed columns (number in the first three characters, code at offset 4, name from offset 7), and
 * the insertion and the look-ups rely on that layout. Without a loaded country list the look-ups
 * fall back to "CZ" or an empty line. A pick list copies its lines when constructed, so a list
 * loaded afterwards does not reach it.
 */
#include "codelists/own_lists/countries_of_origin.h"

#include <algorithm>

#include "base/files/file_helpers.h"
#include "base/files/program_values.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/text_list_file.h"

namespace kavlen {

std::unique_ptr<TStatySP> StatySP;
std::unique_ptr<std::vector<std::string>> StatySOSU;

namespace {

// CZ has to stay the first entry: TLookupStat leaves it out by starting at index 1, not by testing
// the code.
constexpr const char* kEuStates[] = {"  0 CZ Česká republika",
                                     "  1 AT Rakousko",
                                     "  2 BE Belgie",
                                     "  3 CY Kypr",
                                     "  4 DE Německo",
                                     "  5 DK Dánsko",
                                     "  6 EE Estonsko",
                                     "  7 ES Španělsko",
                                     "  8 FI Finsko",
                                     "  9 FR Francie (a Monaco)",
                                     " 10 GB Spojené království",
                                     " 11 GR Řecko",
                                     " 12 HU Maďarsko",
                                     " 13 IE Irsko",
                                     " 14 IT Itálie",
                                     " 15 LT Litva",
                                     " 16 LU Lucembursko",
                                     " 17 LV Lotyšsko",
                                     " 18 MT Malta",
                                     " 19 NL Nizozemí",
                                     " 20 PL Polsko",
                                     " 21 PT Portugalsko",
                                     " 22 SE Švédsko",
                                     " 23 SI Slovinsko",
                                     " 24 SK Slovensko"};

constexpr const char* kRegions[] = {
    " 0 kraj je neznámý", "10 Hl. město Praha", "20 Středočeský kraj",
    "31 Jihočeský kraj",  "32 Plzeňský kraj",   "41 Karlovarský kraj",
    "42 Ústecký kraj",    "51 Liberecký kraj",  "52 Královéhradecký kraj",
    "53 Pardubický kraj", "61 Vysočina",        "62 Jihomoravský kraj",
    "71 Olomoucký kraj",  "72 Zlínský kraj",    "80 Moravskoslezský kraj",
    "99 kraj je neznámý"};

std::string Kam(const char* utf8) {
    return Utf8ToCodePage(0, utf8);
}

// The result is a view into the given line and must not outlive it; a line shorter than three
// characters is returned whole.
std::string_view NumberPart(std::string_view line) {
    return line.substr(0, std::min<std::size_t>(3, line.size()));
}

// The unknown origin line has blanks at these two places, so its code is two blanks, not an empty
// string.
std::string CodeOfLine(std::string_view line) {
    return line.size() >= 6 ? std::string(line.substr(4, 2)) : std::string();
}

}  // namespace

std::string UnknownOriginLine() {
    return "  0    Původ neznámý"_kam;
}

std::string CountryLineOfFileLine(std::string_view line) {
    // The cut to 80 comes before the conversion, so it counts characters of the source file.
    std::string text = ConvertCP(line.substr(0, std::min<std::size_t>(80, line.size())), 2, 0);
    // The number right-aligned in three characters, its leading zeros blanks,
    // so that "004" and "4" are one number.
    const std::size_t bar = std::min(text.find('|'), text.size());
    // A line without a bar counts as all number, and the clamped position keeps the later substr
    // from throwing.
    std::string number = text.substr(0, bar);
    const std::size_t digits = std::min(number.find_first_not_of("0 "), number.size());
    // For "044" one character goes, leaving "44", which is then padded to " 44"; "44" ends up the
    // same, so the two collide in AddFileLine.
    number.erase(0, digits);
    if (number.size() < 3) number.insert(0, 3 - number.size(), ' ');
    text = number + text.substr(bar);
    std::replace(text.begin(), text.end(), '|', ' ');
    return text;
}

TStatySP::TStatySP() {
    Lines.push_back(UnknownOriginLine());
}

bool TStatySP::AddFileLine(std::string_view line) {
    std::string text = CountryLineOfFileLine(line);
    // Blanks sort below digits, so right-aligned numbers compare as text in numeric order: "  4",
    // " 40", " 44". The position found is also the one place where an equal number can stand.
    auto at = std::lower_bound(
        Lines.begin(), Lines.end(), text,
        [](const std::string& a, const std::string& b) { return NumberPart(a) < NumberPart(b); });
    if (at != Lines.end() && NumberPart(*at) == NumberPart(text)) return false;
    Lines.insert(at, std::move(text));
    return true;
}

// The pointer leads into Lines and is invalid once a line is added or the list is freed.
const std::string* TStatySP::LineOf(int number) const {
    const std::string key = IntToStrWidth(number, 3);
    auto at = std::lower_bound(
        Lines.begin(), Lines.end(), key,
        [](const std::string& a, const std::string& k) { return NumberPart(a) < k; });
    return at != Lines.end() && NumberPart(*at) == key ? &*at : nullptr;
}

void LoadCountriesOfOrigin() {
    if (StatySP) return;
    // The list is filled locally and published last, so a read that throws leaves StatySP null and
    // a later call tries again.
    auto list = std::make_unique<TStatySP>();
    std::string name = ProgramDirectory + "CIS_ZEME.TXT";
    if (!FileFound(name)) name = DataDirectory + "\\KVC09.DAT";
    for (const std::string& line : ReadTextListFile(name)) list->AddFileLine(line);
    StatySP = std::move(list);
}

void FreeCountriesOfOrigin() {
    StatySP.reset();
}

void LoadEUStates() {
    if (StatySOSU) return;
    StatySOSU = std::make_unique<std::vector<std::string>>();
    for (const char* line : kEuStates) StatySOSU->push_back(Kam(line));
}

void FreeEUStates() {
    StatySOSU.reset();
}

std::string CountryOfOriginCode(int number) {
    // Number 0 is answered here, before the search, although the list holds a line for it;
    // otherwise its two blanks would be returned as the code.
    if (number < 1 || !StatySP) return "CZ";
    const std::string* line = StatySP->LineOf(number);
    return line != nullptr ? CodeOfLine(*line) : std::string("CZ");
}

std::string CountryLineByCode(std::string_view code) {
    if (!StatySP) return {};
    // The lines are ordered by number, not by code, so this has to be a linear scan; the first
    // match wins.
    for (const std::string& line : StatySP->Lines)
        if (CodeOfLine(line) == code) return line;
    return {};
}

TLookupSP::TLookupSP() : TLookupColl(30, 1, 3) {
    DescColumn = 8;
    SetText(kLookupCaptionText, "Země původu"_kam);
    SetText(kLookupNotFoundText, "Neznámý kód"_kam);
    if (StatySP)
        for (const std::string& line : StatySP->Lines) Insert(new std::string(line));
    else
        Insert(new std::string(UnknownOriginLine()));
}

TLookupStat::TLookupStat() : TLookupColl(30, 5, 2) {
    DescColumn = 8;
    SetText(kLookupNotFoundText, "Neznámý kód"_kam);
    // The lines come straight from the fixed table, so this pick list works whether or not
    // LoadEUStates was called.
    for (std::size_t i = 1; i < std::size(kEuStates); ++i)
        Insert(new std::string(Kam(kEuStates[i])));
}

std::unique_ptr<TLookupColl> NewRegionOfOriginLookup() {
    auto list = std::make_unique<TLookupColl>(30, 1, 2);
    list->DescColumn = 4;
    list->SetText(kLookupCaptionText, "Kraj původu"_kam);
    list->SetText(kLookupNotFoundText, "Neznámý kód"_kam);
    for (const char* line : kRegions) list->Insert(new std::string(Kam(line)));
    return list;
}

}  // namespace kavlen
