#pragma once
// The EET registration's and the cash desk's entries: the settings read at
// start-up, the store path renewed on a month change, the receipt viewer of
// the invoice agenda, and the window ticks of a registration.

namespace kavlen {

void InstallEetEntries();

}  // namespace kavlen
