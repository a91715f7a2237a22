#pragma once
// Crash walks: one station is stopped at the N-th write of an update (killed,
// or its write failing; platform/write_faults.h) while other stations keep
// working on the same file; the test then checks what the file holds. The
// stations are real processes (testing/child_process.h) that say "open" once
// they have the file open and start on the parent's "go".

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavlen::testing {

// In the stopped station: arms the fault named "kill", "fail" or "count"
// (counting only) at write `nth` from now.
void ArmWriteFault(const std::string& kind, const std::string& nth);

struct StoppedStation {
    std::string answer;  // the line it said after its update
    int exitCode = 0;    // 128 + 9 when it was killed
};

// Starts the busy stations (child `busy`, once for each argument list) and
// the stopped one, waits until all have the file open and tells them "go".
// Once the stopped station has ended, the busy ones are told "more": they
// do part of their work before that line and part after it, so that some of
// it surely follows what the stopped station left. Every busy station must
// answer "ok" and end with 0 (gtest expectations that name `context`).
StoppedStation RunStations(const std::string& stopped, const std::vector<std::string>& stoppedArgs,
                           const std::string& busy,
                           const std::vector<std::vector<std::string>>& busyArgs,
                           const std::string& context);

// A rewrite of one file walked over its failing writes (a full disk): the
// file at `hostPath` is set to `old` (removed for none), `write` runs once
// counting its writes and must change the file; then once more from `old`
// for each of its writes with that write failing, after which the file must
// hold `old` or what the whole write left, never anything else (gtest
// expectations that name the write).
void ExpectFailedWritesLeaveOldOrNew(const std::string& hostPath,
                                     const std::optional<std::string>& old,
                                     const std::function<void()>& write);

}  // namespace kavlen::testing
