// Several stations on one month's documents: real processes with real locks.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "base/files/shared_access.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "core/program/program_options.h"
#include "core/semaphore_file.h"
#include "platform/write_faults.h"
#include "stock/documents/document_series.h"
#include "stock/documents/document_test_support.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

using testing::ChildProcess;
using testing::Movement;

// A station on the month's documents, holding the semaphore file as every
// running station does.
struct Station {
    Station() {
        testing::SetUpStation();
        testing::HoldSemaphore(semaphore);
        f.Init("03", 0);
    }
    FileVar semaphore;
    TDocumentFile f;
};

// Says "ready" and waits for the parent's word to go.
void ReadyThenGo() {
    testing::TellParent("ready");
    testing::WaitForParent();
}

// A station that opens the month, waits for "go", registers the number
// given and answers "true" or "false".
KAVLEN_TEST_CHILD(RegisterOnGo) {
    Station station;
    TDocumentFile& f = station.f;
    ReadyThenGo();
    testing::TellParent(f.RegisterDocument(std::stoi(args.at(0)), 1001, 1) ? "true" : "false");
    testing::WaitForParent();
    return 0;
}

// Registers 500 numbers from the first argument on in steps of 2.
KAVLEN_TEST_CHILD(RegisterMany) {
    Station station;
    TDocumentFile& f = station.f;
    ReadyThenGo();
    int taken = 0;
    for (int i = 0; i < 500; ++i)
        taken += f.RegisterDocument(std::stoi(args.at(0)) + 2 * i, 1001, 1) ? 1 : 0;
    testing::TellParent(std::to_string(taken));
    return 0;
}

// Takes the update lock twice; "inner" and "outer" let each go.
KAVLEN_TEST_CHILD(NestedUpdate) {
    Station station;
    TDocumentFile& f = station.f;
    f.BeginUpdate();
    f.BeginUpdate();
    testing::TellParent("locked");
    for (std::string line = testing::WaitForParent(); line == "inner" || line == "outer";
         line = testing::WaitForParent()) {
        f.EndUpdate();
        testing::TellParent(line + " done");
    }
    return 0;
}

// Waits for "go", then for the update lock, and says "got" when it has it.
KAVLEN_TEST_CHILD(UpdateOnGo) {
    Station station;
    TDocumentFile& f = station.f;
    ReadyThenGo();
    f.BeginUpdate();
    testing::TellParent("got");
    f.EndUpdate();
    return 0;
}

// Holds the update lock and the index file open until it is killed.
KAVLEN_TEST_CHILD(HoldBothLocks) {
    Station station;
    TDocumentFile& f = station.f;
    f.BeginUpdate();
    f.Index->CloseAfterEach = false;
    f.Index->Open();
    testing::TellParent("holding");
    testing::WaitForParent();
    return 0;
}

// Registers document 57 with its header, so that it is held, and stays.
KAVLEN_TEST_CHILD(HoldDocument57) {
    Station station;
    TDocumentFile& f = station.f;
    if (!f.RegisterDocument(57, 1001, 1)) return 2;
    std::int32_t header = -1;
    f.WriteMovementRecord(Movement(57, 1), header, -1, kOpNew, true);
    testing::TellParent("held");
    testing::WaitForParent();
    return 0;
}

// Writes document 57 (registration, header, two lines, one of them cancelled,
// and a number list) and is killed at the write given (0: none; it then
// reports how many writes the whole update made).
KAVLEN_TEST_CHILD(WriteDocumentDying) {
    Station station;
    TDocumentFile& f = station.f;
    SetWriteFault(std::stoi(args.at(0)), WriteFault::kKill);
    f.RegisterDocument(57, 1001, 1);
    std::int32_t header = -1, first = -1, second = -1;
    f.WriteMovementRecord(Movement(57, 1), header, -1, kOpNew, true);
    f.WriteMovementRecord(Movement(57, 2), first, header, kOpNew, true);
    f.WriteMovementRecord(Movement(57, 3), second, first, kOpNew, true);
    f.ReadRecord(first);
    f.CancelCurrentRecord();
    std::int32_t list = kNewNumberList;
    f.WriteNumberList(list, NumberList{57});
    testing::TellParent(std::to_string(WritesCounted()));
    return 0;
}

