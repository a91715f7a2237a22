// A station killed at any moment while it restores a set of files, while
// other stations read those files and one holds a file of the set open:
// every file holds its old bytes or the archive's, never a part; the next
// restore leaves no temporary file behind and gives the archive's bytes.

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <thread>

#include "base/files/shared_access.h"
#include "base/messages/message_box_script.h"
#include "base/storage/zip_layer.h"
#include "core/program/core_test_fixture.h"
#include "period/archive/archive_sets.h"
#include "platform/file_variable.h"
#include "platform/host_path.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"
#include "testing/temp_dir.h"
#include "windows/period/archive/archive_job.h"

namespace kavlen {
namespace {

const std::vector<std::string> kSetFiles{"KVD011.M05", "KVD011I.M05", "KVD012.M05", "KVD012I.M05",
                                         "KVF011.M05"};
constexpr const char* kHeldFile = "KVD012.M05";
constexpr const char* kMasks = "KVD01?.M05,KVD01?I.M05,KVF01?.M05";
constexpr const char* kTarget = "F:\\ARCH\\KVD-0524";
constexpr const char* kSource = "F:\\FIRMA\\DATA.R24";
constexpr std::uint16_t kRestore =
    kJobRestore | kJobPlainDirectory | kJobNoDiskette | kJobTolerateMissing;

// Large enough that a kill at a random moment may fall into a write.
const std::string& Bytes(const std::string& name, const std::string& kind) {
    static std::map<std::string, std::string> made;
    std::string& bytes = made[kind + " " + name];
    if (bytes.empty()) {
        const std::string line = kind + " " + name + " ";
        for (int i = 0; bytes.size() < 400000; ++i)
            bytes += line + std::to_string(i * 7919 % 100003) + "\n";
    }
    return bytes;
}

std::string DataFolder() {
    return HostPath(std::string(kSource));
}

std::string ReadHost(const std::string& host) {
    std::ifstream in(host, std::ios::binary | std::ios::ate);
    std::string bytes(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Empty when each file of the set holds its old or its archived bytes.
std::string TornFile() {
    for (const std::string& name : kSetFiles) {
        const std::string now = ReadHost(DataFolder() + "/" + name);
        if (now != Bytes(name, "old") && now != Bytes(name, "archived")) return name;
    }
    return {};
}

void InstallZipExtension() {
    ArchiveParameters p{};
    p.archiveExtension = ".ZIP";
    InstallArchiveParameters(p, "C:\\KAVLEN\\");
}

// Restores the set; killed at write args[1] ("kill") or after args[1]
// microseconds ("timer").
KAVLEN_TEST_CHILD(RestoringStation) {
    ReloadDriveMap();
    InstallZipExtension();
    MessageBoxScript boxes;
    testing::TellParent("open");
    testing::WaitForParent();
    if (args.at(0) == "timer") {
        const auto delay = std::chrono::microseconds(std::stoll(args.at(1)));
        std::thread([delay] {
            std::this_thread::sleep_for(delay);
            kill(getpid(), SIGKILL);
        }).detach();
    } else {
        testing::ArmWriteFault(args.at(0), args.at(1));
    }
    const bool restored = RunArchiveJob(kRestore, kMasks, kTarget, kSource, "", "");
    testing::TellParent(restored ? "restored" : "failed");
    return 0;
}

// args[0] "read": reads the set over and over while the restore runs;
// "hold": keeps the held file open as a station does, which the restore
// must skip. Answers "ok" when every file it saw was whole.
KAVLEN_TEST_CHILD(WatchingStation) {
    ReloadDriveMap();
    FileVar held;
    int rc = 0;
    if (args.at(0) == "hold") {
        OpenDenyWrite(std::string(kSource) + "\\" + kHeldFile, held, rc);
        if (rc != 0) return 2;
    }
    testing::TellParent("open");
    testing::WaitForParent();
    std::string torn;
    for (int round = 0; args.at(0) == "read" && round < 20 && torn.empty(); ++round)
        torn = TornFile();
    testing::WaitForParent();
    if (torn.empty()) torn = TornFile();
    if (args.at(0) == "hold" && ReadHost(DataFolder() + "/" + kHeldFile) != Bytes(kHeldFile, "old"))
        torn = kHeldFile;
    testing::TellParent(torn.empty() ? "ok" : "torn " + torn);
    return 0;
}

class RestoreStationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(drives_.File("FIRMA/DATA.R24"));
        std::filesystem::create_directories(drives_.File("ARCH"));
        InstallZipExtension();
        WriteSet("archived");
        ASSERT_EQ(ZipAddFiles(kTarget, kSource, "KVD01?.M05 KVD01?I.M05 KVF01?.M05", 0), 0);
    }
    void WriteSet(const char* kind) {
        for (const std::string& name : kSetFiles)
            testing::WriteFileBytes(drives_.File("FIRMA/DATA.R24/" + name), Bytes(name, kind));
    }
    // The stopped station restoring, one station reading, one holding a file.
    void RunRound(const std::string& kind, std::int64_t at) {
        const std::string context = kind + " " + std::to_string(at);
        SCOPED_TRACE(context);

        WriteSet("old");
        const testing::StoppedStation stopped =
            testing::RunStations("RestoringStation", {kind, std::to_string(at)}, "WatchingStation",
                                 {{"read"}, {"hold"}}, context);
        EXPECT_TRUE(stopped.exitCode == 128 + 9 ||
                    (stopped.exitCode == 0 && stopped.answer == "restored"))
            << stopped.exitCode << " " << stopped.answer;
        EXPECT_EQ(TornFile(), "");
        EXPECT_EQ(ReadHost(DataFolder() + "/" + kHeldFile), Bytes(kHeldFile, "old"))
            << "held by a station";

        // The next restore, with nobody holding anything, finishes the work.
        ASSERT_TRUE(RunArchiveJob(kRestore, kMasks, kTarget, kSource, "", ""));
        for (const std::string& name : kSetFiles)
            EXPECT_EQ(ReadHost(DataFolder() + "/" + name), Bytes(name, "archived")) << name;
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(DataFolder()))
            if (std::find(kSetFiles.begin(), kSetFiles.end(), e.path().filename().string()) ==
                kSetFiles.end())
                left.push_back(e.path().filename().string());
        EXPECT_TRUE(left.empty()) << left.front();
        EXPECT_TRUE(boxes_.Boxes().empty());
    }
    testing::MappedDrives drives_;
    MessageBoxScript boxes_;
};

TEST_F(RestoreStationsTest, AKilledRestoreLeavesEveryFileWholeAndTheNextOneFinishes) {
    // Every write of the restore: the held file is skipped, so four files are written.
    for (int at = 1; at <= 5; ++at) RunRound("kill", at);
    // And at random moments, inside a file's write as well.
    std::mt19937 random(43);
    for (int round = 0; round < 6; ++round)
        RunRound("timer", std::uniform_int_distribution<int>(0, 150000)(random));
}

}  // namespace
}  // namespace kavlen
