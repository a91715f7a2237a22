#include "partners/prices/card_access.h"

namespace kavlen {

StockCardAccess CardAccess;

}  // namespace kavlen
