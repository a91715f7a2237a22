/*
 * Picks the revenue account of a sale line from a chain of sources and keeps two of them in
 * memory: a list of item intervals and a table of account endings. Both hang on global pointers
 * that the load functions fill and the free functions set back to null; a null pointer simply
 * drops that source from the chain. Item bounds are held as keys but ordered and compared by their
 * texts, so the list's order decides which of several overlapping intervals answers.
 */
#include "codelists/accounting/revenue_accounts.h"

#include <algorithm>
#include <cstring>

#include "base/files/program_values.h"
#include "base/files/text_ini.h"
#include "base/messages/message_box.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/posting_bindings.h"
#include "codelists/own_lists/code_list_files.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/program/item_keys.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"

namespace kavlen {

TTrzUcty* TrzUcty = nullptr;
AnalyticSuffixes* Analytika = nullptr;

namespace {

std::string TextOf(const ShortString<15>& s) {
    return s.Str();
}

}  // namespace

TTrzUcty::TTrzUcty() : TAccessCollection(10, 10) {}

TTrzUcty::~TTrzUcty() {
    FreeAll();
}

void TTrzUcty::AddInterval(const RevenueIntervalRecord& record) {
    auto* entry = new TRevenueInterval;
    entry->firstKey = ItemKeyFromText(TextOf(record.firstItem));
    entry->lastKey = ItemKeyFromText(TextOf(record.lastItem));
    entry->account = record.account;
    const std::string text = ItemKeyText(entry->firstKey);
    // Passing over equal texts puts a newcomer behind them: with first items A, B, B, C another B
    // goes to index 3. The earlier added of two equal entries is thus met first by a search.
    std::int32_t at = 0;
    while (at < Count() && ItemKeyText(Entry(at)->firstKey) <= text) ++at;
    AtInsert(at, entry);
}

std::string TTrzUcty::FileBytes() const {
    std::string bytes;
    for (std::int32_t i = 0; i < Count(); ++i) {
        RevenueIntervalRecord r;
        r.firstItem.Assign(ItemKeyText(Entry(i)->firstKey), true);
        r.lastItem.Assign(ItemKeyText(Entry(i)->lastKey), true);
        r.account = Entry(i)->account;
        bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    return bytes;
}

void TTrzUcty::GetText(std::int32_t index, std::string& line) {
    const TRevenueInterval& e = *Entry(index);
    line = PadRight(15, ItemKeyText(e.firstKey)) + "  " + PadRight(15, ItemKeyText(e.lastKey)) +
           "  " + IntToStrZero(e.account, 6);
}

// Only the buffer is prepared here; an entry comes into being in TakeIn, which places it by its
// first item and not by Current.
void TTrzUcty::SetNew(void* record) {
    auto& r = *static_cast<RevenueIntervalRecord*>(record);
    r = RevenueIntervalRecord();
    const std::string empty = ItemKeyText(EmptyItemKey());
    r.firstItem.Assign(empty, true);
    r.lastItem.Assign(empty, true);
    Current = Count();
}

void TTrzUcty::TakeIn(void* record) {
    RevenueIntervalRecord r;
    std::memcpy(&r, record, sizeof r);
    AddInterval(r);
}

// The record is filled before AtFree because the entry is gone afterwards. Handing it back through
// TakeIn makes a new entry, perhaps at another index.
void TTrzUcty::TakeOut(std::int32_t index, void* record) {
    RevenueIntervalRecord r;
    r.firstItem.Assign(ItemKeyText(Entry(index)->firstKey), true);
    r.lastItem.Assign(ItemKeyText(Entry(index)->lastKey), true);
    r.account = Entry(index)->account;
    std::memcpy(record, &r, sizeof r);
    AtFree(index);
}

std::string RevenueAccountFileName() {
    return DataDirectory + "\\KVC02.DAT";
}

void LoadRevenueAccounts() {
    FreeRevenueAccounts();
    TrzUcty = new TTrzUcty;
    std::string bytes;
    int rc = ReadWholeFile(RevenueAccountFileName(), bytes);
    // Codes 2 and 3 count as a missing file; the result of creating it replaces rc, so a message
    // appears only when that fails too.
    if (rc == 2 || rc == 3) rc = WriteWholeFile(RevenueAccountFileName(), "");
    if (rc != 0) ShowIOError(RevenueAccountFileName(), rc);
    // Only whole records are taken: 80 bytes give two of 36, and the last 8 are ignored.
    for (std::size_t at = 0; at + sizeof(RevenueIntervalRecord) <= bytes.size();
         at += sizeof(RevenueIntervalRecord)) {
        RevenueIntervalRecord r;
        std::memcpy(&r, bytes.data() + at, sizeof r);
        TrzUcty->AddInterval(r);
    }
}

void FreeRevenueAccounts() {
    delete TrzUcty;
    TrzUcty = nullptr;
}

bool SaveRevenueAccounts(const TTrzUcty& list) {
    return SaveCodeListFile(RevenueAccountFileName(), list.FileBytes());
}

std::int32_t RevenueAccountInterval(const TTrzUcty& list, std::string_view itemText) {
    // Going through the key and back gives the item the same text form as the bounds it is
    // compared with. Both bounds belong to the interval.
    const std::string text = ItemKeyText(ItemKeyFromText(itemText));
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const TRevenueInterval& e = *list.Entry(i);
        if (ItemKeyText(e.firstKey) <= text && text <= ItemKeyText(e.lastKey)) return e.account;
    }
    return -1;
}

void LoadAnalytics() {
    FreeAnalytics();
    const auto entries = ReadIniEntries(ProgramIniFileOf(DataDirectory), "Analytika");
    if (entries.empty()) return;
    auto* list = new AnalyticSuffixes;
    std::string group;
    for (const auto& [key, value] : entries) {
        // The order of the entries matters: MS sets the group for the keys after it. MS=05
        // followed by 12=340 gives the selector "0512" with the ending 340.
        if (key == "MS") {
            group = value.substr(0, 2);
        } else if (key != "PRVNI") {
            const std::string selector = group + key;
            // Kept sorted because ApplyAnalyticSuffix searches by halving; of equal selectors the
            // first one read stays.
            auto at = std::lower_bound(
                list->items.begin(), list->items.end(), selector,
                [](const auto& item, const std::string& s) { return item.first < s; });
            if (at == list->items.end() || at->first != selector)
                list->items.insert(at, {selector, static_cast<std::int16_t>(TextToLong(value))});
            list->width = std::max(list->width, static_cast<int>(key.size()));
        }
    }
    Analytika = list;
}

void FreeAnalytics() {
    delete Analytika;
    Analytika = nullptr;
}

bool ApplyAnalyticSuffix(int materialGroup, int analyticNumber, std::int32_t& account) {
    if (Analytika == nullptr || account <= 0) return false;
    const std::string selector =
        (IntToStrZero(materialGroup, 2) + IntToStrZero(analyticNumber, Analytika->width))
            .substr(0, 15);
    auto at =
        std::lower_bound(Analytika->items.begin(), Analytika->items.end(), selector,
                         [](const auto& item, const std::string& s) { return item.first < s; });
    if (at == Analytika->items.end() || at->first != selector) return false;
    // The last three digits are replaced, not added to: 604123 with the ending 340 becomes 604340.
    account = account / 1000 * 1000 + at->second;
    return true;
}

std::int32_t SalesRevenueAccount(bool composed, int materialGroup, int movementType,
                                 int performance, std::string_view item, std::int32_t givenAccount,
                                 std::int32_t lineAccount, std::int32_t warehouse,
                                 int analyticNumber, int cardGroup) {
    if (givenAccount > 0) return givenAccount;
    if (composed) return lineAccount;
    // This also guards the index into groupRevenueAccounts below.
    if (materialGroup < 1 || materialGroup > 99) return 0;
    if (Group95RevenueByWarehouse() && materialGroup == 95) return warehouse % 1000 + 604000;
    // Warehouse 1203 gives 203 * 100 + 604000 = 624300, while the group 95 rule above gives
    // 604203. Both return at once, so no ending is applied to them.
    if (RevenueAccountPerWarehouse()) return warehouse % 1000 * 100 + 604000;
    std::int32_t account = 0;
    // From here on a later source overrides an earlier one: parameter, then posting rule, then
    // item interval.
    if (std::int32_t fromParam = ParamRecord().groupRevenueAccounts[materialGroup]; fromParam > 0)
        account = fromParam;
    // RevenueAccount takes no arguments, so it is asked only after CoversPerformance has accepted
    // this line; keep the order of the conditions.
    if (PostingBindings &&
        PostingBindings->CoversPerformance(movementType, materialGroup, performance) &&
        PostingBindings->RevenueAccount() > 0)
        account = PostingBindings->RevenueAccount();
    if (TrzUcty) {
        // Only -1 means that no interval holds the item. An interval with account 0 does override,
        // and the result is then 0, as no ending is applied to it.
        if (std::int32_t fromInterval = RevenueAccountInterval(*TrzUcty, ItemKeyText(item));
            fromInterval != -1)
            account = fromInterval;
    }
    ApplyAnalyticSuffix(cardGroup, analyticNumber, account);
    return account;
}

}  // namespace kavlen
