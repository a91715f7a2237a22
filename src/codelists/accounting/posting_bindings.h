#pragma once
// The posting bindings of the accounting system, as the stock system holds
// them between loading at start-up and the close:
//
// - TPostingBindings over VAZBY03, the posting rules: per movement type (DP
//   1..99) a list of rules, each for one material group (a row for groups
//   MS1..MS2 is split into one rule per group) and optionally a range of
//   performances, with the counter account, the first-posting pair and the
//   second-posting performance. The stock system adds its own revenue account
//   per rule, kept in KVC03.DAT of the company data directory (12-byte
//   RuleRevenueRecords, no header).
// - TMSAccountMap over VAZBY05, the stock account of each range of groups.
// - TNaturalAccounts over VAZBY06, the natural accounts of the transfer.
//
// VAZBY03 and VAZBY05 are rewritten whole (a new table, then its index file
// deleted) only by the saving after the posting-rule maintenance; the digits
// PPS and VYPOCT that the accounting system keeps in them are read and written
// back unchanged. Tables are in KOI8-CS; the fields read here are digits.
//
// A missing table leaves its list empty; other RDA errors go to the RDA error
// hook with the table's name.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kavlen {

class TRdaFile;

struct PostingRule {
    std::uint8_t groupFrom = 0;          // MS1; after loading equal to groupTo
    std::uint8_t groupTo = 0;            // MS2
    std::int16_t performanceFrom = 0;    // VYK1; 0 with performanceTo 0: any performance
    std::int16_t performanceTo = 0;      // VYK2
    std::int16_t secondPerformance = 0;  // VYK
    std::uint8_t pps = 0;                // PPS, carried
    std::string counterAccount;          // ZSUAU, 6 characters, blanks turned into "0"
    std::int32_t firstMd = 0;            // ZSUAU1
    std::int32_t firstDal = 0;           // ZSUAU2
    std::int32_t revenueAccount = 0;     // from KVC03.DAT; 0 none
};

// The accounts of a rule for a group account A and the receipt flag.
struct RuleAccountSet {
    std::int32_t md1 = 0, dal1 = 0, md2 = 0, dal2 = 0;
};
RuleAccountSet RuleAccountsOf(const PostingRule& rule, std::int32_t groupAccount, bool receipt);

#pragma pack(push, 1)
// One record of KVC03.DAT.
struct RuleRevenueRecord {
    std::int16_t materialGroup = 0;
    std::int16_t movementType = 0;
    std::int16_t performanceFrom = 0;
    std::int16_t performanceTo = 0;
    std::int32_t revenueAccount = 0;
};
#pragma pack(pop)
static_assert(sizeof(RuleRevenueRecord) == 12);

class TPostingBindings {
public:
    // Empty lists (Init reads the table).
    TPostingBindings() = default;
    // Reads VAZBY03 of the VJ data directory unless single-entry books are
    // kept or the table is missing.
    void Init();
    // One live VAZBY03 record (the table positioned on it).
    void OnRecord(TRdaFile& table);

    bool HasDP(int dp) const;
    // The first rule of the DP (then of its whole-item type: 42→40, 82→80,
    // 43→41, 83→81) covering the group; it becomes the current rule.
    bool Covers(int dp, int group);
    // As Covers; a performance other than -1 must lie in the rule's range,
    // unless the range is 0-0.
    bool CoversPerformance(int dp, int group, int performance);
    // RuleAccountsOf on the current rule (zeros without one).
    RuleAccountSet RuleAccounts(std::int32_t groupAccount, bool receipt) const;
    std::int32_t RevenueAccount() const { return current_ ? current_->revenueAccount : 0; }
    void SetRevenueAccount(std::int32_t value) {
        if (current_) current_->revenueAccount = value;
    }
    const PostingRule* CurrentRule() const { return current_; }

    // The editor's operations: the group's rule unlinked (false when none),
    // and a single-group copy linked back in its place of order.
    bool Extract(int dp, int group, PostingRule& rule);
    void Insert(int dp, int group, const PostingRule& rule);

    // Rewrites VAZBY03 from the lists (a new table, the index file deleted).
    void Save();

    // The rules of a DP (1..99), in list order.
    const std::vector<PostingRule>& Rules(int dp) const {
        return lists_.at(static_cast<std::size_t>(dp));
    }
    std::vector<PostingRule>& Rules(int dp) { return lists_.at(static_cast<std::size_t>(dp)); }

    std::string DataFileName;         // as found at load
    std::string DefinitionDirectory;  // as found at load

private:
    bool Walk(int dp, int group, int performance);
    std::array<std::vector<PostingRule>, 100> lists_{};
    PostingRule* current_ = nullptr;
};

// KVC03.DAT: the revenue accounts of the rules.
std::string RuleRevenueFileName();
void LoadRuleRevenueAccounts(TPostingBindings& bindings);
// Rewrites KVC03.DAT; false after an input/output error (reported).
bool SaveRuleRevenueAccounts(const TPostingBindings& bindings);
// The bytes SaveRuleRevenueAccounts writes.
std::string RuleRevenueFileBytes(const TPostingBindings& bindings);

struct MSAccountNode {
    std::uint8_t groupFrom = 0;  // MS1
    std::uint8_t groupTo = 0;    // MS2
    std::int32_t account = 0;    // SUAU
    std::uint8_t vypoct = 0;     // VYPOCT, carried
};

class TMSAccountMap {
public:
    // Reads VAZBY05 of the VJ data directory unless single-entry books are
    // kept or the table is missing.
    void Init();
    // The stock account of the first range covering the group; the group
    // number itself when none does.
    std::int32_t AccountOf(int group) const;
    void Append(const MSAccountNode& node) { nodes.push_back(node); }
    void Clear() { nodes.clear(); }
    // Rewrites VAZBY05 (a new table, the index file deleted).
    void Save();

    std::vector<MSAccountNode> nodes;
    std::string DataFileName;
    std::string DefinitionDirectory;
};

class TNaturalAccounts {
public:
    // Reads VAZBY06 into the sorted row keys.
    void Init();
    // The first row (ascending key) of the DP whose group and performance
    // ranges hold them: account and PSU; false when none.
    bool Find(int dp, int group, int performance, std::int32_t& account, int& psu);
    std::int32_t AccountAt(int n) const;

    std::vector<std::string> rows;  // 19-character keys, ascending, no duplicates
    int lastFound = -1;
};

// The program-wide instances; null when not loaded.
extern TPostingBindings* PostingBindings;
extern TMSAccountMap* MSAccountMap;
extern TNaturalAccounts* NaturalAccounts;

}  // namespace kavlen
