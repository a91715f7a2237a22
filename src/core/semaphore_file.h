#pragma once
// The semaphore file KAVLEN.SEM of the company data directory: every running
// station holds it open (deny-none) from the first paint to its end, so that
// a station that can open it exclusively is alone in the network
// (AloneInNetwork, base/files/network_presence.h). Its contents are never read.

#include <string>

#include "base/files/network_presence.h"

namespace kavlen {

// The name LoadConfiguration bound, else company data directory + "\KAVLEN.SEM".
std::string SemaphoreFileName();
// Opens the file (creating it when missing) and installs the station's
// AloneInNetwork test. A file that cannot be opened for another reason ends
// the program: the name, ": " and the error text.
void OpenSemaphoreFile();
// Closes it; an error is ignored.
void CloseSemaphoreFile();
bool SemaphoreFileIsOpen();
// The station's test: its own handle closed, the file tested, opened again.
bool StationAloneInNetwork();
// 2 when alone in the network, else 0: the open flag with which indexed files
// clear record marks left by stations that no longer run.
int StaleLockClearFlag();

}  // namespace kavlen
