#include "base/storage/indexed_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/files/shared_access.h"
#include "base/storage/storage_test_support.h"
#include "base/text/code_page_literal.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::ChildProcess;
using testing::kRecLen;
using testing::MakeRec;
using testing::MarkedFile;
using testing::ReadFileBytes;
using testing::Rec;
using testing::WriteFileBytes;

std::string KeyOf(const Rec& r) {
    return std::string(RecordKey(&r, kRecLen));
}

std::string Key(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "K%05d", n);
    return text;
}

// The marks of the shared file, with its progress and error notes.
class FlaggedFile : public MarkedFile {
public:
    void Progress(std::int32_t n) override { progress.push_back(n); }
    void ErrorNotify(std::int32_t code) override { errors.push_back(code); }

    std::vector<std::int32_t> progress;
    std::vector<std::int32_t> errors;
};

// The update protocol of every updating caller.
bool StoreKey(TIndexedFile& file, const std::string& key, char fill = 'd') {
    file.LockWhole();
    Rec r = MakeRec(key, fill);
    bool found = false;
    file.ReadIS(&r, found);
    Rec stored = MakeRec(key, fill);
    if (file.OK()) file.Store(&stored, found);
    std::int32_t error = file.LastError;
    file.UnlockWhole();
    file.LastError = error;
    return error == 0;
}

// Keys in chain order, with their live marks.
std::vector<std::string> ChainKeys(TIndexedFile& file, bool liveOnly = false) {
    std::vector<std::string> keys;
    file.First();
    std::string key;
    while (!file.Eof() && file.OK()) {
        bool live = file.ReadSEKey(key);
        if (!file.OK()) break;
        if (live || !liveOnly) keys.push_back(key);
    }
    return keys;
}

// Little-endian words of a slot, as the format lays them out.
void PutLE(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xff);
    bytes[at + 1] = static_cast<char>(value >> 8);
}
std::uint16_t GetLE(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

class IndexedFileTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        name_ = "C:\\DATA\\KVO01.DAT";
        SharedAccessCalls.lockWait = nullptr;
    }
    void TearDown() override {
        SharedAccessCalls.lockWait = nullptr;
        LockRetryDelay = 100;
        NetworkPresenceCalls.aloneInNetwork = nullptr;
        StorageTest::TearDown();
    }

    std::string Host() const { return HostPath(name_); }
    std::string Bytes() const { return ReadFileBytes(Host()); }
    std::size_t Slot(std::size_t n) const { return n * (kRecLen + 4); }

    // A file loaded in key order with keys Key(first), Key(first + step), ...
    void Load(int count, int blockFactor = 20, int first = 10, int step = 10) {
        FlaggedFile file;
        file.InitRewrite(name_, kRecLen, blockFactor, header_);
        ASSERT_TRUE(file.OK()) << file.ErrorMessage;
        for (int i = 0; i < count; ++i) {
            Rec r = MakeRec(Key(first + i * step));
            file.WriteSE(&r);
            ASSERT_TRUE(file.OK()) << file.ErrorMessage;
        }
        file.CloseIS();
        ASSERT_TRUE(file.OK()) << file.ErrorMessage;
    }

    std::string name_;
    std::uint8_t header_[64] = {};  // room for the longer records of a reorganisation
};

// ---------------------------------------------------------------- format

TEST_F(IndexedFileTest, SequentialLoadWritesTheSlotLayoutByteForByte) {
    std::memcpy(header_ + 14, "OWN", 2);  // the owner's header fields
    Load(45);

    std::string expected;
    std::string slot0(kRecLen + 4, '\0');
    PutLE(slot0, 0, 1);    // Head
    PutLE(slot0, 2, 45);   // Tail
    PutLE(slot0, 4, 45);   // SortedCount
    PutLE(slot0, 6, 45);   // Total
    PutLE(slot0, 8, 16);   // RecLen
    PutLE(slot0, 10, 20);  // BlockFactor
    PutLE(slot0, 12, 0);   // Block0Count
    slot0[14] = 'O';
    slot0[15] = 'W';
    expected += slot0;
    for (int n = 1; n <= 45; ++n) {
        std::string slot(kRecLen + 4, '\0');
        std::string key = Key(10 * n);
        slot[0] = static_cast<char>(key.size());
        slot.replace(1, key.size(), key);
        slot[9] = 1;
        slot.replace(10, 6, "dddddd");
        PutLE(slot, 16, static_cast<std::uint16_t>(n + 1));        // link: the next slot
        PutLE(slot, 18, (n == 1 || n == 21 || n == 41) ? 20 : 0);  // block heads count F
        expected += slot;
    }
    EXPECT_EQ(Bytes(), expected);
}

TEST_F(IndexedFileTest, InsertsLinkTheChainAndCountTheirBlocks) {
    // Into an empty file: head and tail 1, link 65535, block count 0.
    {
        FlaggedFile file;
        file.InitOrCreate(name_, kRecLen, 20, header_);
        ASSERT_TRUE(file.OK()) << file.ErrorMessage;
        ASSERT_TRUE(StoreKey(file, Key(500)));
    }
    std::string bytes = Bytes();
    EXPECT_EQ(GetLE(bytes, 0), 1);
    EXPECT_EQ(GetLE(bytes, 2), 1);
    EXPECT_EQ(GetLE(bytes, 6), 1);
    EXPECT_EQ(GetLE(bytes, Slot(1) + 16), 65535);
    EXPECT_EQ(GetLE(bytes, Slot(1) + 18), 0);

    // Into a loaded file: below every key, above every key, into block 2.
    Load(45);
    FlaggedFile file;
    file.InitResetIS(name_, header_);
    ASSERT_TRUE(file.OK()) << file.ErrorMessage;
    ASSERT_TRUE(StoreKey(file, Key(1)));    // slot 46, the new head
    ASSERT_TRUE(StoreKey(file, Key(999)));  // slot 47, the new tail
    ASSERT_TRUE(StoreKey(file, Key(255)));  // slot 48, after Key(250) = slot 25 in block 2
    file.CloseIS();
    bytes = Bytes();
    EXPECT_EQ(GetLE(bytes, 0), 46);             // Head
    EXPECT_EQ(GetLE(bytes, 2), 47);             // Tail
    EXPECT_EQ(GetLE(bytes, 4), 45);             // SortedCount
    EXPECT_EQ(GetLE(bytes, 6), 48);             // Total
    EXPECT_EQ(GetLE(bytes, 12), 1);             // Block0Count
    EXPECT_EQ(GetLE(bytes, Slot(46) + 16), 1);  // the head links to the old head
    EXPECT_EQ(GetLE(bytes, Slot(45) + 16), 47);
    EXPECT_EQ(GetLE(bytes, Slot(25) + 16), 48);
    EXPECT_EQ(GetLE(bytes, Slot(48) + 16), 26);
    EXPECT_EQ(GetLE(bytes, Slot(21) + 18), 21);  // block 2 counts the insert
    EXPECT_EQ(GetLE(bytes, Slot(41) + 18), 21);  // and the last block the new tail

    file.InitResetIS(name_, header_);
    std::vector<std::string> expected{Key(1)};
    for (int n = 1; n <= 45; ++n) {
        expected.push_back(Key(10 * n));
        if (n == 25) expected.push_back(Key(255));
    }
    expected.push_back(Key(999));
    EXPECT_EQ(ChainKeys(file), expected);
    EXPECT_EQ(file.UnsortedCount(), 3);
    // Logical access after a fresh open sees every record in key order.
    for (std::int32_t i = 0; i < file.TotalRecords(); ++i) {
        Rec r;
        file.ReadInd(i, &r);
        ASSERT_TRUE(file.OK()) << file.ErrorMessage;
        EXPECT_EQ(KeyOf(r), expected[static_cast<std::size_t>(i)]);
    }
}

