#pragma once
// Installs the received orders and the blocking cards: the main-menu
// rebuild of the order file (487), the reinstallation (179) and deletion
// (415) of the blocking cards, the period change's order files, what the
// stock documents and the card list ask of the cards, and the invoice
// print's undelivered order lines.

namespace kavlen {

void InstallOrderEntries();

}  // namespace kavlen
