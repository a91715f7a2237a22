#pragma once
// Cancelling a whole stock document: "Zruš doklad" of the document list and
// the linked document of an own-production line.
//
// Every live line leaves its card (posting 202 under the document file's
// update lock), the last line first, so that an issue goes before the
// receipt it drew on; the receiving side of a transfer (type 40, right after
// its line) leaves the target warehouse's card. All or nothing: before the
// first write every line is checked to be in its card's chain (otherwise
// "Doklad <n> nelze zrušit: řádky dokladu nesouhlasí se skladovými kartami.",
// and the recalculation mends the cards) and every card to take the
// cancellations without a refusal (its message, then "Doklad <n> nebyl
// zrušen."); a refusal writes nothing. Then the cancellations, the registry
// entry's deletion and the number's return to its series form one action of
// the posting intent (posting_intent.h): a station that dies inside it
// leaves the rest to the next station that takes the update lock.

#include <cstdint>

namespace kavlen {

// False when the document is held by another station, missing, or a line
// was refused.
bool CancelWholeDocument(std::int32_t number);

}  // namespace kavlen
