/*
 * Exports the customer price list and the recipes with their raw materials as DBF tables into the
 * MODO folder of the accounting data. Both exports first make sure that the folder exists, then
 * open their tables, go through the source file and skip the records not in use. Each record is
 * blanked, filled by field name and appended. The tables are committed only after the whole pass,
 * and a failed append leaves the function before that, without the closing message.
 */
#include "agendas/recipes/recipe_dbf_export.h"

#include "agendas/recipes/recipe_records.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/storage/append_lock.h"
#include "base/storage/std_file.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "partners/prices/customer_prices.h"
#include "platform/file_system.h"
#include "reports/exports/dbf_export.h"

namespace kavlen {

namespace {

constexpr int kCp852 = 1;

// The first three widths, 4 + 5 + 15, make up the 24 characters into which the price key is cut
// below, so they must change together with it.
const std::vector<DbfColumn> kPriceListFields = {
    {"CisloF", 'C', 4, 0},    {"Sklad", 'C', 5, 0},   {"Ident", 'C', 15, 0}, {"Cena", 'N', 10, 2},
    {"Kontrakt", 'N', 10, 2}, {"Pocatek", 'D', 8, 0}, {"Konec", 'D', 8, 0},
};
// The widths of KoefRozp and Plan, 5 and 10, are also the lengths given to FitNumberLeft when the
// recipes are written.
const std::vector<DbfColumn> kRecipeFields = {
    {"CisRecp", 'C', 4, 0},  {"Nazev", 'C', 30, 0}, {"MerJe", 'N', 2, 0},
    {"KoefRozp", 'N', 5, 4}, {"Plan", 'N', 10, 0},
};
const std::vector<DbfColumn> kRawMaterialFields = {
    {"CisRecp", 'C', 4, 0},
    {"Sklad", 'C', 5, 0},
    {"Ident", 'C', 15, 0},
    {"Mnozstvi", 'N', 5, 6},
};

// The target folder with every missing parent; false after a message when it
// cannot be made.
bool MakeTargetFolder(const std::string& folder) {
    // Checked first, because with an empty directory the target would be just "MODO", a folder
    // relative to the current one.
    if (AccountingDataDirectory.empty()) {
        ShowErrorBox("Adresář nezadán nebo neexistuje"_kam);
        return false;
    }
    // The search starts at 3 to pass over the root: for "C:\DATA\MODO" it makes "C:\DATA" and
    // then, when no further backslash is found, the whole path. The result of a single step isn't
    // looked at; the check after the loop decides.
    for (std::size_t at = folder.find('\\', 3);; at = folder.find('\\', at + 1)) {
        const std::string part = folder.substr(0, at);
        if (!part.empty() && !FolderExists(part)) CreateFolder(part);
        if (at == std::string::npos) break;
    }
    if (FolderExists(folder)) return true;
    ShowErrorBox("Adresář nezadán nebo neexistuje"_kam);
    return false;
}

void ShowDone(std::string_view storedText, const std::string& path) {
    MessageBoxCz(PrepareBoxText(storedText) + Utf8ToCodePage(ScreenCodePage, path), kInformationBox,
                 kButtonOk, 0);
}

}  // namespace

// No separator is added, so the directory has to end with its own backslash.
std::string DbfExportTargetFolder() {
    return AccountingDataDirectory + "MODO";
}

// Cuts the text on the right without rounding: 1.25 with 4 decimals is "1.2500" and in 5
// characters "1.250". If the whole part alone is longer than length, the text is returned uncut,
// since losing its digits would change the value: 123456 stays "123456.0000".
std::string FitNumberLeft(long double value, int width, int decimals, int length) {
    const std::string text = RealToStr(value, width, decimals);
    const std::size_t point = text.find('.');
    const std::size_t whole = point == std::string::npos ? text.size() : point;
    if (whole > static_cast<std::size_t>(length)) return text;
    return text.substr(0, static_cast<std::size_t>(length));
}

void WriteCustomerPriceListDbf() {
    const std::string folder = DbfExportTargetFolder();
    if (!MakeTargetFolder(folder)) return;
    const std::string path = folder + "\\Odběratelský ceník.DBF";
    TCustomerPriceFile prices;
    prices.Init();
    if (!prices.IsOpen()) return;
    ExportTable table;
    if (!table.Open(kPriceListFields, path)) return;
    // The records are read only when First() returns false; otherwise the table is committed
    // without any.
    if (!prices.First()) {
        while (prices.OK() && !prices.Eof()) {
            CustomerPriceRecord r{};
            prices.ReadSE(&r);
            if (!prices.OK()) break;
            if (r.active == 0) continue;
            std::string key(r.key.View());
            // Padded to the full 24 characters, since substr throws when it starts beyond the end
            // of a shorter key.
            key.resize(24, ' ');
            table->BlankRecord();
            table->SetField("CisloF", key.substr(0, 4));
            table->SetField("Sklad", key.substr(4, 5));
            table->SetField("Ident", key.substr(9, 15));
            table->SetField("Cena", RealToStr(r.price.ToDouble(), 10, 2));
            table->SetField("Kontrakt", RealToStr(r.contracted.ToDouble(), 10, 2));
            table->SetField("Pocatek", DateNumToText(r.start, 3));
            table->SetField("Konec", DateNumToText(r.end, 3));
            if (!table->AppendRecord()) return;
        }
    }
    prices.Done();
    if (table.Commit()) ShowDone("Odběratelský cenník uložen do: "_kam, path);
}

void WriteRecipesDbf() {
    const std::string recipePath = KS3M02DatPath();
    EnsureSharedFile(recipePath);
    RecipeRecord r{};
    TStdFile recipes;
    // Init ties r to the file as its record buffer, and the size of r sets the record length.
    recipes.Init(recipePath, &r, sizeof r);
    if (!recipes.OK()) return;
    const std::string folder = DbfExportTargetFolder();
    if (!MakeTargetFolder(folder)) return;
    ExportTable recipeTable, rawTable;
    if (!recipeTable.Open(kRecipeFields, folder + "\\Receptury.DBF")) return;
    if (!rawTable.Open(kRawMaterialFields, folder + "\\Suroviny.DBF")) return;
    const std::int32_t size = recipes.FileSize();
    for (std::int32_t n = 0; n < size && recipes.OK(); ++n) {
        recipes.ReadRecAt(n, &r);
        if (!recipes.OK()) return;
        if (r.inUse == 0) continue;
        // The same three characters go into CisRecp of both tables and are what joins a raw
        // material to its recipe.
        const std::string number = ItemKeyText(r.product.View()).substr(0, 3);
        recipeTable->BlankRecord();
        recipeTable->SetField("CisRecp", number);
        recipeTable->SetField("Nazev", ConvertCP(r.name.View(), InputCodePage, kCp852));
        recipeTable->SetField("MerJe", IntToStrZero(r.unit, 2));
        recipeTable->SetField("KoefRozp", FitNumberLeft(r.overheadCoefficient.ToDouble(), 5, 4, 5));
        recipeTable->SetField("Plan", FitNumberLeft(r.plannedProduction.ToDouble(), 12, 2, 10));
        if (!recipeTable->AppendRecord()) return;
        for (int i = 0; i < RecipeEntryCount(r); ++i) {
            const RecipeEntry& e = r.entries[i];
            rawTable->BlankRecord();
            rawTable->SetField("CisRecp", number);
            rawTable->SetField("Sklad", IntToStrPlain(e.warehouse));
            rawTable->SetField("Ident", ItemKeyText(e.item.View()));
            rawTable->SetField("Mnozstvi", FitNumberLeft(e.quantity.ToDouble(), 5, 6, 5));
            if (!rawTable->AppendRecord()) return;
        }
    }
    recipes.Done();
    // The raw materials are committed only if the recipes were, and the message appears only when
    // both succeeded.
    if (recipeTable.Commit() && rawTable.Commit()) ShowDone("Receptář je uložen do: "_kam, folder);
}

}  // namespace kavlen
