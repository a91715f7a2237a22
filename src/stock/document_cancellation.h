#pragma once
// Cancelling a whole stock document: "Zruš doklad" of the document list and
// the linked document of an own-production line.
//
// Every live line leaves its card (posting 202 under the document file's
// update lock), the last line first, so that an issue goes before the
// receipt it drew on; the receiving side of a transfer is a line of its own
// and leaves the target warehouse's card. The first line a card refuses
// stops the command: what was cancelled stays cancelled (cards and lines
// agree), the rest of the document stays with its index entry, and the user
// sees "Doklad <n> nebyl zcela zrušen.". Only a document left without a live
// line loses its index entry and gives its number back to its series.

#include <cstdint>

namespace kavlen {

// False when the document is held by another station, missing, or a line
// was refused.
bool CancelWholeDocument(std::int32_t number);

}  // namespace kavlen
