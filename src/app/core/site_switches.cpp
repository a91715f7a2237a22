#include "app/core/site_switches.h"

namespace kavlen {

SiteSwitchValues SiteSwitches;

}  // namespace kavlen
