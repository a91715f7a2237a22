/*
 * Copies the working month's fuel movements into three dBase tables for Pasmar. The transfer
 * creates the tables under names starting with "~", then follows each listed item's chain of
 * movements from its stock card through the month's document file, and one movement line can add a
 * receipt row, an issue row or neither. The land columns of issue rows come from the INI file or
 * built-in defaults, chosen by plot. At the end the tables are closed, then renamed over the old
 * ones, or deleted if the item list was empty.
 */
#include "accounting/statutory/green_diesel_transfer.h"

#include <array>
#include <cstring>
#include <memory>

#include "accounting/statutory/green_diesel_items.h"
#include "base/condition.h"
#include "base/files/program_values.h"
#include "base/files/text_ini.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/storage/dbase_table.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/movement_type_link.h"
#include "stock/posting/stock_card_file.h"

#include <filesystem>

namespace kavlen {

namespace {

using FieldDef = std::tuple<const char*, char, int, int>;

// Name, type, length and decimals of each column, in table order. The row writers address columns
// by name, so a name changed here must change there too.
const std::vector<FieldDef> kPrijem = {
    {"CISPALIV", 'C', 2, 0}, {"LITRY", 'N', 18, 9},    {"DOKLAD", 'C', 20, 0},
    {"DATUM", 'D', 8, 0},    {"CENA", 'N', 18, 9},     {"DATPRIJ", 'D', 8, 0},
    {"CENASPD", 'C', 1, 0},  {"ADRSTOC", 'C', 100, 0}, {"DODNAZ", 'C', 100, 0},
    {"DODDIC", 'C', 12, 0},  {"ZPDOPR", 'C', 20, 0},   {"DOPRNAZ", 'C', 100, 0},
    {"DOPRDIC", 'C', 12, 0}, {"RIDIC", 'C', 50, 0},    {"ADRCERP", 'C', 100, 0},
    {"CNAKLL", 'C', 10, 0}};
const std::vector<FieldDef> kVydej = {
    {"CISKULD", 'C', 1, 0},  {"CISPALIV", 'C', 2, 0},  {"CTVEREC", 'C', 10, 0},
    {"HON1", 'C', 4, 0},     {"HON2", 'C', 3, 0},      {"CISPLOD", 'N', 9, 0},
    {"CISSTRED", 'C', 5, 0}, {"CISPRACE", 'N', 9, 0},  {"CISAUT", 'C', 10, 0},
    {"CISOBSL", 'N', 9, 0},  {"DATUM", 'D', 8, 0},     {"DOKLAD", 'C', 20, 0},
    {"HAHOD", 'N', 18, 9},   {"LITRY", 'N', 18, 9},    {"VRATKA", 'C', 1, 0},
    {"SAZBA", 'N', 18, 9},   {"POZN", 'C', 100, 0},    {"VYMERAHOD", 'N', 18, 9},
    {"MISTOSP", 'C', 30, 0}, {"ADRPROD", 'C', 100, 0}, {"TRZBA", 'N', 18, 9}};
const std::vector<FieldDef> kCerpani = {{"CISAUT", 'C', 10, 0}, {"CISPALIV", 'C', 2, 0},
                                        {"DATUM", 'D', 8, 0},   {"LITRY", 'N', 18, 9},
                                        {"POZN", 'C', 50, 0},   {"STOJAN", 'N', 9, 0}};

// The position of a name here is also the column in kLandDefaults and the index into kLandWidths,
// so all three must keep the same order. The names double as column names of kVydej.
const char* const kLandKeys[] = {"CISKULD", "CTVEREC", "HON1", "HON2", "VRATKA"};
// The rows are for plot 1, plot 2 and everything else.
const std::array<std::array<const char*, 5>, 3> kLandDefaults = {
    {{"R", "630-1190", "9101", "2", "A"},
     {"S", "630-1190", "5108", "", "A"},
     {"", "", "", "", "N"}}};
const int kLandWidths[] = {1, 10, 4, 4, 1};

bool CreateTable(TDbfFile& table, const std::vector<FieldDef>& fields, const std::string& path) {
    return table.Init(
        'W',
        [&fields](int n, TDbfField& d) {
            // Columns are asked for by numbers from 1, while the vector counts from 0; false marks
            // a number beyond the list.
            if (n < 1 || n > static_cast<int>(fields.size())) return false;
            const auto& [name, type, length, decimals] = fields[static_cast<std::size_t>(n - 1)];
            DbfFieldDescriptor(d, name, type, static_cast<std::uint8_t>(length),
                               static_cast<std::uint8_t>(decimals));
            return true;
        },
        path);
}

// Day and month are packed as one number and the year comes from the working period: 1503 in 2026
// is divided to 15.03 and becomes "15.03.2026".
std::string DocumentDate(const DocumentRecord& line) {
    return RealToStr(line.dayMonth / 100.0L, 5, 2) + "." + IntToStrZero(WorkingPeriod.Year, 4);
}

std::string Quantity(const DocumentRecord& line) {
    return RealToStr(line.quantity, 8, 2);
}

std::string PasmarFolder() {
    std::string folder;
    // Keys are compared in capitals although the file may spell the entry PathPasmar. The first
    // match wins, and without one the result is empty.
    for (const auto& [key, value] : ReadIniEntries(ProgramIniFileOf(DataDirectory), "KS3PAR"))
        if (key == "PATHPASMAR") {
            folder = value;
            break;
        }
    while (!folder.empty() && folder.back() == ' ') folder.pop_back();
    // Callers append a table name directly, so "C:\PASMAR" has to become "C:\PASMAR\" while a path
    // that already ends in either slash stays as it is.
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    return folder;
}

// The issue movement types: the value list of the parameter record at 338.
std::string IssueTypeList() {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&ParamRecord()) + 338;
    // The first byte is the text's length; the cap keeps a larger value from reading beyond 20
    // characters.
    const std::size_t length = std::min<std::size_t>(bytes[0], 20);
    return std::string(reinterpret_cast<const char*>(bytes + 1), length);
}

void Inform(const std::string& storedText) {
    MessageBoxCz(PrepareBoxText(storedText), kInformationBox, kButtonOk, 0);
}

}  // namespace

