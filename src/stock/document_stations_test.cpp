// Several stations on one month's documents: real processes with real locks.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <numeric>
#include <string>
#include <vector>

#include "base/code_page_literal.h"
#include "base/message_box_script.h"
#include "base/shared_access.h"
#include "stock/document_test_support.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

using testing::ChildProcess;
using testing::Movement;

// A station that opens the month, waits for "go", registers the number
// given and answers "true" or "false".
KAVLEN_TEST_CHILD(RegisterOnGo) {
    testing::SetUpStation();
    // Declared ahead of the file and in the scope of the whole station, so it outlives the
    // document file object.
    FileVar semaphore;
    testing::HoldSemaphore(semaphore);
    TDocumentFile f;
    f.Init("03", 0);
    // Sent after the file is open, so that the parent's "go" starts the registrations themselves
    // and not the slower start of the processes.
    testing::TellParent("ready");
    testing::WaitForParent();
    testing::TellParent(f.RegisterDocument(std::stoi(args.at(0)), 1001, 1) ? "true" : "false");
    // The station stays alive until the parent has read both answers, so the other one competes
    // with a running station.
    testing::WaitForParent();
    return 0;
}

// Registers 500 numbers from the first argument on in steps of 2.
KAVLEN_TEST_CHILD(RegisterMany) {
    testing::SetUpStation();
    FileVar semaphore;
    testing::HoldSemaphore(semaphore);
    TDocumentFile f;
    f.Init("03", 0);
    testing::TellParent("ready");
    testing::WaitForParent();
    int taken = 0;
    // From 1 the numbers are 1, 3 to 999, from 2 they are 2, 4 to 1000, so the two stations never
    // want the same one.
    for (int i = 0; i < 500; ++i) taken += f.RegisterDocument(std::stoi(args.at(0)) + 2 * i, 1001, 1) ? 1 : 0;
    testing::TellParent(std::to_string(taken));
    return 0;
}

// Takes the update lock twice; "inner" and "outer" let each go.
KAVLEN_TEST_CHILD(NestedUpdate) {
    testing::SetUpStation();
    TDocumentFile f;
    f.Init("03", 0);
    f.BeginUpdate();
    f.BeginUpdate();
    testing::TellParent("locked");
    // Either word ends one level of the update; the words only name the step in the answer.
    // Another line, such as "quit", ends the loop.
    for (std::string line = testing::WaitForParent(); line == "inner" || line == "outer";
         line = testing::WaitForParent()) {
        f.EndUpdate();
        testing::TellParent(line + " done");
    }
    return 0;
}

// Waits for "go", then for the update lock, and says "got" when it has it.
KAVLEN_TEST_CHILD(UpdateOnGo) {
    testing::SetUpStation();
    TDocumentFile f;
    f.Init("03", 0);
    testing::TellParent("ready");
    testing::WaitForParent();
    f.BeginUpdate();
    // Sent while the lock is still held: the answer proves that BeginUpdate has returned.
    testing::TellParent("got");
    f.EndUpdate();
    return 0;
}

// Holds the update lock and the index file open until it is killed.
KAVLEN_TEST_CHILD(HoldBothLocks) {
    testing::SetUpStation();
    TDocumentFile f;
    f.Init("03", 0);
    f.BeginUpdate();
    // Keeps the index file open after the call, so that the parent can find it in use.
    f.Index->CloseAfterEach = false;
    f.Index->Open();
    testing::TellParent("holding");
    testing::WaitForParent();
    return 0;
}

// Registers document 57 with its header, so that it is held, and stays.
KAVLEN_TEST_CHILD(HoldDocument57) {
    testing::SetUpStation();
    FileVar semaphore;
    testing::HoldSemaphore(semaphore);
    TDocumentFile f;
    f.Init("03", 0);
    // The exit code ends the station without "held", so the parent's first read fails rather than
    // the test going on without a held document.
    if (!f.RegisterDocument(57, 1001, 1)) return 2;
    std::int32_t header = -1;
    f.WriteMovementRecord(Movement(57, 1), header, -1, kOpNew, true);
    testing::TellParent("held");
    testing::WaitForParent();
    return 0;
}

class DocumentStationsTest : public testing::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The month's index exists before the stations come (two stations
        // that find it missing at once would both try to build it).
        TDocumentFile f;
        // Opening the month builds the missing index.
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
    // Unequal answers mean exactly one success; two "true" or two "false" both fail.
    EXPECT_TRUE((ra == "true") != (rb == "true")) << ra << " " << rb;
    a.WriteLine("quit");
    b.WriteLine("quit");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
    const auto entries = testing::IndexEntries();
    // The refused station must not have left a second entry.
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.number == 57; }), 1);
}

TEST_F(DocumentStationsTest, InterleavedRegistrationsOfTwoStationsLeaveEveryNumberOnce) {
    ChildProcess a("RegisterMany", {"1"}), b("RegisterMany", {"2"});
    ASSERT_EQ(a.ReadLine(), "ready");
    ASSERT_EQ(b.ReadLine(), "ready");
    a.WriteLine("go");
    b.WriteLine("go");
    // Each station gets all of its 500 numbers, so neither was refused because of the other's
    // work.
    EXPECT_EQ(a.ReadLine(), "500");
    EXPECT_EQ(b.ReadLine(), "500");
    a.Wait();
    b.Wait();
    std::vector<std::int32_t> numbers;
    for (const auto& e : testing::IndexEntries()) numbers.push_back(e.number);
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::int32_t> expected(1000);
    std::iota(expected.begin(), expected.end(), 1);
    // Comparing the sorted numbers with 1 to 1000 shows a lost entry as well as a doubled one.
    EXPECT_EQ(numbers, expected);
}

TEST_F(DocumentStationsTest, ASecondStationWaitsForTheOutermostEndOfTheUpdate) {
    ChildProcess a("NestedUpdate");
    ASSERT_EQ(a.ReadLine(), "locked");
    // B starts only after A has reported its lock, so the order of the two is certain.
    ChildProcess b("UpdateOnGo");
    ASSERT_EQ(b.ReadLine(), "ready");
    b.WriteLine("go");
    // A limited read that returns an empty line means that B has said nothing yet and is still
    // waiting.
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
    // Both files must be in use first, otherwise finding them free after the kill would prove
    // nothing.
    EXPECT_TRUE(FileInUse(DocumentLockFileName()));
    const std::string index = DocumentIndexFileName(DocumentFileName("03", "26", "A"));
    EXPECT_TRUE(FileInUse(index));
    // SIGKILL cannot be caught, so no code of the station runs any more and the locks must fall
    // with the process.
    kill(a.Pid(), SIGKILL);
    // Waiting makes sure the process is gone before the files are tested; a killed child reports
    // 128 plus the signal number, here 137.
    EXPECT_EQ(a.Wait(), 128 + SIGKILL);
    EXPECT_FALSE(FileInUse(DocumentLockFileName()));
    EXPECT_FALSE(FileInUse(index));
    TDocumentFile f;
    f.Init("03", 0);
    // A new station can take the lock and register at once.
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
        // The question itself shows the box, and only once.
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
    // The killed station left its mark behind; a station that opens the month alone no longer sees
    // the document as held, and no box appears.
    EXPECT_FALSE(f.IsHeldByOtherStation(p));
    EXPECT_TRUE(script.Boxes().empty());
    // The index entry still carries the warehouse given at registration.
    EXPECT_EQ(testing::IndexEntries().at(0).warehouse, 1001);
}

}  // namespace
}  // namespace kavlen
