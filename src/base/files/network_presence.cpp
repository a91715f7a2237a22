/*
 * Decides whether this station is alone by the installed test or, lacking one, by the semaphore
 * file being unused.
 */
#include "base/files/network_presence.h"

#include "base/files/program_values.h"
#include "base/files/shared_access.h"

namespace kavlen {

NetworkPresenceCallTable NetworkPresenceCalls;

bool AloneInNetwork() {
    if (NetworkPresenceCalls.aloneInNetwork) return NetworkPresenceCalls.aloneInNetwork();
    return !FileInUse(DataDirectory + "\\KAVLEN.SEM");
}

}  // namespace kavlen
