// Crash table of the indexed file: a station that dies (SIGKILL) or whose
// write fails (input/output error) at each write of an insert, a store, a
// delete or a reorganisation, while eleven other stations keep inserting.
// After every run the file must hold every record whose insert returned,
// once, in key order; its header and block counts must agree with the
// records; every key must be found; logical numbers must be right after
// reopening; no other station may have met an error.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/storage/indexed_file.h"
#include "base/storage/storage_test_support.h"
#include "platform/host_path.h"
#include "platform/write_faults.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::kRecLen;
using testing::MakeRec;
using testing::MarkedFile;
using testing::ReadFileBytes;
using testing::Rec;
using testing::WriteFileBytes;

constexpr int kBlockFactor = 8;
constexpr int kLoaded = 40;        // keys K0010 .. K0400, five blocks
constexpr int kOthers = 11;        // stations inserting meanwhile
constexpr int kOtherInserts = 15;  // each

std::string Key(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "K%04d", n);
    return text;
}

std::string KeyOf(const Rec& r) {
    return std::string(RecordKey(&r, kRecLen));
}

// The update protocol; false with the error left in LastError.
bool StoreRec(TIndexedFile& file, Rec rec) {
    file.LockWhole();
    Rec probe = rec;
    bool found = false;
    file.ReadIS(&probe, found);
    if (file.OK()) file.Store(&rec, found);
    const std::int32_t error = file.LastError;
    file.UnlockWhole();
    file.LastError = error;
    return error == 0;
}

bool DeleteKey(TIndexedFile& file, const std::string& key) {
    file.LockWhole();
    Rec r = MakeRec(key);
    file.Delete(&r);
    const std::int32_t error = file.LastError;
    file.UnlockWhole();
    file.LastError = error;
    return error == 0;
}

// The operation a station is stopped in.
bool RunOperation(MarkedFile& file, const std::string& op) {
    if (op == "head") return StoreRec(file, MakeRec("A"));
    if (op == "middle") return StoreRec(file, MakeRec(Key(15) + "X"));
    if (op == "tail") return StoreRec(file, MakeRec("Z"));
    if (op == "store") return StoreRec(file, MakeRec(Key(100), 'n'));
    if (op == "delete") return DeleteKey(file, Key(200));
    if (op == "reorganize") {
        file.Reorganize(kRecLen);
        return file.OK();
    }
    return false;
}

// A station that inserts keys spread over the whole file and then looks each
// of them up. Answers "ok" or what went wrong.
KAVLEN_TEST_CHILD(BusyStation) {
    MarkedFile file;
    std::uint8_t header[kRecLen] = {};
    file.InitResetIS(args.at(0), header);
    testing::TellParent(file.OK() ? "open" : file.ErrorMessage);
    testing::WaitForParent();
    const std::string station = args.at(1);
    std::mt19937 random(static_cast<unsigned>(std::stoi(station)));
    std::vector<std::string> keys;
    for (int n = 0; n < kOtherInserts; ++n) {
        if (n == kOtherInserts / 2) testing::WaitForParent();  // the stopped station has ended
        // At most the 8 characters of the key: "K0385" and the station and insert letters.
        keys.push_back(Key(static_cast<int>(random() % 420)) +
                       static_cast<char>('a' + std::stoi(station)) + static_cast<char>('A' + n));
        if (!StoreRec(file, MakeRec(keys.back()))) {
            testing::TellParent("insert " + keys.back() + ": " + file.ErrorMessage);
            return 1;
        }
    }
    for (const std::string& key : keys) {
        if (!file.KeyFound(key)) {
            testing::TellParent("lost " + key + " " + file.ErrorMessage);
            return 1;
        }
    }
    file.CloseIS();
    testing::TellParent("ok");
    return 0;
}

// The station that is stopped: the operation of args[1] with the fault
// `kind` (kill, fail, count) at write args[2]. Answers "writes <n>" after a
// count; after a failed write "failed" or "done", and then inserts once more
// (its own insert must work after its failure).
KAVLEN_TEST_CHILD(FaultStation) {
    MarkedFile file;
    std::uint8_t header[kRecLen] = {};
    file.InitResetIS(args.at(0), header);
    testing::TellParent(file.OK() ? "open" : file.ErrorMessage);
    testing::WaitForParent();
    const std::string kind = args.at(2);
    testing::ArmWriteFault(kind, args.at(3));
    const bool done = RunOperation(file, args.at(1));
    const std::int64_t writes = WritesCounted();
    SetWriteFault(0, WriteFault::kNone);
    if (kind == "count") {
        testing::TellParent(done ? "writes " + std::to_string(writes)
                                 : "error " + file.ErrorMessage);
        return 0;
    }
    if (!file.IsOpen()) file.InitResetIS(args.at(0), header);
    const bool again = file.IsOpen() && StoreRec(file, MakeRec(Key(305) + "Y"));
    testing::TellParent(std::string(done ? "done" : "failed") +
                        (again ? "" : " then " + file.ErrorMessage));
    return 0;
}

