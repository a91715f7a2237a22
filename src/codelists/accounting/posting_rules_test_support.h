#pragma once
// Posting rules of a firm that posts every movement type of every material
// group, held in memory as the loaded code lists hold them: each group's
// stock account 131000, each movement type's counter account 500000 + its
// number (so a line's accounts name its type). A line entered through the
// line dialog needs them, as it needs them in the program.
//
//     testing::PostingRulesScope rules;   // freed again at the scope's end

#include "codelists/accounting/material_group_names_test_support.h"
#include "codelists/accounting/posting_bindings.h"

namespace kavlen::testing {

inline constexpr std::int32_t kRulesStockAccount = 131000;

inline std::int32_t RulesCounterAccount(int movementType) {
    return 500000 + movementType;
}

// The loaded code lists of a firm whose rules post the cash sale (88) of
// group 10: the group's stock account, the sale's counter account, its name.
inline void PostCashSalesOfGroupTen() {
    if (MSAccountMap) MSAccountMap->Append({10, 10, kRulesStockAccount, 0});
    if (PostingBindings) {
        PostingRule sale;
        sale.counterAccount = "604000";
        PostingBindings->Insert(88, 10, sale);
    }
    NameEveryMaterialGroup();
}

class PostingRulesScope {
public:
    PostingRulesScope() {
        savedBindings_ = PostingBindings;
        savedMap_ = MSAccountMap;
        // On the heap, as loaded code lists are: whatever frees them may free these.
        bindings_ = PostingBindings = new TPostingBindings;
        map_ = MSAccountMap = new TMSAccountMap;
        map_->Append({0, 99, kRulesStockAccount, 0});
        for (int dp = 1; dp <= 99; ++dp)
            for (int group = 0; group <= 99; ++group) {
                PostingRule rule;
                rule.counterAccount = std::to_string(RulesCounterAccount(dp));
                bindings_->Insert(dp, group, rule);
            }
    }
    ~PostingRulesScope() {
        if (PostingBindings == bindings_) {
            delete bindings_;
            PostingBindings = savedBindings_;
        }
        if (MSAccountMap == map_) {
            delete map_;
            MSAccountMap = savedMap_;
        }
    }
    PostingRulesScope(const PostingRulesScope&) = delete;
    PostingRulesScope& operator=(const PostingRulesScope&) = delete;

private:
    TPostingBindings* bindings_ = nullptr;
    TMSAccountMap* map_ = nullptr;
    TPostingBindings* savedBindings_ = nullptr;
    TMSAccountMap* savedMap_ = nullptr;
};

}  // namespace kavlen::testing