// The limits are tested from the latest back, and both tests are strict: with July 2010 as the
// working month the first day equals the limit, so the result is still "J ", and August gives
// "J2".
std::string GreenDieselFuelCode() {
    const DateNum first = EncodeDateNum(1, static_cast<std::uint16_t>(WorkingPeriod.Month),
                                        static_cast<std::uint16_t>(WorkingPeriod.Year));
    if (first > EncodeDateNum(1, 7, 2010)) return "J2";
    if (first > EncodeDateNum(1, 3, 2009)) return "J ";
    return "N ";
}

// An unknown key gives an empty text. Otherwise the INI entry is tried first and the default used
// only if there is none: HON1 for plot 2 looks for "HON12" and falls back to "5108", while for
// plot 7 it looks for "HON1" and falls back to the empty third row.
std::string GreenDieselLandValue(const std::string& key, int plot) {
    int k = 0;
    while (k < 5 && key != kLandKeys[k]) ++k;
    if (k == 5) return {};
    const auto entries = ReadIniEntries(ProgramIniFileOf(ProgramDirectory), "ZelenaNafta");
    const auto find = [&entries](const std::string& name, std::string& value) {
        for (const auto& [entryKey, entryValue] : entries)
            if (entryKey == name) {
                value = UpperStr(entryValue);
                return true;
            }
        return false;
    };
    std::string value;
    const bool inList = plot >= 1 && plot <= 4;
    // The two empty branches are intended: find has already put the entry into value as part of
    // the test. An entry that is found but empty therefore stays empty and does not bring back the
    // default.
    if (inList && find(key + std::to_string(plot), value)) {
    } else if (!inList && find(key, value)) {
    } else {
        value =
            kLandDefaults[static_cast<std::size_t>(plot == 1   ? 0
                                                   : plot == 2 ? 1
                                                               : 2)][static_cast<std::size_t>(k)];
    }
    if (static_cast<int>(value.size()) > kLandWidths[k])
        value.resize(static_cast<std::size_t>(kLandWidths[k]));
    return value;
}

void WriteFuelReceiptRow(const DocumentRecord& line, TDbfFile& table) {
    // Blanking comes first, so columns not set below are empty and do not carry over from the row
    // before.
    table.BlankRecord();
    table.SetField("CISPALIV", GreenDieselFuelCode());
    table.SetField("LITRY", Quantity(line));
    // Receipts are identified by the invoice number; issues below use the document's own number.
    table.SetField("DOKLAD", IntToStrZero(line.invoiceNumber, 10));
    table.SetField("DATUM", DocumentDate(line));
    table.SetField("CENA", RealToStr(line.unitPrice, 13, 2));
    table.SetField("DATPRIJ", DocumentDate(line));
    table.AppendRecord();
}

void WriteFuelIssueRow(const DocumentRecord& line, TDbfFile& table) {
    const int plot = line.plotOrCategory;
    table.BlankRecord();
    // Must stay in step with kVydej, since each land key is used directly as a column name.
    for (const char* key : kLandKeys) table.SetField(key, GreenDieselLandValue(key, plot));
    table.SetField("CISPALIV", GreenDieselFuelCode());
    table.SetField("CISAUT", IntToStrPlain(line.machine));
    table.SetField("DATUM", DocumentDate(line));
    table.SetField("DOKLAD", IntToStrZero(line.number, 10));
    table.SetField("HAHOD", "0.00");
    table.SetField("LITRY", Quantity(line));
    table.SetField("SAZBA", "0.00");
    table.SetField("VYMERAHOD", "0.00");
    table.AppendRecord();
}

