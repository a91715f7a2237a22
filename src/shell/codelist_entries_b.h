#pragma once
// Installs the entries of the code lists loaded at start and of the
// code-list agendas payment forms (442), quality grades (394) and their
// coding (395), performance links (499) and revenue accounts (428).

namespace kavlen {

void InstallCodeListEntriesB();

}  // namespace kavlen
