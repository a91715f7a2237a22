/*
 * Makes sure the job typed on a document line exists in the job list and that its combination of
 * codes is known. CompleteLineJob leads: it checks the list, asks for a name when the job is
 * missing, creates it, and then registers the combination for new and existing jobs alike. Both
 * kinds of append go through AppendWhenMissing, which repeats the search under the lock. The
 * loaded cost structure is changed last, after the table.
 */
#include "stock/lines/line_job.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/files/file_helpers.h"
#include "base/messages/message_box.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/pick_lists.h"
#include "core/program/data_file_names.h"
#include "core/program/site_switches.h"
#include "core/program_ini.h"

namespace kavlen {

namespace {

constexpr int kJobNameLength = 20;
constexpr std::string_view kBindingFields = "ZAV,STR,VYK,ZAK";

std::string DataOf(std::string_view table) {
    return VjDataDirectory + std::string(table);
}

// The table open for update with its first index; false when it could not
// be opened (the engine said why).
bool OpenForUpdate(TRdaFile& table, std::string_view name) {
    table.InitWithIndex('U', ProductFolder + std::string(name), DataOf(name), 1);
    return table.OK();
}

bool JobExists(std::string_view code) {
    TRdaFile jobs;
    jobs.InitWithIndex('R', ProductFolder + "NAZVY07", DataOf("NAZVY07"), 1);
    std::int32_t n = 0;
    const bool found = jobs.OK() && jobs.FindByFields("ZAK", code, n);
    jobs.Done();
    return found;
}

bool CreateJob(const std::string& code, const std::string& name) {
    TRdaFile jobs;
    bool ok =
        OpenForUpdate(jobs, "NAZVY07") && AppendWhenMissing(jobs, "ZAK", code, [&](TRdaFile& t) {
            t.SetText("ZAK", code);
            // The typed name passes through two conversions, screen to input code page and then
            // input to KOI8, the form the table stores.
            t.SetText("N07", InputToKoi8(ScreenToInput(name)));
        });
    jobs.Done();
    return ok;
}

// The combination in VAZBY19 (a firm without the table keeps none) and in
// the loaded cost structure.
bool EnsureCombination(int plant, int centre, int performance, const std::string& code) {
    // Fixed widths matter for both the table fields and the joined key: plant 1, centre 5,
    // performance 10 and job 55 become 01, 005, 010 and 0055.
    const std::string zav = IntToStrZero(plant, 2), str = IntToStrZero(centre, 3),
                      vyk = IntToStrZero(performance, 3);
    if (FileFound(DataOf("VAZBY19") + ".RDA")) {
        TRdaFile bindings;
        const bool ok =
            OpenForUpdate(bindings, "VAZBY19") &&
            AppendWhenMissing(bindings, kBindingFields, zav + ";" + str + ";" + vyk + ";" + code,
                              [&](TRdaFile& t) {
                                  t.SetText("ZAV", zav);
                                  t.SetText("STR", str);
                                  t.SetText("VYK", vyk);
                                  t.SetText("ZAK", code);
                              });
        bindings.Done();
        // Leaving here keeps the loaded list from showing a combination the table did not take.
        if (!ok) return false;
    }
    if (CostStructure) {
        std::vector<std::string>& keys = CostStructure->Combinations;
        const std::string key = zav + str + vyk + code;
        // The binary search relies on Combinations being sorted; inserting at the found place
        // keeps it sorted, and an equal key is not added twice.
        const auto at = std::lower_bound(keys.begin(), keys.end(), key);
        if (at == keys.end() || *at != key) keys.insert(at, key);
    }
    return true;
}

}  // namespace

bool AppendWhenMissing(TRdaFile& table, std::string_view fields, std::string_view key,
                       const std::function<void(TRdaFile&)>& fill) {
    std::int32_t n = 0;
    table.LockUpdate();
    // A key found now, perhaps written by another station meanwhile, counts as success; a table
    // error ends here too. Neither path appends, so the lock has to be released by hand.
    if (table.FindByFields(fields, key, n) || !table.OK()) {
        table.UnlockUpdate();
        return table.OK();
    }
    table.ClearRecord();
    fill(table);
    table.Append(n);
    return table.OK();
}

bool CompletesJobList() {
    return GlobalSettings.completeOrder || SiteSwitches.completeOrderInLineEntry;
}

bool CompleteLineJob(int plant, int centre, int performance, int job) {
    // Job 0 means no job on the line, so no table is opened and no combination is recorded.
    if (job == 0) return true;
    if (!FileFound(DataOf("NAZVY07") + ".RDA")) return true;
    const std::string code = IntToStrZero(job, 4);
    if (!JobExists(code)) {
        std::string name;
        const std::int16_t answer = InputTextBox(
            "Nová zakázka"_kam, std::string("Název zakázky "_kam) + std::to_string(job), name,
            kJobNameLength, kJobNameLength);
        // OK with an empty name refuses the job just as cancelling does.
        if (answer != kResultOk || name.empty()) return false;
        if (!CreateJob(code, name)) return false;
    }
    return EnsureCombination(plant, centre, performance, code);
}

}  // namespace kavlen
