
#include <QApplication>

#include "base/messages/message_box.h"
#include "sales/cash_desk/eet/eet_registration.h"
#include "sales/cash_desk/eet/eet_transport.h"
#include "sales/print_blocks/eet_print.h"
#include "shell/installers/installers.h"

namespace kavlen {

void InstallEetCalls() {
    EetPrintCalls.saleRegistered = [](const InvoiceHeaderRecord& header, int offset) {
        return IsRegisteredEET(header, offset);
    };
    EetPrintCalls.registerSale = [](const InvoiceHeaderRecord& header, int offset,
                                    std::string_view vatId) {
        EetCodes codes;
        // Asked to register with EET off: say so, never a silent print without codes.
        if (RegisterSaleEET(header, offset, std::string(vatId), EETSettings.premisesId,
                            EETSettings.verify, codes) == EetOutcome::kOff)
            ShowErrorBox(EetOffText());
        return MakeEetPrintCodes(codes.pkp, codes.bkp, codes.fik, codes.modeLine);
    };
    // While a registration waits for the service the windows stay alive.
    EetTransportCalls.tick = [] {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

}  // namespace kavlen
