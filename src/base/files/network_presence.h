#pragma once
// Whether this station is alone in the network: no other station holds the
// stations' semaphore file open. Reorganisations and every rebuild of a
// shared file run only after it answered true.
//
// The station keeps its own handle of the semaphore file open; the test of
// start-up (core/semaphore_file.h) closes that handle for the moment of
// the test and is installed here when the file is first opened.

#include <functional>

namespace kavlen {

using AloneInNetworkProc = std::function<bool()>;
// Extension point: the semaphore file (core/, above base/) installs its test on first open.
struct NetworkPresenceCallTable {
    AloneInNetworkProc aloneInNetwork;
};
extern NetworkPresenceCallTable NetworkPresenceCalls;

// The installed test; without one (no station's start-up has run in this
// process), true exactly when no process holds "<DataDirectory>\KAVLEN.SEM" open.
bool AloneInNetwork();

}  // namespace kavlen
