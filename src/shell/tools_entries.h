#pragma once
// Installs the settings dialogs of the tools into the main window's entries.

namespace kavlen {

void InstallToolsEntries();

}  // namespace kavlen
