
#include <QApplication>

#include "sales/cash_desk/eet/eet_transport.h"
#include "shell/installers/installers.h"

namespace kavlen {

void InstallEetCalls() {
    // While a registration waits for the service the windows stay alive.
    EetTransportCalls.tick = [] {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

}  // namespace kavlen
