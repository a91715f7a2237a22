#pragma once
// Time as the original platform gives it: a millisecond tick counter, a
// sleep, and the local date and time.

#include <cstdint>

namespace kavlen {

// Milliseconds since an arbitrary start (the monotonic clock), wrapping at 2^32.
std::uint32_t GetTickCount();
void SleepMs(std::uint32_t milliseconds);

struct LocalTime {
    int year = 0, month = 0, day = 0;
    int dayOfWeek = 0;  // 0 = Sunday to 6 = Saturday
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};
LocalTime GetLocalTime();

}  // namespace kavlen
