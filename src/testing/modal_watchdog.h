#pragma once
// A window test that waits for ever on a modal window (an answer that never
// came, an assertion that left its handler early) ends as a failure naming
// the window instead of hanging until the test runner kills it.

#include <gtest/gtest.h>

namespace kavlen::testing {

// Installs the listener that watches every test of this program: a modal
// window that stays the active one for `seconds` is reported with its class,
// title and texts and closed, and so is every modal under it.
void InstallModalWatchdog(int seconds);

// The limit from KAVLEN_TEST_MODAL_SECONDS (0 turns the watch off), else 90.
int ModalWatchdogSeconds();

// Lowers the installed watchdog's limit for one scope (the watchdog's own test).
class ScopedModalWatchdogLimit {
public:
    explicit ScopedModalWatchdogLimit(int milliseconds);
    ~ScopedModalWatchdogLimit();
    ScopedModalWatchdogLimit(const ScopedModalWatchdogLimit&) = delete;
    ScopedModalWatchdogLimit& operator=(const ScopedModalWatchdogLimit&) = delete;

private:
    int saved_;
};

}  // namespace kavlen::testing
