/*
 * Gathers the display codes of left-out items in one string, with the blanks stripped, and builds
 * the refusal from it; an empty string means no refusal.
 */
#include "stock/documents/items_without_card.h"

#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/item_keys.h"

namespace kavlen {

void ItemsWithoutCard::Note(std::string_view storedItem) {
    if (!codes_.empty()) codes_ += ", ";
    codes_ += StripChar('B', ' ', ItemKeyText(storedItem));
}

std::string ItemsWithoutCard::Refusal() const {
    if (codes_.empty()) return {};
    return "Položky bez skladové karty nebyly na doklad převzaty:\r"_kam.str() + codes_;
}

}  // namespace kavlen
