#include "base/network_presence.h"

#include "base/program_values.h"
#include "base/shared_access.h"

namespace kavlen {

AloneInNetworkProc AloneInNetworkHook;

bool AloneInNetwork() {
    if (AloneInNetworkHook) return AloneInNetworkHook();
    return !FileInUse(DataDirectory + "\\KAVLEN.SEM");
}

}  // namespace kavlen
