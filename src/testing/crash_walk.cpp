#include "testing/crash_walk.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/write_faults.h"
#include "testing/child_process.h"

namespace kavlen::testing {

void ArmWriteFault(const std::string& kind, const std::string& nth) {
    const WriteFault fault = kind == "kill"   ? WriteFault::kKill
                             : kind == "fail" ? WriteFault::kFail
                                              : WriteFault::kNone;
    SetWriteFault(std::stoll(nth), fault);
}

StoppedStation RunStations(const std::string& stopped, const std::vector<std::string>& stoppedArgs,
                           const std::string& busy,
                           const std::vector<std::vector<std::string>>& busyArgs,
                           const std::string& context) {
    std::vector<std::unique_ptr<ChildProcess>> others;
    for (const auto& args : busyArgs) others.push_back(std::make_unique<ChildProcess>(busy, args));
    ChildProcess station(stopped, stoppedArgs);
    for (auto& other : others) EXPECT_EQ(other->ReadLine(), "open") << context;
    EXPECT_EQ(station.ReadLine(), "open") << context;
    station.WriteLine("go");
    for (auto& other : others) other->WriteLine("go");
    StoppedStation result;
    result.answer = station.ReadLine();
    result.exitCode = station.Wait();
    for (auto& other : others) other->WriteLine("more");
    for (auto& other : others) {
        EXPECT_EQ(other->ReadLine(), "ok") << context;
        EXPECT_EQ(other->Wait(), 0) << context;
    }
    return result;
}

}  // namespace kavlen::testing
