#pragma once
// Posting a movement (a line of a stock document) onto its stock card.
//
//     std::int32_t recno = -1;
//     if (PostMovement(*CardFile, line, recno, previous, kOpNew)) ...
//
// PostMovement writes the record into the month's document file and, unless
// the record has no stock effect, reverses its stored version on the card,
// applies the new one, refuses a cancelled card, a negative balance or a
// negative average price (then nothing at all is written), joins the record
// to the card's chain, re-prices the month's issues at average price and
// stores the card; then the item index and the name index follow.
//
// Locks, always in this order: the document file's update lock (nesting only
// counts), the card file's update lock, then the item index's and the name
// index's own locks. Every posting takes the document lock first, also when
// its caller holds it already, so that no two stations can wait on each
// other.
//
// Crash safety. Before its first write a posting writes its intent
// (posting_intent.h): the record, the stored record it replaces and the card
// as it was. Then the writes come in this order: the movement record (a new
// one behind the end of the document file), its document link or its header
// number in the registry, the live count, the link from the card's old tail
// to it, the re-priced issues, the card, the item index, the name index, and
// last the intent is cleared. A station that dies after any prefix leaves
// the intent to the next station that takes the update lock, which completes
// the posting: every live line is then in its card's chain once and every
// card equals the serial replay of its lines. Walked write by write, with
// other stations posting, in posting_crash_test.cpp.
//
// The item index and the name index stay open with the card file once a
// posting has opened them (CloseCardFile closes them).

#include <cstdint>
#include <string_view>

#include "base/numbers/stock_card_record.h"
#include "core/program/document_record.h"

namespace kavlen {

class TStockCardFile;
class TDocumentFile;

// The document file postings go to: the program-wide one unless a caller sets
// another (the benchmark).
TDocumentFile& PostingDocumentFile();

bool PostMovement(TStockCardFile& file, const DocumentRecord& record, std::int32_t& recno,
                  std::int32_t previous, int op);
// The two halves of PostMovement, for the postings of an action
// (posting_intent.h). The caller holds the document file's update lock.
// PreparePosting fills the step (for 201 with recno < 0 the end of the file)
// and, for a record with a card effect, takes the card file's update lock and
// reads the card; with `check` it refuses as PostMovement does (the lock is
// released then, nothing written). CommitPosting writes the intent, the
// posting and clears the intent, and releases the card file's lock.
struct PostingStep;
bool PreparePosting(TStockCardFile& file, const DocumentRecord& record, std::int32_t recno,
                    std::int32_t previous, int op, bool check, PostingStep& step);
void CommitPosting(TStockCardFile& file, PostingStep& step);
// The writes of a prepared posting; `redo` completes one a dead station left
// (posting_intent.h), idempotently. The card file's update lock is released
// after the card is stored unless `keepCardLock`.
void ExecutePosting(TDocumentFile& documents, TStockCardFile& file, const PostingStep& step,
                    bool redo, bool keepCardLock);
// The record as a posting writes it: the re-price mark off, 202 cancelled,
// a new record outside every card chain.
DocumentRecord RecordAsPosted(const DocumentRecord& record, int op);
// The record has no effect on a card: it is only written.
bool PostsWithoutCard(const DocumentRecord& record);

bool PostMovementLocked(TStockCardFile& file, const DocumentRecord& record, std::int32_t& recno,
                        std::int32_t previous, int op);
void ApplyMovement(TStockCardFile& file, const DocumentRecord& record, StockCardRecord& card,
                   int sign);
bool CheckCardAfterMovement(TStockCardFile& file, const StockCardRecord& card,
                            std::string_view prefix, int op);
bool CanCancelMovement(TStockCardFile& file, const DocumentRecord& record);
void RepostMonthChain(TStockCardFile& file, StockCardRecord& card);
bool PostingChecksOff(const DocumentRecord& record);
// The material group of a card in the file's warehouse.
int CardMaterialGroup(const TStockCardFile& file, const StockCardRecord& card);

// --- whole-item transfer (types 83 and 43)
void LoadCardStash(const StockCardRecord& card);
const StockCardRecord& CardStash();
void StashCardForRenumbering(StockCardRecord& card);
void RestoreStashedCard(StockCardRecord& card);
void TakeOverStashedCard(StockCardRecord& card);
void UndoTakeOver(StockCardRecord& card);
void MergeCardInto(StockCardRecord& card, const StockCardRecord& source);
void RekeyCardChain(std::string_view key, std::int32_t start, std::int32_t link);
void ClearCardMovements(StockCardRecord& card);

}  // namespace kavlen
