/*
 * Builds the lines of the pick lists and tests typed codes against those lines or the table behind
 * them. A line is plain text with the key at a fixed column, counted from 1, and the name after
 * it, so the columns given to TLookupColl, the line format and the key made from typed text must
 * agree. The cost structure works a step earlier: LoadTable packs records into sorted text keys,
 * Select sets the chosen plant, centre and performance, and LevelList cuts one level's codes out
 * of the matching keys for TLookupPodStruk. That structure and the last picked warehouse are
 * shared globals.
 */
#include "codelists/accounting/pick_lists.h"

#include <algorithm>

#include "base/files/file_helpers.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/data_file_names.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/site_switches.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"

namespace kavlen {

TCostStructure* CostStructure = nullptr;
// Zero-based line index, not a warehouse number. A list made later may be shorter, so TLookupSklad
// checks the range before using it.
std::int32_t LastWarehousePicked = 0;

namespace {

// Option bit that puts centres and job orders in name order; the other levels stay in code order
// whatever it says.
constexpr std::int32_t kNameOrderOption = 0x10000000;

// Removes blanks at both ends only. Text of nothing but blanks gives an empty string, which has to
// be returned before the length is worked out: " 2 " has first 1 and last 1, so one character is
// kept.
std::string Trim(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string Cut(std::string text, std::size_t n) {
    if (text.size() > n) text.resize(n);
    return text;
}

// A typed code that reads as 0 (empty included).
bool ReadsAsZero(std::string_view text) {
    // "", "  " and "000" read as 0; "0a" does not, because the whole text must be digits.
    const std::string t = Trim(text);
    return t.empty() || (IsAllDigits(t) && TextToInt(t) == 0);
}

// The list stores pointers to std::string, and TLookupPodStruk::Compare casts its keys back to
// that type, so nothing else may be inserted into these lists.
void AddLine(TLookupColl& list, std::string line) {
    list.Insert(new std::string(std::move(line)));
}

// The text is returned as GetText gives it, without trimming. LoadTable joins such fields into a
// key that LevelList slices by position, so a shortened field would shift the codes after it.
std::string FieldText(TRdaFile& table, std::string_view field) {
    std::string text;
    table.GetText(field, text);
    return text;
}

}  // namespace

// --- the cost structure

TCostStructure::TCostStructure() {
    // In single-plant mode Plots and Machines stay empty, so levels 5 and 6 have no codes to
    // offer.
    LoadTable("VAZBY19", Combinations, "ZAK");
    if (!SinglePlantMode) {
        LoadTable("VAZBY18", Plots, "POSTAJ");
        LoadTable("VAZBY20", Machines, "STRJ");
    }
}

// Turns each record into one key of the form plant, centre, performance, last field, and keeps the
// vector sorted and free of duplicates. Plant 01, centre 005, performance 010 and job 0100 give
// "010050100100". A table without its data file leaves the vector as it was, with no message.
void TCostStructure::LoadTable(std::string_view name, std::vector<std::string>& into,
                               std::string_view lastField) {
    const std::string data = VjDataDirectory + std::string(name);
    if (!FileFound(data + ".RDA")) return;
    // Without plants the records share plant "00", so combinations that differ only in the plant
    // fall together into one key.
    const bool noPlant = SinglePlantMode || CostStructureWithoutPlants();
    ReadRdaTableRecords(data, [&](TRdaFile& r) {
        std::string plant = noPlant ? std::string("00") : Cut(Trim(FieldText(r, "ZAV")), 3);
        // The plant was trimmed, so a number is padded back to two digits: "1" becomes "01".
        // Otherwise the centre would not start at position 2, where LevelList expects it.
        if (!noPlant && IsAllDigits(plant) && !plant.empty())
            plant = IntToStrZero(TextToInt(plant), 2);
        std::string performance =
            SinglePlantMode ? std::string("000") : Cut(FieldText(r, "VYK"), 3);
        std::string key = plant + FieldText(r, "STR") + performance + FieldText(r, lastField);
        // Blanks become zeros so that the key matches the zero-padded selection in LevelList; a
        // machine stored as "  12" is kept as "0012".
        std::replace(key.begin(), key.end(), ' ', '0');
        key = Cut(std::move(key), 40);
        // lower_bound gives the place that keeps the order; a key already standing there is a
        // duplicate and is dropped.
        auto at = std::lower_bound(into.begin(), into.end(), key);
        if (at == into.end() || *at != key) into.insert(at, std::move(key));
    });
}

// Only stores the numbers. LevelList reads them at each call, so a pick list made earlier keeps
// the lines of the earlier selection.
void TCostStructure::Select(int plant, int centre, int performance) {
    Plant = plant;
    Centre = centre;
    Performance = performance;
}

// Collects the codes that follow the selected prefix. With plant 1, centre 5 and performance 10
// the selection is "01005010"; level 3 compares only "01005" and takes the three characters from
// position 5, while levels 4 to 6 compare all eight. Level 1 has no prefix, so the selection does
// not matter there. A level outside 1 to 6 gives an empty list.
std::vector<std::string> TCostStructure::LevelList(int level) const {
    struct LevelSpec {
        const std::vector<std::string>* source;
        std::size_t prefix;  // characters that must match the selection
        std::size_t from, length;
        int width;
    };
    LevelSpec levelDef{};
    switch (level) {
        case 1:
            levelDef = {&Combinations, 0, 0, 2, 2};
            break;
        case 2:
            levelDef = {&Combinations, 2, 2, 3, 3};
            break;
        case 3:
            levelDef = {&Combinations, 5, 5, 3, 3};
            break;
        case 4:
            levelDef = {&Combinations, 8, 8, 4, 4};
            break;
        case 5:
            levelDef = {&Machines, 8, 8, 4, 4};
            break;
        case 6:
            levelDef = {&Plots, 8, 8, 5, 5};
            break;
        default:
            return {};
    }
    // The zero padding has to be the same as in the keys from LoadTable. Levels above the one
    // asked for must be selected first; those below are cut off here.
    const std::string selection =
        (IntToStrZero(Plant, 2) + IntToStrZero(Centre, 3) + IntToStrZero(Performance, 3))
            .substr(0, levelDef.prefix);
    std::vector<std::string> codes;
    for (const std::string& key : *levelDef.source) {
        // A key too short to hold the code is skipped, which also keeps substr below within the
        // text.
        if (key.size() < levelDef.from + levelDef.length ||
            key.compare(0, levelDef.prefix, selection) != 0)
            continue;
        // The number is right-aligned after two blanks, "0100" becoming "   100". A blank sorts
        // before a digit, so the text order of the codes is also their numeric order.
        std::string code =
            "  " +
            IntToStrWidth(TextToInt(key.substr(levelDef.from, levelDef.length)), levelDef.width);
        auto at = std::lower_bound(codes.begin(), codes.end(), code);
        if (at == codes.end() || *at != code) codes.insert(at, std::move(code));
    }
    return codes;
}

// Replaces the loaded structure, so pointers to the old one are no longer valid and the selection
// is back to zeros. It has to be called again when the plant settings change, because they are
// worked into the keys at loading.
void LoadCostStructure() {
    delete CostStructure;
    CostStructure = new TCostStructure;
}

// The pointer is cleared so that TLookupPodStruk sees that there is no structure and makes an
// empty list.
void FreeCostStructure() {
    delete CostStructure;
    CostStructure = nullptr;
}

// --- TLookupRedap

TLookupRedap::TLookupRedap(TNazvyFile* table, std::string keyField, std::int32_t lineWidth,
                           std::int32_t keyPos, std::int32_t keyLen)
    : TLookupColl(lineWidth, keyPos, keyLen), table_(table), keyField_(std::move(keyField)) {}

// The code is sought in the table itself and not in the lines. Zero is tested first, so an allowed
// 0 passes even when the table cannot be read. The open error comes before FindRecord, so that the
// search runs only on a table that opened.
bool TLookupRedap::CheckKey(std::string_view text) {
    if (ZeroAllowed && ReadsAsZero(text)) return true;
    if (table_ != nullptr && table_->OpenError() != 0) {
        if (IsMissingTableError(table_->OpenError())) return true;
        ReportUnreadableTable(table_->TableName, table_->OpenMessage());
        return false;
    }
    // With no table there is nothing to search, and the lines decide.
    if (table_ == nullptr) return TLookupColl::CheckKey(text);
    const bool found = table_->FindRecord(keyField_, Trim(text));
    // This catches an error raised by the search itself. It must be tested before the result is
    // used, or a failed read would be reported as an unknown code.
    if (!table_->OK() && !IsMissingTableError(table_->ErrorCode())) {
        ReportUnreadableTable(table_->TableName, table_->NameText());
        return false;
    }
    if (found) {
        Locate(text);
        return true;
    }
    if (ShowNotFound && !NotFoundMessage.empty()) ShowErrorBox(NotFoundMessage);
    // With MustExist off the unknown code is accepted, though the message above may still have
    // been shown.
    return !MustExist;
}

TLookupUcty::TLookupUcty(bool zeroAllowed) : TLookupRedap(ChartOfAccounts, "SUAU", 40, 1, 6) {
    ZeroAllowed = zeroAllowed;
    DescColumn = 8;
    SetText(kLookupCaptionText, " Povolené účty "_kam);
    SetText(kLookupNotFoundText, "Účet neexistuje v účetní osnově (NAZVY13) !"_kam);
    // A chart that is missing or unreadable offers no lines, not even the
    // zero entry: a lone zero line would fill the field with 0 and skip it.
    if (ChartOfAccounts == nullptr || ChartOfAccounts->OpenError() != 0) return;
    if (zeroAllowed) AddLine(*this, "000000");
    // A line reads "311000 Odberatele": the key in columns 1 to 6, a blank, and the name from
    // column 8, as DescColumn says.
    ChartOfAccounts->ForEachInIndexOrder(
        [this](TNazvyFile& t) { AddLine(*this, FieldText(t, "SUAU") + " " + t.FieldText("N13")); });
}

// --- lists over NAZVY tables

TLookupUctyD::TLookupUctyD() : TLookupColl(49, 3, 2) {
    DescColumn = 6;
    SetText(kLookupCaptionText, " Účty dodavatele "_kam);
    SetText(kLookupNotFoundText, "Tento účet neexistuje v NAZVY06"_kam);
    EmptyMessage =
        "Seznam bankovních účtů firmy je prázdný.\rÚčty firmy vede účetní systém Sadvik v "
        "seznamu NAZVY06 v adresáři dat; tento program je odtud jen čte.\r0 = bez účtu."_kam;
    TNazvyFile accounts(6, "UCPU", "BANKA");
    accounts.ForEachInIndexOrder([this](TNazvyFile& t) {
        // A blocked account gets no line, so typing its code is refused like an unknown one.
        if (t.IsBlocked()) return;
        AddLine(*this,
                "  " + t.FieldText("UCPU") + " " + FormatBankAccount(t) + " " + t.FieldText("N06"));
    });
}

namespace {

// The typed code as the lines hold it: a number in two digits.
std::string TwoDigitKey(std::string_view text) {
    // "3" and " 3" become "03", which is how the key stands in the line. Text that is not a number
    // is only trimmed, and empty text stays empty instead of turning into "00".
    const std::string t = Trim(text);
    return !t.empty() && IsAllDigits(t) ? IntToStrZero(TextToInt(t), 2) : t;
}

}  // namespace

// Zero is tested on the text as typed. When it is not allowed it goes on as "00" and is accepted
// only if the lines hold such a code.
bool TLookupUctyD::CheckKey(std::string_view text) {
    if (ZeroAllowed && ReadsAsZero(text)) return true;
    return TLookupColl::CheckKey(TwoDigitKey(text));
}

void TLookupUctyD::NameOfKey(std::string_view keyText, std::string& description) {
    TLookupColl::NameOfKey(TwoDigitKey(keyText), description);
}

TLookupMena::TLookupMena() : TLookupColl(27, 3, 2) {
    DescColumn = 6;
    SetText(kLookupCaptionText, " Seznam měn "_kam);
    SetText(kLookupNotFoundText, "Tato měna  neexistuje v NAZVY09"_kam);
    TNazvyFile currencies(9, "KODM", "ZNME");
    // Unlike bank accounts and cash desks, currencies are not filtered by IsBlocked.
    currencies.ForEachInIndexOrder([this](TNazvyFile& t) {
        AddLine(*this, "  " + t.FieldText("KODM") + " " + t.FieldText("ZNME"));
    });
}

// Zero passes here without a flag, unlike in the lists that have ZeroAllowed.
bool TLookupMena::CheckKey(std::string_view text) {
    if (ReadsAsZero(text)) return true;
    return TLookupColl::CheckKey(TwoDigitKey(text));
}

void TLookupMena::NameOfKey(std::string_view keyText, std::string& description) {
    TLookupColl::NameOfKey(TwoDigitKey(keyText), description);
}

// The window position comes from the caller. The line layout is that of the bank accounts: two
// blanks, a two-digit code, a blank, and the name from column 6.
TLookupPokladna::TLookupPokladna(std::uint8_t windowColumn, std::uint8_t windowRow)
    : TLookupColl(27, 3, 2) {
    WinColumn = windowColumn;
    WinRow = windowRow;
    DescColumn = 6;
    SetText(kLookupCaptionText, " Seznam pokladen "_kam);
    SetText(kLookupNotFoundText, "Tato pokladna neexistuje v NAZVY08"_kam);
    TNazvyFile desks(8, "POKLA", "N08");
    desks.ForEachInIndexOrder([this](TNazvyFile& t) {
        if (!t.IsBlocked()) AddLine(*this, "  " + t.FieldText("POKLA") + " " + t.FieldText("N08"));
    });
}

bool TLookupPokladna::CheckKey(std::string_view text) {
    if (ZeroAllowed && ReadsAsZero(text)) return true;
    return TLookupColl::CheckKey(TwoDigitKey(text));
}

void TLookupPokladna::NameOfKey(std::string_view keyText, std::string& description) {
    TLookupColl::NameOfKey(TwoDigitKey(keyText), description);
}

TLookupZakaz::TLookupZakaz() : TLookupColl(42, 2, 4) {
    SetText(kLookupCaptionText, "Zakázky"_kam);
    DescColumn = 7;
    AddLine(*this, "    0");
    // The zero line is already in, so without a usable job list the pick list still offers 0.
    if (Jobs == nullptr || Jobs->OpenError() != 0) return;
    // Record order: the index is not used here.
    TNazvyFile jobs(7, "ZAK", "N07", false);
    jobs.ForEachInIndexOrder([this](TNazvyFile& t) {
        std::string name = t.FieldText("N07");
        while (!name.empty() && name.back() == ' ') name.pop_back();
        // The job number fills columns 2 to 5 and the name, cut to 20 characters, starts at column
        // 7.
        AddLine(*this,
                " " + IntToStrWidth(RdaIntField(t, "ZAK"), 4) + " " + Cut(std::move(name), 20));
    });
}

// --- lists over the program's own tables

TLookupMJ::TLookupMJ(bool withZero) : TLookupColl(17, 2, 2) {
    DescColumn = 5;
    SetText(kLookupCaptionText, "Měrná jednotka"_kam);
    SetText(kLookupNotFoundText, "Špatný kód měrné jednotky"_kam);
    if (withZero) AddLine(*this, "  0 nedefinována"_kam);
    // A count of zero or less means that it is not known, and 30 codes are tried; a larger count
    // is held to 30. Codes start at 1, so slot 0 of UnitNames is not read.
    const int count = UnitCodeCount > 0 ? std::min(UnitCodeCount, 30) : 30;
    for (int code = 1; code <= count; ++code) {
        const std::string name = Trim(UnitNames[static_cast<std::size_t>(code)]);
        // Codes without a name are skipped, so a line's index is not its unit code.
        if (!name.empty()) AddLine(*this, " " + IntToStrWidth(code, 2) + " " + name);
    }
    // Taken after the lines are in, and it counts the zero line too: 10 lines give 1, 11 give 2.
    LayoutValue = Count() <= 10 ? 1 : 2;
}

TLookupDPH::TLookupDPH(int periodCode, int n) : TLookupColl(36, 1, 2) {
    DescColumn = 4;
    SetText(kLookupCaptionText, " Sazebník DPH "_kam);
    SetText(kLookupNotFoundText, "Špatný kód daňové sazby"_kam);
    // The upper bound n is included, so n = 9 gives eight lines: 0 to 5, 8 and 9.
    for (int kind = 0; kind <= n; ++kind)
        if (kind != 6 && kind != 7)
            AddLine(*this, IntToStrWidth(kind, 2) + " " + VatKindName(kind, periodCode));
}

TLookupMS::TLookupMS(bool withZero) : TLookupColl(35, 1, 2) {
    DescColumn = 4;
    SetText(kLookupCaptionText, " Materiálové skupiny "_kam);
    SetText(kLookupNotFoundText, "Neznámá materiálová skupina"_kam);
    if (withZero) AddLine(*this, " 0" + Spaces(21));
    if (MSNames == nullptr) return;
    // The key has two columns, which is why the groups end at 99.
    for (int group = 1; group <= 99; ++group)
        if (MSNames->Exists(group))
            AddLine(*this, IntToStrWidth(group, 2) + " " + MSNames->NameOf(group));
}

// The parameters come as keyLen, keyPos, while the base takes the position first. With centres
// alone both are fixed at 3: the number is written five wide, so a centre below 1000 stands in
// columns 3 to 5.
TLookupSklad::TLookupSklad(std::uint8_t windowColumn, std::int32_t keyLen, std::int32_t keyPos,
                           std::uint8_t windowRow, bool wholeNumber)
    : TLookupColl(40, SinglePlantMode && !wholeNumber ? 3 : keyPos,
                  SinglePlantMode && !wholeNumber ? 3 : keyLen),
      centreOnly_(SinglePlantMode && !wholeNumber) {
    WinColumn = windowColumn;
    WinRow = windowRow;
    DescColumn = 7;
    SetText(kLookupCaptionText, " Sklady "_kam);
    SetText(kLookupNotFoundText, "Sklad neexistuje"_kam);
    // A warehouse is picked by its code (ZZ/SSS as ZZSSS), which the
    // documents store; its plant and centre are the cost centre it posts
    // to, and a warehouse renamed from 000 to 001 keeps them at 0.
    for (int n = 1; n <= WarehouseCount(); ++n) {
        const int code = WarehouseNumberAt(n);
        // The last three digits are the centre: 1007 gives 7, shown as "    7" with the key "  7".
        const int number = centreOnly_ ? code % 1000 : code;
        AddLine(*this, IntToStrWidth(number, 5) + " " + PadRight(30, WarehouseNameAt(n)));
    }
    // For an empty list the index becomes 0 as well, so the methods below compare with Count()
    // before they remember a line.
    if (LastWarehousePicked < 0 || LastWarehousePicked >= Count()) LastWarehousePicked = 0;
    Current = LastWarehousePicked;
}

namespace {

// A warehouse typed as its ZZSSS number, with or without leading zeros
// ("01001", "1001"), is the line's key, right-aligned in its width; with the
// centres alone the centre part of it.
std::string WarehouseKey(std::string_view text, std::int32_t width, bool centreOnly) {
    // At most nine digits are taken, so the number fits in 32 bits. "01007" becomes 1007 and then
    // " 1007" in width 5, or "  7" with centres alone in width 3. Anything else is returned
    // unchanged for the base to judge.
    const std::string digits = StripChar('B', ' ', text);
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return std::string(text);
    std::int32_t number = TextToLong(digits);
    if (centreOnly) number %= 1000;
    return IntToStrWidth(number, width);
}

}  // namespace

// An accepted code is remembered as the last pick, so the next list starts at it. A refused one
// leaves the remembered line alone.
bool TLookupSklad::CheckKey(std::string_view text) {
    const bool accepted = TLookupColl::CheckKey(WarehouseKey(text, KeyLen, centreOnly_));
    if (accepted && Current >= 0 && Current < Count()) LastWarehousePicked = Current;
    return accepted;
}

void TLookupSklad::NameOfKey(std::string_view keyText, std::string& description) {
    TLookupColl::NameOfKey(WarehouseKey(keyText, KeyLen, centreOnly_), description);
}

// Remembers a pick made in the window, as CheckKey does for a typed code; an index outside the
// lines is ignored.
void TLookupSklad::AfterSelect(std::int32_t& index) {
    if (index >= 0 && index < Count()) LastWarehousePicked = index;
}

// --- levels of the cost structure

namespace {

// Layout of one level's lines. Keys start at column 3 because LevelList puts two blanks before the
// number, and keyLen has to equal the width LevelList uses for the same level, or the key would be
// cut from the wrong columns.
struct PodStrukLevel {
    std::int32_t width, keyLen, keyPos;
    int names;  // NAZVY number, 0 none
    std::int32_t descColumn;
    std::string_view heading, notFound;
    bool zeroAllowed;
};

// The table in LevelOf keeps only views of these texts, so they are constants that last for the
// whole run, as the static table does.
constexpr auto kHeading1 = " ZÁVODY "_kam;
constexpr auto kHeading2 = " STŘED. "_kam;
constexpr auto kHeading3 = " VÝKONY "_kam;
constexpr auto kHeading4 = "ZAKÁZKY"_kam;
constexpr auto kHeading6 = " POZEMEK/STÁJ "_kam;
constexpr auto kNotFound1 = "Závod neexistuje"_kam;
constexpr auto kNotFound2 = "Středisko neexistuje"_kam;
constexpr auto kNotFound3 = "Výkon neexistuje"_kam;
constexpr auto kNotFound4 = "Zakázka neexistuje"_kam;
constexpr auto kNotFound6 = "Pozemek/stáj neexistuje"_kam;

// A level outside 1 to 6 takes the nearest row. The constructor clamps Level in the same way, so
// the row and the codes from LevelList belong to the same level.
const PodStrukLevel& LevelOf(int level) {
    static const PodStrukLevel levels[] = {
        {8, 2, 3, 0, 0, kHeading1, kNotFound1, false},
        {40, 3, 3, 2, 7, kHeading2, kNotFound2, false},
        {42, 3, 3, 19, 7, kHeading3, kNotFound3, false},
        {42, 4, 3, 7, 8, kHeading4, kNotFound4, true},
        {9, 4, 3, 0, 0, "  STROJE ", "Stroj neexistuje", true},
        {13, 5, 3, 0, 9, kHeading6, kNotFound6, true},
    };
    return levels[std::clamp(level, 1, 6) - 1];
}

// Fixed names for plot codes 1 to 4, the same range that CheckKey accepts without a line. An empty
// result sends NameOfKey back to the list.
std::string Site352PlotName(int code) {
    switch (code) {
        case 1:
            return "orná půda"_kam;
        case 2:
            return "sady";
        case 3:
            return "živočisná"_kam;
        case 4:
            return "dílny"_kam;
        default:
            return {};
    }
}

}  // namespace

// Takes the codes that LevelList gives for the present selection and adds names where the level
// has a NAZVY table. The selection must therefore be made first; with no cost structure loaded the
// list stays empty.
TLookupPodStruk::TLookupPodStruk(std::uint8_t windowColumn, int level, std::uint8_t windowRow)
    : TLookupColl(LevelOf(level).width, LevelOf(level).keyPos, LevelOf(level).keyLen),
      Level(std::clamp(level, 1, 6)) {
    const PodStrukLevel& levelDef = LevelOf(level);
    WinColumn = windowColumn;
    WinRow = windowRow;
    if (levelDef.descColumn > 0) DescColumn = levelDef.descColumn;
    SetText(kLookupCaptionText, levelDef.heading);
    SetText(kLookupNotFoundText, levelDef.notFound);
    ZeroAllowed = levelDef.zeroAllowed;
    // With complete orders on, a job order that is not in the list is accepted.
    if (Level == 4 && (GlobalSettings.completeOrder || SiteSwitches.completeOrderInLineEntry))
        MustExist = false;
    // Must be set before the first line is added, since Compare uses it to place the lines.
    NameOrder = ProgramOptionOn(kNameOrderOption) && (Level == 2 || Level == 4);
    if (levelDef.names != 0) {
        const std::string key = levelDef.names == 2 ? "STR" : levelDef.names == 19 ? "VYK" : "ZAK";
        // The name field is built from the table number: 2 gives N02 with the key STR, 19 gives
        // N19 with VYK, and 7 gives N07 with ZAK.
        names_ = std::make_unique<TNazvyFile>(levelDef.names, key,
                                              "N" + IntToStrZero(levelDef.names, 2));
    }
    if (CostStructure == nullptr) return;
    for (const std::string& code : CostStructure->LevelList(Level)) {
        std::string line = code + " ";
        // The name is looked up by number, so the padding of the code in the line does not matter.
        if (names_) line += names_->NameOf(TextToInt(Trim(code)));
        AddLine(*this, std::move(line));
    }
}

TLookupPodStruk::~TLookupPodStruk() = default;

int TLookupPodStruk::Compare(Key key1, Key key2) {
    if (!NameOrder || key1 == nullptr || key2 == nullptr) return TLookupColl::Compare(key1, key2);
    // KeyPos counts from 1, so for centres 3 + 3 - 1 = 5 is the zero-based place of the blank
    // after the code. That blank leads each compared part and does not affect the order.
    const auto start = static_cast<std::size_t>(KeyPos + KeyLen - 1);
    auto namePart = [start](Key key) {
        const auto& line = *static_cast<const std::string*>(key);
        return start < line.size() ? std::string_view(line).substr(start, 30) : std::string_view();
    };
    const int c = CompareCz(namePart(key1), namePart(key2), 0);
    // Because 0 is not returned here, a search through Compare cannot report a match in name
    // order; CheckKey walks the lines itself.
    return c == 0 ? -1 : c;  // equal names stay side by side
}

// The site rules come first and accept a code without looking at the lines or moving Current. Then
// the lines are searched, and only if nothing matches does the zero rule apply, so a real line
// with code 0 is preferred to it.
bool TLookupPodStruk::CheckKey(std::string_view text) {
    if (AnyCostStructureKey()) return true;
    const std::string typed = Trim(text);
    if (Level == 6 && CostStructurePlots() && IsAllDigits(typed) && !typed.empty() &&
        TextToInt(typed) >= 1 && TextToInt(typed) <= 4)
        return true;
    const std::string aligned =
        AlignTypedKey(NameOrder ? Cut(std::string(text), 10) : std::string(text));
    std::int32_t found = -1;
    for (std::int32_t i = 0; i < Count(); ++i) {
        const std::string& line = LineAt(i);
        // In name order the start of the line must equal the aligned text; in code order only the
        // keys are compared.
        const bool hit = NameOrder ? line.compare(0, aligned.size(), aligned) == 0
                                   : KeyOfLine(line) == KeyOfLine(aligned);
        if (!hit) continue;
        found = i;
        if (!NameOrder) break;  // code order: the first; name order: the last
    }
    if (found >= 0) {
        Current = found;
        return true;
    }
    if (ReadsAsZero(text)) {
        // Current moves even when the zero is then refused: to the first line in name order, to no
        // line in code order.
        Current = NameOrder ? 0 : -1;
        if (ZeroAllowed) return true;
    }
    if (!MustExist) return true;
    if (ShowNotFound && !NotFoundMessage.empty()) ShowErrorBox(NotFoundMessage);
    return false;
}

// The fixed plot names go before the list, which may have no line for these codes. They are
// converted here when ConvertDescription asks for it, since this path does not reach the base
// method.
void TLookupPodStruk::NameOfKey(std::string_view keyText, std::string& description) {
    if (Level == 6 && CostStructurePlots()) {
        const std::string name = Site352PlotName(TextToInt(Trim(keyText)));
        if (!name.empty()) {
            description = ConvertDescription ? FileToScreen(name) : name;
            return;
        }
    }
    TLookupColl::NameOfKey(keyText, description);
}

}  // namespace kavlen
