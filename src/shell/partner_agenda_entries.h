#pragma once
// The partners agenda of the main menu ("Partneři", command 142).

namespace kavlen {

void InstallPartnerAgendaEntries();

}  // namespace kavlen
