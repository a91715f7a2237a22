#pragma once

namespace kavlen {

// The returnable-packaging accounts: their menu entries, the document lines'
// packaging steps and the period closing's packaging calls.
void InstallPackagingAgendaEntries();

}  // namespace kavlen
