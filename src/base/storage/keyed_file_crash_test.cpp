// Crash table of the keyed file: a station killed, or whose write fails, at
// each write of an insert, an update, a delete or a reorganisation, while
// eleven other stations keep inserting. A failed write ends that station (the
// file's rule for every error but the two at open); the others must finish
// without an error, and the file must hold every record whose store returned,
// once, with the other records as they were.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/storage/keyed_file.h"
#include "base/storage/storage_test_support.h"
#include "platform/host_path.h"
#include "platform/write_faults.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

constexpr int kLoaded = 40;
constexpr int kOthers = 11;
constexpr int kOtherInserts = 15;
constexpr std::uint16_t kLen = 24;

class NotesFile : public TKeyedFile {
public:
    void SetDefaults() override {
        Folder = "C:\\KEYED";
        DataName = "KVD030.M01";
        LockName = "KVD030.L01";
        RecLen = kLen;
        KeyFlags = kKeepKeyLists | kCreateWhenMissing;
    }
};

std::vector<std::uint8_t> Note(const std::string& key, char fill = 'n') {
    std::vector<std::uint8_t> rec(kLen, static_cast<std::uint8_t>(fill));
    rec[0] = static_cast<std::uint8_t>(key.size());
    std::memcpy(rec.data() + 1, key.data(), key.size());
    return rec;
}

std::string Key(int n) {
    return "N" + std::to_string(1000 + n);
}

KAVLEN_TEST_CHILD(KeyedBusyStation) {
    NotesFile file;
    file.Init();
    testing::TellParent(file.OK ? "open" : "failed");
    testing::WaitForParent();
    std::vector<std::string> keys;
    for (int n = 0; n < kOtherInserts; ++n) {
        if (n == kOtherInserts / 2) testing::WaitForParent();  // the stopped station has ended
        keys.push_back("S" + args.at(0) + "-" + std::to_string(n));
        file.Put(Note(keys.back()).data());
    }
    for (const std::string& key : keys) {
        if (!file.Find(key)) {
            testing::TellParent("lost " + key);
            return 1;
        }
    }
    file.Close();
    testing::TellParent("ok");
    return 0;
}

KAVLEN_TEST_CHILD(KeyedFaultStation) {
    NotesFile file;
    file.Init();
    testing::TellParent(file.OK ? "open" : "failed");
    testing::WaitForParent();
    const std::string op = args.at(0);
    testing::ArmWriteFault(args.at(1), args.at(2));
    if (op == "insert") file.Put(Note("A-new").data());
    if (op == "update") file.Put(Note(Key(5), 'u').data());
    if (op == "delete") file.Delete(Note(Key(7)).data());
    if (op == "reorganize") file.Reorganize();
    testing::TellParent("writes " + std::to_string(WritesCounted()));
    return 0;
}

// Opens the file for the first time, so that it is made, with the fault armed.
KAVLEN_TEST_CHILD(KeyedCreateStation) {
    testing::ArmWriteFault(args.at(0), args.at(1));
    NotesFile file;
    file.Init();
    testing::TellParent("writes " + std::to_string(WritesCounted()));
    return file.OK ? 0 : 2;
}

class KeyedCrashTest : public StorageTest {
protected:
    std::string DataHost() { return HostPath("C:\\KEYED\\KVD030.M01"); }

    void Load() {
        NotesFile file;
        file.Init();
        for (int n = 0; n < kLoaded; ++n) file.Put(Note(Key(n)).data());
        file.Delete(Note(Key(30)).data());  // a dead slot for the reorganisation
        file.Done();
    }

    // Exit code of the stopped station.
    int Run(const std::string& op, const std::string& kind, std::int64_t nth, std::string& answer,
            bool others) {
        std::vector<std::vector<std::string>> busy;
        for (int s = 0; others && s < kOthers; ++s) busy.push_back({std::to_string(s)});
        const auto stopped = testing::RunStations(
            "KeyedFaultStation", {op, kind, std::to_string(nth)}, "KeyedBusyStation", busy,
            op + " " + kind + " " + std::to_string(nth));
        answer = stopped.answer;
        return stopped.exitCode;
    }
};

struct Walk {
    const char* op;
    const char* kind;
};

class KeyedCrashWalk : public KeyedCrashTest, public ::testing::WithParamInterface<Walk> {};

