
#include <QApplication>

#include "sales/cash_desk/eet/eet_print_registration.h"
#include "sales/cash_desk/eet/eet_registration.h"
#include "sales/cash_desk/eet/eet_transport.h"
#include "sales/print_blocks/eet_print.h"
#include "shell/installers/installers.h"

namespace kavlen {

void InstallEetCalls() {
    EetPrintCalls.saleRegistered = IsRegisteredEET;
    EetPrintCalls.registerSale = RegisterSaleForPrint;
    // While a registration waits for the service the windows stay alive.
    EetTransportCalls.tick = [] {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

}  // namespace kavlen
