#pragma once
// Posting a movement (a line of a stock document) onto its stock card.
//
//     std::int32_t recno = -1;
//     if (PostMovement(*CardFile, line, recno, previous, kOpNew, true)) ...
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
// index's own locks. Every posting takes the document lock first, also with
// with-lock, so that no two stations can wait on each other.
//
// Crash safety. The writes come in this order: the movement record (a new one
// behind the end of the document file), the link from the card's old tail to
// it, the re-priced issues, the card, the item index, the name index. A
// station that dies after any prefix leaves a card that equals the live
// movements of its chain as far as the card's own tail reaches: a record
// written but not yet on the card is at most linked from the old tail, and
// the card's next posting links its own record over that link, so the chain
// and the card agree again; RecalculateCard rebuilds a card from its chain.
// Walked write by write in movement_posting_test.cpp.

#include <cstdint>
#include <string_view>

#include "app/core/document_record.h"
#include "base/stock_card_record.h"

namespace kavlen {

class TStockCardFile;
class TDocumentFile;

// The document file postings go to: the program-wide one unless a caller sets
// another (the benchmark).
TDocumentFile& PostingDocumentFile();

bool PostMovement(TStockCardFile& file, const DocumentRecord& record, std::int32_t& recno, std::int32_t previous,
                  int op, bool withLock);
bool PostMovementLocked(TStockCardFile& file, const DocumentRecord& record, std::int32_t& recno,
                        std::int32_t previous, int op);
void ApplyMovement(TStockCardFile& file, const DocumentRecord& record, StockCardRecord& card, int sign);
bool CheckCardAfterMovement(TStockCardFile& file, const StockCardRecord& card, std::string_view prefix, int op);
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
