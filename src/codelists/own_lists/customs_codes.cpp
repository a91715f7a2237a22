/*
 * Reads the tariff codes, statistical codes and units of measure into program-wide lists and
 * builds pick lists from the first two. Tariff and statistical lines share one path: they are
 * split into three fields and inserted in code order, and the list's duplicates setting decides
 * whether a repeated code is kept. The unit name of a tariff code takes two steps, from the code
 * to its unit and from the unit to its text, so both the tariff codes and the units must be loaded
 * first. The look-ups are binary searches and depend on the sorted order.
 */
#include "codelists/own_lists/customs_codes.h"

#include <algorithm>

#include "base/files/program_values.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/text_list_file.h"

namespace kavlen {

std::unique_ptr<TKodySazebniku> CustomsCodes;
std::unique_ptr<TKodySazebniku> StatisticalCodes;
std::unique_ptr<std::vector<std::string>> CustomsUnits;

namespace {

std::string Cut(std::string_view text, std::size_t n) {
    return std::string(text.substr(0, std::min(n, text.size())));
}

std::unique_ptr<TKodySazebniku> ReadTariffFile(std::string_view name, bool duplicates) {
    auto list = std::make_unique<TKodySazebniku>(duplicates);
    for (const std::string& line : ReadTextListFile(name)) list->Add(SplitTariffLine(line));
    return list;
}

bool OnlyZeros(std::string_view text) {
    return text.find_first_not_of('0') == std::string_view::npos;
}

}  // namespace

void TKodySazebniku::Add(TKodSazebniku item) {
    // The upper bound places an item after those with an equal code, so statistical codes 10 and
    // 90 of 01012100 stay in file order. It also means a held duplicate can stand only just before
    // this position.
    auto at = std::upper_bound(
        Items.begin(), Items.end(), item.code,
        [](const std::string& code, const TKodSazebniku& e) { return code < e.code; });
    if (!duplicates_ && at != Items.begin() && std::prev(at)->code == item.code) return;
    Items.insert(at, std::move(item));
}

int TKodySazebniku::IndexOf(std::string_view code) const {
    // The lower bound gives the first of several items with an equal code.
    auto at =
        std::lower_bound(Items.begin(), Items.end(), code,
                         [](const TKodSazebniku& e, std::string_view c) { return e.code < c; });
    return at != Items.end() && at->code == code ? static_cast<int>(at - Items.begin()) : -1;
}

TKodSazebniku SplitTariffLine(std::string_view line) {
    // A blank line gives npos; clamping it to the size keeps remove_prefix within its precondition
    // and yields an empty code.
    const std::size_t start = std::min(line.find_first_not_of(' '), line.size());
    line.remove_prefix(start);
    TKodSazebniku item;
    const std::size_t bar1 = line.find('|');
    if (bar1 == std::string_view::npos) {
        item.code = Cut(line, 8);
    } else {
        item.code = Cut(line.substr(0, bar1), 8);
        std::string_view rest = line.substr(bar1 + 1);
        const std::size_t bar2 = rest.find('|');
        // Without a second bar the whole rest is taken and cut to three characters. Bars after the
        // second one stay in the description.
        item.second = Cut(rest.substr(0, bar2), 3);
        if (bar2 != std::string_view::npos)
            item.description = ConvertCP(rest.substr(bar2 + 1), 2, 0);
    }
    if (item.description.empty()) item.description = " ";
    return item;
}

void LoadCustomsCodes() {
    if (CustomsCodes) return;
    auto list = ReadTariffFile(ProgramDirectory + "CIS_KN8.TXT", false);
    // An empty list is not published, so CustomsCodes stays null and the next call reads the file
    // again. The statistical list is published even when empty.
    if (!list->Items.empty()) CustomsCodes = std::move(list);
}

void FreeCustomsCodes() {
    CustomsCodes.reset();
}

void LoadStatisticalCodes() {
    if (StatisticalCodes) return;
    StatisticalCodes = ReadTariffFile(ProgramDirectory + "CIS_STAT.TXT", true);
}

void FreeStatisticalCodes() {
    StatisticalCodes.reset();
}

void LoadCustomsUnits() {
    auto units = std::make_unique<std::vector<std::string>>(
        ReadTextListFile(ProgramDirectory + "CIS_MERJ.TXT"));
    // UnitOfMeasureText searches by bisection, so the lines must be sorted before they are
    // published.
    std::sort(units->begin(), units->end());
    CustomsUnits = std::move(units);
}

void FreeCustomsUnits() {
    CustomsUnits.reset();
}

std::string CustomsCodeUnit(const TKodySazebniku* list, std::string_view code) {
    if (list == nullptr) return {};
    const int i = list->IndexOf(code);
    return i >= 0 ? list->Items[static_cast<std::size_t>(i)].second : std::string();
}

std::string UnitOfMeasureText(std::string_view unit) {
    if (!CustomsUnits || unit.empty()) return {};
    // Whole lines are compared with the bare unit. A prefix sorts before the longer text, so "KG"
    // lands on "KG  kilogram"; a unit that is not listed lands on the next line in order.
    auto at = std::lower_bound(
        CustomsUnits->begin(), CustomsUnits->end(), unit,
        [](const std::string& line, std::string_view u) { return std::string_view(line) < u; });
    if (at == CustomsUnits->end()) return {};
    // The cut applies to the whole line, so at most 46 characters of the name remain after the
    // first four are dropped.
    const std::string line = Cut(*at, 50);
    return line.size() > 4 ? line.substr(4) : std::string();
}

std::string CustomsUnitText(std::string_view code) {
    if (!CustomsCodes) return {};
    return Cut(UnitOfMeasureText(CustomsCodeUnit(CustomsCodes.get(), code)), 40);
}

bool IsCustomsCodeFilled(std::string_view code) {
    return code.find_first_not_of(' ') != std::string_view::npos && code != "00000000";
}

// ---------------------------------------------------------------- pick lists

TLookupKody::TLookupKody(bool withEmpty) : TLookupColl(78, 1, 8), withEmpty_(withEmpty) {
    DescColumn = 10;
    SetText(kLookupCaptionText, "Kód zboží"_kam);
    SetText(kLookupNotFoundText, "Neznámý kód"_kam);
    if (withEmpty) Insert(new std::string(78, ' '));
    if (!CustomsCodes) return;
    // The code is padded to eight characters and followed by one blank, which puts the description
    // in column 10, as DescColumn says.
    for (const TKodSazebniku& item : CustomsCodes->Items)
        Insert(new std::string(item.code +
                               std::string(8 - std::min<std::size_t>(8, item.code.size()), ' ') +
                               " " + item.description));
}

void TLookupKody::Locate(std::string_view text) {
    // For an all-blank text npos + 1 wraps to 0 and the trimmed view is empty, which OnlyZeros
    // accepts. Blank and zero keys therefore both become the empty key.
    const std::string_view trimmed = text.substr(0, text.find_last_not_of(' ') + 1);
    TLookupColl::Locate(withEmpty_ && OnlyZeros(trimmed) ? std::string_view() : text);
}

bool TLookupKody::CheckKey(std::string_view text) {
    const std::string_view trimmed = text.substr(0, text.find_last_not_of(' ') + 1);
    // The same mapping as in Locate, so that a key which finds the blank line is also accepted as
    // valid.
    return TLookupColl::CheckKey(withEmpty_ && OnlyZeros(trimmed) ? std::string_view() : text);
}

std::unique_ptr<TLookupColl> NewCustomsCodeLookup(bool withEmpty) {
    return std::make_unique<TLookupKody>(withEmpty);
}

std::unique_ptr<TLookupColl> NewStatisticalCodeLookup(std::string_view code) {
    auto list = std::make_unique<TLookupColl>(70, 1, 2);
    // Without the list the result has no lines and also no caption or message texts.
    if (!StatisticalCodes) return list;
    list->DescColumn = 4;
    list->SetText(kLookupCaptionText, "Statistický kód"_kam);
    list->SetText(kLookupNotFoundText, "Neznámý kód"_kam);
    // The items are scanned in list order, so the codes appear in the order of their file lines.
    for (const TKodSazebniku& item : StatisticalCodes->Items) {
        if (item.code != code) continue;
        list->Insert(new std::string(
            item.second + std::string(2 - std::min<std::size_t>(2, item.second.size()), ' ') + " " +
            item.description));
    }
    return list;
}

}  // namespace kavlen