TEST_P(KeyedCrashWalk, EveryWritePointLeavesASoundFile) {
    const auto [op, kind] = GetParam();
    const bool others = std::string(op) != "reorganize";
    Load();
    const std::string pristine = ReadFileBytes(DataHost());
    std::string answer;
    ASSERT_EQ(Run(op, "count", 0, answer, false), 0);
    ASSERT_EQ(answer.rfind("writes ", 0), 0u) << answer;
    const int writes = std::stoi(answer.substr(7));
    ASSERT_GE(writes, 1);
    for (int nth = 1; nth <= writes; ++nth) {
        const std::string context =
            std::string(op) + " " + kind + " at write " + std::to_string(nth);
        WriteFileBytes(DataHost(), pristine);
        const int code = Run(op, kind, nth, answer, others);
        // Killed, or ended by the failed write.
        EXPECT_EQ(code, std::string(kind) == "kill" ? 128 + 9 : 1) << context << " " << answer;

        const std::string bytes = ReadFileBytes(DataHost());
        EXPECT_EQ(bytes.size() % (kLen + 1u), 0u) << context;
        NotesFile file;
        file.Init();
        ASSERT_TRUE(file.OK) << context;
        std::set<std::string> keys;
        for (const auto& entry : file.KeyList())
            EXPECT_TRUE(keys.insert(entry.key).second) << context;
        for (int n = 0; n < kLoaded; ++n)
            EXPECT_EQ(
                keys.count(Key(n)),
                n == 30 ? 0u : (n == 7 && std::string(op) == "delete" ? keys.count(Key(7)) : 1u))
                << context << " " << Key(n);
        for (int s = 0; others && s < kOthers; ++s)
            for (int n = 0; n < kOtherInserts; ++n)
                EXPECT_EQ(keys.count("S" + std::to_string(s) + "-" + std::to_string(n)), 1u)
                    << context;
        std::vector<std::uint8_t> rec = Note(Key(5));
        ASSERT_TRUE(file.Get(rec.data())) << context;
        EXPECT_TRUE(rec[kLen - 1] == 'n' || rec[kLen - 1] == 'u') << context;

        // A reorganisation afterwards keeps every live record.
        const std::size_t live = file.KeyList().size();
        ASSERT_TRUE(file.Reorganize()) << context;
        file.Init();
        EXPECT_EQ(file.KeyList().size(), live) << context;
        EXPECT_EQ(file.DeadSlots(), 0) << context;
        file.Done();
    }
}

// A station stopped while it makes the file on first use leaves either no
// file or a whole one: the next station opens it (or makes it) and stores.
TEST_F(KeyedCrashTest, MakingTheFileOnFirstUseLeavesNoneOrAWholeOne) {
    auto run = [](const std::string& kind, int nth, std::string& answer) {
        testing::ChildProcess station("KeyedCreateStation", {kind, std::to_string(nth)});
        answer = station.ReadLine();
        return station.Wait();
    };
    std::string answer;
    ASSERT_EQ(run("count", 0, answer), 0) << answer;
    ASSERT_EQ(answer.rfind("writes ", 0), 0u) << answer;
    const int writes = std::stoi(answer.substr(7));
    ASSERT_GE(writes, 1);
    for (const std::string kind : {"kill", "fail"}) {
        for (int nth = 1; nth <= writes; ++nth) {
            const std::string context = kind + " at write " + std::to_string(nth);
            std::filesystem::remove_all(HostPath("C:\\KEYED"));
            EXPECT_EQ(run(kind, nth, answer), kind == "kill" ? 128 + 9 : 1) << context;
            // A failed write takes the half-made file with it.
            if (kind == "fail" && std::filesystem::exists(HostPath("C:\\KEYED")))
                for (const auto& entry : std::filesystem::directory_iterator(HostPath("C:\\KEYED")))
                    EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos)
                        << context;
            NotesFile file;
            file.Init();
            ASSERT_TRUE(file.OK) << context;
            file.Put(Note(Key(1)).data());
            EXPECT_TRUE(file.Find(Key(1))) << context;
            EXPECT_EQ(ReadFileBytes(DataHost()).size(), 2u * (kLen + 1u)) << context;
            file.Done();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, KeyedCrashWalk,
                         ::testing::Values(Walk{"insert", "kill"}, Walk{"update", "kill"},
                                           Walk{"delete", "kill"}, Walk{"reorganize", "kill"},
                                           Walk{"insert", "fail"}, Walk{"update", "fail"},
                                           Walk{"delete", "fail"}, Walk{"reorganize", "fail"}),
                         [](const ::testing::TestParamInfo<Walk>& info) {
                             return std::string(info.param.op) + "_" + info.param.kind;
                         });

}  // namespace
}  // namespace kavlen
