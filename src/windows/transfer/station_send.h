#pragma once
// Command 232: an outlying station packs its working month into its
// transfer archive (transfer/station_transfer.h). Only alone in the network
// and after "Volba výstupu"; with the invoices in the transfer content and
// the accounts kept, the month's invoices pass the quiet link test first
// ("Chybne faktury" lists the faults, and then nothing is sent) and are
// blocked before they go.

namespace kavlen {

void SendStationData();

}  // namespace kavlen
