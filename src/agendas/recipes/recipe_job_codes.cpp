/*
 * Keeps the accounting tables in step with the recipes. Creating and cancelling open the job and
 * binding tables together, go through the ten year digits of a recipe and look each job up by its
 * code, changing the record found or, when creating, appending a missing one. The overhead
 * coefficients take a separate path: their definition is written first, then the table is created
 * from it and filled from the recipe list. Loops over a table stop when it reports an error.
 */
#include "agendas/recipes/recipe_job_codes.h"

#include "agendas/recipes/recipe_list.h"
#include "agendas/recipes/recipe_records.h"
#include "base/files/file_helpers.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page.h"
#include "base/text/text_routines.h"
#include "core/program/data_file_names.h"
#include "platform/file_system.h"
#include "stock/lines/line_job.h"

namespace kavlen {

namespace {

// One job per last digit of a year, so the codes of a recipe serve any production year;
// RecipeJobCode takes the same digit as year mod 10.
constexpr int kYearDigits = 10;
constexpr std::string_view kBindingFields = "ZAV,STR,VYK,ZAK";
constexpr std::string_view kRecipeCentre = "100";

std::string BindingKey(const std::string& job) {
    // The values stand in the order of kBindingFields, so the two must change together: job 0070
    // gives "0;100;0;0070".
    return "0;100;0;" + job;
}

// NAZVY07 and VAZBY19 open for update with their first index, or nothing
// when the firm keeps no such tables.
struct JobTables {
    TRdaFile jobs;
    TRdaFile bindings;
    bool open = false;

