#pragma once
// The revenue ("tržby") account of a sale line (SalesRevenueAccount), the
// program-wide list of revenue accounts by stock-item interval `TrzUcty` over
// KVC02.DAT, and the analytic suffixes by material group `Analytika` of the
// section [Analytika] of the company's KAVLEN.INI.
//
// KVC02.DAT (company data directory): a headerless run of 36-byte
// RevenueIntervalRecords, the items as item-key texts. A missing file is
// created empty. The agenda (command 428) reads the file afresh when it opens
// and rewrites it when it closes only when the list changed, so that a
// station that only looked never overwrites another station's intervals.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/access_collection.h"
#include "base/base_object.h"
#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
// One record of KVC02.DAT; also the list window's record buffer.
struct RevenueIntervalRecord {
    ShortString<15> firstItem;  // item-key text
    ShortString<15> lastItem;   // item-key text
    std::int32_t account = 0;
};
#pragma pack(pop)
static_assert(sizeof(RevenueIntervalRecord) == 36);

class TRevenueInterval : public TBaseObject {
public:
    std::string firstKey;  // stored item keys
    std::string lastKey;
    std::int32_t account = 0;
};

class TTrzUcty : public TAccessCollection {
public:
    TTrzUcty();
    ~TTrzUcty() override;

    TRevenueInterval* Entry(std::int32_t i) const { return ItemAt<TRevenueInterval>(i); }
    // Inserts at the place of its first item's text (after equal ones).
    void AddInterval(const RevenueIntervalRecord& record);
    std::string FileBytes() const;

    void GetText(std::int32_t index, std::string& line) override;
    void SetNew(void* record) override;
    void TakeIn(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    std::int32_t RecordSize() override { return sizeof(RevenueIntervalRecord); }
};

extern TTrzUcty* TrzUcty;

std::string RevenueAccountFileName();
// Reads KVC02.DAT (created empty when missing).
void LoadRevenueAccounts();
void FreeRevenueAccounts();
bool SaveRevenueAccounts(const TTrzUcty& list);

// The account of the first interval (list order) holding the item (its
// item-key text); -1 when none.
std::int32_t RevenueAccountInterval(const TTrzUcty& list, std::string_view itemText);

// --- analytic suffixes
struct AnalyticSuffixes {
    std::vector<std::pair<std::string, std::int16_t>> items;  // by selector, ordinal
    int width = 0;                                            // the longest key read
};
extern AnalyticSuffixes* Analytika;
// Reads [Analytika] of the company's KAVLEN.INI (nothing when the section is
// absent or empty).
void LoadAnalytics();
void FreeAnalytics();
bool ApplyAnalyticSuffix(int materialGroup, int analyticNumber, std::int32_t& account);

// The revenue account of one sale line (first rule that applies: the given
// account, the line account of a composed item, the sites' fixed accounts,
// then the parameter record, the posting rule, the item interval and the
// analytic suffix of `cardGroup`, the material group on the item's card in
// its warehouse: stock/cards/card_lookups.h, ItemSalesRevenueAccount).
// `item` is the stored item key.
std::int32_t SalesRevenueAccount(bool composed, int materialGroup, int movementType,
                                 int performance, std::string_view item, std::int32_t givenAccount,
                                 std::int32_t lineAccount, std::int32_t warehouse,
                                 int analyticNumber, int cardGroup);

}  // namespace kavlen
