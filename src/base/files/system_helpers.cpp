/*
 * Wraps the platform's environment, clock, sleep, beep and message calls in the forms the rest of
 * the program uses.
 */
#include "base/files/system_helpers.h"

#include "base/text/text_routines.h"
#include "platform/system/beep.h"
#include "platform/system/environment.h"
#include "platform/system/main_window_post.h"
#include "platform/system/system_clock.h"

namespace kavlen {

std::string GetEnv(std::string_view name) {
    auto value = GetEnvironmentVariable(name);
    // An unset variable and one set to nothing look the same to the caller.
    if (!value) return {};
    return value->substr(0, kMaxTextLength);
}

void Delay(std::uint16_t milliseconds) {
    // One sleep for what is left, not one wake-up a millisecond.
    const std::uint32_t start = GetTickCount();
    // Unsigned subtraction survives a counter wrap: from 4294967290 to 5 gives 11. A sleep that
    // ends early is followed by another for the rest.
    for (std::uint32_t passed = 0; passed < milliseconds; passed = GetTickCount() - start)
        SleepMs(milliseconds - passed);
}

void PlayBeep(std::uint32_t frequency, std::uint32_t duration) {
    Beep(frequency, duration);
}

TimeParts GetTime() {
    return NowTimeParts();
}

DosDate GetDate() {
    TodayDate today = TodayParts();
    // Monday 1 becomes 2, Saturday 6 becomes 7 and Sunday 7 becomes 1.
    return {today.year, today.month, today.day,
            static_cast<std::uint16_t>(today.dayOfWeek % 7 + 1)};
}

void PostToMainWindow(std::uint16_t command) {
    PostMainWindowMessage(kWmUser, command, 0);
}

}  // namespace kavlen
