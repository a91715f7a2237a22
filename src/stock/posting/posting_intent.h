#pragma once
// The posting intent: what makes a posting all or nothing across the files it
// writes (the document file, its registry, the stock card and the card's
// chain, the item and name indexes), as every station sees it after a crash.
//
// On disk. KVD01<u>J.M<mm>, beside the document file KVD01<u>.M<mm> (the
// index KVD01<u>I.M<mm> has its "I" at the same place). One file per document
// file, for all stations: it is read and written only under the document
// file's update lock (KVD01Z.M<mm>), so at most one posting of the month is
// in flight at any time and the station that holds the lock owns the file:
// it keeps every byte of it locked for the hold, and a station that reads it
// outside the lock meanwhile takes a posting for in flight.
// Little-endian, packed:
//
//     0    PostingIntentHeader (16 bytes): magic "KVPJ" when a posting or an
//          action is in flight, zeros when the file is clear
//     16   PostingStep (the posting in flight: operation, record number,
//          predecessor, the record as it is written, the stored record it
//          replaces, the card as it was before, with its warehouse, and for
//          a whole-item transfer the card stashed before it)
//     16 + sizeof(PostingStep)
//          the action: the document header, then `planCount` PostingPlans
//          (every posting of a transfer line or of a cancelled document,
//          planned before the first of them writes anything), then
//          `followUpSize` bytes of its follow-up (PostingFollowUpCallTable)
//
//     PostMovement:  BeginUpdate (completes what a dead station left)
//                    -> the checks on a copy of the card (a refusal writes nothing)
//                    -> write 1: the intent, header and step in one write
//                    -> the posting's own writes (movement_posting.h)
//                    -> last write: the header without the step
//
// Recovery. The first BeginUpdate of a station on the working month's
// document file reads the header. A header with the magic means a station
// died (or a write failed) inside a posting: the station now holding the
// lock completes it before anything else, whoever that station is, its own
// next start included. Opening the working month's document file with its
// registry completes it first as well: until then the registry keeps every
// hold mark, even in a station alone in the network (which otherwise clears
// those of dead stations), since the entry of a document whose first line was
// in flight holds no live record yet and its number must not be given out
// again. Completing is idempotent, so a station that dies while completing
// leaves the same intent to the next one:
// - the record is written again whole at its number (a replaced or cancelled
//   one keeps the card link stored in the file), its document link and the
//   header number in the registry set again, and the document's live count in
//   the registry set to the live records of its chain (counted, not added);
// - the link from the card's old tail to a new record is written again;
// - the card is computed again from the card before and the stored and new
//   record, the month's issues re-priced along the chain, and stored, unless
//   the file holds that result already; a card that is neither the one before
//   nor that result (changed by a station of another user letter meanwhile)
//   is rebuilt from the month's document lines instead (card_rebuild.h);
// - the item index entry and the name index entry are stored again.
// Then the action, when there is one, goes on: every planned posting that
// the document file does not show done yet is posted (without the checks,
// which passed before its first write), and a cancelled document loses its
// registry entry and gives its number back to its series.
//
// What survives a kill (or a failed write, which ends the station) at each
// write of a posting:
// - at the intent's write: nothing of the posting; the file stays clear (a
//   write that never happened) and the posting is simply not there;
// - at any later write up to the clearing one: the next station that takes
//   the update lock completes the posting: every file agrees as if the
//   posting had run through;
// - at the clearing write: the posting is complete; the next station finds
//   the intent and completes it again, which changes nothing.
// A transfer line (80 with its receipt 40 in the target warehouse) and a
// cancelled document ("Zruš doklad") are actions: their intent names all
// their postings before the first writes, so a kill anywhere inside leaves
// either nothing or, after the next station's update lock, all of it.
// A produced line with its consumption document is an action as well
// (document_line_posting.h): its plans are the line and every consumption
// line, and its end applies the line's follow-up (below: the blocking cards
// of an outgoing produced line), then commits the document's number and
// releases it.
// A line with a follow-up is an action (kLineWithFollowUp): its plan is the
// line's posting (a new or changed line, or the cancellation of a deleted
// one), its follow-up what the subsystems above write after it, planned
// before the first write and setting, never adding, what it writes:
// - a line that delivers a customer order: the order lines' coverage, the
//   order's covered mark and the line's blocking card (orders/received/order_links.h);
// - a receipt line that covers a sent order: that order line (orders/sent/sent_order_coverage.h);
// - an outgoing line that delivers no order: its blocking card (and the old
//   one when an edit moved the line to another card) at the quantity it ends
//   with, planned under the update lock, so that no other station's line
//   books the card between the plan and the posting (orders/blocking_cards/order_stock_hooks.h);
// - a deleted line: what the order it delivered takes back (the coverage,
//   the mark, the card), or the blocking card a line of no order gives back;
// - a line of a packaging item to a partner: its packaging card
//   (agendas/packaging/packaging_journal.h), which stations of other letters
//   may change before the completion comes: it goes through the packaging
//   journal under a tag of its own, so that the completion applies it only
//   when it never reached the journal.
// Write order: the intent (header, plan and follow-up in one write), the
// posting's own writes (movement_posting.h), the follow-up's writes (order
// lines, order record, blocking cards, each written whole), the clearing
// write. What survives a kill (or a failed write):
// - at the intent's write: nothing; the line is not posted (or not
//   cancelled) and the orders and cards are as they were;
// - at any write of the posting or of the follow-up: the next station under
//   the update lock (or the dead one's next start) posts the line if the
//   document file does not show it done and applies the whole follow-up
//   again: the line with all of its follow-up;
// - at the clearing write: all is in; the completion applies the follow-up
//   once more, which changes nothing.
// Walked write by write in windows/orders/received/order_coverage_crash_test.cpp,
// windows/orders/sent/sent_order_coverage_crash_test.cpp and
// windows/orders/blocking_cards/line_booking_crash_test.cpp (a produced line's as
// well).
// A card recalculation is an action too: its plan names the card, and a
// station that dies inside it leaves the next station to rebuild that card
// from the month's lines (card_recalculation.h), which ends where the
// recalculation would have ended.
// Walked write by write, with stations killed and writes failing while other
// stations post, in posting_crash_test.cpp.
// A whole-item transfer cut between its two halves (83 posted, 43 not yet)
// by its station's death is repaired the same way: the next station's update
// lock, or its opening of the working month's documents with their registry
// (a station's start, a card window, the daily test), cancels the 83 from
// the stash its station kept (whole_item_transfer.h), so that no station
// reads the source card emptied and its lines on no card meanwhile.
// A whole-item transfer (83 and 43) is a posting like the others: its intent
// carries the card the station had stashed, so that the next station
// completes it from the file alone (the stash it computes stays in the
// intent; only the station that posts keeps it in memory). A 43 re-keys the
// source item's month chain before its record is written: done again, the
// walk ends at the same record, since the target card it links to is empty.
//
// The intent is written with plain positioned writes: it outlives the death
// of its process like every other write of the posting (a power cut is
// another matter, for these files as for all others of the program).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers/stock_card_record.h"
#include "base/text/short_string.h"
#include "core/program/document_record.h"

