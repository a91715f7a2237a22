#pragma once
// The station's port table: where the printer ports "LPT1:" to "LPT3:" and
// "PRN:" write on this machine. Each port maps to a device or a file named in
// section [Ports] of the station's own settings file
// ($XDG_CONFIG_HOME/kavlen/station.ini, ~/.config/kavlen/station.ini):
//
//     [Ports]
//     LPT1=/dev/usb/lp0
//     LPT2=/var/spool/kavlen/lpt2.prn
//
// Only this table decides where port output goes; a port name read from a
// shared settings file is looked up here, never used as a path.

#include <optional>
#include <string>
#include <string_view>

namespace kavlen {

// The station's settings file (host path).
std::string StationSettingsFile();

// "LPT1:", "LPT2:", "LPT3:" or "PRN:" in upper case when the name is one of
// them (either case, the colon optional); empty otherwise.
std::string PrinterPortName(std::string_view name);

// The host path of the port's device or file, or nothing when the table has
// none for it.
std::optional<std::string> PortHostPath(std::string_view port);

// The Czech message for a port that the table does not map (screen code page).
std::string UnmappedPortMessage(std::string_view port);

}  // namespace kavlen
