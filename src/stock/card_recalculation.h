#pragma once
// Card recalculation ("Přepočítání"): a card of the working month rebuilt
// from the same card of the previous month and the live movements of its
// month chain, and the carry-over of a card into the next month.
//
// Locks as in a posting: the document file's update lock, then the card
// file's. Nothing is written when the chain holds a live whole-item transfer
// (83 or 43), when the check refuses, or when the previous month's card file
// is missing for a warehouse that existed before the working month (a
// warehouse established in the working month or later starts from an empty
// card).

#include "base/stock_card_record.h"

namespace kavlen {

void CarryCardIntoMonth(StockCardRecord& card, int month, int oldKeyType, int newKeyType, bool yearChange);
// The current card of the program-wide card file takes its opening from the
// previous month; false (with an error box) when that month's file is
// missing and the warehouse existed then.
bool RecalculateCardOpening();
bool RecalculateCard(bool withCheck);

}  // namespace kavlen
