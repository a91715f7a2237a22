#include "partners/card_access.h"

namespace kavlen {

StockCardAccess CardAccess;

}  // namespace kavlen
