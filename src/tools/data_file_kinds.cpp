/*
 * Ties each kind of data file, a number from 0 up, to its file name, its built-in description and
 * its place under the data directory. The listing functions turn a kind into a search mask and
 * read years, months, stations and warehouses back out of the names found. A choice made from
 * those lists goes to DataFilePath, which builds the name by the same KindPath as the masks, and
 * to DataFileUpdateLock for the lock a write should hold. No state is kept between calls, so every
 * list shows the disk as it is at that moment.
 */
#include "tools/data_file_kinds.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "platform/file_search.h"
#include "platform/host_path.h"

namespace kavlen {
namespace {

struct KindInfo {
    std::string_view dataName;  // without station, warehouse and month
    std::string_view description;
};

// The index is the kind number, and DescriptionText, the names in DataFileKindName and the
// KindUses functions rely on the same numbering. A kind that is moved or added must change in all
// of them.
constexpr KindInfo kKinds[kDataFileKinds] = {
    {"KVD01", "KVD01"},       {"KVF01", "KVF01"},      {"KVM", "KVM01"},
    {"KVO010.IND", "KVO01I"}, {"KVO010.POL", "KVO01"}, {"KVO020.IND", "KVO02I"},
    {"KVO020A", "KVO02"},     {"KVCEN.002", "KVCEN"},  {"KVCEN.ODB", "KVCENO"},
    {"KS3M02.DAT", "KVRECP"},
};

// KindPath and the name tables index by kind without a check of their own, so the public functions
// ask this first.
bool ValidKind(int kind) {
    return kind >= 0 && kind < kDataFileKinds;
}

using Lines = std::vector<std::string>;

void Add(Lines& lines, std::string_view line) {
    lines.emplace_back(line);
}
// name1 .. nameN with the same type, length and decimals.
void AddRun(Lines& lines, std::string_view name, int from, int to, std::string_view rest) {
    for (int i = from; i <= to; ++i)
        lines.push_back(std::string(name) + std::to_string(i) + " " + std::string(rest));
}

// The order of the lines sets the offsets, as fields follow each other without gaps: a line added,
// dropped or given another type shifts everything behind it. A line must fit 17 characters,
// because BuiltInDescription cuts it there. An unknown kind gives no lines.
Lines DescriptionText(int kind) {
    Lines d;
    switch (kind) {
        case 0:
            for (auto l :
                 {"Status H 4",  "Poradi B 2",  "Sklad L 5",   "Doklad L 10",   "DP B 2",
                  "OdpoMi L 10", "CisFak L 10", "CIF I 4",     "Datum I 4",     "FakCe R 10 2",
                  "InvCi L 8",   "Zavod I 2",   "Stred I 3",   "Vykon I 3",     "Stroj I 4",
                  "Zakazk I 4",  "Pozeme L 10", "SklPol P 15", "Filler W 4",    "Nazev S 30",
                  "MJ B 2",      "Sazba B 1",   "Regal W 5",   "CenaJe R 10 2", "CenaPr R 10 2",
                  "Mnoz R 10 2", "Srazka I 4",  "MD1 L 6",     "DL1 L 6",       "MD2 L 6",
                  "DL2 L 6",     "Vykon2 I 3",  "KC R 12 2",   "POINT L 6",     "Dalsi L 6"})
                Add(d, l);
            break;
        case 1:
            // For number types the length does not change the bytes taken: Status H 5 here and
            // Status H 4 in kind 0 are both 2 bytes.
            for (auto l : {"Status H 5", "CISFAK L 10", "CIF I 4", "ZNAZ S 20", "PosCIF L 6",
                           "UcetMD L 6", "OBJ_HS S 20", "KONPRI S 30", "ZPUDOP S 15", "DODLI S 10",
                           "DENODE D 8", "DENPOV D 8", "DENSPL D 8", "KCSFA R 12 2", "CisUc B 1",
                           "Platba B 1", "DatZap I 5", "KcZap R 12 2", "KSymb I 4"})
                Add(d, l);
            AddRun(d, "Dokl", 1, 5, "L 6");
            AddRun(d, "Z", 1, 7, "R 10 2");
            AddRun(d, "D", 1, 7, "R 10 2");
            for (auto l : {"Sleva1 I 4", "TxtSl1 I 1", "Sazba B 3", "ObdDPH I 4", "TypFak I 1",
                           "Dealer I 4", "Pokladna B 2", "Sleva2 I 4", "TxtSl2 I 2", "ZaklSl B 1",
                           "Rezerv S 7", "PoinPo L 5", "POINZP L 5"})
                Add(d, l);
            break;
        case 2:
            for (auto l : {"INDEX_ACCEss",  "KLIC P 15",     "Filler W 4",    "PLATNA B 1",
                           "REGAL I 3",     "MERJE B 2",     "DAPOPO I 5",    "CENAJE R 9 2",
                           "NAZEV S 30",    "SAZBA B 1",     "KONMNO R 10 2", "KCSKON R 12 2",
                           "POSTVR R 10 2", "KCSPOR R 12 2", "POSTVM R 10 2", "KCSPOM R 12 2",
                           "PRIJEM R 10 2", "KCSPRI R 12 2", "NAKUP R 12 2",  "KCSNAK R 12 2",
                           "VYDEJ R 10 2",  "KCSVYD R 12 2", "PRODEJ R 12 2", "KCSPRO R 12 2",
                           "VYDEJM R 12 2"})
                Add(d, l);
            for (int i = 1; i <= 12; ++i) d.push_back("POID" + IntToStrZero(i, 2) + " L 6");
            for (auto l : {"POIPOS L 6", "NORMIN R 10 2", "NORMAX R 10 2", "MJ2 B 2", "Koef R 7 2",
                           "KCVYDM R 12 2", "Kateg B 2", "DaPoPr I 5", "Marze B 2", "REZERV S 2",
                           "Point1 I 6", "Point2 I 6"})
                Add(d, l);
            break;
        case 3:
            for (auto l : {"INDEX_ACCESS", "CisObj S 8", "Datum D 8", "CIF I 4", "Termin D 8",
                           "DodLi L 6", "KonPri S 30", "ZpuDop S 15", "Platba W 1", "Dealer I 4",
                           "Sleva R 5 2", "Status H 4", "PosPol L 5", "Pozn S 40", "Filler S 8",
                           "POINT1 I 6", "POINT2 I 6"})
                Add(d, l);
            break;
        case 4:
            // Names that agree in their first 6 characters become one name: CenaPr and CenaPre
            // both turn into CENAPR, and Filler stands here twice. A lookup by name finds the
            // first of them; the later ones are reached through the field list.
            for (auto l :
                 {"Sklad L 5",      "SklPol P 15", "Filler W 4", "Mnoz R 10 2",   "CenaPr R 10 2",
                  "Vykryto R 10 2", "Datum D 8",   "Doklad L 6", "Sleva R 6 2",   "Prir R 6 2",
                  "CenaPre R 10 2", "KC R 10 2",   "Speci S 10", "ISubD I 4",     "DatExp D 8",
                  "Pozn S 10",      "Sub S 3",     "Dodat D 8",  "AdrBloKar L 5", "AdrPozn L 5",
                  "Filler S 35",    "CisObj L 8",  "Status H 4", "Dalsi L 5"})
                Add(d, l);
            break;
        case 5:
            for (auto l : {"INDEX_ACCESS", "CisObj S 6", "Datum D 8", "CIF I 4", "Termin D 8",
                           "CisUc I 2", "Misto S 50", "Dopr S 50", "Vyriz S 40", "Platna B 1",
                           "PosPol L 6", "POINT1 I 6", "POINT2 I 6"})
                Add(d, l);
            break;
        case 6:
            for (auto l : {"Sklad L 5", "SklPol P 15", "FILL I 2", "CenaJe R 10 2", "MJ2 B 2",
                           "MnozP R 10 2", "Mnoz R 10 2", "Vykryto R 10 2", "Datum D 8",
                           "Doklad L 6", "CisObj L 8"})
                Add(d, l);
            // An L field of length 1 still takes 4 bytes, so this run covers 20 bytes of the
            // record.
            AddRun(d, "Fill", 1, 5, "L 1");
            Add(d, "Dalsi L 5");
            break;
        case 7:
            // The sizes add up to 9 + 2 + 30 + 6 + 30 + 2 + 2 + 96 + 2 + 2 = 181 bytes, the last 4
            // being the two chain words behind the price list record.
            Add(d, "SklPol P 15");
            Add(d, "Fill I 2");
            AddRun(d, "Cena", 1, 5, "R 10 2");
            Add(d, "KalkCe R 10 2");
            AddRun(d, "Marze", 1, 5, "R 10 2");
            for (auto l : {"CisRecp W 5", "Rok W 4", "Filler S 95", "Point1 I 5", "Point2 I 5"})
                Add(d, l);
            break;
        case 8:
            Add(d, "Klic S 24");
            AddRun(d, "Cena", 1, 5, "R 10 2");
            AddRun(d, "Cena", 11, 15, "R 10 2");
            for (auto l : {"Platna B 1", "Kontrakt R 10 2", "Pocatek D 8 2", "Konec D 8 2",
                           "Point1 I 5", "Point2 I 5"})
                Add(d, l);
            break;
        case 9:
            for (auto l : {"Platna B 1", "SklPol P 15", "Filler W 4", "Nazev S 30", "MerJe B 2",
                           "Plan R 10 2", "Cena R 10 2"})
                Add(d, l);
            // One round adds 4 + 9 + 2 + 6 = 21 bytes, so the 20 rounds take 420. SklPol1 to
            // SklPol20 are all cut to SKLPOL, the name of the field above, and Sklad10 to Sklad19
            // to SKLAD1, so these are told apart by their position in the field list and not by
            // name.
            for (int n = 1; n <= 20; ++n) {
                const std::string i = std::to_string(n);
                d.push_back("Sklad" + i + " L 5");
                d.push_back("SklPol" + i + " P 15");
                d.push_back("F" + i + " W 4");
                d.push_back("Mnoz" + i + " R 10 2");
            }
            for (auto l : {"PocetSur W 2", "Point L 6", "Zakazka W 4", "KoefRezie R 8 5"})
                Add(d, l);
            AddRun(d, "S", 1, 20, "B 3");
            Add(d, "Rezerva S 11");
            break;
        default:
            break;
    }
    return d;
}

std::string Upper(std::string_view text) {
    std::string result(text);
    // The cast is needed because toupper is undefined for negative values, which letters above 127
    // give where char is signed.
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

std::string YearDir(std::string_view dataDirectory, int year) {
    return std::string(dataDirectory) + "\\DATA.R" + IntToStrZero(year % 100, 2);
}

// The program path of the kind's file with each of station, warehouse and
// month given or a wildcard.
std::string KindPath(std::string_view dataDirectory, int kind, int year,
                     std::string_view stationOrWarehouse, std::string_view month) {
    // The kind must be valid here. Kind 0 with year 2026, station 1 and month 03 gives
    // DATA.R26\KVD011.M03 under the data directory, kind 2 with warehouse 01001 gives
    // DATA.R26\KVM01001.M03. Parts the kind does not use are ignored, so callers may pass them
    // anyway.
    const KindInfo& k = kKinds[kind];
    std::string path =
        KindUsesYear(kind) ? YearDir(dataDirectory, year) : std::string(dataDirectory);
    path += "\\";
    path += k.dataName;
    if (KindUsesStation(kind) || KindUsesWarehouse(kind)) path += stationOrWarehouse;
    if (KindUsesMonth(kind)) path += ".M" + std::string(month);
    return path;
}

std::vector<std::string> Names(const std::string& mask, bool folders) {
    std::vector<std::string> names;
    SearchRec rec;
    for (int r = FindFirst(mask, folders ? kFaDirectory : kFaArchive | kFaReadOnly, rec); r == 0;
         r = FindNext(rec)) {
        // The attribute is tested again on each hit, so the list holds folders alone or files
        // alone whatever else the search returns. Names stay in the order the search gives them.
        const bool isFolder = (rec.attr & kFaDirectory) != 0;
        if (isFolder == folders) names.push_back(rec.name);
    }
    FindClose(rec);
    return names;
}

void AddOnce(std::vector<std::string>& list, std::string item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(std::move(item));
}

}  // namespace

std::string DataFileKindName(int kind) {
    static const char* const kNames[kDataFileKinds] = {"Doklady",
                                                       "Faktury",
                                                       "Karty",
                                                       "Obj. došlé",
                                                       "Obj. došlé položky",
                                                       "Obj. odeslané",
                                                       "Obj. odeslané položky",
                                                       "Ceník",
                                                       "Ceník odběr.",
                                                       "Receptář výrobků"};
    return ValidKind(kind) ? Utf8ToCodePage(kWin1250, kNames[kind]) : std::string();
}

std::string DataFileDescriptionName(int kind) {
    return ValidKind(kind) ? std::string(kKinds[kind].description) : "";
}
bool KindUsesStation(int kind) {
    return kind == 0 || kind == 1;
}
bool KindUsesWarehouse(int kind) {
    return kind == 2;
}
bool KindUsesMonth(int kind) {
    return kind == 0 || kind == 1 || kind == 2 || kind == 6;
}
bool KindUsesYear(int kind) {
    return kind >= 0 && kind <= 8;
}

std::vector<std::string> BuiltInDescription(int kind) {
    std::vector<std::string> lines;
    for (std::string line : DescriptionText(kind)) {
        // Pads with blanks to 17 characters, then adds a zero byte: "Sklad L 5" gets 8 blanks and
        // ends up 18 bytes long. BuiltInDescriptionLines takes the zero off again for the parser
        // and the file.
        line.resize(17, ' ');
        line.push_back('\0');
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> BuiltInDescriptionLines(int kind) {
    std::vector<std::string> lines;
    for (const std::string& line : BuiltInDescription(kind)) lines.push_back(line.substr(0, 17));
    return lines;
}

std::string WriteBuiltInDescription(int kind, std::string_view folder) {
    if (!ValidKind(kind)) return {};
    const std::string path = std::string(folder) + "\\" + DataFileDescriptionName(kind) + ".DPS";
    // Binary mode writes the \r\n below unchanged, and an existing description of that name is
    // replaced.
    std::ofstream out(HostPath(path), std::ios::binary | std::ios::trunc);
    for (const std::string& line : BuiltInDescriptionLines(kind)) out << line << "\r\n";
    // Closing flushes the last bytes, so the stream is tested after it: a failed open, write or
    // flush then gives an empty path.
    out.close();
    return out ? path : std::string();
}

// Reverses YearDir, with 0 for a name that is no year folder. Two digits up to 80 belong to 2000
// and the rest to 1900: DATA.R26 is 2026, DATA.R80 is 2080, DATA.R81 is 1981. Case does not
// matter, and the digits are taken from the end of the name.
int YearOfDataDirectory(std::string_view name) {
    std::string head = Upper(name.substr(0, std::min<std::size_t>(name.size(), 6)));
    head.resize(6, ' ');
    if (head != "DATA.R" || name.size() < 8) return 0;
    const std::string_view digits = name.substr(name.size() - 2);
    if (!std::isdigit(static_cast<unsigned char>(digits[0])) ||
        !std::isdigit(static_cast<unsigned char>(digits[1])))
        return 0;
    const int yy = (digits[0] - '0') * 10 + (digits[1] - '0');
    return yy <= 80 ? 2000 + yy : 1900 + yy;
}

std::vector<int> DataYears(std::string_view dataDirectory) {
    std::vector<int> years;
    for (const std::string& name : Names(std::string(dataDirectory) + "\\DATA.R*", true))
        if (int year = YearOfDataDirectory(name); year != 0) years.push_back(year);
    return years;
}

std::vector<int> DataMonths(std::string_view dataDirectory, int kind, int year) {
    std::vector<int> months;
    if (!ValidKind(kind) || !KindUsesMonth(kind)) return months;
    // The mask must be as wide as the part it replaces, five characters for a warehouse and one
    // for a station. Kind 6 has neither, and KindPath drops the wildcard.
    const std::string wild = KindUsesWarehouse(kind) ? "?????" : "?";
    for (const std::string& name : Names(KindPath(dataDirectory, kind, year, wild, "*"), false)) {
        if (name.size() < 3) continue;
        // The name must end in M and two digits, as in KVM01001.M03, which gives 3. The * in the
        // mask lets other endings through, so they are sorted out here, as are 00 and numbers
        // above 12. Several stations or warehouses share a month, hence the search for repeats.
        const char m = name[name.size() - 3];
        const std::string_view digits = std::string_view(name).substr(name.size() - 2);
        if ((m != 'M' && m != 'm') || !std::isdigit(static_cast<unsigned char>(digits[0])) ||
            !std::isdigit(static_cast<unsigned char>(digits[1])))
            continue;
        const int month = (digits[0] - '0') * 10 + (digits[1] - '0');
        if (month >= 1 && month <= 12 &&
            std::find(months.begin(), months.end(), month) == months.end())
            months.push_back(month);
    }
    std::sort(months.begin(), months.end());
    return months;
}

std::vector<std::string> DataStations(std::string_view dataDirectory, int kind, int year,
                                      int month) {
    // Station 0 heads the list even when no file is found, and it is the whole list for kinds
    // without stations. The letter is the sixth character, right behind KVD01 or KVF01, so
    // KVD011.M03 adds 1.
    std::vector<std::string> stations{"0"};
    if (!ValidKind(kind) || !KindUsesStation(kind)) return stations;
    for (const std::string& name :
         Names(KindPath(dataDirectory, kind, year, "?", IntToStrZero(month, 2)), false))
        if (name.size() > 5) AddOnce(stations, Upper(name.substr(5, 1)));
    return stations;
}

std::vector<std::string> DataWarehouses(std::string_view dataDirectory, int kind, int year,
                                        int month) {
    std::vector<std::string> warehouses;
    if (!ValidKind(kind) || !KindUsesWarehouse(kind)) return warehouses;
    for (const std::string& name :
         Names(KindPath(dataDirectory, kind, year, "?????", IntToStrZero(month, 2)), false)) {
        if (name.size() < 8) continue;
        // The five characters behind KVM are the warehouse: KVM01001.M03 gives 01001, listed as
        // 01/001. The ? wildcards match letters too, so names with anything but digits there are
        // passed over.
        const std::string digits = name.substr(3, 5);
        if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            AddOnce(warehouses, digits.substr(0, 2) + "/" + digits.substr(2));
    }
    return warehouses;
}

std::string DataMonthItem(int month) {
    return std::to_string(month) + " - " + MonthName(month).substr(0, 14);
}

std::string DataFilePath(std::string_view dataDirectory, const DataFileChoice& c) {
    if (!ValidKind(c.kind)) return {};
    std::string which;
    if (KindUsesStation(c.kind)) which = c.station;
    // Takes out the slash that DataWarehouses put in, so 01/001 becomes 01001 again, as it stands
    // in the file name.
    if (KindUsesWarehouse(c.kind)) {
        for (char ch : c.warehouse)
            if (ch != '/') which.push_back(ch);
    }
    return KindPath(dataDirectory, c.kind, c.year, which, IntToStrZero(c.month, 2));
}

// The result suits TDescribedFile's UpdateLockName; an empty one means that the kind is written
// without a lock. The station is not part of the name, so the document files of all stations in
// March 2026 share DATA.R26\KVD01Z.M03.
std::string DataFileUpdateLock(std::string_view dataDirectory, const DataFileChoice& c) {
    // The month's document file is updated under KVD01Z.M<mm>; the lines of
    // both order kinds under the order lock of the year.
    if (c.kind == 0)
        return YearDir(dataDirectory, c.year) + "\\KVD01Z.M" + IntToStrZero(c.month, 2);
    if (c.kind == 4 || c.kind == 6) return YearDir(dataDirectory, c.year) + "\\KVO010.ZAM";
    return {};
}

}  // namespace kavlen
