#pragma once
// Time as the original platform gives it: a millisecond tick counter and a
// sleep. (The local date and time are read by base/numbers/date_num.h.)

#include <cstdint>

namespace kavlen {

// Milliseconds since an arbitrary start (the monotonic clock), wrapping at 2^32.
std::uint32_t GetTickCount();
void SleepMs(std::uint32_t milliseconds);

}  // namespace kavlen