// A station as the program runs one: the real semaphore file, the month
// opened when the parent says "go" (its index missing: the first station
// builds it), then documents numbered from the series: proposal,
// registration, header and line, commit of the number, release; and the test
// of being alone in the network after each. Answers the numbers it took.
KAVLEN_TEST_CHILD(NumberingStation) {
    testing::SetUpStation();
    ProgramDirectory = "C:\\PRG\\";
    SetProgramOption(8192, 1);  // numbering by series
    OpenSemaphoreFile();
    ReadyThenGo();
    TDocumentFile f;
    f.Init("03", 0);
    if (!f.OK()) return 2;
    std::string taken;
    for (int d = 0; d < std::stoi(args.at(0)); ++d) {
        DocumentRecord header = Movement(0, 1);
        std::int32_t number = f.NextDocumentNumber(header);
        while (!f.RegisterDocument(number, 1001, 12)) number = f.NextDocumentNumber(header);
        header.number = number;
        std::int32_t at = -1, line = -1;
        f.WriteMovementRecord(header, at, -1, kOpNew, true);
        f.WriteMovementRecord(Movement(number, 2), line, at, kOpNew, true);
        CommitDocumentNumber(header);
        f.ReleaseDocument(number);
        StationAloneInNetwork();
        taken += std::to_string(number) + " ";
    }
    f.Done();
    CloseSemaphoreFile();
    testing::TellParent(taken);
    return 0;
}

class DocumentStationsTest : public testing::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The month's index exists before the stations come (two stations
        // that find it missing at once would both try to build it).
        TDocumentFile f;
        f.Init("03", 0);
        f.Done();
    }
};

TEST_F(DocumentStationsTest, OfTwoStationsRegisteringOneNumberExactlyOneGetsIt) {
    ChildProcess a("RegisterOnGo", {"57"}), b("RegisterOnGo", {"57"});
    ASSERT_EQ(a.ReadLine(), "ready");
    ASSERT_EQ(b.ReadLine(), "ready");
    a.WriteLine("go");
    b.WriteLine("go");
    const std::string ra = a.ReadLine(), rb = b.ReadLine();
    EXPECT_TRUE((ra == "true") != (rb == "true")) << ra << " " << rb;
    a.WriteLine("quit");
    b.WriteLine("quit");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
    const auto entries = testing::IndexEntries();
    EXPECT_EQ(
        std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.number == 57; }),
        1);
}

TEST_F(DocumentStationsTest, InterleavedRegistrationsOfTwoStationsLeaveEveryNumberOnce) {
    ChildProcess a("RegisterMany", {"1"}), b("RegisterMany", {"2"});
    ASSERT_EQ(a.ReadLine(), "ready");
    ASSERT_EQ(b.ReadLine(), "ready");
    a.WriteLine("go");
    b.WriteLine("go");
    EXPECT_EQ(a.ReadLine(), "500");
    EXPECT_EQ(b.ReadLine(), "500");
    a.Wait();
    b.Wait();
    std::vector<std::int32_t> numbers;
    for (const auto& e : testing::IndexEntries()) numbers.push_back(e.number);
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::int32_t> expected(1000);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(numbers, expected);
}

TEST_F(DocumentStationsTest, ASecondStationWaitsForTheOutermostEndOfTheUpdate) {
    ChildProcess a("NestedUpdate");
    ASSERT_EQ(a.ReadLine(), "locked");
    ChildProcess b("UpdateOnGo");
    ASSERT_EQ(b.ReadLine(), "ready");
    b.WriteLine("go");
    EXPECT_EQ(b.ReadLine(300), "") << "the lock is A's";
    a.WriteLine("inner");
    ASSERT_EQ(a.ReadLine(), "inner done");
    EXPECT_EQ(b.ReadLine(300), "") << "A still holds its outer update";
    a.WriteLine("outer");
    ASSERT_EQ(a.ReadLine(), "outer done");
    EXPECT_EQ(b.ReadLine(), "got");
    a.WriteLine("quit");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
}

