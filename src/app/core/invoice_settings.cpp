#include "app/core/invoice_settings.h"

namespace kavlen {

InvoiceSettings InvoiceConfig;

}  // namespace kavlen
