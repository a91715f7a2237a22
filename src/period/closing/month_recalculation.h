#pragma once
// The recalculation of the working month ("Přepočítání", 174; one
// warehouse from the card list, 180; all warehouses quietly, month by month,
// from the annual recalculation): every warehouse's cards are carried again
// from the month before (warehouse_carry_over.h), the month's live stock
// lines posted onto them item by item (opening states first, then record
// order), each card's month chain linked again through its lines and its
// issues re-priced at the running average, and the month's card file
// replaced through a passing name (passing_card_file.h).
//
//     int result = RecalculateMonth(kRecalculateQuiet, kAllWarehouses);   // 1, 2 or 301
//
// Stations. The month's documents are opened for exclusive period work
// first; a station that holds them refuses the run and nothing changes.
//
// Crashes. A warehouse's new card file is complete before it replaces the
// old one, so every card file is always whole. The relinked chains and
// re-priced lines are written into the document file before that rename:
// a run that dies in between leaves lines linked for the new cards and the
// old card file, which the next recalculation (or the daily consistency
// test) brings together again.

#include <string_view>

namespace kavlen {

inline constexpr int kRecalculateQuiet = 8;  // no message, archive or price-list rebuild
inline constexpr int kCurrentWarehouse = 1;
inline constexpr int kAllWarehouses = 2;

inline constexpr int kRecalculationCancelled = 2;
inline constexpr int kRecalculationDone = 1;
inline constexpr int kRecalculationNegative = 301;

int RecalculateMonth(int mode, int scope);
// Command 174: every warehouse, then the blocking cards.
void RecalculateAllWarehouses();
// The card list's "Přepočítání" (mode 1): the current warehouse.
int RecalculateCurrentWarehouse(int mode);
// One warehouse (ZZ/SSS) of the working month, the month's documents open in
// the program-wide document file; false when it failed. A warehouse not
// local to this station is passed over (true).
bool RecalculateWarehouse(std::string_view warehouse, int choice, bool& negative);
// The same with the month's lines selected once for every warehouse of a run.
struct MonthSelection;
bool RecalculateWarehouse(std::string_view warehouse, int choice, bool& negative,
                          const MonthSelection& selection);

}  // namespace kavlen
