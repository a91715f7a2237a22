#pragma once
// The DKP change run: last month's state and this month's movements, both in
// key order, merged into this month's state, which then also becomes next
// month's starting state. The take-over collects the movements of the
// month's stock documents whose movement type puts small assets into use.
//
// One station at a time: the run holds the month's lock file (DKPM01.M<mm>
// with ".~lck") for its whole length, so a second station waits with the
// lock-wait hint. The new state is loaded beside the month's file and renamed
// over it in one step, then copied to the next month the same way: a station
// stopped anywhere leaves the old state or the new one, and a second run
// gives what an uninterrupted one would have. A sort that fails stops the run
// before anything is written ("Třídění prac. souboru" with the reason).

#include <cstdint>
#include <string>
#include <string_view>

#include "agendas/small_assets/dkp_files.h"

namespace kavlen {

struct DkpPeriod {
    std::string month;  // two digits
    std::string year;   // two digits
};
// The month before: January goes to December of the year before, 00 to 99.
DkpPeriod DkpPreviousPeriod(std::string_view month, std::string_view year);
// The month after: December goes to January of the next year, 99 to 00.
DkpPeriod DkpNextPeriod(std::string_view month, std::string_view year);

// Fills the work file from the movements of month `month` of the working
// year: the entered ones (types 81 and 82 expanded per item of last month's
// state, type 80 with its receipt 40), then the taken-over ones. Mode 'W'
// empties the work file first, 'A' appends.
void BuildDkpWorkFile(int month, char mode);
// Plant, centre, responsible place, inventory number, movement type.
bool DkpChangeRunOrder(const void* a, const void* b);
// BuildDkpWorkFile of the working month ('W'), then sorts the work file in
// place. The sort's result code (0 when sorted).
std::int32_t SortDkpWorkFile(bool (*order)(const void*, const void*));

// One merge step: `next.Record` is the current item, `old.Record` the next
// unread item of last month's state. `read` counts the old items read.
void MergeDkpMovement(TDKPStateFile& next, const DkpMovementRecord& movement, TDKPStateFile& old,
                      std::int32_t& read);

// The change run of the working month. False when the sort failed or the
// new state could not take the old one's place (told to the user).
bool RunDkpChangeRun();
namespace dkp {
// Command 701 and the stock documents' hook: 1 after the take-over and the
// change run, 0 when the month's document file is not there (nothing written).
// The documents are read through their registry, in its order; every record
// of an asset document that is not cancelled and not a text is a movement.
// (The menu's entry of the same name calls it.)
int TakeOverDKPFromStock();
}  // namespace dkp

}  // namespace kavlen
