#pragma once
// What a stock document's line does to the blocking cards: booked when it
// is posted, given back when it is deleted, each also as the follow-up the
// posting plans (posting_intent.h), and the stock check of the line dialog.
// The windows of these steps (the item's cards shown after the stock check,
// the card list's column) are in windows/orders/blocking_cards/blocking_card_windows.h.

#include <string>
#include <string_view>

#include "core/program/document_record.h"

namespace kavlen {

class TBloKarty;

// A posted line of an outgoing movement that delivers no order through an
// order link: its own card (LineCardKey) changes by the old stock quantity
// less the new one while it is live. When an edit moved the line to another
// card, the old card gets the old quantity back (while live) and the new one
// loses the new quantity.
void BookDocumentLine(const DocumentRecord& line, const DocumentRecord& old, bool isNew);
// What BookDocumentLine writes, as the follow-up of the line's posting
// (PostingFollowUpCalls, posting_intent.h): the quantity each card ends with,
// read from the cards as they stand now. Asked under the document file's
// update lock, so that no other station's line books the card between the
// plan and the posting. Empty with blocking cards switched off; a plan of no
// card when no live card is the line's.
std::string PlanBookDocumentLine(const DocumentRecord& line, const DocumentRecord& old, bool isNew);
// A line written from a customer order lowers the live card of its key by
// its stock quantity: true with the quantity the card is left with (0 when
// that is 0 or less, the card then dead); false when the key has no live card,
// which stays as it is.
bool LoweredOwnCard(const DocumentRecord& line, double& quantity);
// What ReleaseDeletedLine writes, as the follow-up of the line's
// cancellation, planned the same way; empty for other characteristics.
std::string PlanReleaseDeletedLine(const DocumentRecord& line);
// ApplyOrderPostingFollowUp (orders/sent/posting_follow_up.h) for such a plan: each card set to its
// planned quantity (dead at 0), so applied twice the cards are the same. False for bytes that are
// not such a plan.
bool ApplyBlockingCardBooking(std::string_view bytes);
// Whether such a plan sets any card: a plan of no card has nothing to
// apply after the line.
bool BookingSetsCards(std::string_view bytes);
// The stock check of an outgoing line whose card is left with `balance`:
// "Blokováno <others>, zůstatek <balance> je však menší" when the item's
// live cards other than the line's own hold more than that; empty otherwise.
std::string BlockedAboveBalance(const DocumentRecord& line, const DocumentRecord& old, bool isNew,
                                double balance);
// As BlockedAboveBalance, on `cards`, which stay loaded with the item's
// cards (the line noted as their own) for a window to show them.
std::string LoadAndCheckBlocked(TBloKarty& cards, const DocumentRecord& line,
                                const DocumentRecord& old, bool isNew, double balance);
// A deleted line of a movement of characteristic 4 or 5: its card gets the
// quantity back while it is live.
void ReleaseDeletedLine(const DocumentRecord& line);

}  // namespace kavlen