TEST_F(DocumentStationsTest, AStationKilledWhileHoldingTheLocksReleasesBoth) {
    ChildProcess a("HoldBothLocks");
    ASSERT_EQ(a.ReadLine(), "holding");
    EXPECT_TRUE(FileInUse(DocumentLockFileName()));
    const std::string index = DocumentIndexFileName(DocumentFileName("03", "26", "A"));
    EXPECT_TRUE(FileInUse(index));
    kill(a.Pid(), SIGKILL);
    EXPECT_EQ(a.Wait(), 128 + SIGKILL);
    EXPECT_FALSE(FileInUse(DocumentLockFileName()));
    EXPECT_FALSE(FileInUse(index));
    TDocumentFile f;
    f.Init("03", 0);
    f.BeginUpdate();
    EXPECT_TRUE(f.RegisterDocument(8, 1001, 1));
    f.EndUpdate();
}

TEST_F(DocumentStationsTest, ADocumentHeldElsewhereIsRefusedUntilAStationAloneClearsTheStaleMark) {
    ChildProcess a("HoldDocument57");
    ASSERT_EQ(a.ReadLine(), "held");
    {
        MessageBoxScript script;
        TDocumentFile f;
        f.Init("03", 0);
        const int p = f.PositionOfDocument(57);
        ASSERT_GE(p, 0);
        EXPECT_TRUE(f.IsHeldByOtherStation(p));
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].text, "Doklad 57 je zabrán jinou stanicí!"_win.str());
    }
    kill(a.Pid(), SIGKILL);  // ends without releasing its document
    a.Wait();
    MessageBoxScript script;
    TDocumentFile f;
    f.Init("03", 0);
    const int p = f.PositionOfDocument(57);
    ASSERT_GE(p, 0) << "a document with a live record stays listed";
    EXPECT_FALSE(f.IsHeldByOtherStation(p));
    EXPECT_TRUE(script.Boxes().empty());
    EXPECT_EQ(testing::IndexEntries().at(0).warehouse, 1001);
}

// A document another station registered after this one read the registry:
// its header and its line, written here, land in that station's entry.
TEST_F(DocumentStationsTest, ADocumentRegisteredElsewhereSinceTheRegistryWasReadTakesItsRecords) {
    TDocumentFile f;
    f.Init("03", 0);
    ChildProcess a("RegisterOnGo", {"57"});
    ASSERT_EQ(a.ReadLine(), "ready");
    a.WriteLine("go");
    ASSERT_EQ(a.ReadLine(), "true");
    std::int32_t header = -1, line = -1;
    f.WriteMovementRecord(Movement(57, 1), header, -1, kOpNew, true);
    f.WriteMovementRecord(Movement(57, 2), line, header, kOpNew, true);
    a.WriteLine("quit");
    EXPECT_EQ(a.Wait(), 0);
    const auto entries = testing::IndexEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].headerRecord, header);
    EXPECT_EQ(entries[0].liveCount, 2);
}

// The records of a document's chain that are live, -1 when the chain holds
// a record of another document.
int LiveInChain(TDocumentFile& f, std::int32_t number) {
    int live = 0;
    for (std::int32_t n = f.FindDocument(number); n >= 0 && n < f.RecordCount();) {
        DocumentRecord r{};
        f.ReadRecordInto(n, r);
        if (r.number != number) return -1;
        if ((r.flags & kDocCancelled) == 0) ++live;
        n = r.documentLink;
    }
    return live;
}

