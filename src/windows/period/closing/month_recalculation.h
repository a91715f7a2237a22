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
//     int result = RecalculateMonth(kRecalculateQuiet, kAllWarehouses);   // 0, 1, 2 or 301
//
// Stations. The month's documents are opened for exclusive period work
// first; a station that holds them refuses the run and nothing changes. The
// document file's update lock is held for the whole run (at site 201, where
// the warehouses are rebuilt from the stations' own files, for each warehouse).
//
// Crashes and failures. Before its first write the run saves every file it
// may change (the month's document files, each local warehouse's card file
// and origin balances of the month) under the month's marker
// (core/program/month_run_marker.h, base/files/file_set_rollback.h). Then, in
// order: each warehouse's lines revalued, relinked and re-priced in the
// document file, its new card file renamed over the old one
// (passing_card_file.h); after the last warehouse the marker is cleared in
// one write, and only then the month counts as recalculated. What a kill
// leaves:
// - before the marker is written: the month untouched;
// - from the marker up to the write that clears it: the month put back
//   whole, byte for byte as it was, by the next station that opens the
//   month's documents or invoices, by any station's next start, or by the
//   next run that carries a later month from it;
// - after the clearing write: the recalculated month.
// A warehouse that fails (an unreadable card file, a write refused) puts the
// month back at once and the run reports "Přepočítání se nezdařilo, měsíc
// zůstal beze změny."; the archive, the price-list rebuild, the packaging
// recalculation and the blocking cards do not follow it.

#include <string_view>

namespace kavlen {

inline constexpr int kRecalculateQuiet = 8;  // no message, archive or price-list rebuild
inline constexpr int kCurrentWarehouse = 1;
inline constexpr int kAllWarehouses = 2;

inline constexpr int kRecalculationFailed = 0;  // reported, the month put back
inline constexpr int kRecalculationCancelled = 2;
inline constexpr int kRecalculationDone = 1;
inline constexpr int kRecalculationNegative = 301;

// kRecalculationDone, kRecalculationNegative, kRecalculationCancelled or
// kRecalculationFailed.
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