TEST_F(IndexedFileTest, KeyedSearchFindsBlockHeadsAndPlacesMisses) {
    Load(45);
    FlaggedFile file;
    file.InitResetIS(name_, header_);
    Rec r = MakeRec(Key(210));  // the head of block 2
    bool found = false;
    file.ReadIS(&r, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(file.LastPos(), 21);
    EXPECT_EQ(file.FoundBlock, 2);
    EXPECT_EQ(file.FoundLogicalNo(), 20);

    r = MakeRec(Key(215));  // a miss: belongs after slot 21
    file.ReadIS(&r, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(file.LastPos(), 21);
    r = MakeRec(Key(5));  // before the first record
    file.ReadIS(&r, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(file.LastPos(), 0);
    r = MakeRec(Key(9999));  // after the tail
    file.ReadIS(&r, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(file.LastPos(), 45);

    EXPECT_TRUE(file.KeyActive(Key(450)));
    EXPECT_FALSE(file.KeyFound(Key(451)));
}

TEST_F(IndexedFileTest, RandomInsertsKeepKeyOrderAndLogicalNumbers) {
    Load(200, 20, 10, 10);
    std::set<std::string> keys;
    for (int n = 1; n <= 200; ++n) keys.insert(Key(10 * n));
    std::mt19937 random(11);
    FlaggedFile file;
    file.InitResetIS(name_, header_);
    for (int i = 0; i < 150; ++i) {
        std::string key = Key(static_cast<int>(random() % 2100));
        ASSERT_TRUE(StoreKey(file, key, 'u')) << file.ErrorMessage;
        keys.insert(key);
    }
    std::vector<std::string> expected(keys.begin(), keys.end());
    EXPECT_EQ(ChainKeys(file), expected);
    EXPECT_EQ(file.TotalRecords(), static_cast<std::int32_t>(expected.size()));
    for (std::int32_t i = 0; i < file.TotalRecords(); i += 7) {
        Rec r;
        file.ReadInd(i, &r);
        ASSERT_TRUE(file.OK()) << file.ErrorMessage;
        EXPECT_EQ(KeyOf(r), expected[static_cast<std::size_t>(i)]);
    }
    Rec r;
    file.ReadInd(file.TotalRecords(), &r);
    EXPECT_EQ(file.LastError, kIxOutsideFile);
}

// A walk reads the appended records in runs of the file around them: more of
// them than one run holds, added in no order, are each met once in key order.
TEST_F(IndexedFileTest, AWalkMeetsManyAppendedRecordsOnceInKeyOrder) {
    Load(10);
    std::vector<int> added(3600);
    for (int i = 0; i < 3600; ++i) added[static_cast<std::size_t>(i)] = 3 * i + 1;
    std::shuffle(added.begin(), added.end(), std::mt19937(5));
    FlaggedFile file;
    file.InitResetIS(name_, header_);
    std::set<std::string> keys;
    for (int n = 1; n <= 10; ++n) keys.insert(Key(10 * n));
    for (int n : added) {
        ASSERT_TRUE(StoreKey(file, Key(n))) << file.ErrorMessage;
        keys.insert(Key(n));
    }
    FlaggedFile reader;
    reader.InitResetIS(name_, header_);
    EXPECT_EQ(ChainKeys(reader), std::vector<std::string>(keys.begin(), keys.end()));
    EXPECT_TRUE(reader.errors.empty()) << reader.ErrorMessage;
}

// Runs of records read and loaded in place give what one record at a time
// gives: over several read-ahead windows and load batches, with records
// appended among the ordered ones, runs of any length and records spaced
// wider than the record length.
TEST_F(IndexedFileTest, RunsOfRecordsReadAndLoadAsOneAtATime) {
    Load(4000, 20, 10, 10);
    {
        FlaggedFile file;
        file.InitResetIS(name_, header_);
        for (int n : {5, 12345, 20001, 39995, 40005})
            ASSERT_TRUE(StoreKey(file, Key(n), 'a')) << file.ErrorMessage;
    }
    struct Step {
        Rec record;
        std::int32_t lastPos;
    };
    std::vector<Step> single;
    {
        FlaggedFile file;
        file.ResetSE(name_, header_);
        file.First();
        while (!file.Eof() && file.OK()) {
            Rec r;
            file.ReadSE(&r);
            ASSERT_TRUE(file.OK()) << file.ErrorMessage;
            single.push_back({r, file.LastPos()});
        }
        ASSERT_EQ(single.size(), 4005u);
    }
    struct Spaced {
        Rec record;
        char gap[3];
    };
    std::vector<Spaced> runs(single.size() + 1);
    FlaggedFile file;
    file.ResetSE(name_, header_);
    file.First();
    std::size_t n = 0;
    for (std::int32_t length : {1, 7, 3300, 64, 1, 5000}) {
        const std::int32_t got = file.ReadSERun(&runs[n], length, sizeof(Spaced));
        ASSERT_TRUE(file.OK()) << file.ErrorMessage;
        ASSERT_EQ(got,
                  std::min<std::int32_t>(length, static_cast<std::int32_t>(single.size() - n)));
        n += static_cast<std::size_t>(got);
        // The last record read stands in Buffer with its position, as after ReadSE.
        EXPECT_EQ(file.LastPos(), single[n - 1].lastPos);
        EXPECT_EQ(std::memcmp(file.Buffer(), &single[n - 1].record, kRecLen), 0);
    }
    ASSERT_EQ(n, single.size());
    EXPECT_TRUE(file.Eof());
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(std::memcmp(&runs[i].record, &single[i].record, kRecLen), 0) << i;
    // Past the tail a run reads nothing and fails as ReadSE does.
    EXPECT_EQ(file.ReadSERun(&runs[n], 1, sizeof(Spaced)), 0);
    EXPECT_EQ(file.LastError, kIxReadPastEnd);
    file.CloseIS();

    // Loaded in runs, the records give the file loaded one by one.
    std::vector<Rec> records;
    for (const Step& s : single) records.push_back(s.record);
    const auto loadInto = [&](const std::string& name, bool inRuns) {
        FlaggedFile out;
        out.InitRewrite(name, kRecLen, 20, header_);
        if (!inRuns)
            for (const Rec& r : records) out.WriteSE(&r);
        else
            for (std::size_t at = 0; at < n; at += 1000)
                out.WriteSERun(&runs[at],
                               static_cast<std::int32_t>(std::min<std::size_t>(1000, n - at)),
                               sizeof(Spaced));
        EXPECT_TRUE(out.OK()) << out.ErrorMessage;
        out.CloseIS();
        EXPECT_TRUE(out.errors.empty());
        return ReadFileBytes(HostPath(name));
    };
    const std::string oneByOne = loadInto("C:\\DATA\\KVO02.DAT", false);
    EXPECT_EQ(oneByOne.size(), Slot(4006));
    EXPECT_EQ(loadInto("C:\\DATA\\KVO03.DAT", true), oneByOne);
}

TEST_F(IndexedFileTest, CzechOrderSearchesInItsOwnOrder) {
    FlaggedFile file;
    file.InitRewrite(name_, kRecLen, 2, header_);
    // Czech order: "ch" after "h".
    for (std::string key :
         {"alfa"_kam.str(), "hora"_kam.str(), "chata"_kam.str(), "ivan"_kam.str()}) {
        Rec r = MakeRec(key);
        file.WriteSE(&r);
    }
    file.CloseIS();
    file.InitResetIS(name_, header_);
    file.CompareMode = kCompareCzech;
    EXPECT_TRUE(file.KeyFound("chata"));
    EXPECT_TRUE(file.KeyFound("ivan"));
    EXPECT_TRUE(StoreKey(file, "hrad"));
    EXPECT_EQ(ChainKeys(file), (std::vector<std::string>{"alfa", "hora", "hrad", "chata", "ivan"}));
}

// ---------------------------------------------------------------- limits and errors

TEST_F(IndexedFileTest, ErrorCodesHaveTheirTexts) {
    const std::map<std::int32_t, std::string> texts{
        {-1, "log. adresa mimo soubor"_kam},
        {-2, "délka klíče > délka věty"_kam},
        {-3, "malá paměť"_kam},
        {-10, "soubor nenalezen"_kam},
        {-11, "prázdný soubor, není úv. věta"_kam},
        {-12, "příliž velký soubor"_kam},
        {-13, "čtení za koncem souboru"_kam},
        {-14, "soubor není otevřen"_kam},
        {-15, "soubor pro přímý přístup"_kam},
        {-17, "porušena struktura souboru"_kam},
        {-18, "plný disk"_kam},
        {-19, "krátká věta"_kam},
        {-20, "soubor pro sekv. přístup"_kam},
        {-21, "přístup odmítnut"_kam},
        {-22, "porušena úvodní věta"_kam},
        {-30, "chybná úvodní věta"_kam},
    };
    for (std::int32_t code = -30; code <= -1; ++code) {
        auto it = texts.find(code);
        EXPECT_EQ(IndexedFileErrorText(code), it == texts.end() ? std::string() : it->second)
            << code;
    }
    EXPECT_EQ(IndexedFileOperationName(5), "ReadIS");
    EXPECT_EQ(IndexedFileOperationName(13), "UnLock");
}

TEST_F(IndexedFileTest, OperationsReportTheirErrors) {
    Load(3);
    FlaggedFile file;
    file.InitResetIS("C:\\DATA\\NONE.DAT", header_);
    EXPECT_EQ(file.LastError, kIxFileNotFound);
    EXPECT_EQ(file.ErrorMessage,
              "ResetIS: C:\\DATA\\NONE.DAT\r"_kam.str() + "soubor nenalezen"_kam.str());
    EXPECT_FALSE(file.IsOpen());

    WriteFileBytes(HostPath("C:\\EMPTY.DAT"), "");
    file.ResetSE("C:\\EMPTY.DAT", header_);
    EXPECT_EQ(file.LastError, kIxEmptyFile);

    file.InitRewrite(name_, 9, 20, header_);
    EXPECT_EQ(file.LastError, kIxShortRecord);

    file.ResetSE(name_, header_);
    Rec r;
    bool found = false;
    file.ReadIS(&r, found);
    EXPECT_EQ(file.LastError, kIxSequentialOnly);
    EXPECT_EQ(ChainKeys(file).size(), 3u);
    file.ReadSE(&r);
    EXPECT_EQ(file.LastError, kIxReadPastEnd);
    file.CloseIS();

    file.InitResetIS(name_, header_);
    file.WriteSE(&r);
    EXPECT_EQ(file.LastError, kIxKeyedOnly);
    EXPECT_EQ(file.ErrorMessage.substr(0, 9), "WriteSE: ");
    file.CloseIS();

    // Another station holds the file open: it cannot be created anew.
    FlaggedFile other;
    other.InitResetIS(name_, header_);
    file.InitRewrite(name_, kRecLen, 20, header_);
    EXPECT_EQ(file.LastError, kIxAccessDenied);
    EXPECT_EQ(other.TotalRecords(), 3);
    EXPECT_EQ(file.errors, (std::vector<std::int32_t>{kIxFileNotFound, kIxEmptyFile, kIxShortRecord,
                                                      kIxSequentialOnly, kIxReadPastEnd,
                                                      kIxKeyedOnly, kIxAccessDenied}));
}

TEST_F(IndexedFileTest, TheFileHoldsAtMost65534Records) {
    FlaggedFile file;
    file.InitRewrite(name_, kRecLen, 50, header_);
    for (int n = 0; n < kIndexedMaxRecords; ++n) {
        Rec r = MakeRec(Key(n) + "x");
        file.WriteSE(&r);
    }
    ASSERT_TRUE(file.OK()) << file.ErrorMessage;
    Rec more = MakeRec("zzz");
    file.WriteSE(&more);
    EXPECT_EQ(file.LastError, kIxFileTooBig);
    file.CloseIS();

    file.InitResetIS(name_, header_);
    ASSERT_TRUE(file.OK()) << file.ErrorMessage;
    EXPECT_EQ(file.TotalRecords(), kIndexedMaxRecords);
    EXPECT_FALSE(StoreKey(file, "zzz"));
    EXPECT_EQ(file.LastError, kIxFileTooBig);
    EXPECT_EQ(file.TotalRecords(), kIndexedMaxRecords);
    // Logical numbers above 32,767 are served.
    Rec r;
    file.ReadInd(kIndexedMaxRecords - 1, &r);
    EXPECT_EQ(KeyOf(r), Key(kIndexedMaxRecords - 1) + "x");
    file.ReadInd(40000, &r);
    EXPECT_EQ(KeyOf(r), Key(40000) + "x");
    EXPECT_TRUE(file.KeyFound(Key(65000) + "x"));
    EXPECT_EQ(file.FoundLogicalNo(), 65000);
}

// A slot beyond Total is a record whose insert stopped before the header
// counted it. Nothing links to it when this program wrote it: the next
// insert cuts it off. An older insert order linked it first: then the chain
// reaches it and the next insert counts it.
TEST_F(IndexedFileTest, TheNextInsertSettlesASlotBeyondTheTotal) {
    for (bool linked : {false, true}) {
        Load(5);  // keys 10, 20, .., 50 in slots 1..5
        std::string bytes = Bytes();
        std::string extra(kRecLen + 4, '\0');
        Rec r = MakeRec(Key(25));
        std::memcpy(extra.data(), &r, kRecLen);
        PutLE(extra, kRecLen, 3);  // its successor, slot 3
        if (linked) PutLE(bytes, Slot(2) + kRecLen, 6);
        WriteFileBytes(Host(), bytes + extra);
        FlaggedFile file;
        file.InitResetIS(name_, header_);
        ASSERT_TRUE(file.OK()) << file.ErrorMessage;
        EXPECT_EQ(file.TotalRecords(), 5);
        ASSERT_TRUE(StoreKey(file, Key(45)));
        EXPECT_EQ(file.TotalRecords(), linked ? 7 : 6);
        EXPECT_EQ(ChainKeys(file).size(), linked ? 7u : 6u);
        EXPECT_EQ(file.KeyFound(Key(25)), linked);
        file.CloseIS();
        EXPECT_EQ(GetLE(Bytes(), 6), linked ? 7 : 6);
        EXPECT_EQ(Bytes().size(), Slot(linked ? 8 : 7));
    }
}

TEST_F(IndexedFileTest, DamagedFilesAreRefusedWithTheEnginesError) {
    Load(45);
    const std::string good = Bytes();
    struct Damage {
        const char* what;
        std::size_t at;
        std::uint16_t value;
        std::int32_t openError;  // 0: opens, the error comes with the reads
    };
    const Damage cases[] = {
        {"sorted count above total", 4, 46, kIxBadHeader},
        {"head above total", 0, 50, kIxBadHeader},
        {"tail above total", 2, 60, kIxBadHeader},
        {"block factor 0", 10, 0, kIxBadHeader},
        {"record length below 10", 8, 4, kIxBadHeader},
        {"record length beyond the file", 8, 4000, kIxBadHeader},
        {"link beyond total", Slot(30) + 16, 7000, 0},
        {"link to the header slot", Slot(30) + 16, 0, 0},
        {"chain in a circle", Slot(44) + 16, 40, 0},
        {"negative block count", Slot(21) + 18, 0x8000, 0},
    };
    for (const Damage& d : cases) {
        std::string bytes = good;
        PutLE(bytes, d.at, d.value);
        WriteFileBytes(Host(), bytes);
        FlaggedFile file;
        file.InitResetIS(name_, header_);
        if (d.openError != 0) {
            EXPECT_EQ(file.LastError, d.openError) << d.what;
            EXPECT_FALSE(file.IsOpen()) << d.what;
            continue;
        }
        ASSERT_TRUE(file.OK()) << d.what << ": " << file.ErrorMessage;
        std::set<std::int32_t> seen;
        ChainKeys(file);
        seen.insert(file.LastError);
        for (int n = 1; n <= 46; ++n) {
            file.KeyFound(Key(10 * n - 5));
            seen.insert(file.LastError);
        }
        for (std::int32_t i = 0; i < 45; ++i) {
            Rec r;
            file.ReadInd(i, &r);
            seen.insert(file.LastError);
        }
        seen.erase(0);
        EXPECT_FALSE(seen.empty()) << d.what;
        for (std::int32_t code : seen)
            EXPECT_TRUE(code == kIxBadStructure || code == kIxOutsideFile || code == kIxReadPastEnd)
                << d.what << ": " << code;
    }
    // The message of a refused header.
    std::string bytes = good;
    PutLE(bytes, 4, 46);
    WriteFileBytes(Host(), bytes);
    FlaggedFile file;
    file.InitResetIS(name_, header_);
    EXPECT_EQ(file.ErrorMessage,
              "ResetIS: "_kam.str() + name_ + "\r" + "porušena úvodní věta"_kam.str());
}

TEST_F(IndexedFileTest, ATruncatedFileGivesAnErrorNotAnOverrun) {
    Load(45);
    std::string bytes = Bytes();
    const std::pair<std::size_t, std::int32_t> cases[] = {
        {7, kIxEmptyFile}, {Slot(1) - 3, kIxBadHeader}, {Slot(20) + 5, kIxBadHeader}};
    for (auto [size, error] : cases) {
        WriteFileBytes(Host(), bytes.substr(0, size));
        FlaggedFile file;
        file.InitResetIS(name_, header_);
        EXPECT_EQ(file.LastError, error) << size;
        EXPECT_FALSE(file.IsOpen());
    }
}

// ---------------------------------------------------------------- marks, delete, reorganisation

TEST_F(IndexedFileTest, EditMarksAndDeletes) {
    Load(10);
    FlaggedFile file;
    file.InitResetIS(name_, header_);
    Rec r = MakeRec(Key(30));
    bool found = false;
    EXPECT_TRUE(file.TryLockRecord(&r, found));
    EXPECT_TRUE(found);
    EXPECT_TRUE(file.IsLocked(&r));
    // Marked: refused, nothing changes.
    std::string before = Bytes();
    Rec again = MakeRec(Key(30));
    EXPECT_FALSE(file.TryLockRecord(&again, found));
    EXPECT_EQ(Bytes(), before);
    // A missing key: success, not found.
    Rec missing = MakeRec(Key(35));
    EXPECT_TRUE(file.TryLockRecord(&missing, found));
    EXPECT_FALSE(found);
    // Released: the mark is gone.
    file.ReleaseRecord(&r);
    Rec check = MakeRec(Key(30));
    file.ReadIS(&check, found);
    EXPECT_FALSE(file.IsLocked(&check));
    EXPECT_FALSE(file.HoldsWholeLock());

    // Delete clears both marks; the record stays in the chain.
    ASSERT_TRUE(file.TryLockRecord(&check, found));
    Rec del = MakeRec(Key(30));
    file.Delete(&del);
    EXPECT_FALSE(file.KeyActive(Key(30)));
    EXPECT_TRUE(file.KeyFound(Key(30)));
    file.ReadIS(&check, found);
    EXPECT_EQ(check.flags, 0);
    // A new record over the deleted one makes it live again.
    ASSERT_TRUE(StoreKey(file, Key(30)));
    EXPECT_TRUE(file.KeyActive(Key(30)));
    EXPECT_EQ(file.TotalRecords(), 10);
}

TEST_F(IndexedFileTest, ReorganizeLeavesLiveRecordsInPhysicalKeyOrder) {
    std::memcpy(header_ + 14, "HD", 2);
    Load(30, 20);
    FlaggedFile file;
    file.InitResetIS(name_, header_);
    for (int k : {5, 155, 305, 1, 77}) ASSERT_TRUE(StoreKey(file, Key(k)));
    for (int k : {10, 150, 300}) {
        Rec r = MakeRec(Key(k));
        file.Delete(&r);
    }
    for (int k : {2, 3, 4, 6, 7, 8}) ASSERT_TRUE(StoreKey(file, Key(k)));
    EXPECT_EQ(file.UnsortedCount(), 11);
    std::vector<std::string> live = ChainKeys(file, true);

    file.Reorganize(kRecLen + 4);  // a longer record, as a layout change makes it
    ASSERT_TRUE(file.OK()) << file.ErrorMessage;
    EXPECT_TRUE(file.IndexedMode());
    EXPECT_EQ(file.RecLen(), kRecLen + 4);
    EXPECT_EQ(file.UnsortedCount(), 0);
    EXPECT_EQ(file.TotalRecords(), static_cast<std::int32_t>(live.size()));
    EXPECT_EQ(file.progress.front(), -1);
    EXPECT_EQ(file.progress.back(), -2);
    EXPECT_EQ(file.progress.size(), 41u + 2u);
    EXPECT_EQ(header_[14], 'H');  // the owner's header fields stay
    file.CloseIS();

    // Physical order is key order, the chain is 1, 2, ..., every block
    // count is exact but the last block counts a whole block.
    std::string bytes = Bytes();
    const std::size_t slot = kRecLen + 8;
    EXPECT_EQ(bytes.size(), slot * (live.size() + 1));
    EXPECT_EQ(bytes.substr(14, 2), "HD");
    for (std::size_t n = 1; n <= live.size(); ++n) {
        std::string_view key = RecordKey(bytes.data() + n * slot, kRecLen + 4);
        EXPECT_EQ(key, live[n - 1]);
        EXPECT_EQ(GetLE(bytes, n * slot + kRecLen + 4), n + 1);
        std::uint16_t expectedCount = (n - 1) % 20 == 0 ? 20 : 0;
        EXPECT_EQ(GetLE(bytes, n * slot + kRecLen + 6), expectedCount);
    }
}

// A damaged link makes the chain skip records; reorganisation finds them
// physically and keeps them. Two live records of one key cannot both be
// right: the file is refused and stays as it was.
TEST_F(IndexedFileTest, ReorganizeKeepsRecordsTheChainSkipsAndRefusesTwoLiveOfOneKey) {
    Load(10);  // K00010 .. K00100 in slots 1..10
    std::string bytes = Bytes();
    PutLE(bytes, Slot(3) + kRecLen, 6);  // slot 3 links past slots 4 and 5
    WriteFileBytes(Host(), bytes);
    {
        FlaggedFile file;
        file.InitResetIS(name_, header_);
        EXPECT_EQ(ChainKeys(file).size(), 8u);
        file.Reorganize(kRecLen);
        ASSERT_TRUE(file.OK()) << file.ErrorMessage;
        std::vector<std::string> all;
        for (int k = 1; k <= 10; ++k) all.push_back(Key(10 * k));
        EXPECT_EQ(ChainKeys(file), all);
    }

    bytes = Bytes();
    Rec twin = MakeRec(Key(30), 'x');  // slot 7 now holds the key of slot 3 too
    std::memcpy(bytes.data() + Slot(7), &twin, kRecLen);
    WriteFileBytes(Host(), bytes);
    FlaggedFile file;
    file.InitResetIS(name_, header_);
    file.Reorganize(kRecLen);
    EXPECT_EQ(file.LastError, kIxBadStructure);
    file.CloseIS();
    EXPECT_EQ(Bytes(), bytes);

    // A deleted twin is no rival: the live record is kept.
    twin.flags = 0;
    std::memcpy(bytes.data() + Slot(7), &twin, kRecLen);
    WriteFileBytes(Host(), bytes);
    file.InitResetIS(name_, header_);
    file.Reorganize(kRecLen);
    ASSERT_TRUE(file.OK()) << file.ErrorMessage;
    EXPECT_EQ(ChainKeys(file).size(), 9u);
    EXPECT_EQ(testing::ReadRec(file, Key(30)).data[0], 'd');
}

// A header that counts one record too few: a live record beyond Total that
// only the tail's link reaches, or that no link reaches, is kept.
TEST_F(IndexedFileTest, ReorganizeKeepsALiveRecordBeyondAHeaderThatCountsTooFew) {
    struct Case {
        const char* what;
        int key;
        bool linkedFromTail;
    };
    for (const Case c :
         {Case{"behind the tail, linked", 200, true}, Case{"behind the tail, no link", 200, false},
          Case{"in the middle, no link", 55, false}}) {
        SCOPED_TRACE(c.what);
        Load(10);  // K00010 .. K00100 in slots 1..10
        std::string bytes = Bytes();
        std::string extra(kRecLen + 4, '\0');
        Rec r = MakeRec(Key(c.key));
        std::memcpy(extra.data(), &r, kRecLen);
        PutLE(extra, kRecLen, 0);
        bytes += extra;  // slot 11, while the header's Total stays 10
        if (c.linkedFromTail) PutLE(bytes, Slot(10) + kRecLen, 11);
        WriteFileBytes(Host(), bytes);

        FlaggedFile file;
        file.InitResetIS(name_, header_);
        file.Reorganize(kRecLen);
        ASSERT_TRUE(file.OK()) << file.ErrorMessage;
        std::vector<std::string> all;
        for (int k = 1; k <= 10; ++k) all.push_back(Key(10 * k));
        all.push_back(Key(c.key));
        std::sort(all.begin(), all.end());
        EXPECT_EQ(ChainKeys(file), all);
        EXPECT_EQ(file.TotalRecords(), 11);
    }
}

// Readers too take in what the tail's link reaches beyond Total.
TEST_F(IndexedFileTest, AReaderTakesInARecordTheTailLinksBeyondTotal) {
    Load(10);
    std::string bytes = Bytes();
    std::string extra(kRecLen + 4, '\0');
    Rec r = MakeRec(Key(200));
    std::memcpy(extra.data(), &r, kRecLen);
    bytes += extra;
    PutLE(bytes, Slot(10) + kRecLen, 11);
    WriteFileBytes(Host(), bytes);
    FlaggedFile file;
    file.InitResetIS(name_, header_);
    EXPECT_TRUE(file.KeyFound(Key(200)));
    EXPECT_EQ(file.TotalRecords(), 11);
    EXPECT_EQ(ChainKeys(file).back(), Key(200));
}

// A reader walking the chain while another station inserts in the middle:
// the new record is counted in the header before its predecessor links to
// it, so a link beyond what the reader counted is read, not refused.
TEST_F(IndexedFileTest, AWalkFollowsALinkToARecordInsertedAfterItReadTheHeader) {
    Load(45);
    FlaggedFile reader, writer;
    writer.InitResetIS(name_, header_);
    ASSERT_TRUE(StoreKey(writer, Key(15), 'w'));  // appended, between Key(10) and Key(20)
    reader.InitResetIS(name_, header_);
    reader.First();
    std::string key;
    reader.ReadSEKey(key);
    ASSERT_EQ(key, Key(10));
    ASSERT_TRUE(StoreKey(writer, Key(16), 'w'));  // its predecessor is the appended Key(15)
    std::vector<std::string> rest;
    while (!reader.Eof() && reader.OK()) {
        reader.ReadSEKey(key);
        if (reader.OK()) rest.push_back(key);
    }
    EXPECT_TRUE(reader.errors.empty()) << reader.ErrorMessage;
    ASSERT_GE(rest.size(), 3u);
    EXPECT_EQ(rest[0], Key(15));
    EXPECT_EQ(rest[1], Key(16));
    EXPECT_EQ(rest[2], Key(20));
    EXPECT_EQ(rest.size(), 46u);
}

// Records of one key in the raw slots: the live one is kept; two live ones
// are refused and the file stays as it was.
TEST_F(IndexedFileTest, RebuildKeepsTheLiveRecordOfADuplicatedKeyAndRefusesTwoLive) {
    auto isLive = [](const void* r) { return (static_cast<const Rec*>(r)->flags & 1) != 0; };
    for (const bool secondLive : {false, true}) {
        SCOPED_TRACE(secondLive ? "two live" : "one live");
        Load(5);
        std::string bytes = Bytes();
        Rec twin = MakeRec(Key(30), 'x', secondLive ? 1 : 0);
        std::memcpy(bytes.data() + Slot(4), &twin,
                    kRecLen);  // slot 4 now holds the key of slot 3 too
        WriteFileBytes(Host(), bytes);
        const std::int32_t rc = RebuildIndexedFile(name_, kRecLen, kRecLen, 20, {}, isLive);
        EXPECT_FALSE(FileOrFolderExists("C:\\DATA\\KVO01.$$$"));
        if (secondLive) {
            EXPECT_EQ(rc, kIxBadStructure);
            EXPECT_EQ(Bytes(), bytes);
            continue;
        }
        EXPECT_EQ(rc, 0);
        FlaggedFile file;
        file.InitResetIS(name_, header_);
        EXPECT_EQ(ChainKeys(file), (std::vector<std::string>{Key(10), Key(20), Key(30), Key(50)}));
        EXPECT_EQ(testing::ReadRec(file, Key(30)).data[0], 'd');
    }
    // Without a live test every record counts as live: the run refuses.
    Load(5);
    std::string bytes = Bytes();
    Rec twin = MakeRec(Key(30), 'x', 0);
    std::memcpy(bytes.data() + Slot(4), &twin, kRecLen);
    WriteFileBytes(Host(), bytes);
    EXPECT_EQ(RebuildIndexedFile(name_, kRecLen, kRecLen, 20), kIxBadStructure);
    EXPECT_EQ(Bytes(), bytes);
}

TEST_F(IndexedFileTest, ReorganizeRefusesAFileAnotherStationHasOpen) {
    Load(12);
    FlaggedFile file;
    file.InitResetIS(name_, header_);
    ASSERT_TRUE(StoreKey(file, Key(1)));
    FlaggedFile other;
    other.InitResetIS(name_, header_);
    file.Reorganize(kRecLen);
    EXPECT_EQ(file.LastError, kIxAccessDenied);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.UnsortedCount(), 1);
    EXPECT_FALSE(FileOrFolderExists("C:\\DATA\\KVO01.$$$"));
}

TEST_F(IndexedFileTest, RebuildSortsTheRawSlotsOfADamagedFile) {
    std::memcpy(header_ + 14, "HD", 2);
    Load(30);
    {
        FlaggedFile file;
        file.InitResetIS(name_, header_);
        for (int k : {5, 155, 1}) ASSERT_TRUE(StoreKey(file, Key(k)));
        Rec r = MakeRec(Key(20));
        file.Delete(&r);
    }
    // Links and header words wrecked; one record with an empty key.
    std::string bytes = Bytes();
    PutLE(bytes, 0, 999);
    PutLE(bytes, 6, 5);
    for (std::size_t n = 1; n <= 33; ++n) PutLE(bytes, Slot(n) + 16, 7);
    bytes[Slot(12)] = 0;
    WriteFileBytes(Host(), bytes);

    std::int32_t rc = RebuildIndexedFile(name_, kRecLen, kRecLen + 2, 20, [](const void* r) {
        return (static_cast<const Rec*>(r)->flags & 1) != 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(FileOrFolderExists("C:\\DATA\\KVO01.$$$"));
    FlaggedFile file;
    std::uint8_t header[kRecLen + 2] = {};
    file.InitResetIS(name_, header);
    ASSERT_TRUE(file.OK()) << file.ErrorMessage;
    EXPECT_EQ(file.RecLen(), kRecLen + 2);
    EXPECT_EQ(file.UnsortedCount(), 0);
    EXPECT_EQ(header[14], 'H');
    std::vector<std::string> expected{Key(1), Key(5)};
    for (int n = 1; n <= 30; ++n) {
        if (n == 2 || n == 12) continue;  // the deleted one and the one without a key
        expected.push_back(Key(10 * n));
        if (n == 15) expected.push_back(Key(155));
    }
    EXPECT_EQ(ChainKeys(file), expected);

    // A missing file is left alone.
    EXPECT_EQ(RebuildIndexedFile("C:\\DATA\\NONE.DAT", kRecLen, kRecLen, 20), 0);
    EXPECT_FALSE(FileOrFolderExists("C:\\DATA\\NONE.DAT"));
}

TEST_F(IndexedFileTest, ClosingAReaderDoesNotWriteItsOldHeader) {
    Load(10);
    FlaggedFile reader;
    reader.ResetSE(name_, header_);
    ASSERT_EQ(ChainKeys(reader).size(), 10u);
    {
        FlaggedFile writer;
        writer.InitResetIS(name_, header_);
        ASSERT_TRUE(StoreKey(writer, Key(1)));
    }
    reader.CloseIS();
    FlaggedFile file;
    file.InitResetIS(name_, header_);
    EXPECT_EQ(file.TotalRecords(), 11);
    EXPECT_EQ(ChainKeys(file).front(), Key(1));
}

TEST_F(IndexedFileTest, ALoadedFileReadsBackBeforeItIsClosed) {
    FlaggedFile file;
    file.InitRewrite(name_, kRecLen, 20, header_);
    for (int n = 1; n <= 300; ++n) {
        Rec r = MakeRec(Key(n));
        file.WriteSE(&r);
    }
    for (int n : {1, 150, 300}) {
        Rec r;
        file.ReadPhys(n, &r);
        ASSERT_TRUE(file.OK()) << file.ErrorMessage;
        EXPECT_EQ(KeyOf(r), Key(n));
    }
    file.CloseIS();
    EXPECT_EQ(Bytes().size(), Slot(301));
}

// A new file shows under its name only when it is whole; one another
// station created meanwhile stands, and a file rewritten in place stays put.
TEST_F(IndexedFileTest, ANewFileAppearsOnlyWhenItIsWhole) {
    {
        FlaggedFile file;
        file.InitRewrite(name_, kRecLen, 20, header_);
        Rec r = MakeRec(Key(1));
        file.WriteSE(&r);
        EXPECT_FALSE(FileOrFolderExists(name_));
        file.CloseIS();
        ASSERT_TRUE(file.OK()) << file.ErrorMessage;
        EXPECT_EQ(Bytes().size(), Slot(2));
    }
    {
        FlaggedFile file;
        file.InitRewrite("C:\\DATA\\KVO02.DAT", kRecLen, 20, header_);
        ASSERT_EQ(CopyFile(name_, "C:\\DATA\\KVO02.DAT", true), 0);  // another station was quicker
        file.CloseIS();
        EXPECT_TRUE(file.OK()) << file.ErrorMessage;
        EXPECT_EQ(ReadFileBytes(HostPath("C:\\DATA\\KVO02.DAT")), Bytes());
    }
    {
        FlaggedFile file;
        file.InitRewrite(name_, kRecLen, 20, header_);
        EXPECT_EQ(Bytes().size(), Slot(1));  // rewritten in place, under the exclusive open
        file.CloseIS();
    }
    std::set<std::string> left;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(Host()).parent_path()))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"KVO01.DAT", "KVO02.DAT"}));
}

