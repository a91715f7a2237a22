#pragma once
// Open whole-item transfers: a card issued whole (type 83) waits in the
// stash of the station that posted it until the same document's second line
// (type 43) takes it over, and a cancelled 43 leaves the card in the stash
// until its 83 is cancelled too. Meanwhile the source item's month chain
// hangs on the stash alone: a station that ends in between, killed or closed,
// would leave those lines on no card. So the stash is kept in a file as well,
// under a lock that lives as long as the station does.
//
// On disk. KVD01<u>W.M<mm>, beside the document file: slots of 256 bytes,
// one per station with a transfer open (OpenTransferSlot, little-endian,
// packed); a free slot is zeros. The station owning a slot holds an
// exclusive byte-range lock over it. Slots are taken, written and freed only
// under the document file's update lock (KVD01Z.M<mm>).
//
// Write order. Each slot change is one write of the whole slot.
//     83 posted (201) or 43 cancelled (202): the slot (the 83's record, its
//         document, warehouse and the stash after the posting), then the
//         posting with its intent (posting_intent.h)
//     43 posted (201) or 83 cancelled (202): the posting, then the slot freed
// Recovery. Every station that takes the update lock, after completing a
// posting left in flight, looks at the slots no live station holds (and so
// does every station that opens the working month's documents with their
// registry, its start included, when it finds such a slot: it takes the
// update lock for it, as for a posting left in flight): such a
// slot's transfer is finished when its document has a live 43; else its 83,
// still live, is cancelled with the slot's stash (the source card gets its
// card and chain back, as "Zrušit" of the line would have done). Then the
// slot is freed. What survives a kill at each write:
// - at the slot's write: the posting has not started; the slot, if written,
//   names an 83 that is not there (an 83 not yet posted) or one whose 43 is
//   still live (a 43 not yet cancelled): the slot is freed, nothing else;
// - inside the posting: the next station completes the posting, then finds
//   the slot: after an 83 or a cancelled 43 the 83 is cancelled; after a 43
//   the transfer stands;
// - at the slot's freeing: the transfer is done or its 83 cancelled; the slot
//   is freed again.
// Walked write by write in posting_crash_test.cpp.

#include <cstdint>
#include <functional>
#include <string>

#include "base/numbers/stock_card_record.h"
#include "base/text/short_string.h"

namespace kavlen {

class TDocumentFile;

#pragma pack(push, 1)
struct OpenTransferSlot {
    char magic[4] = {};        // "KVPW" while open
    std::int32_t recno = -1;   // the document's 83 record
    std::int32_t number = 0;   // its document
    ShortString<6> warehouse;  // ZZ/SSS of its card file
    StockCardRecord stash{};   // the card stashed by the 83
    std::uint8_t reserved[8] = {};
};
static_assert(sizeof(OpenTransferSlot) == 256);
#pragma pack(pop)

// Writes this station's slot (taking a free one first, locked for the rest of
// the run or until it is freed). The caller holds the document file's update
// lock.
void KeepOpenTransfer(TDocumentFile& documents, const OpenTransferSlot& slot);
// Frees this station's slot, if it has one, and lets its lock go.
void FreeOpenTransfer(TDocumentFile& documents);

// Every slot whose station is gone: `undo` runs on it, then the slot is
// freed. The caller holds the document file's update lock.
void ForEachAbandonedTransfer(TDocumentFile& documents,
                              const std::function<void(const OpenTransferSlot&)>& undo);

// The slot file beside the document file (its name) holds a transfer whose
// station is gone; read without the update lock.
bool AbandonedTransferLeft(const std::string& documentFileName);

// The document holds a live type-43 line.
bool DocumentHasLiveWholeItemReceipt(TDocumentFile& documents, std::int32_t number);
// The record of the document's live type-83 line, -1 when it has none.
std::int32_t LiveWholeItemIssueOf(TDocumentFile& documents, std::int32_t number);

}  // namespace kavlen
