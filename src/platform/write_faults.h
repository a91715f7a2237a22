#pragma once
// Fault injection for crash tests, in the file layer's write path: a test
// makes the N-th write of this process from now on fail as a broken disk does
// (input/output error, nothing written) or end the process on the spot
// (SIGKILL, as a station that dies: the kernel drops its locks, nothing is
// flushed or unwound). Walking N over every write of an update shows what
// each prefix of its writes leaves behind.
//
// Every write of FileHandle (record files, indexed and keyed files, tables)
// and every block written by CopyFile counts. Off unless a test sets it.

#include <cstdint>

namespace kavlen {

enum class WriteFault { kNone, kFail, kKill };

// Counting starts afresh; the `nth` write from now (1 = the next one) gets
// the fault. kNone (or nth < 1) only counts.
void SetWriteFault(std::int64_t nth, WriteFault fault);
// Writes counted since the last SetWriteFault.
std::int64_t WritesCounted();

// The file layer asks before each write: 0 to go on, or the Windows error to
// report (the write is not made). Ends the process when the fault is a kill.
int WriteFaultCheck();

}  // namespace kavlen
