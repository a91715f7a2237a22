#pragma once
// The packaging journal: what makes a card's update of KVK0.M<mm> whole after
// a crash, and what ties a posted line's packaging to the line.
//
// On disk. KVK0J.M<mm> beside the card file, one for all stations. Slots of
// PackagingJournalSlot, little-endian and packed: slot 0 the card updates of
// no posted line (a line the line list posts itself), slot 1 + i those of
// the lines posted by the stations of letter i ("0".."9", "A".."Z"). A slot
// holds its last update: a tag, the cards it changes (one, or two for a line
// moved to another partner or item) each before and after, and whether it is
// still pending. Written only under the card file's update lock (LockWhole).
//
// An update of the cards, under the card file's update lock:
//   write 1  the slot, pending, with every card before and after
//   write 2  the cards (TIndexedFile::Store, each its own writes)
//   write 3  the slot's state: done
// Whoever takes the card file's update lock next (a posting, a rebuild, a
// window or report opening the file) first finishes every pending slot: a
// card still as it was before gets its "after", a card already "after" is
// left. Every write of the cards goes through such an update, so a pending
// card is always the one or the other. A kill (or failed write) at write 1
// leaves nothing; at any later write the next holder of the lock completes
// the update.
//
// A posted line. The line dialog plans its packaging as a follow-up of the
// line's posting intent (PlanPackagingFollowUp; posting_intent.h), and the
// line list a deleted line's with its cancellation, and the lines it posts itself (a packaging
// line, a repriced line) with their posting: the station letter, a tag of its own, the lines before
// and after. Applying it updates the card under the tag in the letter's slot; the completion of a
// dead station's intent applies it again, and it is skipped when the slot
// already holds the tag. A letter's slot is written only by the postings of
// that letter, and a letter's next posting completes its dead intent first,
// so the tag stays until the intent is gone. Stations of other letters
// update the file (the cards of their warehouses) before the dead letter's
// intent is completed: they finish the journal's pending update first, and
// the completion, finding its tag, leaves the card alone; a line whose
// update never reached the journal is applied to the card as the
// completion finds it.
// Walked write by write, a line posted and a line deleted, with stations of
// both letters posting before and after, in
// windows/stock/documents/packaging_line_crash_test.cpp.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "agendas/packaging/packaging_cards.h"

namespace kavlen {

#pragma pack(push, 1)
struct PackagingJournalCard {
    std::uint8_t found = 0;  // the card was in the file before
    PackagingCardRecord before{};
    PackagingCardRecord after{};
};
static_assert(sizeof(PackagingJournalCard) == 193);

struct PackagingJournalSlot {
    char magic[4] = {};        // "KVKJ" in a slot ever written
    std::uint8_t pending = 0;  // 1 from write 1 to write 3
    std::uint8_t count = 0;    // cards: 1 or 2
    std::uint16_t reserved = 0;
    std::uint64_t tag = 0;  // the posted line's tag; 0 for no line
    PackagingJournalCard cards[2];
};
static_assert(sizeof(PackagingJournalSlot) == 16 + 2 * 193);
#pragma pack(pop)

// KVK0J.M<mm> of the card file `cardFileName`.
std::string PackagingJournalFileName(const std::string& cardFileName);

// Finishes every pending update of the journal of `file`, whose update lock
// the caller holds.
void FinishPendingPackaging(TPackagingCardFile& file);
// The same for a reader: takes the lock only when an update is pending.
void FinishPendingPackagingForReading(TPackagingCardFile& file);

// One card of an update: its key and what the update does to it.
struct PackagingCardChange {
    std::string key;
    std::function<void(PackagingCardRecord&)> change;
};
// Changes the cards as one update (the write order above) in slot `slot`
// under `tag`; the caller holds the card file's update lock. Pending updates
// are finished first, and a tagged update that the slot holds already is
// not done again.
void UpdatePackagingCards(TPackagingCardFile& file, int slot, std::uint64_t tag,
                          const std::vector<PackagingCardChange>& changes);

// A posted (kOpNew, kOpReplace) or deleted (kOpCancel) line's packaging as
// its posting's follow-up, as the document line's posting and cancellation
// ask for it (PostLineWithFollowUps, CancelLineWithFollowUps,
// windows/stock/documents/line_posting_flow.h; PostListLine's callers): empty
// when the line reaches no card (no packaging groups, no partner, no
// packaging item).
std::string PlanPackagingFollowUp(const DocumentRecord& oldLine, const DocumentRecord& newLine,
                                  int command);
// Applies a follow-up the plan above made, at most once for its tag; false
// when `bytes` are not such a follow-up.
bool ApplyPackagingFollowUp(std::string_view bytes);

}  // namespace kavlen