TEST_F(IndexedFileTest, AStationFindsWhatAnotherAddedWithoutReopening) {
    Load(45);
    FlaggedFile reader, writer;
    reader.InitResetIS(name_, header_);
    writer.InitResetIS(name_, header_);
    EXPECT_FALSE(reader.KeyFound(Key(215)));
    ASSERT_TRUE(StoreKey(writer, Key(215), 'w'));
    ASSERT_TRUE(StoreKey(writer, Key(2), 'w'));
    EXPECT_TRUE(reader.KeyFound(Key(215)));
    EXPECT_TRUE(reader.KeyFound(Key(2)));
    // What was read under one hold of the update lock is read afresh under the next.
    reader.LockWhole();
    EXPECT_FALSE(reader.KeyFound(Key(216)));
    reader.UnlockWhole();
    ASSERT_TRUE(StoreKey(writer, Key(216), 'w'));
    reader.LockWhole();
    EXPECT_TRUE(reader.KeyFound(Key(216)));
    reader.UnlockWhole();
    EXPECT_EQ(ChainKeys(reader).size(), 48u);
    // Both stations' inserts into block 0 are counted in the header.
    ASSERT_TRUE(StoreKey(reader, Key(3)));
    reader.CloseIS();
    writer.CloseIS();
    EXPECT_EQ(GetLE(Bytes(), 12), 2);
}

