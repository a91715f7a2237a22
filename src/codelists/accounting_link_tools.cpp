/*
 * Gathers the accounts in use from the posting rules, the parameters and the other loaded lists
 * into a printed recapitulation, and keeps the editable list of named material groups. For the
 * report, each account is packed into one number with its origin, so a plain sort groups and
 * orders the lines before they are turned into text. The group list holds group numbers only; the
 * names stay in the shared MSNames, which its methods read and change directly. Lists that are not
 * loaded are passed over without a message.
 */
#include "codelists/accounting_link_tools.h"

#include <algorithm>
#include <cstring>

#include "base/files/file_helpers.h"
#include "base/messages/status_hints.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/posting_bindings.h"
#include "codelists/accounting/revenue_accounts.h"
#include "codelists/own_lists/warehouses.h"
#include "codelists/text_lines_report.h"
#include "core/param_files.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/file_variable.h"
#include "print/report_print_dialog.h"

namespace kavlen {

namespace {

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Cuts or pads to exactly n bytes, so columns line up only for text with one byte per character.
std::string Fit(std::string_view text, std::size_t n) {
    std::string s(text.substr(0, std::min(n, text.size())));
    s.resize(n, ' ');
    return s;
}

}  // namespace

// ---------------------------------------------------------------- recapitulation

std::vector<std::int32_t> CollectUsedAccounts() {
    std::vector<std::int32_t> entries;
    // Account 604000 becomes 6040001 from a posting rule and 6040003 from an interval, so it is
    // listed once for each origin. The origin must stay a single digit, and accounts up to
    // 214748364 fit the 32 bits.
    const auto add = [&entries](std::int32_t account, int origin) {
        if (account != 0) entries.push_back(account * 10 + origin);
    };
    if (PostingBindings) {
        for (int type = 1; type <= 99; ++type)
            for (const PostingRule& rule : PostingBindings->Rules(type)) {
                // A rule is left out when there is no account map, or when the map answers with
                // the group's own number instead of an account. Only the first group of the rule's
                // range is asked.
                if (!MSAccountMap || MSAccountMap->AccountOf(rule.groupFrom) == rule.groupFrom)
                    continue;
                add(TextToLong(rule.counterAccount), 1);
                add(rule.firstMd, 1);
                add(rule.firstDal, 1);
                add(rule.revenueAccount, 1);
            }
    }
    if (MSAccountMap)
        for (const MSAccountNode& node : MSAccountMap->nodes) add(node.account, 1);
    const TParamRecord& p = ParamRecord();
    for (int group = 1; group <= 99; ++group) add(p.groupRevenueAccounts[group], 1);
    for (std::int32_t a : p.priceDiffAccounts1) add(a, 2);
    for (std::int32_t a : p.priceDiffAccounts2) add(a, 2);
    if (TrzUcty)
        for (std::int32_t i = 0; i < TrzUcty->Count(); ++i) add(TrzUcty->Entry(i)->account, 3);
    add(p.roundingAccount, 4);
    for (std::int32_t a : p.salesPostingAccounts) add(a, 5);
    if (NaturalAccounts)
        for (std::size_t n = 0; n < NaturalAccounts->rows.size(); ++n)
            add(NaturalAccounts->AccountAt(static_cast<int>(n)), 6);
    std::sort(entries.begin(), entries.end());
    // Removes only neighbouring equals, so it depends on the sort before it.
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return entries;
}

std::vector<std::string> AccountRecapLines() {
    // Indexed by the origin digit that CollectUsedAccounts appends; a new origin there needs its
    // text here. Index 0 only fills the place, as origins start at 1.
    static const char* const kOrigins[] = {"",
                                           "Zúčtovací předpis",
                                           "Účtování cen. rozdílu",
                                           "Účtování tržeb",
                                           "Haléřové vyrovnání",
                                           "Účtování diference",
                                           "VAZBY06 - naturální účty"};
    std::vector<std::string> lines;
    for (std::int32_t entry : CollectUsedAccounts()) {
        const std::int32_t account = entry / 10;
        std::string name =
            ChartOfAccounts ? TrimRight(ChartOfAccounts->AccountName(account)) : std::string();
        if (name.empty()) name = std::string(30, '-');
        // The name starts in column 9 and the origin in column 41; the heading in
        // PrintUsedAccountRecap is spaced to match, so change both together.
        lines.push_back(IntToStrWidth(account, 6) + "  " + Fit(name, 32) +
                        Utf8ToCodePage(0, kOrigins[entry % 10]));
    }
    return lines;
}

void PrintUsedAccountRecap() {
    PrintReport("Rekapitulace použitých účtů"_kam, {},
                std::make_unique<TTextLinesReport>(
                    "KAVLEN - Rekapitulace použitých účtů"_kam, ReportPeriodHeading(), 80, 63,
                    "Rekapitulace použitých účtů"_kam,
                    "  účet  název účtu dle NAZVY13          původ"_kam, "", AccountRecapLines()),
                0);
}

// ---------------------------------------------------------------- material-group names

TNazvyMS::TNazvyMS() : TAccessCollection(20, 10) {
    // Groups are added in ascending order, which TakeIn relies on when it looks for the place of a
    // new one.
    for (int group = 1; group <= 99; ++group)
        if (MSNames && MSNames->Exists(group)) AtInsert(Count(), new TGroupItem(group));
}

std::int32_t TNazvyMS::IndexOf(int group) const {
    for (std::int32_t i = 0; i < Count(); ++i)
        if (GroupAt(i) == group) return i;
    return -1;
}

void TNazvyMS::GetText(std::int32_t index, std::string& line) {
    const int group = GroupAt(index);
    line = IntToStrWidth(group, 3) + "  " +
           Fit(MSNames ? TrimRight(MSNames->NameOf(group)) : std::string(), 30);
}

void TNazvyMS::SetNew(void* record) {
    *static_cast<GroupNameRecord*>(record) = GroupNameRecord{};
}

// Takes away the row but leaves the name in MSNames, so a record that is only being edited loses
// nothing there. The group and name are read before AtFree destroys the item.
void TNazvyMS::TakeOut(std::int32_t index, void* record) {
    GroupNameRecord r;
    r.group = static_cast<std::uint8_t>(GroupAt(index));
    r.name.Assign(MSNames ? TrimRight(MSNames->NameOf(r.group)) : std::string(), true);
    std::memcpy(record, &r, sizeof r);
    AtFree(index);
    ClearCache();
}

void TNazvyMS::TakeIn(void* record) {
    GroupNameRecord r;
    std::memcpy(&r, record, sizeof r);
    // Names exist only for the groups 1..99.
    if (r.group == 0 || r.group > 99 || !MSNames) return;
    MSNames->SetName(r.group, TrimRight(r.name.Str()));
    // A group already listed only gets its new name, never a second row. Otherwise it goes before
    // the first larger number: 7 put into 1, 5, 9 lands at index 2.
    if (IndexOf(r.group) < 0) {
        std::int32_t at = 0;
        while (at < Count() && GroupAt(at) < r.group) ++at;
        AtInsert(at, new TGroupItem(r.group));
    }
    // Needed even when no row was inserted, since the row's text comes from MSNames and has just
    // changed.
    ClearCache();
}

// The name is erased here, and only after the base class has agreed, because TakeOut does not
// touch it. A refusal leaves MSNames as it was.
bool TNazvyMS::ConfirmDelete(void* record) {
    if (!TAccessCollection::ConfirmDelete(record)) return false;
    GroupNameRecord r;
    std::memcpy(&r, record, sizeof r);
    if (MSNames) MSNames->SetName(r.group, "");
    return true;
}

}  // namespace kavlen
