#pragma once
// The job of a document line (field 6) where line entry completes the job
// list (PORIZB "DOPLNZAKAZ", also set by site 179 and the TARMEK mode): a job
// number missing from the accounting system's job list NAZVY07 is created on
// the spot, its name asked in the input box "Nová zakázka"; the combination
// of the line's plant, centre, performance and job is then added to VAZBY19
// and to the program's cost structure when missing.
//
//     if (CompletesJobList() && !CompleteLineJob(plant, centre, performance, job)) refuse the
//     field;
//
// The tables live where the code lists read them: data in VjDataDirectory,
// definitions in ProductFolder. Each append runs under the table's update
// lock and looks again first, so two stations creating the same job write
// it once; the name is asked before the lock is taken. A firm without
// NAZVY07 keeps no job list: every job passes. Table errors go to the
// engine's error handling and refuse the job.

#include <functional>
#include <string_view>

namespace kavlen {

class TRdaFile;

bool CompletesJobList();

// True when the job may stand on the line: 0, a job of NAZVY07, or one
// created now. False when the user gave no name or a table failed.
bool CompleteLineJob(int plant, int centre, int performance, int job);

// In a table open for update: looks for the key (the ','-separated fields'
// values joined by ';') under the update lock and, when it is still missing,
// lets `fill` set the new record's fields and appends it (the write releases
// the lock). False after a table error.
bool AppendWhenMissing(TRdaFile& table, std::string_view fields, std::string_view key,
                       const std::function<void(TRdaFile&)>& fill);

}  // namespace kavlen
