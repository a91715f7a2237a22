#pragma once
// Installs the station transfers: packing this station's month (232) and
// taking the stations' archives in at the central station (231).

namespace kavlen {

void InstallTransferEntries();

}  // namespace kavlen