// ---------------------------------------------------------------- stations

// A station: opens the file (host path args[0]), says "ready", waits for "go",
// then inserts args[2] keys from args[1] in steps of args[3] under the update
// protocol and says "done" (or the error message).
KAVLEN_TEST_CHILD(InsertStation) {
    LockRetryDelay = 1;
    FlaggedFile file;
    std::uint8_t header[kRecLen] = {};
    file.InitResetIS(args.at(0), header);
    testing::TellParent(file.OK() ? "ready" : file.ErrorMessage);
    if (testing::WaitForParent() != "go") return 1;
    int first = std::stoi(args.at(1)), count = std::stoi(args.at(2)), step = std::stoi(args.at(3));
    for (int i = 0; i < count; ++i) {
        if (!StoreKey(file, Key(first + i * step), 's')) {
            testing::TellParent(file.ErrorMessage);
            testing::WaitForParent();
            return 1;
        }
    }
    testing::TellParent("done");
    testing::WaitForParent();
    return 0;
}

TEST_F(IndexedFileTest, TwoStationsInsertingAtOnceLoseNothing) {
    Load(50, 20, 1000, 20);  // Key(1000) .. Key(1980)
    // Each station's keys fall before the head, between the records and after
    // the tail, interleaved with the other station's.
    ChildProcess a("InsertStation", {Host(), "1", "500", "5"});
    ChildProcess b("InsertStation", {Host(), "3", "500", "5"});
    ASSERT_EQ(a.ReadLine(), "ready");
    ASSERT_EQ(b.ReadLine(), "ready");
    a.WriteLine("go");
    b.WriteLine("go");
    EXPECT_EQ(a.ReadLine(120000), "done");
    EXPECT_EQ(b.ReadLine(120000), "done");
    a.WriteLine("quit");
    b.WriteLine("quit");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);

    std::set<std::string> keys;
    for (int n = 0; n < 50; ++n) keys.insert(Key(1000 + 20 * n));
    for (int i = 0; i < 500; ++i) {
        keys.insert(Key(1 + 5 * i));
        keys.insert(Key(3 + 5 * i));
    }
    ASSERT_EQ(keys.size(), 1050u);
    FlaggedFile file;
    file.InitResetIS(name_, header_);
    ASSERT_TRUE(file.OK()) << file.ErrorMessage;
    EXPECT_EQ(ChainKeys(file), std::vector<std::string>(keys.begin(), keys.end()));
    const IndexedFileHeader& h = file.HeaderWords();
    EXPECT_EQ(h.Total, 1050);
    EXPECT_EQ(h.SortedCount, 50);

    // Every count of the file matches the chain: block 0 in the header, each
    // block head up to the next one (the last block counts a whole block more).
    std::string bytes = Bytes();
    std::map<int, int> counted;
    int block = 0;
    for (std::int32_t pos = h.Head, steps = 0; steps < h.Total; ++steps) {
        if (pos <= 50 && (pos - 1) % 20 == 0) block = pos;
        ++counted[block];
        pos = GetLE(bytes, Slot(static_cast<std::size_t>(pos)) + 16);
    }
    EXPECT_EQ(h.Block0Count, counted[0]);
    EXPECT_EQ(GetLE(bytes, Slot(1) + 18), counted[1]);
    EXPECT_EQ(GetLE(bytes, Slot(21) + 18), counted[21]);
    EXPECT_EQ(GetLE(bytes, Slot(41) + 18), counted[41] + 10);
    for (std::int32_t i = 0; i < 1050; i += 13) {
        Rec r;
        file.ReadInd(i, &r);
        ASSERT_TRUE(file.OK()) << file.ErrorMessage;
        EXPECT_EQ(KeyOf(r), *std::next(keys.begin(), i));
    }
}

