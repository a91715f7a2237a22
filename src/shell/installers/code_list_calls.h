#pragma once
// Installs the entries of the movement-type and number-series editors (151,
// 372, 479), the posting-rule maintenance (152), the accounting-link tools
// (157, 159, 386), the country lists loaded with the code lists and the
// rebuild of the origin-balance files (905).

namespace kavlen {

void InstallCodeListEntriesC();

}  // namespace kavlen
