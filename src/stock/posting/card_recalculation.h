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

#include <string_view>
#include <vector>

#include "base/numbers/stock_card_record.h"
#include "stock/posting/document_walk.h"

namespace kavlen {

class TDocumentFile;
class TStockCardFile;

void CarryCardIntoMonth(StockCardRecord& card, int month, int oldKeyType, int newKeyType,
                        bool yearChange);
// The current card of the program-wide card file takes its opening from the
// previous month; false (with an error box) when that month's file is
// missing and the warehouse existed then.
bool RecalculateCardOpening();
// The same for the card in the buffer of any card file of the working month.
bool RecalculateCardOpening(TStockCardFile& file);
// RecalculateCardOpening can take an opening: the previous month's card file
// is there, or the warehouse was established in the working month or later.
bool CardOpeningAvailable(const TStockCardFile& file);
// A card whose chain misses one of its lines (ChainHoldsItsLines) is
// rebuilt from the month's lines instead of its chain.
bool RecalculateCard(bool withCheck);
// The action's intent of a recalculation of `item` on `file`.
void BeginCardRebuild(TDocumentFile& documents, const TStockCardFile& file, std::string_view item);

// --- from the month's document lines (document_walk.h), not from the chain

// The card of an item replayed from its opening (as the recalculation takes
// it) and every live line of the month in order, together with any other
// movement of the item its chain holds (one of no registered document is
// kept, never dropped); nothing is written. False
// when there is neither card nor line, or no opening (CardOpeningAvailable;
// nothing is shown then).
bool ReplayCardFromLines(TStockCardFile& file, std::string_view item, StockCardRecord& card);
// Rebuilds a card from the month's lines: its month chain is linked again
// through its lines and the other movements of its item it held (cancelled
// ones included), the card replayed, the issues re-priced, and the card
// stored; a line that had dropped out of the chain is in it again. Under the
// document file's update lock and the card file's. False (nothing written)
// as ReplayCardFromLines, or when a live whole-item transfer (83, 43) is
// among the lines. With the check a refusal of CheckCardAfterMovement
// ("Nelze zrušit,") writes nothing either.
//
// Crash safety. Both recalculations are an action of the posting intent
// (posting_intent.h) naming the card: a station that dies inside one leaves
// the next station that takes the update lock to rebuild that card from the
// month's lines.
bool RebuildCardFromLines(TStockCardFile& file, std::string_view item, bool withCheck = false);
// Links the card's lines (in posting order) into its month chain: each line
// names the next, the last -1; the card's link of the month (slot 0..11) and
// its tail name the ends. Only lines whose link changes are written.
void LinkCardLines(TDocumentFile& documents, const std::vector<MonthLine>& lines,
                   StockCardRecord& card, int monthSlot);
// The card's month chain holds every live line of the card, none twice, and
// ends at the card's tail.
bool ChainHoldsItsLines(TStockCardFile& file, const StockCardRecord& card);

}  // namespace kavlen
