/*
 * Answers which accounts a stock movement is posted to, from lists held in memory, and reads and
 * writes the file of revenue accounts. A lookup over the posting rules leaves its hit as the
 * current rule, and the account and revenue calls then work on that rule, so a successful Covers
 * or CoversPerformance must come first. Revenue accounts are matched to rules through the same
 * lookup, so the rules have to be loaded before them. The group ranges and natural accounts are
 * searched separately, the first match in list order winning.
 */
#include "codelists/accounting/posting_bindings.h"

#include <cstring>

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/code_list_files.h"
#include "core/program/movement_type_codes.h"

namespace kavlen {

TPostingBindings* PostingBindings = nullptr;
TMSAccountMap* MSAccountMap = nullptr;
TNaturalAccounts* NaturalAccounts = nullptr;

namespace {

// The whole-item type a paired transfer type falls back on; 0 none.
int FallbackDP(int dp) {
    switch (dp) {
        case 42:
            return 40;
        case 82:
            return 80;
        case 43:
            return 41;
        case 83:
            return 81;
        default:
            return 0;
    }
}

// The lists are an array of 100 slots indexed by DP directly, so this check has to precede an
// index taken from a caller; slot 0 stays out of reach.
bool ValidDP(int dp) {
    return dp >= 1 && dp <= 99;
}

}  // namespace

// With counter account 504000 and group account 131000, a receipt posts 131000 against 504000 and
// an issue the reverse, and the rule's own pair becomes the second posting. With counter 0 that
// pair is the first posting, the receipt flag has no effect and the second posting stays 0.
RuleAccountSet RuleAccountsOf(const PostingRule& rule, std::int32_t groupAccount, bool receipt) {
    RuleAccountSet a;
    const std::int32_t counter = TextToLong(rule.counterAccount);
    if (counter != 0) {
        a.md1 = receipt ? groupAccount : counter;
        a.dal1 = receipt ? counter : groupAccount;
        a.md2 = rule.firstMd;
        a.dal2 = rule.firstDal;
    } else {
        a.md1 = rule.firstMd;
        a.dal1 = rule.firstDal;
    }
    return a;
}

// Three movement types count as known even when their lists are empty.
bool TPostingBindings::HasDP(int dp) const {
    return (ValidDP(dp) && !lists_[static_cast<std::size_t>(dp)].empty()) ||
           dp == kMovementUnpairedCentreReceipt || dp == kMovementUnpairedCentreIssue ||
           dp == kMovementWholeItemTransferIssue;
}

// Clears the current rule first, so a failed search never leaves an earlier hit behind. The first
// match wins, which makes list order significant: a rule for any performance hides a range of the
// same group placed after it.
bool TPostingBindings::Walk(int dp, int group, int performance) {
    current_ = nullptr;
    if (!ValidDP(dp)) return false;
    for (PostingRule& rule : lists_[static_cast<std::size_t>(dp)]) {
        if (group < rule.groupFrom || group > rule.groupTo) continue;
        if (performance != -1 && !(rule.performanceFrom == 0 && rule.performanceTo == 0) &&
            !(rule.performanceFrom <= performance && performance <= rule.performanceTo))
            continue;
        current_ = &rule;
        return true;
    }
    return false;
}

bool TPostingBindings::Covers(int dp, int group) {
    return CoversPerformance(dp, group, -1);
}

// The type's own list is searched to its end before the fallback: 42 takes a rule of 40 only when
// no rule of 42 fits.
bool TPostingBindings::CoversPerformance(int dp, int group, int performance) {
    if (Walk(dp, group, performance)) return true;
    const int fallback = FallbackDP(dp);
    return fallback != 0 && Walk(fallback, group, performance);
}

RuleAccountSet TPostingBindings::RuleAccounts(std::int32_t groupAccount, bool receipt) const {
    return current_ ? RuleAccountsOf(*current_, groupAccount, receipt) : RuleAccountSet();
}

// Drops the current rule because erasing moves the vector's elements and would leave the pointer
// on a wrong one.
bool TPostingBindings::Extract(int dp, int group, PostingRule& rule) {
    current_ = nullptr;
    if (!ValidDP(dp)) return false;
    auto& list = lists_[static_cast<std::size_t>(dp)];
    auto at = list.begin();
    while (at != list.end() && at->groupTo < group) ++at;
    // The loop stopped at the first rule reaching the group, so this relies on ascending groups; a
    // rule starting above the group means there is none for it.
    if (at == list.end() || at->groupFrom > group) return false;
    rule = *at;
    list.erase(at);
    return true;
}

void TPostingBindings::Insert(int dp, int group, const PostingRule& rule) {
    current_ = nullptr;
    if (!ValidDP(dp)) return;
    PostingRule copy = rule;
    copy.groupFrom = copy.groupTo = static_cast<std::uint8_t>(group);
    auto& list = lists_[static_cast<std::size_t>(dp)];
    auto at = list.begin();
    // Groups ascend, and within a group performanceFrom descends, so a 0-0 rule ends up behind the
    // ranges and catches only what they leave.
    while (at != list.end() &&
           !(at->groupFrom > group ||
             (at->groupFrom == group && at->performanceFrom <= copy.performanceFrom)))
        ++at;
    list.insert(at, copy);
}

std::string RuleRevenueFileName() {
    return DataDirectory + "\\KVC03.DAT";
}

void LoadRuleRevenueAccounts(TPostingBindings& bindings) {
    std::string bytes;
    if (ReadWholeFile(RuleRevenueFileName(), bytes) != 0) return;
    // An incomplete record at the end is ignored: 30 bytes give two records of 12.
    for (std::size_t at = 0; at + sizeof(RuleRevenueRecord) <= bytes.size();
         at += sizeof(RuleRevenueRecord)) {
        RuleRevenueRecord r;
        std::memcpy(&r, bytes.data() + at, sizeof r);
        // The start of the range stands for the whole range in the lookup. A record without a
        // matching rule is passed over, and the next save, built from the rules alone, omits it.
        if (bindings.CoversPerformance(r.movementType, r.materialGroup, r.performanceFrom))
            bindings.SetRevenueAccount(r.revenueAccount);
    }
}

std::string RuleRevenueFileBytes(const TPostingBindings& bindings) {
    std::string bytes;
    for (int dp = 1; dp <= 99; ++dp) {
        for (const PostingRule& rule : bindings.Rules(dp)) {
            if (rule.revenueAccount <= 0) continue;
            // The values follow the field order of the packed struct, whose bytes go to the file
            // as they are.
            RuleRevenueRecord r{rule.groupFrom, static_cast<std::int16_t>(dp), rule.performanceFrom,
                                rule.performanceTo, rule.revenueAccount};
            bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
        }
    }
    return bytes;
}

bool SaveRuleRevenueAccounts(const TPostingBindings& bindings) {
    return SaveCodeListFile(RuleRevenueFileName(), RuleRevenueFileBytes(bindings));
}

std::int32_t TMSAccountMap::AccountOf(int group) const {
    for (const MSAccountNode& node : nodes)
        if (node.groupFrom <= group && group <= node.groupTo) return node.account;
    return group;
}

// A row such as 5010201001990050111 reads as DP 50, groups 10 to 20, performances 100 to 199,
// account 5011, PSU 1. Unlike in the posting rules, a range 0-0 here fits performance 0 only.
// Without a match the outputs and lastFound keep their former values.
bool TNaturalAccounts::Find(int dp, int group, int performance, std::int32_t& account, int& psu) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string& row = rows[i];
        const int rowDp = TextToLong(row.substr(0, 2));
        const int ms1 = TextToLong(row.substr(2, 2)), ms2 = TextToLong(row.substr(4, 2));
        const int vyk1 = TextToLong(row.substr(6, 3)), vyk2 = TextToLong(row.substr(9, 3));
        if (rowDp == dp && ms1 <= group && group <= ms2 && vyk1 <= performance &&
            performance <= vyk2) {
            account = TextToLong(row.substr(12, 6));
            psu = TextToLong(row.substr(18, 1));
            lastFound = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

std::int32_t TNaturalAccounts::AccountAt(int n) const {
    // An index of -1, the initial lastFound, therefore yields account 0.
    if (n < 0 || n >= static_cast<int>(rows.size())) return 0;
    return TextToLong(rows[static_cast<std::size_t>(n)].substr(12, 6));
}

}  // namespace kavlen
