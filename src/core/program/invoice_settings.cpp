/*
 * Defines the shared InvoiceConfig object, which starts with its member defaults.
 */
#include "core/program/invoice_settings.h"

namespace kavlen {

InvoiceSettings InvoiceConfig;

}  // namespace kavlen
