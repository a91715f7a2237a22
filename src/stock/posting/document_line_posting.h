#pragma once
// Posting one document line, the heart of the line dialog's OK (what
// follows it, in order: PostLineWithFollowUps,
// windows/stock/documents/line_posting_flow.h): the line goes
// through PostMovement under the document file's update lock; a centre
// transfer (type 80) writes its receiving side (type 40) directly after it in
// the target warehouse.
//
//     std::int32_t recno = isNew ? -1 : line's position;
//     if (!PostDocumentLine(*CardFile, line, old, recno, chainTail, isNew, &transfer)) keep the
//     dialog open;
//
// Outcome. True when everything was written. False when PostMovement refused
// (its message was shown: another station changed the card since the
// checks): then nothing was written and the caller keeps the dialog open on
// the working line. A transfer is both sides or neither: both sides are
// checked on their cards before either is written.
//
// Crash safety. A transfer line is one action of the posting intent
// (posting_intent.h): the line and its receiving side are named in the
// intent before the first write, so a station that dies anywhere in between
// leaves nothing or, once the next station takes the update lock, both
// sides. Walked write by write in posting_crash_test.cpp.
// `followUp`: what the order the line delivers writes after it (its lines'
// coverage and blocking card, planned by the order's link before the call;
// PostingFollowUpCalls, posting_intent.h). With one, the line is an action
// of the intent whose end applies the follow-up, so the delivery and its
// coverage survive a kill together or not at all. Walked write by write in
// windows/orders/received/order_coverage_crash_test.cpp (customer orders),
// windows/orders/sent/sent_order_coverage_crash_test.cpp (sent orders) and
// windows/orders/blocking_cards/line_booking_crash_test.cpp (blocking cards).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/program/document_record.h"

namespace kavlen {

class TDocumentFile;
class TStockCardFile;

// The receiving side of a type-80 line and the target warehouse's card file.
struct TransferReceipt {
    DocumentRecord record{};
    TStockCardFile* cards = nullptr;
};

// `planFollowUp`, asked when there is no `followUp`: a follow-up planned
// under the document file's update lock, after what a dead station left was
// completed and before the posting's first write (the blocking cards of a
// line that delivers no order, which other stations' lines book as well);
// an empty answer posts the line alone.
bool PostDocumentLine(TStockCardFile& file, DocumentRecord& line, const DocumentRecord& oldLine,
                      std::int32_t& recno, std::int32_t predecessor, bool isNew,
                      TransferReceipt* transfer, std::string_view followUp = {},
                      const std::function<std::string()>& planFollowUp = {});

// PostMovement (movement_posting.h) with the follow-up of an order the line
// delivers, as one action of the posting intent: named before the first
// write, applied after the posting, completed with it by the next station
// when this one dies.
bool PostMovementWithFollowUp(TStockCardFile& file, const DocumentRecord& record,
                              std::int32_t& recno, std::int32_t previous, int op,
                              std::string_view followUp);

// A line the document's line list posts itself (a packaging line of goods
// in packaging, a line repriced by extra costs), with `followUp` (its
// partner's packaging card, planned by the caller: PostListLineWithFollowUps,
// windows/stock/documents/line_posting_flow.h) as one action of the posting
// intent; an empty follow-up posts the line alone.
bool PostListLine(TStockCardFile& file, const DocumentRecord& line, std::int32_t& recno,
                  std::int32_t previous, int op, std::string_view followUp = {});

// Cancels a posted line (202 at `recno`) under the document file's update
// lock. `planFollowUp`, when given, plans under that lock, before the first
// write, what the subsystems above take back with the line (the coverage of
// the order it delivered or its blocking card, its packaging card:
// CancelLineWithFollowUps, windows/stock/documents/line_posting_flow.h);
// a non-empty plan is applied as the follow-up of one action of the posting
// intent. False, with nothing written, when the posting refused.
bool CancelDocumentLine(TStockCardFile& file, const DocumentRecord& line, std::int32_t recno,
                        const std::function<std::string()>& planFollowUp = {});

// The receiving side of a transfer line: a copy of type 40 into the target
// warehouse whose plant and centre (34, 36) name the source warehouse.
DocumentRecord MakeTransferReceipt(const DocumentRecord& line, int targetWarehouse);

// One raw material of a produced item's recipe.
struct RecipeMaterial {
    std::int32_t warehouse = 0;  // ZZSSS
    std::string item;            // stored item key
    double quantity = 0;
};

// Posting a produced line (a new line whose item a recipe makes) with its
// consumption document (type 60, flags 0x0801): one line for each material
// with a card and an amount, at the card's average price, chained and
// numbered from 1; at most 255 (the rest is refused with a message); a
// material whose issue its card would refuse is shown and left out. The
// produced line's offset 30 (inventoryNumber) takes the document's number,
// which is committed to its series; the document is released. With nothing
// to consume the line is posted alone and `consumption` is 0. False, with
// nothing written, when the produced line itself is refused.
//
// Crash safety. The line and the consumption lines are one action of the
// posting intent (posting_intent.h): the consumption document is registered
// (a held entry without a header yet), then the intent names every posting,
// the produced line's with its link to the document, before the first of
// them writes; the series commit and the release close the action. A station
// that dies anywhere inside leaves either nothing of the line (its registry
// entry, empty and held, cleared by the next station alone in the network) or,
// once the next station takes the update lock, the product with its whole
// consumption. Walked write by write in posting_crash_test.cpp.
// `planFollowUp`, when given, plans what the subsystems above write after the
// line (PostDocumentLine's), once the update lock is taken and on the line as
// entered: its order field still holds what the user typed, not the
// consumption document. The plan is carried in the same action and applied
// after the consumption lines, by this station or by the one that completes
// it; with nothing to consume the line and its follow-up are one action of
// their own. A produced line names no order (own production is no type of
// DPLinksOrder), so what follows it is at most the blocking cards of an
// outgoing one. Walked write by write in
// windows/orders/blocking_cards/line_booking_crash_test.cpp.
bool PostProducedLine(TStockCardFile& file, DocumentRecord& line, std::int32_t& recno,
                      std::int32_t predecessor, const std::vector<RecipeMaterial>& materials,
                      std::int32_t& consumption,
                      const std::function<std::string()>& planFollowUp = {});
// What the action of PostProducedLine does after its postings; the
// completion of a dead station's runs it too.
void FinishProduction(TDocumentFile& documents, const DocumentRecord& header);

// The country of origin of a stored line (low three digits of offset 34):
// under the update lock the stored record is read again and only those
// digits change, so that nothing another station wrote since is lost.
void FixLineCountry(std::int32_t recno, int country);

}  // namespace kavlen