struct Slot {
    std::string key;
    std::uint16_t link = 0;
    std::int16_t count = 0;
    std::uint8_t flags = 0;
};

class IndexedCrashTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        name_ = "C:\\DATA\\KVO01.DAT";
    }
    std::string Host() const { return HostPath(name_); }

    void Load() {
        std::uint8_t header[kRecLen] = {};
        MarkedFile file;
        file.InitRewrite(name_, kRecLen, kBlockFactor, header);
        for (int i = 1; i <= kLoaded; ++i) {
            Rec r = MakeRec(Key(10 * i));
            file.WriteSE(&r);
        }
        file.CloseIS();
        ASSERT_TRUE(file.OK()) << file.ErrorMessage;
    }

    // Runs the stopped station beside the busy ones.
    void Run(const std::string& op, const std::string& kind, std::int64_t nth, std::string& answer,
             bool others = true) {
        std::vector<std::vector<std::string>> busy;
        for (int s = 0; others && s < kOthers; ++s) busy.push_back({Host(), std::to_string(s + 1)});
        const std::string context = op + " " + kind + " " + std::to_string(nth);
        const auto stopped = testing::RunStations(
            "FaultStation", {Host(), op, kind, std::to_string(nth)}, "BusyStation", busy, context);
        answer = stopped.answer;
        EXPECT_EQ(stopped.exitCode, kind == "kill" ? 128 + 9 : 0) << context << " " << answer;
    }

    // The file as the disk holds it: the chain reaches every record once, in
    // key order, and the counts agree with it.
    std::vector<std::string> CheckRawFile(const std::string& context) {
        const std::string bytes = ReadFileBytes(Host());
        const std::size_t slotSize = kRecLen + 4;
        auto word = [&](std::size_t at) {
            return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                              static_cast<std::uint8_t>(bytes[at + 1]) << 8);
        };
        const std::uint16_t head = word(0), tail = word(2), sorted = word(4), total = word(6),
                            block0 = word(12);
        EXPECT_EQ(bytes.size(), slotSize * (total + 1u)) << context;
        std::vector<Slot> slots(total + 1u);
        for (std::size_t n = 1; n <= total && (n + 1) * slotSize <= bytes.size(); ++n) {
            const char* p = bytes.data() + n * slotSize;
            slots[n].key.assign(RecordKey(p, kRecLen));
            slots[n].flags = static_cast<std::uint8_t>(p[9]);
            slots[n].link = word(n * slotSize + kRecLen);
            slots[n].count = static_cast<std::int16_t>(word(n * slotSize + kRecLen + 2));
        }
        std::vector<std::string> chain;
        std::vector<int> order;
        std::vector<bool> seen(total + 1u, false);
        for (std::uint16_t at = head; at != 0 && chain.size() <= total;) {
            if (at > total || seen[at]) {
                ADD_FAILURE() << context << ": link to " << at;
                break;
            }
            seen[at] = true;
            chain.push_back(slots[at].key);
            order.push_back(at);
            if (at == tail) break;
            at = slots[at].link;
        }
        EXPECT_EQ(chain.size(), total) << context << ": records outside the chain";
        EXPECT_TRUE(std::is_sorted(chain.begin(), chain.end()) &&
                    std::adjacent_find(chain.begin(), chain.end()) == chain.end())
            << context;
        // Block counts: the chain records from each block head to the next;
        // the last block head counts a whole block.
        const int blocks = (sorted + kBlockFactor - 1) / kBlockFactor;
        std::vector<int> actual(blocks + 1u, 0);
        int block = 0;
        for (int at : order) {
            if (at <= sorted && (at - 1) % kBlockFactor == 0) block = (at - 1) / kBlockFactor + 1;
            ++actual[static_cast<std::size_t>(block)];
        }
        EXPECT_EQ(block0, actual[0]) << context << ": block 0";
        for (int k = 1; k <= blocks; ++k) {
            const int whole = k == blocks ? k * kBlockFactor - sorted : 0;
            EXPECT_EQ(slots[static_cast<std::size_t>((k - 1) * kBlockFactor + 1)].count,
                      actual[static_cast<std::size_t>(k)] + whole)
                << context << ": block " << k;
        }
        return chain;
    }

    // Every key found, and logical numbers right after reopening.
    void CheckThroughTheEngine(const std::vector<std::string>& chain, const std::string& context) {
        MarkedFile file;
        std::uint8_t header[kRecLen] = {};
        file.InitResetIS(name_, header);
        ASSERT_TRUE(file.OK()) << context << file.ErrorMessage;
        ASSERT_EQ(file.TotalRecords(), static_cast<std::int32_t>(chain.size())) << context;
        for (std::size_t i = 0; i < chain.size(); ++i) {
            EXPECT_TRUE(file.KeyFound(chain[i])) << context << " " << chain[i];
            Rec r;
            file.ReadInd(static_cast<std::int32_t>(i), &r);
            EXPECT_EQ(KeyOf(r), chain[i]) << context << " logical " << i;
        }
    }

    std::string name_;
};

