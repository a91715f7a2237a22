
#include "shell/installers/installers.h"
#include "stock/cards/card_movements.h"
#include "stock/posting/document_cancellation.h"

namespace kavlen {

void InstallDocumentAgendaCalls() {
    // An own-production line's linked document goes with it.
    CardMovementCalls.cancelWholeDocument = [](std::int32_t number) {
        CancelWholeDocument(number);
    };
}

}  // namespace kavlen
