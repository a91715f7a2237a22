#pragma once
// Start-up installs the accounting hand-over and the cash book into the
// slots through which the invoice and document agendas reach them.

namespace kavlen {

void InstallAccountingServices();

}  // namespace kavlen
