#pragma once
// Installs the period maintenance commands of the closing menu: the
// difference write-off (176), the data repair (175), the payments taken over
// from the accounting system (477), the transfer revaluation (441) and the
// repair of transfer directions (OpravaDP80).

namespace kavlen {

void InstallPeriodRepairEntries();

}  // namespace kavlen
