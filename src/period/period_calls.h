#pragma once
// What the period closing calls of the agendas above it: the packaging
// accounts (carried into a new month, recalculated with the month). The
// agendas install them at start-up; an empty entry does nothing.

#include <functional>

namespace kavlen {

// The working month's packaging cards from the previous month's, with its
// progress window; false when either month's file is held by another
// station (the message was shown).
extern std::function<bool()> PackagingCarryOver;
// The working month's packaging cards carried over again and rebuilt from
// the month's documents, in its own two-bar window.
extern std::function<void()> PackagingRecalculation;

}  // namespace kavlen
