#pragma once
// Environment, waiting, beep, clock and the command post to the main window.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/numbers/date_num.h"

namespace kavlen {

// The variable's value cut at 255 characters; empty when it is not set.
std::string GetEnv(std::string_view name);

// Returns once the millisecond tick counter has advanced by at least that
// much, sleeping 1 ms at a time; a counter that wraps meanwhile is no trouble.
void Delay(std::uint16_t milliseconds);
void PlayBeep(std::uint32_t frequency, std::uint32_t duration);

// Hour, minute, second and millisecond of now.
TimeParts GetTime();

struct DosDate {
    std::uint16_t year = 0, month = 0, day = 0;
    std::uint16_t dayOfWeek = 0;  // 1 = Sunday to 7 = Saturday (TodayParts counts from Monday)
};
DosDate GetDate();

// Posts message 1024 (WM_USER) with the command as its word parameter and 0
// as its long parameter to the main window; nothing while there is none.
void PostToMainWindow(std::uint16_t command);

}  // namespace kavlen