void TransferGreenDiesel() {
    const std::string folder = PasmarFolder();
    const char* names[] = {"Prijem", "Vydej", "Cerpani"};
    const std::vector<FieldDef>* defs[] = {&kPrijem, &kVydej, &kCerpani};
    std::array<TDbfFile, 3> tables;
    std::array<std::string, 3> passing;
    for (int t = 0; t < 3; ++t) {
        passing[static_cast<std::size_t>(t)] = folder + "~" + names[t];
        // A leftover from an interrupted run would be in the way of the new table.
        DeleteFile(DbfFileName(passing[static_cast<std::size_t>(t)]));
        if (!CreateTable(tables[static_cast<std::size_t>(t)], *defs[t],
                         passing[static_cast<std::size_t>(t)])) {
            // Undoes everything up to and including the table that failed. The real tables have
            // not been touched yet, so Pasmar keeps its previous ones.
            for (int u = 0; u <= t; ++u) {
                tables[static_cast<std::size_t>(u)].Done();
                DeleteFile(DbfFileName(passing[static_cast<std::size_t>(u)]));
            }
            return;
        }
    }
    if (!DocumentFile) OpenDocumentFile(WorkingPeriod.MonthText);
    std::unique_ptr<TPolozkyZN> items = OpenGreenDieselItems();
    // Only an empty item list clears this. An item that is skipped below, for want of a card or of
    // movements, does not keep the tables from being replaced.
    bool complete = true;
    if (items->Count() == 0) {
        ShowErrorBox("Naplňte číselník \"Zelená nafta\""_kam);
        complete = false;
    }
    DocumentRecord line{};
    TCondition issues;
    // The condition keeps the address of line.movementType, so every record must be read into this
    // same variable for EvalCondition to see its type.
    CondFieldList fields = NewCondField("DP", 'B', &line.movementType);
    InitCondition(issues, fields, true);
    AddValueListTerms(issues, IssueTypeList(), 0, 'B');
    for (std::int32_t i = 0; complete && i < items->Count(); ++i) {
        const GreenDieselItemRecord& item = items->At(i);
        const std::string code = FormatItemCode(item.item.View());
        if (!ReadStockCard(item.warehouse, item.item.View()) || !CardFile ||
            CardFile->Card.unit == 0) {
            ShowErrorBox("Polozka "_kam.str() + code + " nenalezena.");
            continue;
        }
        // The links are counted from 0, so March uses index 2. The link is the record number of
        // the item's first movement to visit in that month, and -1 means there is none.
        std::int32_t link = CardFile->Card.monthLinks[WorkingPeriod.Month - 1];
        if (link == -1) {
            ShowErrorBox("Polozka "_kam.str() + code + " nema zadne pohyby.");
            continue;
        }
        int receipts = 0, issued = 0;
        const std::int32_t records = DocumentFile ? DocumentFile->RecordCount() : 0;
        // The link must point inside the file, and the count of visited records ends the walk even
        // if damaged links lead round in a circle.
        for (std::int32_t visited = 0; link >= 0 && link < records && visited <= records;
             ++visited) {
            DocumentFile->ReadRecordInto(link, line);
            // The next link is taken before the test for cancelled lines; otherwise its continue
            // would read the same record again.
            link = line.cardLink;
            if ((line.flags & kDocCancelled) != 0) continue;
            const int c = MovementCharacteristic(line.movementType);
            if (c == 1 || c == 3) {
                WriteFuelReceiptRow(line, tables[0]);
                ++receipts;
            }
            // Tested separately from the receipt, since the issue types come from a setting and
            // not from the movement's characteristic.
            if (EvalCondition(issues)) {
                WriteFuelIssueRow(line, tables[1]);
                ++issued;
                const int plot = line.plotOrCategory;
                // The row is already written at this point; the box only tells the user which
                // document needs a valid plot.
                if (plot < 1 || plot > 4)
                    ShowErrorBox("Pozemek není 1, 2, 3, 4 - doklad "_kam.str() +
                                 IntToStrPlain(line.number) + ", položka "_kam.str() + code + " " +
                                 line.name.Str());
            }
        }
        Inform("Položka "_kam.str() + code + " zpracována. "_kam.str() + "Příjem = "_kam.str() +
               std::to_string(receipts) + " vět"_kam.str() + "; výdej = "_kam.str() +
               std::to_string(issued) + " vět"_kam.str());
    }
    DoneCondition(issues);
    // The tables have to be finished and closed before their files are renamed or deleted.
    for (int t = 0; t < 3; ++t) tables[static_cast<std::size_t>(t)].Done();
    // Only a whole run replaces what Pasmar has.
    for (int t = 0; t < 3; ++t) {
        const std::string made = DbfFileName(passing[static_cast<std::size_t>(t)]);
        if (!complete) {
            DeleteFile(made);
            continue;
        }
        std::error_code error;
        // Both names lie in the same folder, so the rename swaps the table in one step. With the
        // error code argument a failure does not throw: it is shown and the next table is still
        // tried.
        std::filesystem::rename(HostPath(made), HostPath(DbfFileName(folder + names[t])), error);
        if (error) ShowIOError(DbfFileName(folder + names[t]), error.value());
    }
}

}  // namespace kavlen