// A station that finds the file (host path args[0]) missing and is held
// before it makes it until told "go"; then tells the errors it was notified
// of (its subclasses' fatal boxes), the error of its open and the records it
// finds.
KAVLEN_TEST_CHILD(MakeStation) {
    BeforeIndexedFileMadeForTest = [](const std::string&) {
        testing::TellParent("holding");
        testing::WaitForParent();
    };
    FlaggedFile file;
    std::uint8_t header[kRecLen] = {};
    file.InitOrCreate(args.at(0), kRecLen, 20, header);
    std::string told;
    for (const std::int32_t code : file.errors) told += std::to_string(code) + " ";
    told += "/ " + std::to_string(file.LastError) + " " +
            std::to_string(file.OK() ? file.HeaderWords().Total : -1);
    testing::TellParent(told);
    return 0;
}

// Another station makes the file, and stores a record, while this one is
// between its look for the file and its making of it: this one opens that
// file, also while the other station holds it open.
TEST_F(IndexedFileTest, AFileTwoStationsMakeAtOnceIsOpenedByBothAndNeverEmptied) {
    for (const bool keptOpen : {true, false}) {
        SCOPED_TRACE(keptOpen ? "kept open" : "closed");
        DeleteFile(name_);
        ChildProcess station("MakeStation", {Host()});
        ASSERT_EQ(station.ReadLine(), "holding");
        FlaggedFile file;
        file.InitOrCreate(name_, kRecLen, 20, header_);
        ASSERT_TRUE(file.OK()) << file.ErrorMessage;
        ASSERT_TRUE(StoreKey(file, Key(7)));
        if (!keptOpen) file.CloseIS();
        station.WriteLine("go");
        EXPECT_EQ(station.ReadLine(), "/ 0 1");
        EXPECT_EQ(station.Wait(), 0);
        file.InitResetIS(name_, header_);
        ASSERT_TRUE(file.OK()) << file.ErrorMessage;
        EXPECT_EQ(ChainKeys(file), std::vector<std::string>{Key(7)});
        file.CloseIS();
    }
}