    JobTables() {
        const std::string jobData = VjDataDirectory + "NAZVY07";
        const std::string bindingData = VjDataDirectory + "VAZBY19";
        // Tested before opening, so a firm without the tables ends here with open still false.
        if (!FileFound(jobData + ".RDA") || !FileFound(bindingData + ".RDA")) return;
        jobs.InitWithIndex('U', ProductFolder + "NAZVY07", jobData, 1);
        if (!jobs.OK()) return;
        bindings.InitWithIndex('U', ProductFolder + "VAZBY19", bindingData, 1);
        // True only when both tables opened; the callers do nothing otherwise.
        open = bindings.OK();
    }
    ~JobTables() {
        bindings.Done();
        jobs.Done();
    }
    // The destructor closes both tables, so a copy would close them a second time.
    JobTables(const JobTables&) = delete;
    JobTables& operator=(const JobTables&) = delete;
};

// Reads record n, lets `change` set its fields and writes it back in place.
template <typename Change>
void RewriteRecord(TRdaFile& table, std::int32_t n, Change change) {
    table.Seek(n);
    table.Read();
    // A record that could not be read is not written back.
    if (!table.OK()) return;
    change(table);
    // Back to record n after the read, so that the update goes to the record just changed.
    table.Seek(n);
    table.Update();
}

void EnsureJobBinding(TRdaFile& bindings, const std::string& job) {
    // Appends only when no record has this key; a binding already there keeps its fields, VM
    // included.
    AppendWhenMissing(bindings, kBindingFields, BindingKey(job), [&](TRdaFile& t) {
        // Plant and performance are written as the key search reads them.
        t.SetText("ZAV", "0");
        t.SetText("STR", kRecipeCentre);
        t.SetText("VYK", "0");
        t.SetText("ZAK", job);
    });
}

void CancelJobBinding(TRdaFile& bindings, const std::string& job) {
    std::int32_t n = 0;
    if (!bindings.FindByFields(kBindingFields, BindingKey(job), n)) return;
    RewriteRecord(bindings, n, [](TRdaFile& t) { t.SetText("VM", "1"); });
}

}  // namespace

std::string RecipeJobCodeText(int recipeNumber, int digit) {
    // The digit is added to the character '0', so it must be 0 to 9.
    return IntToStrZero(recipeNumber, 3) + static_cast<char>('0' + digit);
}

void CreateRecipeJobCodes(int recipeNumber, std::string_view name) {
    JobTables tables;
    if (!tables.open) return;
    // The table holds names in KOI8-CS; converted once for all ten jobs.
    const std::string jobName = InputToKoi8(name);
    for (int d = 0; d < kYearDigits && tables.jobs.OK(); ++d) {
        const std::string job = RecipeJobCodeText(recipeNumber, d);
        std::int32_t n = 0;
        tables.jobs.LockUpdate();
        if (tables.jobs.FindByFields("ZAK", job, n)) {
            // A job already there, cancelled or not, gets the new name and becomes valid again.
            RewriteRecord(tables.jobs, n, [&](TRdaFile& t) {
                t.SetText("N07", jobName);
                t.SetText("VM", "0");
            });
            continue;
        }
        // A failed search also comes back as not found; without this test a table error would lead
        // to an append.
        if (!tables.jobs.OK()) break;
        tables.jobs.ClearRecord();
        tables.jobs.SetText("ZAK", job);
        tables.jobs.SetText("N07", jobName);
        tables.jobs.Append(n);
        // Reached for a new job alone, and only when its record was stored, so no binding points
        // to a job that was not written.
        if (tables.jobs.OK()) EnsureJobBinding(tables.bindings, job);
    }
    tables.jobs.UnlockUpdate();
}

void CancelRecipeJobCodes(int recipeNumber) {
    JobTables tables;
    if (!tables.open) return;
    for (int d = 0; d < kYearDigits && tables.jobs.OK() && tables.bindings.OK(); ++d) {
        const std::string job = RecipeJobCodeText(recipeNumber, d);
        std::int32_t n = 0;
        if (tables.jobs.FindByFields("ZAK", job, n))
            RewriteRecord(tables.jobs, n, [](TRdaFile& t) { t.SetText("VM", "1"); });
        // Done whether or not the job was found, so a binding left without its job is cancelled
        // too.
        CancelJobBinding(tables.bindings, job);
    }
}

std::string OverheadCoefficientDefinition() {
    // The field names must match those WriteOverheadCoefficients fills: STR, ZA and KOEF.
    return "koefzak.rda\r\n"
           "7 3\r\n"
           "str   5  2   0  3 32  3 32\r\n"
           "za    5  3   0  4 32  4 32\r\n"
           "koef  4  4 400  3 32 14 32\r\n"
           "vm    1  1   0  1 32  1 13\r\n"
           "$\r\n";
}

void WriteOverheadCoefficients(TSeznamRecp& recipes) {
    const std::string definition = DataDirectory + "\\KoefZak.Rdf";
    const std::string data = AccountingDataDirectory + "KoefZak.Rda";
    if (AccountingDataDirectory.empty() || !FolderExists(AccountingDataDirectory))
        return;  // no accounting link
    // The definition has to exist before the table can be created from it. If it cannot be
    // written, the error is shown and the old table stays.
    if (const int rc = ReplaceFileContents(definition, OverheadCoefficientDefinition()); rc != 0) {
        ShowIOError(definition, rc);
        return;
    }
    DeleteFile(data);
    TRdaFile table;
    table.InitCreateNew(definition, data);
    for (std::int32_t i = 0; i < recipes.Count() && table.OK(); ++i) {
        RecipeRecord r{};
        recipes.ReadAt(i, r);
        const long double coefficient = r.overheadCoefficient.ToDouble();
        if (IsZeroAmount(coefficient)) continue;
        // The first three characters of the key are the recipe number, so recipe 7 gives "007" and
        // the jobs "0070" to "0079".
        const std::string number = RecipeKeyText(r).substr(0, 3);
        // Four decimals: 1.25 is written as "1.2500".
        const std::string text = RealToStr(coefficient, 7, 4);
        // Cleared once per recipe: the centre set below stays in the record through the ten
        // appends, while the job code changes each time.
        table.ClearRecord();
        table.SetText("STR", kRecipeCentre);
        for (int d = 0; d < kYearDigits && table.OK(); ++d) {
            table.SetText("ZA", number + static_cast<char>('0' + d));
            table.SetText("KOEF", text);
            std::int32_t n = 0;
            table.Append(n);
        }
    }
    table.Done();
}

}  // namespace kavlen
