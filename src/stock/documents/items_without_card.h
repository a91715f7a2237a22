#pragma once
// Lines made from a purchase order or a job sheet come from the cards of
// their items; an item without a card in its warehouse makes no line, and
// the user is told which ones were left out.
//
//     ItemsWithoutCard missing;
//     if (!found) { missing.Note(item); continue; }
//     ...
//     ShowRefusal(missing.Refusal());   // one error box naming them, none when all came

#include <string>
#include <string_view>

namespace kavlen {

class ItemsWithoutCard {
public:
    // The stored item key of a line left out.
    void Note(std::string_view storedItem);
    // The error text naming the lines left out; empty when all came.
    std::string Refusal() const;

private:
    std::string codes_;  // the display codes, comma separated
};

}  // namespace kavlen
