#pragma once
// NAZVY30 (command 386 of the code-list menu): the accounting system's list
// of stock items, written anew (product folder definition, VJ data directory
// data) from the active cards of every warehouse of the working period, in
// the cards' physical order, under a progress window.

#include <cstdint>

namespace kavlen {

// The table alone is opened exclusively; each warehouse's card file opens
// shared (OpenCardFile: it becomes the current one), as every station opens
// it, and a card file that does not open adds nothing. The number of records
// written.
std::int32_t WriteNazvy30();

}  // namespace kavlen
