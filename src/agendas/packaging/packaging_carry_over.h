#pragma once
// The two runs that make a month's packaging card file anew: the carry-over
// (the new month from the previous one; in January the year is closed and
// the two sides netted) and the recalculation (command 343: carried over
// again, then every packaging line of the month's documents added).
//
//     CarryOverPackagingWithProgress();   // the new-month run
//     RecalculatePackagingCards(selection, sorting);   // the work of 343
//
// Command 343 and the month recalculation run the recalculation in their
// window (windows/agendas/packaging/packaging_recalculation.h).
//
// Writes. Neither run writes into KVK0.M<mm>: the new file is loaded under
// KVK0.M<mm>.~new in the year directory and renamed over KVK0.M<mm> after
// its last record. A failed write ends the program (the engine's rule) and
// a killed station stops anywhere: either way KVK0.M<mm> is still the old
// file, byte for byte, and the next run loads the temporary file afresh
// over what a stopped run left there. From the in-use test
// to the rename the run holds the rebuild guard (packaging_cards.h) of both
// months' files, so a posting into either waits with the lock-wait hint.
//
// Stations. The recalculation first takes the working month's documents for
// exclusive period work (OpenMonthDocumentsExclusive) and is refused with
// its message while another station uses them; it reads the document files
// of every station letter of the month ("0"-"9", "A"-"C"). Either run is
// refused ("Obalové konto mm.yy" / "používáno též jinou stanicí") while
// another station holds one of the two months' card files open. Prac.$$$,
// the recalculation's work file, lives in the run's work folder.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "agendas/packaging/packaging_cards.h"

namespace kavlen {

// What a long pass reports: its length, then its position.
struct PackagingProgress {
    std::function<void(std::int32_t)> setMax;
    std::function<void(std::int32_t)> setPos;
};

// The previous month's cards as the working month starts them: excluded
// partners (of the working month) dropped; when the previous month is
// December, each card closed for the year and netted, and dropped when its
// four openings are zero.
std::vector<PackagingCardRecord> CarriedPackagingCards(const PackagingProgress& progress = {});
// A card closed for the year: movements into the openings, the sides netted
// by quantity; false when all four openings end at zero.
bool CloseCardForYear(PackagingCardRecord& card);

bool CarryOverPackaging();
bool CarryOverPackagingWithProgress();

// Every live packaging line of the month's document files, each station
// letter's in turn (the program-wide file of this station when it is open
// for that month): the line's own card (cleared, the line applied) and the line.
using PackagingLineRoutine =
    std::function<void(const PackagingCardRecord& card, const DocumentRecord& line)>;
void ForEachPackagingLine(std::string_view month, const PackagingProgress& progress,
                          const PackagingLineRoutine& routine);

// The recalculation of the working month, its documents held for period
// work (OpenMonthDocumentsExclusive) by the caller: the carried cards and
// every packaging line of the month, sorted and summed by key, loaded anew.
// `selection` follows the pass over the documents, `sorting` the sort (its
// length, then each card fed). Nothing without packaging groups; a failure
// says "Přepočítání obalového konta\rukončeno s chybou!".
void RecalculatePackagingCards(const PackagingProgress& selection = {},
                               const PackagingProgress& sorting = {});

// Loads `name` anew from the cards `load` writes (in ascending key order;
// false: give up) and renames it over the month's file; false when it was
// not made, and then the month's file is as it was.
bool ReplacePackagingCardFile(const std::string& name,
                              const std::function<bool(TPackagingCardFile& file)>& load);

}  // namespace kavlen