namespace kavlen {

class TDocumentFile;
class TStockCardFile;

#pragma pack(push, 1)
// One posting as it is about to be written.
struct PostingStep {
    std::int16_t op = 0;          // 200, 201, 202
    std::int32_t recno = -1;      // the record's position (for 201 the end of the file)
    std::int32_t previous = -1;   // the document's record before it (201)
    std::uint8_t cardEffect = 0;  // 0: the record is only written
    std::uint8_t found = 0;       // the card existed
    std::uint8_t reprice = 0;     // the line asked to be re-priced
    ShortString<6> warehouse;     // ZZ/SSS of the card file
    DocumentRecord record{};      // as it is written
    DocumentRecord stored{};      // what stood at recno before (200, 202)
    StockCardRecord card{};       // the card before the posting
    StockCardRecord stash{};      // a whole-item transfer's stashed card before the posting
};
static_assert(sizeof(PostingStep) == 13 + 7 + 146 + 146 + 229 + 229);

// One posting of an action, planned before the first write.
struct PostingPlan {
    std::int16_t op = 0;
    std::int32_t recno = -1;
    std::int32_t previous = -1;
    ShortString<6> warehouse;  // ZZ/SSS of the card file it posts to
    DocumentRecord record{};   // as handed to the posting
};
static_assert(sizeof(PostingPlan) == 10 + 7 + 146);

struct PostingIntentHeader {
    char magic[4] = {};           // "KVPJ" while in flight
    std::uint8_t stepActive = 0;  // a PostingStep follows and is in flight
    std::uint8_t action = 0;      // PostingAction
    std::uint16_t planCount = 0;
    std::int32_t number = 0;        // the action's document
    std::int32_t followUpSize = 0;  // bytes of the follow-up after the plans
};
static_assert(sizeof(PostingIntentHeader) == 16);
#pragma pack(pop)

enum class PostingAction : std::uint8_t {
    kNone = 0,
    kTransferLine = 1,
    kCancelDocument = 2,
    kRebuildCard = 3,
    kProduction = 4,
    kLineWithFollowUp = 5
};

// What a line's posting leaves to the subsystems above the stock documents
// (the order it delivers or its blocking cards, above),
// as bytes they planned before the posting's first write. The action's end
// applies them, and so does the completion of a dead station's action:
// applying must be idempotent (whole records written again, quantities set,
// never added). A table because the subsystems that plan follow-ups sit
// above the stock documents: each fills its own member at start-up
// (shell/installers/); an empty member applies nothing.
// Extension point: the orders' follow-ups of a posted line (orders/, above stock/).
struct PostingFollowUpCallTable {
    // The returnable packaging's part (ApplyPackagingFollowUp,
    // agendas/packaging/packaging_journal.h): false for bytes not its own.
    std::function<bool(std::string_view bytes)> applyPackaging;
    // The orders' part, every other one (ApplyOrderPostingFollowUp,
    // orders/sent/posting_follow_up.h).
    std::function<void(std::string_view bytes)> applyOrders;
};
extern PostingFollowUpCallTable PostingFollowUpCalls;
// Applies a follow-up through the calls above; nothing for no bytes. A
// joined one (below) applies each of its parts in turn.
void ApplyPostingFollowUp(std::string_view bytes);
// Two follow-ups of one posting as one: either alone as it is, both behind
// the mark "KVPB", each with its length (int32) before it.
std::string JoinPostingFollowUps(std::string_view first, std::string_view second);

// KVD01<u>J.M<mm> of a document file.
std::string PostingIntentFileName(const std::string& documentFileName);

// Intent writes of this station; each is one write to the intent file.
void BeginPostingStep(TDocumentFile& documents, const PostingStep& step);
void EndPostingStep(TDocumentFile& documents);
void BeginPostingAction(TDocumentFile& documents, PostingAction action,
                        const DocumentRecord& header, const std::vector<PostingPlan>& plans,
                        std::string_view followUp = {});
void EndPostingAction(TDocumentFile& documents);
// This station has a posting or an action in flight.
bool PostingIntentInFlight();

// Completes what a station left in flight; called by BeginUpdate once the
// outermost update lock is taken. Nothing when the intent file is clear.
void CompleteInterruptedPosting(TDocumentFile& documents);

// CompleteInterruptedPosting is at work: its postings leave this station's
// own open whole-item transfer alone (whole_item_transfer.h).
bool CompletingInterruptedPosting();

// The intent of a document file (its name) holds a posting or an action in
// flight: a station alone in the network then keeps the hold marks of the
// registry it reads until the completion has run.
bool PostingLeftInFlight(const std::string& documentFileName);

// Fills the stored documents' call of the completion above
// (DocumentFileCalls, document_file.h); start-up runs it.
void InstallPostingCalls();

}  // namespace kavlen
