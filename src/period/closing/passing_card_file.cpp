/*
 * Keeps cards in the order of the card file's keys and loads them into a replacement file that
 * takes the target's name only at a successful close. Callers sort or check the keys first,
 * because appending tests no order here. Begin, the Append calls and Commit share ok_, which a
 * failure clears, so a caller may append without looking and learn the outcome from Commit.
 */
#include "period/closing/passing_card_file.h"

#include <algorithm>
#include <cstring>

#include "base/files/file_helpers.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/data_file_names.h"
#include "platform/file_system.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

std::string CardFileNameOf(std::string_view warehouse, int month, int year2) {
    return StockCardFileName(warehouse, IntToStrZero(month, 2), IntToStrZero(year2, 2));
}

std::string CardOrderKey(const StockCardRecord& card, int keyType) {
    return keyType == 3 ? UnpackRadix40(card.item.View()) : card.item.Str();
}

// Equal keys answer false as well, so a run of true answers proves the keys both ascending and
// free of duplicates. On false, previous keeps its old value.
bool CardKeyFollows(std::string& previous, const StockCardRecord& card, int keyType) {
    if (keyType != 3) {
        if (!(std::string_view(previous) < card.item.View())) return false;
        previous.assign(card.item.View());
        return true;
    }
    std::string key = CardOrderKey(card, keyType);
    if (!(previous < key)) return false;
    previous.swap(key);
    return true;
}

void SortCardsByKey(std::vector<StockCardRecord>& cards, int keyType) {
    // Cards read from a card file come in key order already; a plain key is
    // its stored text, so that order is seen without making the keys.
    if (keyType != 3 && std::is_sorted(cards.begin(), cards.end(),
                                       [](const StockCardRecord& a, const StockCardRecord& b) {
                                           return a.item.View() < b.item.View();
                                       }))
        return;
    // Key and index are sorted instead of the records, so each radix key is made once and each
    // card copied once. The sort is stable: cards of equal key keep their incoming order, which
    // decides whose name and price survive a merge.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i)
        keys.emplace_back(CardOrderKey(cards[i], keyType), i);
    const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (std::is_sorted(keys.begin(), keys.end(), byKey)) return;
    std::stable_sort(keys.begin(), keys.end(), byKey);
    std::vector<StockCardRecord> sorted;
    sorted.reserve(cards.size());
    for (const auto& k : keys) sorted.push_back(cards[k.second]);
    cards.swap(sorted);
}

bool SameCardKey(const StockCardRecord& a, const StockCardRecord& b) {
    return a.item.View() == b.item.View();
}

TPassingCardFile::~TPassingCardFile() {
    if (open_) Abandon();
}

bool TPassingCardFile::Begin(std::string_view warehouse, int month, int year2) {
    target_ = CardFileNameOf(warehouse, month, year2);
    header_ = StockCardFileHeader{};
    header_.month = static_cast<std::int16_t>(month);
    header_.year = static_cast<std::int16_t>(year2);
    // Set before the file is opened, since ErrorNotify may clear it during the call.
    ok_ = true;
    RewriteSEOver(target_, kCardRecLen, kCardBlockFactor, &header_);
    open_ = IsOpen();
    ok_ = ok_ && OK() && open_;
    return ok_;
}

void TPassingCardFile::Append(const StockCardRecord& card) {
    if (!ok_) return;
    WriteSE(&card);
    if (!OK()) ok_ = false;
}

void TPassingCardFile::Append(const StockCardRecord* cards, std::size_t count) {
    if (!ok_) return;
    WriteSERun(cards, static_cast<std::int32_t>(count), sizeof(StockCardRecord));
    if (!OK()) ok_ = false;
}

bool TPassingCardFile::Commit() {
    if (!open_) return false;
    if (!ok_) {
        Abandon();
        return false;
    }
    // The engine renames the whole file over the card file at its close.
    CloseIS();
    // Cleared whether or not the close succeeded, so the destructor does not close the file again.
    open_ = false;
    if (!OK()) ok_ = false;
    return ok_;
}

void TPassingCardFile::Abandon() {
    if (open_) CloseNoUpdate();
    open_ = false;
    ok_ = false;
}

void TPassingCardFile::ErrorNotify(std::int32_t) {
    ok_ = false;
}

}  // namespace kavlen
