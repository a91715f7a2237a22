#pragma once
// Second processes for tests of what several stations do at once.
//
// A test program starts itself again with "--kavlen-child=<name>" and runs the
// child routine registered under that name instead of the tests. Parent and
// child talk line by line over the child's standard input and output, so a
// test can wait until the child holds a lock before it checks the lock.

#include <sys/types.h>
#include <string>
#include <vector>

namespace kavlen::testing {

using ChildMain = int (*)(const std::vector<std::string>& args);

struct ChildRegistrar {
    ChildRegistrar(const char* name, ChildMain main);
};

// Defines a child routine: KAVLEN_TEST_CHILD(HoldLock) { ...; return 0; }
#define KAVLEN_TEST_CHILD(name)                                                              \
    static int name##_ChildMain(const std::vector<std::string>& args);                       \
    static ::kavlen::testing::ChildRegistrar name##_ChildRegistrar(#name, name##_ChildMain); \
    static int name##_ChildMain([[maybe_unused]] const std::vector<std::string>& args)

// Called first by the test main: runs the child routine named on the command
// line and returns its exit code, or -1 when this process is no child.
int RunChildIfAsked(int argc, char** argv);

// In a child: tell the parent something (one line) / wait for the parent's line.
void TellParent(const std::string& line);
std::string WaitForParent();

class ChildProcess {
public:
    ChildProcess(const std::string& name, const std::vector<std::string>& args = {});
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Next line the child wrote with TellParent; empty after timeout or end.
    std::string ReadLine(int timeoutMs = 120000);
    void WriteLine(const std::string& line);
    // Waits for the end and returns the exit code (128 + signal when killed).
    int Wait();
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffer_;
    bool waited_ = false;
    int status_ = 0;
};

}  // namespace kavlen::testing