TEST_F(DocumentStationsTest, AStationDyingAtAnyWriteOfADocumentLeavesAMonthTheOthersReadAndExtend) {
    testing::ChildProcess counter("WriteDocumentDying", {"0"});
    const int writes = std::stoi(counter.ReadLine());
    ASSERT_EQ(counter.Wait(), 0);
    ASSERT_GT(writes, 5);
    for (int nth = 1; nth <= writes; ++nth) {
        SCOPED_TRACE("killed at write " + std::to_string(nth));
        std::filesystem::remove(testing::DocumentHost());
        std::filesystem::remove(testing::IndexHost());
        CreateDocumentFile();
        {
            TDocumentFile fresh;
            fresh.Init("03", 0);
        }
        testing::ChildProcess dying("WriteDocumentDying", {std::to_string(nth)});
        EXPECT_EQ(dying.Wait(), 128 + SIGKILL);

        TDocumentFile f;
        f.Init("03", 0);
        ASSERT_TRUE(f.OK());
        const int p = f.PositionOfDocument(57);
        if (p >= 0 && f.FindDocument(57) >= 0) {
            const int live = LiveInChain(f, 57);
            ASSERT_GE(live, 1);
            DocumentIndexRecord entry{};
            ASSERT_TRUE(f.Index->EntryAt(p, entry));
            EXPECT_LE(std::abs(entry.liveCount - live), 1) << "the count is at most one off";
        }
        // The next station's update goes on undisturbed.
        ASSERT_TRUE(f.RegisterDocument(58, 1001, 1));
        std::int32_t header = -1, line = -1;
        f.WriteMovementRecord(Movement(58, 1), header, -1, kOpNew, true);
        f.WriteMovementRecord(Movement(58, 2), line, header, kOpNew, true);
        f.Done();
        TDocumentFile g;
        g.Init("03", 0);
        EXPECT_EQ(LiveInChain(g, 58), 2);
        if (g.FindDocument(57) >= 0) {
            EXPECT_GE(LiveInChain(g, 57), 1);
        }
    }
}

// Twelve stations open a new month at once (no index yet) and number their
// documents from one series at once: none ends, every number is taken once,
// and the month holds every document.
class DocumentNumberingStations : public testing::DocumentTest {};

TEST_F(DocumentNumberingStations, TwelveStationsOpenANewMonthAndNumberFromOneSeriesAtOnce) {
    std::filesystem::remove(testing::IndexHost());
    testing::WriteDocumentRecords({Movement(5, 1)});  // one document from before
    {
        std::ofstream out(HostPath(SeriesFileName()), std::ios::binary | std::ios::trunc);
        DocumentSeriesRecord series{};
        series.movementType = 5;
        series.first = 1000;
        series.last = 99999;
        series.lastUsed = 999;
        out.write(reinterpret_cast<const char*>(&series), sizeof series);
    }
    ProgramDirectory = "C:\\PRG\\";
    ASSERT_TRUE(LockParamFile());
    WriteParamFile();

    constexpr int kStations = 12, kDocuments = 6;
    std::vector<std::unique_ptr<ChildProcess>> stations;
    for (int s = 0; s < kStations; ++s)
        stations.push_back(std::make_unique<ChildProcess>(
            "NumberingStation", std::vector<std::string>{std::to_string(kDocuments)}));
    for (auto& station : stations) ASSERT_EQ(station->ReadLine(), "ready");
    for (auto& station : stations) station->WriteLine("go");
    std::vector<int> numbers;
    for (auto& station : stations) {
        std::istringstream taken(station->ReadLine());
        for (int n; taken >> n;) numbers.push_back(n);
        EXPECT_EQ(station->Wait(), 0);
    }
    ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kStations * kDocuments));
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end())
        << "a number taken twice";
    EXPECT_GE(numbers.front(), 1000);

    TDocumentFile f;
    f.Init("03", 0);
    ASSERT_TRUE(f.OK());
    EXPECT_EQ(f.Index->Count(), kStations * kDocuments + 1);
    for (int n : numbers) EXPECT_EQ(LiveInChain(f, n), 2) << n;
}

}  // namespace
}  // namespace kavlen
