#include "testing/crash_walk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

namespace {

void SetBytes(const std::string& hostPath, const std::optional<std::string>& bytes) {
    if (bytes)
        std::ofstream(hostPath, std::ios::binary | std::ios::trunc) << *bytes;
    else
        std::filesystem::remove(hostPath);
}

std::optional<std::string> Bytes(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

void ExpectFailedWritesLeaveOldOrNew(const std::string& hostPath,
                                     const std::optional<std::string>& old,
                                     const std::function<void()>& write) {
    SetBytes(hostPath, old);
    SetWriteFault(0, WriteFault::kNone);
    write();
    const std::int64_t writes = WritesCounted();
    const std::optional<std::string> written = Bytes(hostPath);
    EXPECT_NE(written, old) << "the write changes the file";
    EXPECT_GE(writes, 1);
    for (std::int64_t nth = 1; nth <= writes; ++nth) {
        SetBytes(hostPath, old);
        SetWriteFault(nth, WriteFault::kFail);
        write();
        SetWriteFault(0, WriteFault::kNone);
        const std::optional<std::string> left = Bytes(hostPath);
        EXPECT_TRUE(left == old || left == written)
            << "write " << nth << " of " << writes << " failing left "
            << (left ? std::to_string(left->size()) + " bytes" : "no file");
    }
}

}  // namespace kavlen::testing
