#include "testing/running_case.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Set by the sanitizer runtime when the program is built with one; called
// after a report, before the program dies.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace kavlen::testing {
namespace {

// Written before the case starts, so that a signal handler only writes it.
char line[1024];
std::atomic<size_t> lineLength{0};
pid_t runnerPid = 0;

void WriteRunningCase() {
    const size_t length = lineLength.load();
    if (length == 0 || getpid() != runnerPid) return;
    ssize_t ignored = write(STDERR_FILENO, line, length);
    (void)ignored;
}

void OnFatalSignal(int signal) {
    WriteRunningCase();
    ::signal(signal, SIG_DFL);
    raise(signal);
}

class RunningCase : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override {
        lineLength = 0;
        const int length = std::snprintf(line, sizeof line, "\n[  DIED    ] %s.%s\n",
                                         info.test_suite_name(), info.name());
        if (length > 0) lineLength = std::min(static_cast<size_t>(length), sizeof line - 1);
    }
    void OnTestEnd(const ::testing::TestInfo&) override { lineLength = 0; }
};

}  // namespace

void NameRunningCaseOnDeath() {
    runnerPid = getpid();
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunningCase);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(WriteRunningCase);
    std::atexit(WriteRunningCase);
    // A handler the sanitizers installed (a segmentation fault under
    // AddressSanitizer) stays: its report ends in the death callback.
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction handler {};
        handler.sa_handler = OnFatalSignal;
        sigemptyset(&handler.sa_mask);
        sigaction(signal, &handler, nullptr);
    }
}

}  // namespace kavlen::testing
