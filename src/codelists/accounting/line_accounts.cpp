/*
 * Works out which accounts a document line is posted to, or refuses it. AssignLineAccounts clears
 * the line's accounts, lets go the lines that need none, settles the material group, then takes
 * the accounts from the parameter record for a difference write-off or from the posting bindings
 * for other movements. LinePostedByRules applies the same screening without writing to the line.
 * StampLine reuses the DAL-2 field for a time stamp, so it has to run after AssignLineAccounts,
 * which would wipe it.
 */
#include "codelists/accounting/line_accounts.h"

#include <string>

#include "base/files/system_helpers.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/posting_bindings.h"
#include "codelists/accounting/revenue_accounts.h"
#include "codelists/own_lists/cashiers.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/accounting_kind.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"

namespace kavlen {

bool AccountPreassignmentDone = false;

namespace {

std::string GroupText(int group) {
    return "Materiálová skupina "_kam.str() + IntToStrWidth(group, 2) + "\r";
}

// The lines that end without accounts before their group is looked up in
// the rules: a warehouse not posted, types 96, 98 and 99, a line written
// without posting, the activities and sets groups.
bool EndsWithoutAccounts(const DocumentRecord& line, const std::string& code, int group) {
    if (IsWarehouseNotPosted(code)) return true;
    const int dp = line.movementType;
    if (dp == kMovementItemCancellation || dp == kMovementSecondUnitDefinition ||
        dp == kMovementNameChange)
        return true;
    if (line.flags & kDocWrittenOnly) return true;
    // Zero means the group is not configured; without that test a line of group 0 would be taken
    // for one of these groups.
    return (Ks3ParConfig.activitiesGroup != 0 && group == Ks3ParConfig.activitiesGroup) ||
           (Ks3ParConfig.reportsGroup != 0 && group == Ks3ParConfig.reportsGroup);
}

}  // namespace

// For characteristic 11 the answer rests on MD-2 itself, so ask before AssignLineAccounts clears
// or replaces that field.
bool SecondAccountsHeld(const DocumentRecord& line, int characteristic) {
    return (characteristic == 4 && line.invoiceNumber > 0 && Par52CashInvoices()) ||
           (characteristic == 11 && line.accountMd2 > 0);
}

// True does not promise success: AssignLineAccounts can still refuse the line when its group has
// no account or no binding covers it.
bool LinePostedByRules(const DocumentRecord& line, int argument) {
    const std::string code = WarehouseNumberText(line.warehouse);
    const int dp = line.movementType;
    return !EndsWithoutAccounts(line, code, ItemMaterialGroup(line.item.View(), code, argument)) &&
           !SingleEntryBookkeeping && dp != kMovementOpeningChange &&
           dp != kMovementOpeningBalance && dp != kMovementStocktaking;
}

bool AssignLineAccounts(DocumentRecord& line, int argument) {
    bool result = true;
    // Kept because the next line zeroes all four fields; characteristic 5 gets this pair back at
    // the end.
    const std::int32_t savedMd2 = line.accountMd2, savedDal2 = line.accountDal2;
    line.accountMd1 = line.accountDal1 = line.accountMd2 = line.accountDal2 = 0;
    const std::string code = WarehouseNumberText(line.warehouse);
    int group = ItemMaterialGroup(line.item.View(), code, argument);
    if (EndsWithoutAccounts(line, code, group)) return true;
    const int dp = line.movementType;

    const int characteristic = SeznamDP ? SeznamDP->CharacteristicOf(dp) : 0;
    auto accountOf = [](int g) { return MSAccountMap ? MSAccountMap->AccountOf(g) : g; };
    // Without loaded bindings nothing is covered, so the branch that dereferences PostingBindings
    // is not reached.
    auto covers = [](int d, int g) { return PostingBindings && PostingBindings->Covers(d, g); };
    if (MaterialGroupStorage() == 2) {
        // The item's own group gives way to the warehouse's when it has no account, and also when
        // the movement type has no binding for it.
        if (accountOf(group) == group) group = WarehouseMaterialGroup(code);
        if (!covers(dp, group)) group = WarehouseMaterialGroup(code);
    }
    std::int32_t groupAccount = 0;
    // An account equal to the group number marks failure in both kinds of books. In single-entry
    // books a named group 7 gives 0 and passes, an unnamed one gives 7 and is refused.
    if (SingleEntryBookkeeping)
        groupAccount = MSNames && MSNames->Exists(group) ? 0 : group;
    else
        groupAccount = accountOf(group);

    if (groupAccount == group) {
        ShowErrorBox(GroupText(group) + "neexistuje!");
        result = false;
    } else if (SingleEntryBookkeeping || dp == kMovementOpeningChange ||
               dp == kMovementOpeningBalance || dp == kMovementStocktaking) {
        // no accounts
    } else if (dp == kMovementDifferenceWriteOff) {
        line.accountDal1 = groupAccount;
        SetDifferenceAccounts(line, group);
    } else {
        result = false;
        const int performance = SinglePlantMode ? -1 : line.performance;
        if (!covers(dp, group)) {
            ShowErrorBox(GroupText(group) + "nezná pohyb "_kam.str() + IntToStrZero(dp, 2));
        } else if (!PostingBindings->CoversPerformance(dp, group, performance)) {
            std::string text =
                "Vazbu: DP " + IntToStrWidth(dp, 2) + ", MS " + IntToStrWidth(group, 2);
            if (!SinglePlantMode) text += ", výkon "_kam.str() + IntToStrWidth(performance, 3);
            text += " nelze zúčtovat!"_kam.str();
            ShowErrorBox(text.substr(0, 80));
        } else {
            const bool receipt = IsIncomingMovementRecord(line);
            // The call gets neither movement type nor performance: it relies on the rule found by
            // the checks above, so keep this order. CurrentRule below does too.
            const RuleAccountSet a = PostingBindings->RuleAccounts(groupAccount, receipt);
            line.accountMd1 = a.md1;
            line.accountDal1 = a.dal1;
            line.accountMd2 = a.md2;
            line.accountDal2 = a.dal2;
            // Stays 0 without the cooperative section. In 2004 it comes from the invoice number
            // whatever the movement, in other years from the header value and for cooperative
            // movements alone.
            int prefix = 0;
            if (SiteSwitches.cooperativeSection) {
                if (WorkingPeriod.Year == 2004)
                    prefix = LeadingFourDigits(line.invoiceNumber);
                else if (IsCooperativeMovement(dp))
                    prefix = LeadingFourDigits(line.headerValue);
            }
            if (!receipt) {
                std::int32_t md1 = line.accountMd1;
                ApplyAnalyticSuffix(group, prefix, md1);
                line.accountMd1 = md1;
            }
            // The rule's second-posting performance, 0 included, so that a line
            // moved to another rule keeps no stale one; a sale's word 130 is its
            // cashier and stays.
            if (!SinglePlantMode && characteristic != 4 && characteristic != 5)
                line.kindWord130 = PostingBindings->CurrentRule()->secondPerformance;
            result = true;
        }
    }
    // Puts the original pair back over whatever the rule gave, also when the line was refused.
    if (characteristic == 5) {
        line.accountMd2 = savedMd2;
        line.accountDal2 = savedDal2;
    }
    return result;
}

// The parameter array is read as runs of three, MD-1, MD-2 and DAL-2: difference group 2 gives
// index 1 and so entries 1, 4 and 7. The group must be at least 1, since g - 1 becomes an unsigned
// index. DAL-1 is left to the caller.
void SetDifferenceAccounts(DocumentRecord& line, int materialGroup) {
    const int g = PriceDiffPostingGroup(materialGroup);
    const TParamRecord& p = ParamRecord();
    const auto index = static_cast<std::size_t>(g - 1);
    line.accountMd1 = p.salesPostingAccounts[index];
    const std::int32_t md2 = p.salesPostingAccounts[3 + index],
                       dal2 = p.salesPostingAccounts[6 + index];
    // A half-defined second posting counts as none, and the cost fields then stay untouched too.
    if (md2 == 0 || dal2 == 0) return;
    line.accountMd2 = md2;
    line.accountDal2 = dal2;
    if (!AccountPreassignmentDone) return;
    // Warehouse 12034 splits into plant 12 and centre 34; a non-zero first setting replaces the
    // centre.
    line.costPlant = static_cast<std::int16_t>(line.warehouse / 1000);
    line.costCentre = p.salesPostingSetting1 != 0
                          ? p.salesPostingSetting1
                          : static_cast<std::int16_t>(line.warehouse % 1000);
    if (p.salesPostingSetting2 != 0) {
        if (CostByPerformance())
            line.performance = p.salesPostingSetting2;
        else
            line.job = p.salesPostingSetting2;
    }
}

void StampLine(DocumentRecord& line) {
    const DosDate d = GetDate();
    const TimeParts t = GetTime();
    std::uint32_t stamp = 0;
    if (d.year >= 1980 && d.year < 2100) {
        const std::uint32_t date = d.day + d.month * 32u + (d.year - 1980u) * 512u;
        const std::uint32_t time = t.second / 2u + t.minute * 32u + t.hour * 2048u;
        // 15 March 2007, 10:20:30 gives date 13935 and time 21135. With the date in the high half,
        // later stamps are larger when compared unsigned; from 2044 the signed field turns
        // negative.
        stamp = date << 16 | time;
    }
    line.accountDal2 = static_cast<std::int32_t>(stamp);
    line.machine = static_cast<std::int16_t>(
        Pokladnici && Pokladnici->CurrentIndex >= 0 ? Pokladnici->CurrentIndex : 0);
}

}  // namespace kavlen
