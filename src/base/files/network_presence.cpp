#include "base/files/network_presence.h"

#include "base/files/program_values.h"
#include "base/files/shared_access.h"

namespace kavlen {

AloneInNetworkProc AloneInNetworkHook;

bool AloneInNetwork() {
    if (AloneInNetworkHook) return AloneInNetworkHook();
    return !FileInUse(DataDirectory + "\\KAVLEN.SEM");
}

}  // namespace kavlen
