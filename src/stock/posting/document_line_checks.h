#pragma once
// The checks of one document line as the line dialog runs them: each field's
// rule on the working line, and the tentative posting of the line onto a copy
// of its stock card. Nothing here writes a file: the stored card, the
// document file and the price list stay as they are; a refusal shows its
// error box and answers false, a warning goes to the dialog's message line
// (`DialogMessage`) or asks OK/Cancel and never refuses.
//
//     LineCheckState s;                                  // one per dialog
//     s.card = CardFile->Card;                            // card copy
//     if (!CheckLineQuantity(line, hasSecondUnit)) ...
//     if (!TentativeLinePost(*CardFile, s, oldLine, line, isNew, say)) ...

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/numbers/stock_card_record.h"
#include "core/program/document_record.h"

namespace kavlen {

class TStockCardFile;

using DialogMessage = std::function<void(std::string_view storedText)>;

// The most cards a warehouse may hold.
inline constexpr std::int32_t kMaxWarehouseCards = 32767;

// Unit price (field 14): above zero; zero for type 1 or with PRODEJNICENA NULA.
bool CheckLineUnitPrice(const DocumentRecord& line);
// True when the unit price deviates from the average price by more than 50 %.
bool PriceDeviatesFromAverage(double averagePrice, double unitPrice);
// The deviation warning box (OK or Cancel, both accept).
void WarnPriceDeviation(double storedAverage, double copyAverage, double unitPrice);
// Sale price (field 15): above zero, or zero with PRODEJNICENA NULA.
bool CheckLineSalePrice(double salePrice);
// Discount or second-unit coefficient (field 18) into offset 112.
bool CheckLineDiscount(DocumentRecord& line, double value, bool coefficientMode);
// Quantity (field 20) by movement type.
bool CheckLineQuantity(const DocumentRecord& line, bool hasSecondUnit);
// The card after the line: balance, price, difference. `prefix` is empty or
// the receiving side's "Přijímající sklad".
bool CheckCardBalance(const TStockCardFile& file, const StockCardRecord& card, int type,
                      std::string_view prefix, const DialogMessage& say);
// Room for a new card in the file (32767 at most).
bool CheckRoomForNewCard(std::int32_t cardCount);
// Type 2 on a card whose month already starts with a type-2 record.
bool CheckOpeningLine(const DocumentRecord& line, const StockCardRecord& card, bool cardFound);
// A new line's item on its card (the card file's buffer): type 6 once a
// month, type 43 only on an empty card, type 83 on a card whose balance is
// not below zero and that no type 43 made this month.
bool CheckLineOnCard(const DocumentRecord& line, const TStockCardFile& file, bool cardFound,
                     bool isNew);
// Type 96 cancels only an item with nothing left (quantity, and value
// outside single-entry bookkeeping).
bool CheckItemCancellation(const DocumentRecord& line, const StockCardRecord& card);
// With TARMEK: the item key's text begins with a region code (its first 2
// characters) and a district code (its first 5) of TARMEK.INI.
bool CheckTarmekPlaceCode(std::string_view keyText);
// Type 80: the target warehouse is not the line's own.
bool CheckTransferTarget(const DocumentRecord& line, int targetWarehouse);

// The tentative posting of field 20: the old line reversed (a new line's
// counts zero), the working line applied, the result checked (type 4 is not).
// `card` is the card copy and holds the result.
bool TentativeLinePost(TStockCardFile& file, StockCardRecord& card, const DocumentRecord& oldLine,
                       const DocumentRecord& line, bool isNew, const DialogMessage& say);

// The units of a line as stored. Offset 90 takes `unit` (field 10); a line of
// an invoiced type whose card has a second unit is kept in the unit it was
// entered in: offset 90 that unit, the card's unit and the coefficient packed
// (receipts: the unit in offset 44 and the whole coefficient in offset 112;
// others: unit × 1000000 + coefficient in hundredths in offset 44). The
// coefficient is the card's when the line is entered in another unit than
// the card's own, else 1, so that the stock quantity is quantity × coefficient
// in the card's unit.
void StoreLineUnits(DocumentRecord& line, int unit, int enteredUnit, const StockCardRecord& card);

// With the limit warnings on: a warning box when the card's balance falls
// below its minimum or rises above its maximum (a limit of 0 is none).
// Only warns.
void WarnStockLimits(const StockCardRecord& card);

// The line's amount: round2(unit price × stock quantity).
double LineAmount(const DocumentRecord& line);
// The amount of a revaluation (type 3, which has no quantity): the value that
// brings the card's pieces to the unit price, round2(unit price × (balance +
// quantity issued at average price)) − opening value − receipts value + value
// issued at a fixed price.
double RevaluationAmount(double unitPrice, const StockCardRecord& card);

}  // namespace kavlen
