#pragma once
// Start-up installs the cash book into the slots through which the document
// agendas reach it.

namespace kavlen {

void InstallAccountingServices();

}  // namespace kavlen