// A station that takes a record's edit mark (args[1]) and keeps it until told.
KAVLEN_TEST_CHILD(EditStation) {
    FlaggedFile file;
    std::uint8_t header[kRecLen] = {};
    file.InitResetIS(args.at(0), header);
    Rec r = MakeRec(args.at(1));
    bool found = false;
    bool marked = file.TryLockRecord(&r, found);
    testing::TellParent(marked && found ? "editing" : "not marked");
    if (testing::WaitForParent() == "release") file.ReleaseRecord(&r);
    testing::TellParent(file.OK() ? "released" : file.ErrorMessage);
    return 0;
}

TEST_F(IndexedFileTest, ARecordEditedAtOneStationIsRefusedToAnother) {
    Load(10);
    ChildProcess station("EditStation", {Host(), Key(40)});
    ASSERT_EQ(station.ReadLine(), "editing");

    FlaggedFile file;
    file.InitResetIS(name_, header_);
    Rec r = MakeRec(Key(40));
    bool found = false;
    EXPECT_FALSE(file.TryLockRecord(&r, found));
    EXPECT_TRUE(found);
    Rec other = MakeRec(Key(50));
    EXPECT_TRUE(file.TryLockRecord(&other, found));
    file.ReleaseRecord(&other);

    station.WriteLine("release");
    EXPECT_EQ(station.ReadLine(), "released");
    EXPECT_EQ(station.Wait(), 0);
    r = MakeRec(Key(40));
    EXPECT_TRUE(file.TryLockRecord(&r, found));
}

