
#include "accounting/handover/cash_sales_recap.h"
#include "accounting/handover/cash_sales_transfer.h"
#include "accounting/handover/invoice_batches.h"
#include "shell/installers/installers.h"
#include "transfer/station_transfer.h"
#include "windows/accounting/handover/accounting_services.h"
#include "windows/period/archive/archive_job.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {

namespace {

// 1752 of the document list: the month's cash sales into the cash book;
// 1005 the recapitulation of that transfer; other commands go on to what was
// installed before.
void InstallDocumentListCommands() {
    auto previous = DocumentWindowCalls.otherCommand;
    DocumentWindowCalls.otherCommand = [previous](int command, int position) {
        if (command == 1752) {
            TransferCashSales();
            return;
        }
        if (command == 1005) {
            PrintCashSalesRecap();
            return;
        }
        if (previous) previous(command, position);
    };
}

}  // namespace

void InstallAccountingCalls() {
    InstallAccountingServices();
    InstallDocumentListCommands();
    AccountingArchiveCalls.runArchiveJob = [](std::uint16_t flags, std::string_view files,
                                              std::string_view target, std::string_view sourceDir) {
        return RunArchiveJob(flags, files, target, sourceDir, {}, {});
    };
    AccountingArchiveCalls.runZipTool = [](std::string_view tool, std::string_view archive,
                                           std::string_view files, std::string_view directory) {
        return RunArchiverCommand(tool, {}, archive, files, directory);
    };
}

}  // namespace kavlen
