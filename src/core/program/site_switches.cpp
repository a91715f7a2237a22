/*
 * Holds the single SiteSwitches object, which starts with the header's defaults.
 */
#include "core/program/site_switches.h"

namespace kavlen {

SiteSwitchValues SiteSwitches;

}  // namespace kavlen