// A station that holds the update lock until told.
KAVLEN_TEST_CHILD(LockStation) {
    FlaggedFile file;
    std::uint8_t header[kRecLen] = {};
    file.InitResetIS(args.at(0), header);
    file.LockWhole();
    testing::TellParent(file.HoldsWholeLock() ? "locked" : file.ErrorMessage);
    testing::WaitForParent();
    file.UnlockWhole();
    testing::TellParent("unlocked");
    testing::WaitForParent();
    return 0;
}

TEST_F(IndexedFileTest, TheUpdateLockIsWaitedForWithTheHint) {
    Load(10);
    FlaggedFile file;
    file.InitResetIS(name_, header_);
    ChildProcess station("LockStation", {Host()});
    ASSERT_EQ(station.ReadLine(), "locked");

    LockRetryDelay = 20;
    int shown = 0;
    std::string hint;
    SharedAccessCalls.lockWait = [&](const std::string& text, int kind) {
        if (kind != kLockWaitShow) return;
        hint = text;
        // After a few attempts the other station lets go.
        if (++shown == 3) {
            station.WriteLine("unlock");
            station.ReadLine();
        }
    };
    EXPECT_FALSE(file.Lock(0, false));
    EXPECT_EQ(hint, name_ + " [0] ");
    file.LockWhole();
    EXPECT_TRUE(file.HoldsWholeLock());
    EXPECT_GE(shown, 3);
    file.UnlockWhole();
    station.WriteLine("quit");
    EXPECT_EQ(station.Wait(), 0);
}

