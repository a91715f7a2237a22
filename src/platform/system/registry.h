#pragma once
// The registry of the original platform, kept as an INI file of the user:
// $XDG_CONFIG_HOME/kavlen/registry.ini (~/.config/kavlen/registry.ini), one
// section per key, named by its root and path
// ("HKEY_CURRENT_USER\Software\Morvid\Kavlen\Globals"), a value per line.
// The text INI reader and writer of the base library read and write it.

#include <string>
#include <string_view>

namespace kavlen {

inline constexpr std::string_view kCurrentUserRoot = "HKEY_CURRENT_USER";

// The host path of the file (never fails; the folder may not exist yet).
std::string RegistryFileName();
// Creates the file's folder; false when it cannot be made.
bool EnsureRegistryFolder();
// The section of a key: the root, then the path with its leading backslash
// kept as the separator ("\Software\Morvid\Kavlen" and "Globals" give
// "HKEY_CURRENT_USER\Software\Morvid\Kavlen\Globals").
std::string RegistryKeySection(std::string_view root, std::string_view keyPath,
                               std::string_view subKey = {});

}  // namespace kavlen
