#pragma once
// Reading a blocking card back in a test, as KVB01<u>.DAT holds it; free of
// the stock and price-list headers, so that the main window's tests can use
// it beside the agenda entries of the same names.

#include <optional>
#include <string_view>

#include "orders/blocking_cards/blocking_card_file.h"

namespace kavlen::testing {

// The card of a key as the file holds it; none when it is missing.
inline std::optional<BlockingCardRecord> ReadCard(std::string_view key) {
    BlockingCardFile file;
    file.Open();
    BlockingCardRecord card{};
    card.key.Assign(key, true);
    bool found = false;
    file.ReadIS(&card, found);
    file.Done();
    if (!found) return std::nullopt;
    return card;
}

// The live quantity of a card (0 for a dead or missing one).
inline double CardQuantity(std::string_view key) {
    const auto card = ReadCard(key);
    return card && card->live == 1 ? card->quantity.ToDouble() : 0.0;
}

}  // namespace kavlen::testing
