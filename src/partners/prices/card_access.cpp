/*
 * Defines the shared call table, whose readCard stays empty until something assigns it.
 */
#include "partners/prices/card_access.h"

namespace kavlen {

CardAccessCallTable CardAccessCalls;

}  // namespace kavlen
