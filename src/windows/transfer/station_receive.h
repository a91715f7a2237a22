#pragma once
// Command 231: the centre takes in the stations' transfer archives
// (transfer/station_transfer.h). Only alone in the network and after
// "Volba výstupu", with the station's month files closed first.

namespace kavlen {

void ReceiveStationData();

}  // namespace kavlen
