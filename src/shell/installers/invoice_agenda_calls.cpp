
/*
 * Appends the invoice agenda's trace lines to the protocol file, opening and closing it for each
 * line.
 */
#include "base/messages/message_box.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_agenda_hooks.h"
#include "shell/dialogs/transfer_media.h"
#include "shell/installers/installers.h"

#include <fstream>

namespace kavlen {

void InstallInvoiceAgendaCalls() {
    InvoiceAgendaCalls.traceInvoiceLine = [](std::string_view line) {
        std::ofstream out(HostPath(Protocol51FileName()), std::ios::binary | std::ios::app);
        out << line << "\r\n";
        // A stream that failed to open stays failed through the writes, so one test covers that
        // case too.
        if (!out) ShowIOError(Protocol51FileName(), 101);
    };
}

}  // namespace kavlen