// A station that stores args[1] with the data fill args[2] under the update
// protocol (an insert, or a rewrite in place) and ends.
KAVLEN_TEST_CHILD(StoreStation) {
    FlaggedFile file;
    std::uint8_t header[kRecLen] = {};
    file.InitResetIS(args.at(0), header);
    const bool stored = StoreKey(file, args.at(1), args.at(2).at(0));
    file.CloseIS();
    return stored && file.errors.empty() ? 0 : 1;
}

// A read scope reads the header and its block once; the next scope begins
// with what other stations stored meanwhile: an insert and a record of the
// block the first scope read, rewritten in place.
TEST_F(IndexedFileTest, AReadScopeSeesWhatAnotherStationStoredBeforeItBegan) {
    Load(45);  // Key(10) .. Key(450)
    FlaggedFile file;
    file.InitResetIS(name_, header_);
    auto look = [&](const std::string& key) {
        Rec r = MakeRec(key, '?');
        bool found = false;
        file.ReadIS(&r, found);
        EXPECT_TRUE(file.OK()) << file.ErrorMessage;
        return found ? std::string(r.data, sizeof r.data) : std::string();
    };
    {
        IndexedReadScope scope(file);
        EXPECT_EQ(look(Key(15)), "");
        EXPECT_EQ(look(Key(20)), "dddddd");
        EXPECT_EQ(look(Key(30)), "dddddd");
    }
    for (const auto& [key, fill] : {std::pair{Key(15), "n"}, std::pair{Key(20), "u"}}) {
        ChildProcess station("StoreStation", {Host(), key, fill});
        ASSERT_EQ(station.Wait(), 0);
    }
    {
        IndexedReadScope scope(file);
        EXPECT_EQ(look(Key(15)), "nnnnnn");
        EXPECT_EQ(look(Key(20)), "uuuuuu");
        EXPECT_EQ(look(Key(30)), "dddddd");
        // A walk from a search follows the chain as the scope read it.
        look(Key(10));
        std::string next;
        file.ReadSEKey(next);
        EXPECT_EQ(next, Key(15));
    }
    EXPECT_TRUE(file.errors.empty()) << file.ErrorMessage;
}

// A scope begun before the open searches with the header the open read, and
// its first search still finds and sets right a record another station
// counted but did not link (a station that died in the middle of an insert),
// looked at among the appended records the search has just read.
TEST_F(IndexedFileTest, AScopeBegunBeforeTheOpenMendsAHalfDoneInsertAtItsFirstSearch) {
    Load(45);  // Key(10) .. Key(450)
    {
        FlaggedFile other;
        other.InitResetIS(name_, header_);
        ASSERT_TRUE(StoreKey(other, Key(15)));  // appended as record 46
        other.CloseIS();
    }
    // Record 47, Key(16), counted in the header but not linked from Key(15).
    std::string bytes = Bytes();
    std::string slot(kRecLen + 4, '\0');
    Rec r = MakeRec(Key(16));
    std::memcpy(slot.data(), &r, kRecLen);
    PutLE(slot, kRecLen, GetLE(bytes, Slot(46) + kRecLen));
    bytes += slot;
    PutLE(bytes, 6, 47);  // Total
    WriteFileBytes(Host(), bytes);

    FlaggedFile file;
    {
        IndexedReadScope scope(file);
        file.InitResetIS(name_, header_);
        ASSERT_TRUE(file.OK()) << file.ErrorMessage;
        for (int key : {16, 15, 450, 10}) {
            Rec probe = MakeRec(Key(key), '?');
            bool found = false;
            file.ReadIS(&probe, found);
            EXPECT_TRUE(found && file.OK()) << key << file.ErrorMessage;
        }
        Rec miss = MakeRec(Key(17), '?');
        bool found = true;
        file.ReadIS(&miss, found);
        EXPECT_FALSE(found);
    }
    EXPECT_EQ(GetLE(Bytes(), Slot(46) + kRecLen), 47) << "Key(15) links the mended record";
    std::vector<std::string> chain = ChainKeys(file);
    ASSERT_EQ(chain.size(), 47u);
    EXPECT_EQ(chain[1], Key(15));
    EXPECT_EQ(chain[2], Key(16));
    EXPECT_EQ(chain[3], Key(20));
    EXPECT_TRUE(file.errors.empty()) << file.ErrorMessage;
}

// A station that searches args[1], a key the file lacks, and walks on from
// where the search leaves it: says "waiting" when a read waits for another
// station's lock, then the key its walk reads first.
KAVLEN_TEST_CHILD(SearchStation) {
    FlaggedFile file;
    std::uint8_t header[kRecLen] = {};
    file.InitResetIS(args.at(0), header);
    Rec r = MakeRec(args.at(1));
    bool found = false;
    file.ReadIS(&r, found);  // takes in what the others inserted so far
    testing::TellParent(file.OK() && !found ? "ready" : file.ErrorMessage);
    if (testing::WaitForParent() != "go") return 1;
    bool told = false;
    SharedAccessCalls.lockWait = [&](const std::string&, int kind) {
        if (kind != kLockWaitShow || told) return;
        told = true;
        testing::TellParent("waiting");
    };
    r = MakeRec(args.at(1));
    file.ReadIS(&r, found);
    std::string key;
    if (file.OK() && !found && !file.Eof()) file.ReadSEKey(key);
    testing::TellParent(!file.OK() ? file.ErrorMessage : found ? "found" : key);
    return 0;
}

// A miss leaves the walk at the first key above the one searched, also when
// another station links a record below that key to the predecessor after
// the search has read the header: the walk does not begin below the key.
TEST_F(IndexedFileTest, AMissLeavesTheWalkAboveTheKeyWhileAnotherStationInsertsBelowIt) {
    Load(45);  // Key(10) .. Key(450)
    FlaggedFile writer;
    writer.InitResetIS(name_, header_);
    ASSERT_TRUE(StoreKey(writer, Key(15)));  // slot 46, between Key(10) and Key(20)
    ChildProcess station("SearchStation", {Host(), Key(18)});
    ASSERT_EQ(station.ReadLine(), "ready");
    // The search waits to read Key(18)'s predecessor while this station
    // links two keys below it and one above it behind that predecessor.
    ASSERT_TRUE(writer.Lock(46, false));
    station.WriteLine("go");
    ASSERT_EQ(station.ReadLine(), "waiting");
    for (int k : {16, 17, 19}) ASSERT_TRUE(StoreKey(writer, Key(k)));
    writer.UnlockRec(46);
    EXPECT_EQ(station.ReadLine(), Key(19));
    EXPECT_EQ(station.Wait(), 0);
    EXPECT_TRUE(writer.errors.empty()) << writer.ErrorMessage;
}

}  // namespace
}  // namespace kavlen