struct Walk {
    const char* op;
    const char* kind;
};

class IndexedCrashWalk : public IndexedCrashTest, public ::testing::WithParamInterface<Walk> {};

TEST_P(IndexedCrashWalk, EveryWritePointLeavesASoundFile) {
    const auto [op, kind] = GetParam();
    Load();
    const std::string pristine = ReadFileBytes(Host());
    std::string answer;
    Run(op, "count", 0, answer, false);
    ASSERT_EQ(answer.rfind("writes ", 0), 0u) << answer;
    const int writes = std::stoi(answer.substr(7));
    ASSERT_GE(writes, 1);
    for (int nth = 1; nth <= writes; ++nth) {
        const std::string context =
            std::string(op) + " " + kind + " at write " + std::to_string(nth);
        WriteFileBytes(Host(), pristine);
        // A reorganisation runs only when no other station uses the file.
        const bool others = std::string(op) != "reorganize";
        Run(op, kind, nth, answer, others);
        if (std::string(kind) == "fail") EXPECT_EQ(answer, "failed") << context;

        // What the file must hold: the loaded keys and the busy stations' keys.
        std::vector<std::string> chain = CheckRawFile(context);
        std::set<std::string> keys(chain.begin(), chain.end());
        for (int i = 1; i <= kLoaded; ++i)
            EXPECT_TRUE(keys.count(Key(10 * i))) << context << " " << Key(10 * i);
        EXPECT_EQ(chain.size(),
                  static_cast<std::size_t>(kLoaded + (others ? kOthers * kOtherInserts : 0)) +
                      (keys.count("A") + keys.count("Z") + keys.count(Key(15) + "X")) +
                      keys.count(Key(305) + "Y"))
            << context;
        if (std::string(kind) == "fail") EXPECT_TRUE(keys.count(Key(305) + "Y")) << context;
        CheckThroughTheEngine(chain, context);

        // Reorganisation afterwards keeps every live record.
        MarkedFile file;
        std::uint8_t header[kRecLen] = {};
        file.InitResetIS(name_, header);
        std::vector<std::string> live;
        file.First();
        std::string key;
        while (!file.Eof() && file.OK())
            if (file.ReadSEKey(key)) live.push_back(key);
        file.Reorganize(kRecLen);
        ASSERT_TRUE(file.OK()) << context << file.ErrorMessage;
        file.CloseIS();
        EXPECT_EQ(CheckRawFile(context + ", reorganised"), live);
    }
}

// A station killed at each write of the last insert, and then nobody
// inserts again: a station that only reads sees a right file from its first
// read on, and after it the file is right on disk and after reopening.
TEST_F(IndexedCrashTest, AFileKilledInItsLastInsertReadsRightWithNoFurtherInsert) {
    Load();
    const std::string pristine = ReadFileBytes(Host());
    for (const char* op : {"head", "middle", "tail"}) {
        std::string answer;
        WriteFileBytes(Host(), pristine);
        Run(op, "count", 0, answer, false);
        ASSERT_EQ(answer.rfind("writes ", 0), 0u) << answer;
        const int writes = std::stoi(answer.substr(7));
        for (int nth = 1; nth <= writes; ++nth) {
            const std::string context = std::string(op) + " killed at write " + std::to_string(nth);
            WriteFileBytes(Host(), pristine);
            Run(op, "kill", nth, answer, false);
            std::vector<std::string> logical;
            {
                MarkedFile reader;
                std::uint8_t header[kRecLen] = {};
                reader.InitResetIS(name_, header);
                ASSERT_TRUE(reader.OK()) << context << reader.ErrorMessage;
                for (std::int32_t i = 0; i < reader.TotalRecords(); ++i) {
                    Rec r;
                    reader.ReadInd(i, &r);
                    ASSERT_TRUE(reader.OK()) << context << " logical " << i << reader.ErrorMessage;
                    logical.push_back(KeyOf(r));
                }
            }
            const std::vector<std::string> chain = CheckRawFile(context);
            EXPECT_EQ(logical, chain) << context;
            EXPECT_GE(chain.size(), static_cast<std::size_t>(kLoaded)) << context;
            CheckThroughTheEngine(chain, context);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, IndexedCrashWalk,
                         ::testing::Values(Walk{"head", "kill"}, Walk{"middle", "kill"},
                                           Walk{"tail", "kill"}, Walk{"store", "kill"},
                                           Walk{"delete", "kill"}, Walk{"head", "fail"},
                                           Walk{"middle", "fail"}, Walk{"tail", "fail"},
                                           Walk{"store", "fail"}, Walk{"delete", "fail"},
                                           Walk{"reorganize", "kill"}, Walk{"reorganize", "fail"}),
                         [](const ::testing::TestParamInfo<Walk>& info) {
                             return std::string(info.param.op) + "_" + info.param.kind;
                         });

}  // namespace
}  // namespace kavlen
